#pragma once
// 定位合同: finds contract headers and moves the contract window to the
// chosen one (when its list holds it).
#include "quotation/QuoteSearch.h"

class TDocWindow;

class TfrmFilterPact : public TSearchDialog {
    Q_OBJECT
public:
    explicit TfrmFilterPact(TDocWindow *owner);
    // The dialog over the live contract window, shown modally and freed.
    static void run();
};
