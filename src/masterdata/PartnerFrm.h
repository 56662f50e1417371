#pragma once
// Clients and suppliers: one table TClient told apart by ClientFlag. The two
// list windows and the two record dialogs are twins that differ only in the
// constants of their kind of partner.
#include "MasterWindows.h"

class QComboBox;

// The constants that tell the client pair from the supplier pair.
struct PartnerKind {
    QString flag;          // ClientFlag value and category group: "客户" / "供应商"
    QString prefix;        // caption prefix: "客户" / "供应"
    int gridId;
    int printId;
    QString titleLabel, printDataSet, exportTitle, moduleTitle;
    QString gradeList;
    QString ownPartnersCode;
    WindowCodes codes;
    QString viewCaption, newCaption, editCaption;
    QVector<SideLink> side;
    bool captionsFromGrid;  // labels of some fields from the grid's captions
};

const PartnerKind &clientKind();
const PartnerKind &supplierKind();

// The list statement of a kind; restricted to the current operator's own
// partners when the operator holds the kind's own-partners code.
QString partnerListSql(const PartnerKind &k);

class TPartnerList : public TMasterList {
    Q_OBJECT
public:
    TPartnerList(const PartnerKind &k, QWidget *parent);
    const PartnerKind &kind() const { return k_; }

protected:
    TRecordDialog *createRecordDialog() override;
    const PartnerKind &k_;
};

class TPartnerEdit : public TMasterEdit {
    Q_OBJECT
public:
    TPartnerEdit(const PartnerKind &k, TPartnerList *list);
    void btnNewClick() override;
    void btnSaveClick() override;

protected:
    bool checkFields() override;
    bool checkDuplicates() override;

private:
    const PartnerKind &k_;
};

class TfrmClient : public TPartnerList {
    Q_OBJECT
public:
    explicit TfrmClient(QWidget *parent = nullptr);

protected:
    TRecordDialog *createRecordDialog() override;
};

class TfrmSupplier : public TPartnerList {
    Q_OBJECT
public:
    explicit TfrmSupplier(QWidget *parent = nullptr);

protected:
    TRecordDialog *createRecordDialog() override;
};

class TfrmClientEdit : public TPartnerEdit {
    Q_OBJECT
public:
    explicit TfrmClientEdit(TPartnerList *list) : TPartnerEdit(clientKind(), list) { setObjectName(QStringLiteral("frmClientEdit")); }
};

class TfrmSupplierEdit : public TPartnerEdit {
    Q_OBJECT
public:
    explicit TfrmSupplierEdit(TPartnerList *list) : TPartnerEdit(supplierKind(), list)
    {
        setObjectName(QStringLiteral("frmSupplierEdit"));
    }
};

// The partner lookup of the document windows (PartnerBox::offer): the
// combo's text is part of a name; one match replaces the text with the full
// name, several become the combo's drop-down items.
void LookupClientName(QComboBox *combo);
