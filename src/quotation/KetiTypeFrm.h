#pragma once
// The casing category picker: a drop-down with the category tree of group
// "壳体" that hands back the chosen node as TypeName and TypeCode. The tree
// is loaded once, when the picker is made.
#include "widgets/DropDownForm.h"

class QPushButton;
class QTreeWidget;

class TfrmKeTiType : public TDropDownForm {
    Q_OBJECT
public:
    explicit TfrmKeTiType(QWidget *parent = nullptr);
    // The single instance, made on first need and kept until the program ends.
    static TfrmKeTiType *instance();
    static bool exists();

    QTreeWidget *tree() const { return tvKeTi_; }

    void btnOkClick();
    void tvKeTiDblClick();

protected:
    void CustomDropDownFormEhCreate();
    void CustomDropDownFormEhShow() override;
    DropDownValues CustomDropDownFormEhReturnParams() override;
    bool canCloseOk() override;

private:
    QTreeWidget *tvKeTi_;
    QPushButton *btnOk_;
    QPushButton *btnCancel_;
};
