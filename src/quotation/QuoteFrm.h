#pragma once
// The quotation window "报价管理": the quotation kind of the document.
#include "QuoteBase.h"

class TfrmQuote : public TQuoteBase {
    Q_OBJECT
public:
    explicit TfrmQuote(QWidget *parent = nullptr);
    ~TfrmQuote() override;
    static QuoteKind quotationKind();
    // The open window, or null.
    static TfrmQuote *instance();
};
