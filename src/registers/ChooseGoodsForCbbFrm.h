#pragma once
// The goods drop-down of a goods-number field: the goods list (layout 4) with
// their category, a search panel that filters while typing, 确定 and 取消. On
// OK it hands back the goods' code, name, spec, model and unit.
#include "widgets/DropDownForm.h"

class DataGrid;
class QPushButton;
class RecordSet;

class TfrmChooseGoodsForCbb : public TDropDownForm {
    Q_OBJECT
public:
    explicit TfrmChooseGoodsForCbb(QWidget *parent = nullptr);
    // The single instance, made on first need and kept until the program ends.
    static TfrmChooseGoodsForCbb *instance();

    RecordSet *cds() const { return cdsTGoods_; }
    DataGrid *grid() const { return dbgrdhTGoods_; }

    void btnOkClick();
    void btnCancelClick();
    void dbgrdhTGoodsDblClick();

protected:
    void CustomDropDownFormEhInitForm(const DropDownValues &passed) override;
    void CustomDropDownFormEhShow() override;
    DropDownValues CustomDropDownFormEhReturnParams() override;
    bool canCloseOk() override;

private:
    RecordSet *cdsTGoods_;
    DataGrid *dbgrdhTGoods_;
    QPushButton *btnOk_, *btnCancel_;
};
