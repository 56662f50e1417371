#pragma once
// 报价查询: quotations found by header, counterparty and goods, one row per
// line; 显示 shows the chosen quotation alone in the quotation window.
#include "QuoteSearch.h"

class TfrmSeachQuote : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSeachQuote(QWidget *parent = nullptr);
    static QuoteSearchKind kind();
};
