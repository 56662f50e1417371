/*
 * Declares the 报价查询 window. The quotation kind supplies every setting of the shared quote search,
 * and the only addition is how a chosen document is shown.
 */
#include "SeachQuoteFrm.h"

#include "QuoteBase.h"

namespace {
TSearchWindow::Config declaration()
{
    TSearchWindow::Config c = QuoteSearch::searchConfig(TfrmSeachQuote::kind());
    // 显示 hands the chosen number to the document window when it is a TQuoteBase; any other widget
    // is ignored.
    c.showDocument = [](QWidget *document, const QString &number) {
        if (auto *w = qobject_cast<TQuoteBase *>(document))
            w->showDocument(number);
    };
    return c;
}
}  // namespace

// Holds every value that tells quotations apart from contracts. The same kind can also feed
// QuoteSearch::filterConfig for the locate dialog.
QuoteSearchKind TfrmSeachQuote::kind()
{
    QuoteSearchKind k;
    k.flag = QStringLiteral("报价单");
    k.searchName = QStringLiteral("SeachQuote");
    k.filterName = QStringLiteral("FilterQuote");
    k.filterCaption = QStringLiteral("定位报价单");
    k.titleLabel = QStringLiteral("报价主题：");
    k.typeLabel = QStringLiteral("报价类别：");
    k.quoterLabel = QStringLiteral("报价员：");
    k.typeList = QStringLiteral("报价类别");
    k.estateList = QStringLiteral("报价状态");
    k.searchGrid = 12;
    k.filterGrid = 11;
    k.printKind = 7;
    k.reportDataSet = QStringLiteral("报价查询结果");
    k.exportTitle = QStringLiteral("报价查询结果");
    k.viewCode = QStringLiteral("Y02Y01A4B01");
    k.exportCode = QStringLiteral("Y02Y01A4B02");
    k.printCode = QStringLiteral("Y02Y01A4B03");
    k.deptCode = QStringLiteral("Y02Y01A4B04");
    k.allCode = QStringLiteral("Y02Y01A4B05");
    k.documentClass = QStringLiteral("TfrmQuote");
    k.tipsKey = QStringLiteral("SeachQuote");
    return k;
}

TfrmSeachQuote::TfrmSeachQuote(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSeachQuote"));
}
