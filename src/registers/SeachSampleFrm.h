#pragma once
// 样品查询: sample requests found by partner, goods, kind, maker and date,
// within the operator's scope.
#include "shell/SearchWindow.h"

class TfrmSeachSample : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSeachSample(QWidget *parent = nullptr);
    static Config declaration();
};
