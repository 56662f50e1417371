#pragma once
// Postal areas: province, city, town, postal code and telephone area code.
#include "shell/EditWindows.h"

class TfrmPostalArea : public TDictDialog {
    Q_OBJECT
public:
    explicit TfrmPostalArea(QWidget *parent = nullptr);
};
