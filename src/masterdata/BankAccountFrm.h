#pragma once
// The firm's bank accounts: kind, holder, bank and account number.
#include "shell/EditWindows.h"


class TfrmBankAccount : public TDictDialog {
    Q_OBJECT
public:
    explicit TfrmBankAccount(QWidget *parent = nullptr);
    void btnTypeClick();  // 类别: the list of account kinds

protected:
    void afterNew() override;
};
