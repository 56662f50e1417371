/*
 * Builds the contract locate dialog from the quotation filter settings for the contract kind. Its
 * locate action moves the given document window to the chosen number.
 */
#include "FilterPactFrm.h"

#include "SeachPactFrm.h"
#include "quotation/FilterQuoteFrm.h"
#include "shell/DocWindow.h"
#include "widgets/MessageBoxes.h"

#include <QPointer>

namespace {
TSearchDialog::Config declaration(TDocWindow *owner)
{
    TSearchDialog::Config c = QuoteSearch::filterConfig(TfrmSeachPact::kind());
    // Through the QPointer, the action sees a window closed meanwhile as null rather than
    // dangling.
    QPointer<TDocWindow> doc(owner);
    c.locate = [doc](const QString &number) { LocateDocument(doc, number); };
    return c;
}
}  // namespace

TfrmFilterPact::TfrmFilterPact(TDocWindow *owner) : TSearchDialog(declaration(owner), owner) {}

void TfrmFilterPact::run()
{
    auto *d = new TfrmFilterPact(LiveDocumentWindow(QStringLiteral("TfrmPact")));
    Modal::exec(d);
    delete d;
}
