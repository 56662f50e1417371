#pragma once
// 物料申购: a department's request to buy materials, one line per item
// taken from the goods, audited like the other registers.
#include "shell/RegisterKind.h"

class TfrmStockList : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmStockList(QWidget *parent = nullptr);
    static Config declaration();
    // The items of a requisition (the search shows them too).
    static RegisterKind::Lines lineDeclaration();
    TDocLines *itemLines() const { return lines_.value(0); }
};
