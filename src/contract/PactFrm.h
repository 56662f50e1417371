#pragma once
// 合同管理: the contract window, the quotation window's twin. It declares the
// contract's kind and adds what a contract has of its own: the pages of its
// receipts and payments and of its warnings.
#include "quotation/QuoteBase.h"

class TPactPages;

class TfrmPact : public TQuoteBase {
    Q_OBJECT
public:
    explicit TfrmPact(QWidget *parent = nullptr);
    ~TfrmPact() override;
    static QuoteKind pactKind();
    // The open window, or null.
    static TfrmPact *instance();
    TPactPages *pactPages() const { return pages_; }

private:
    TPactPages *pages_;
};
