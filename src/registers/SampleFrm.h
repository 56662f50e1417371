#pragma once
// 样品管理: sample requests of partners for goods, picked through the goods
// drop-down and typed over where needed, audited like the other registers.
#include "shell/RegisterKind.h"
#include "widgets/DropDownForm.h"

class DropDownButton;
class QComboBox;

class TfrmSample : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmSample(QWidget *parent = nullptr);
    static Config declaration();
    QComboBox *companyBox() const;
    DropDownButton *goodsPicker() const { return goodsPicker_; }
    // The counterparty typed: one partner found sets its full name, any
    // other count offers the names found.
    void cbbSpCompChange();
    // The goods handed back by the drop-down fill the five goods fields.
    void takeGoods(const DropDownValues &goods);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    DropDownButton *goodsPicker_ = nullptr;
    bool lookingUp_ = false;
};
