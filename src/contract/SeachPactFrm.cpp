/*
 * Sets up the contract search window. kind() fills the contract-specific captions, lists, grid and
 * print numbers and permission codes. declaration() turns them into the shared quote search
 * configuration, and the constructor passes that to TSearchWindow.
 */
#include "SeachPactFrm.h"

#include "quotation/FilterQuoteFrm.h"
#include "shell/DocWindow.h"

namespace {
TSearchWindow::Config declaration()
{
    // Everything except the show action comes from the shared quote search, keyed by this kind.
    TSearchWindow::Config c = QuoteSearch::searchConfig(TfrmSeachPact::kind());
    // The contract window keeps its own list: a contract it does not hold
    // (another operator's) leaves it on its current row.
    c.showDocument = [](QWidget *document, const QString &number) {
        // qobject_cast yields null when the window handed in is not a TDocWindow; the number is
        // the one chosen in the results.
        LocateDocument(qobject_cast<TDocWindow *>(document), number);
    };
    return c;
}
}  // namespace

QuoteSearchKind TfrmSeachPact::kind()
{
    QuoteSearchKind k;
    k.flag = QStringLiteral("合同");
    k.searchName = QStringLiteral("SeachPact");
    k.filterName = QStringLiteral("FilterPact");
    k.filterCaption = QStringLiteral("定位合同");
    k.titleLabel = QStringLiteral("合同主题：");
    k.typeLabel = QStringLiteral("合同类别：");
    k.quoterLabel = QStringLiteral("经办人：");
    k.typeList = QStringLiteral("合同类别");
    k.estateList = QStringLiteral("合同状态");
    k.searchGrid = 14;
    k.filterGrid = 13;
    k.printKind = 19;
    k.reportDataSet = QStringLiteral("合同查询结果");
    k.exportTitle = QStringLiteral("报价查询结果");
    k.viewCode = QStringLiteral("Y02Y02A4B01");
    k.exportCode = QStringLiteral("Y02Y02A4B02");
    k.printCode = QStringLiteral("Y02Y02A4B03");
    k.deptCode = QStringLiteral("Y02Y02A4B04");
    k.allCode = QStringLiteral("Y02Y02A4B05");
    k.documentClass = QStringLiteral("TfrmPact");
    k.tipsKey = QStringLiteral("SeachPact");
    return k;
}

TfrmSeachPact::TfrmSeachPact(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSeachPact"));
}
