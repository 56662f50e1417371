#pragma once
// 查询发票签收记录: registrations found by their criteria, the invoices of
// the current one below them.
#include "shell/SearchWindow.h"

class TfrmSearchSignInvoice : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchSignInvoice(QWidget *parent = nullptr);
    static Config declaration();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
