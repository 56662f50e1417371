#pragma once
// 合同查询: the twin of 报价查询 over contracts; 显示 moves the contract
// window to the chosen contract when its list holds it.
#include "quotation/QuoteSearch.h"

class TfrmSeachPact : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSeachPact(QWidget *parent = nullptr);
    static QuoteSearchKind kind();
};
