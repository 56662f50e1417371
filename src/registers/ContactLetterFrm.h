#pragma once
// 联络函件: contact letters between departments.
#include "shell/RegisterKind.h"

class TfrmContactLetter : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmContactLetter(QWidget *parent = nullptr);
    static Config declaration();
};
