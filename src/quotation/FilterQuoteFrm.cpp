/*
 * Opens the quotation filter dialog for the live quotation window, and its locate callback moves
 * that window onto a chosen quotation number. The window is found through the main window's module
 * registry first, or else by class name among all widgets. The dialog keeps the window only
 * through a QPointer, so closing the window first makes locate do nothing.
 */
#include "FilterQuoteFrm.h"

#include "SeachQuoteFrm.h"
#include "shell/DocWindow.h"
#include "shell/MainFrm.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QPointer>

void LocateDocument(TDocWindow *owner, const QString &number)
{
    // An edit of the shown document is stored or dropped first, as the operator chooses.
    if (owner && owner->cds()->isOpen() && owner->leaveEdit())
        owner->cds()->locate(QStringLiteral("QuoACode"), number);
}

TDocWindow *LiveDocumentWindow(const QString &windowClass)
{
    if (TfrmMain *m = frmMain())
        if (auto *w = qobject_cast<TDocWindow *>(m->moduleWindow(windowClass)))
            return w;
    // Returns the first widget with that class name, or null if it is not a TDocWindow, without
    // checking any further widgets.
    for (QWidget *w : QApplication::allWidgets())
        if (QLatin1String(w->metaObject()->className()) == windowClass)
            return qobject_cast<TDocWindow *>(w);
    return nullptr;
}

namespace {
TSearchDialog::Config declaration(TDocWindow *owner)
{
    TSearchDialog::Config c = QuoteSearch::filterConfig(TfrmSeachQuote::kind());
    QPointer<TDocWindow> doc(owner);
    // If the window has closed by the time of a locate, doc is null and LocateDocument does
    // nothing.
    c.locate = [doc](const QString &number) { LocateDocument(doc, number); };
    return c;
}
}  // namespace

TfrmFilterQuote::TfrmFilterQuote(TDocWindow *owner) : TSearchDialog(declaration(owner), owner) {}

void TfrmFilterQuote::run()
{
    // With no quotation window open the owner is null, and locates then do nothing.
    auto *d = new TfrmFilterQuote(LiveDocumentWindow(QStringLiteral("TfrmQuote")));
    Modal::exec(d);
    delete d;
}
