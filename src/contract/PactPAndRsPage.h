#pragma once
// 收付记录: the receipts and payments made under a contract, each with its
// own audit mark, and what the contract still has to receive.
#include "shell/RecordPage.h"

class QLabel;

class TPactPAndRsPage : public TRecordPage {
    Q_OBJECT
public:
    explicit TPactPAndRsPage(QWidget *parent = nullptr);

    // The contract's amount, and the actual amounts received and paid under it.
    double contractMoney() const { return money_; }
    double received() const;
    double paid() const;
    double balance() const { return money_ - received(); }
    // A record counts as paid when its direction says so, else as received.
    static bool isPayment(const QString &direction);
    // Reads the contract's amount and counterparty again (after it was saved).
    void refreshContract() { readContract(); }

protected:
    void presetNew() override;

private:
    void readContract();
    void showSums();

    double money_ = 0;
    QString counterpartyFlag_;
    QLabel *lblMoney_, *lblReceived_, *lblPaid_, *lblBalance_;
};
