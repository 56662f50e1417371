#pragma once
// The casing window "壳体资料管理": maintains TKeTi and, when opened from an
// item's extra-charge sheet, picks a casing into the sheet.
#include "shell/DictDialog.h"

class DropDownButton;
class QAction;
class QLineEdit;
class QToolButton;
class QTreeWidget;

class TfrmKeTi : public TDictDialog {
    Q_OBJECT
public:
    explicit TfrmKeTi(QWidget *parent = nullptr);

    // Selection mode: browse state, 选择 shown; an entry writes KeTi and
    // PP4Money into the current row of charge and closes the window.
    void setSelectTarget(RecordSet *charge);
    bool isSelectMode() const { return target_ != nullptr; }

    void SetDefault() override;
    void SetEdit() override;
    void btnDelClick() override;
    void btnExportClick();
    void btnPrintClick();
    // The selection entries 只选择规格 … 全部都填写.
    void mniN1Click();
    void mniN2Click();
    void mniN3Click();
    void mniN4Click();
    void mniN5Click();
    void mniN6Click();
    void mniN7Click();
    void mniN8Click();

protected:
    bool beforeSave() override;

private:
    void select(const QString &keTi);
    void setTypeButtonsEnabled(bool edit);
    QString kt(const char *field) const;

    QTreeWidget *tvKeTiType_;
    QLineEdit *edtTypeName_;
    DropDownButton *typePicker_ = nullptr;
    QToolButton *btnSelect_;
    QAction *selectAction_, *selectSeparator_;
    QToolButton *btnPrint_, *btnExport_;
    RecordSet *target_ = nullptr;
};

// From the quotation window's side bar: maintenance only.
void ShowKeTi(QWidget *parent = nullptr);
// From the extra-charge sheet: lets the operator pick a casing into the
// sheet's current row. True when a casing was chosen.
bool ChooseKeTi(RecordSet *charge, QWidget *parent = nullptr);
