#pragma once
// 查询物料申购记录: requisitions found by their criteria, the items of the
// current one below them.
#include "shell/SearchWindow.h"

class TfrmSearchStockList : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchStockList(QWidget *parent = nullptr);
    static Config declaration();
};
