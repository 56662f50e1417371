#pragma once
// 查询单据核销记录: bills found by their numbers, maker, partner, kinds, state,
// the people on them and three date ranges; every operator's bills.
#include "shell/SearchWindow.h"

class TfrmSearchWriteOffsBill : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSearchWriteOffsBill(QWidget *parent = nullptr);
    static Config declaration();
};
