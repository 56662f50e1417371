#pragma once
// The goods picker of line grids: the goods list (layout 4) with a search
// panel above a bar with price, number and amount. On OK it hands back the
// goods' values with the price and number of the bar; the grid column's
// assign-back names decide which of them reach the line.
#include "widgets/DropDownForm.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class QSizeGrip;
class RecordSet;

class TfrmChooseGoodsForBill : public TDropDownForm {
    Q_OBJECT
public:
    explicit TfrmChooseGoodsForBill(QWidget *parent = nullptr);
    // The single instance, made on first need and kept until the program ends.
    static TfrmChooseGoodsForBill *instance();

    RecordSet *cds() const { return cdsTGoods_; }
    DataGrid *grid() const { return dbgrdhTGoods_; }

    void btnOkClick();
    void btnCancelClick();
    void cdsTGoodsAfterScroll();
    void edtPriceChange();
    void edtNumberChange();
    void dbgrdhTGoodsDblClick();

protected:
    void CustomDropDownFormEhCreate();
    void CustomDropDownFormEhInitForm(const DropDownValues &passed) override;
    void CustomDropDownFormEhShow() override;
    DropDownValues CustomDropDownFormEhReturnParams() override;
    bool canCloseOk() override;

private:
    void updateOk();
    RecordSet *cdsTGoods_;
    DataGrid *dbgrdhTGoods_;
    QWidget *pnlBar_;
    QLineEdit *edtPrice_, *edtNumber_, *edtAmount_;
    QPushButton *btnOk_, *btnCancel_;
    QSizeGrip *grip_;
};
