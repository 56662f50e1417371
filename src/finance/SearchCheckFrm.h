#pragma once
// 查询票据打印记录: bills found by number, maker, kind, parties, their banks
// and accounts, amount and date, within the operator's scope.
#include "shell/SearchWindow.h"

class TfrmSearchCheck : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchCheck(QWidget *parent = nullptr);
    static Config declaration();
    // A company typed on one side ("Fk" payer, "Sk" payee): one partner found
    // fills that side's company, bank and account criteria; any other count
    // clears the bank and account (the typed name stays).
    void companyChanged(const QString &side, const QString &typed);
};
