#pragma once
// The category dialog: one category tree (DicType rows of one group) with the
// code and name of a node beside it.
#include "TreeUnit.h"
#include "shell/EditWindows.h"

#include <QStringList>

class QLineEdit;
class QTreeWidget;
class QToolButton;

// Parameters of one category dialog.
struct TDicType {
    QString group;
    bool newNode = false;
    bool editNode = false;
    bool showSelect = false;  // the hidden 选择 button
};

class TfrmType : public TDictDialog {
    Q_OBJECT
public:
    explicit TfrmType(const QString &group, bool showSelect = false, QWidget *parent = nullptr);

    const TDicType &dicType() const { return dicType_; }
    QTreeWidget *tree() const { return tvType_; }
    TgsTV *gsTV() const { return tv_; }

    void SetDefault() override;
    void SetEdit() override;
    void btnNewClick() override;      // also 新增同级节点
    void btnNewLowerClick();          // 新增下级节点
    void btnEditClick() override;
    void btnSaveClick() override;
    void btnDelClick() override;
    void btnSelectClick();            // 选择

    // The next free code among the codes of length prefix+2 that start with
    // prefix: prefix + "01" when there is none. Empty, with full set, when the
    // largest already ends in 99.
    static QString nextCode(const QStringList &codes, const QString &prefix, bool *full = nullptr);

protected:
    void showEvent(QShowEvent *e) override;
    void discardEdit() override;
    bool editChanged() override;

private:
    QStringList groupCodes();  // re-reads the group's rows
    void reload(const QString &selectText);
    void showNode();
    QString getSameLevelCode();
    QString getLowerLevelCode();
    bool checkNewCode(const QString &code);

    TDicType dicType_;
    TgsTV *tv_;
    QTreeWidget *tvType_;
    QLineEdit *edtTypeCode_ = nullptr;
    QLineEdit *edtTypeName_ = nullptr;
    QToolButton *btnSelect_;
    bool loaded_ = false;
};

// Opens a fresh category dialog for the group, modally; its modal result.
int ShowDicType(const QString &group, bool showSelect = false, QWidget *parent = nullptr);
