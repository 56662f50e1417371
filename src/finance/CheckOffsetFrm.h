#pragma once
// 打印偏移: this workstation's offset of the cheque printer, set once after a
// test print on plain paper held against a blank cheque.
#include <QDialog>

class QDoubleSpinBox;

class TfrmCheckOffset : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCheckOffset(QWidget *parent = nullptr);
    QDoubleSpinBox *xBox() const { return edtOffsetX_; }
    QDoubleSpinBox *yBox() const { return edtOffsetY_; }
    void btnOkClick();
    // Opens the dialog modally (the side bar's 打印偏移).
    static void showModal();

private:
    QDoubleSpinBox *edtOffsetX_, *edtOffsetY_;
};
