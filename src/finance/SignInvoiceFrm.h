#pragma once
// 发票签收: invoices delivered to a client and the signed receipt coming
// back, one line per invoice, audited like the other registers.
#include "shell/RegisterKind.h"

class QComboBox;

class TfrmSignInvoice : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmSignInvoice(QWidget *parent = nullptr);
    static Config declaration();
    // The invoices of a registration (the search shows them too).
    static RegisterKind::Lines lineDeclaration();
    TDocLines *invoiceLines() const { return lines_.value(0); }
    QComboBox *clientBox() const { return cbbSiComp_; }
    // A client name typed: one match takes its full name, any other count
    // offers the matching names.
    void cbbSiCompChange(const QString &typed);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QComboBox *cbbSiComp_ = nullptr;
    bool lookingUp_ = false;
};
