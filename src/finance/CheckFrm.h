#pragma once
// 票据打印: bank bills such as cheques, with payer and payee looked up among
// the partners, the amount written in capitals while it is typed, printed on
// the bank's form through the templates of print kind 9.
#include "shell/RegisterKind.h"

class QComboBox;

class TfrmCheck : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmCheck(QWidget *parent = nullptr);
    static Config declaration();
    // "Fk" (payer) or "Sk" (payee): the side's company box.
    QComboBox *companyBox(const QString &side) const;
    // A company typed on one side: one partner found fills its name, bank,
    // account and the country 中国; any other count offers the names found.
    void companyChanged(const QString &side, const QString &typed);
    // The amount being typed: its capitals follow (empty for 0 or nothing).
    void edtPjMoneyChange(const QString &typed);

protected:
    // The drop-down of a company box looks its text up before it opens.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool lookingUp_ = false;
};
