#pragma once
// 收付记录: the receipts and payments made under a contract, each with its
// own audit mark, and what the contract still has to receive (under a sale)
// or to pay (under a purchase), counted from audited records in the
// contract's currency.
#include "shell/RecordPage.h"

#include <QMap>

class QLabel;

class TPactPAndRsPage : public TRecordPage {
    Q_OBJECT
public:
    explicit TPactPAndRsPage(QWidget *parent = nullptr);

    // The contract's total (its 总金额, or its items' amounts when that is 0),
    // and the audited amounts received and paid under it in its currency.
    double contractMoney() const { return money_; }
    double received() const;
    double paid() const;
    double balance() const;
    bool isPayable() const { return payable_; }
    // A record counts as paid when its direction says so, else as received.
    static bool isPayment(const QString &direction);
    // Reads the contract's amount and counterparty again (after it was saved).
    void refreshContract() { readContract(); }

protected:
    void presetNew() override;

private:
    void readContract();
    void showSums();
    bool isAudited(int row) const;
    QString currencyOf(int row) const;  // a record without one is in the contract's
    QMap<QString, double> sums(bool payments) const;  // audited, per currency

    double money_ = 0;
    QString coin_;
    bool payable_ = false, fromLines_ = false;
    QLabel *lblMoney_, *lblReceived_, *lblPaid_, *lblBalance_, *lblBalanceCaption_, *lblCounted_;
};
