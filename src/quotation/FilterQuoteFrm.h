#pragma once
// 定位报价单: finds quotation headers and moves the quotation window to the
// chosen one (when its list holds it).
#include "QuoteSearch.h"

class TDocWindow;

class TfrmFilterQuote : public TSearchDialog {
    Q_OBJECT
public:
    explicit TfrmFilterQuote(TDocWindow *owner);
    // The dialog over the live quotation window, shown modally and freed.
    static void run();
};

// Moves a document window's header list to a number; the list is left as it
// is when it does not hold the number.
void LocateDocument(TDocWindow *owner, const QString &number);
// The live document window of a window class: the main window's instance, or
// any such window when there is no main window.
TDocWindow *LiveDocumentWindow(const QString &windowClass);
