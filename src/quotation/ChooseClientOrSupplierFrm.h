#pragma once
// The client/supplier picker: a drop-down list of trading partners with a
// search panel; hands back the chosen partner's ClientName. An operator who
// holds a kind's own-partners code is offered only his own partners of that
// kind.
#include "widgets/DropDownForm.h"

class DataGrid;
class DropDownButton;
class QLineEdit;
class RecordSet;

class TfrmChooseClientOrSupplier : public TDropDownForm {
    Q_OBJECT
public:
    explicit TfrmChooseClientOrSupplier(QWidget *parent = nullptr);
    // The single instance, made on first need and kept until the program ends.
    static TfrmChooseClientOrSupplier *instance();

    RecordSet *cds() const { return cdsTClientAndSupplier_; }
    DataGrid *grid() const { return dbgrdhTClientAndSupplier_; }
    // The list statement for the current operator.
    static QString listSql();

    void dbgrdhTClientAndSupplierDblClick();

protected:
    void CustomDropDownFormEhCreate();
    void CustomDropDownFormEhInitForm(const DropDownValues &passed) override;
    void CustomDropDownFormEhShow() override;
    DropDownValues CustomDropDownFormEhReturnParams() override;
    bool canCloseOk() override;

private:
    RecordSet *cdsTClientAndSupplier_;
    DataGrid *dbgrdhTClientAndSupplier_;
};

// Attaches the picker to a counterparty box: the chosen ClientName goes to
// assign, or, without one, into the box as if typed (a bound box stores it).
DropDownButton *AttachClientOrSupplierPicker(QLineEdit *edit, const QString &name,
                                             std::function<void(const QString &)> assign = {});
