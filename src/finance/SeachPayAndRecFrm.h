#pragma once
// 查询收支: registrations found by their header fields, one row per summary
// line; 显示 lists the chosen registration alone in the register window.
#include "shell/SearchWindow.h"

class TfrmSeachPayAndRec : public TSearchWindow {
    Q_OBJECT
public:
    explicit TfrmSeachPayAndRec(QWidget *parent = nullptr);
    static Config declaration();
};
