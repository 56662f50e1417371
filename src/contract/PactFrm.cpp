/*
 * Declares the contract kind that drives the shared quotation window, and builds the contract
 * window on it, keeping one process-wide pointer to the newest window. The constructor puts the
 * receipts-and-payments and warning pages into the header tabs named after the kind's extra pages.
 * It gives them the window's record-number generator and header data set, and locks the list grid
 * and navigation buttons while either page edits. On each document change, the pages are reloaded
 * for another contract; for the same contract only its figures are reread.
 */
#include "PactFrm.h"

#include "PactPAndRsPage.h"
#include "PactPages.h"
#include "PactWarningPage.h"
#include "core/RecordSet.h"
#include "quotation/QuoteLines.h"
#include "reports/PrintMenu.h"

#include <QLayout>
#include <QPointer>
#include <QTabWidget>

namespace {
QPointer<TfrmPact> &theWindow()
{
    // A function-local static, so the slot exists from first use. QPointer turns null by itself
    // when the window it names is destroyed.
    static QPointer<TfrmPact> one;
    return one;
}
}  // namespace

QuoteKind TfrmPact::pactKind()
{
    QuoteKind k;
    // flag and numberingRule describe the contract itself. otherFlag, otherRule and the copyOther
    // fields describe the quotation a contract is copied into with 复制为报价, and the copyOwn fields
    // describe copying into another contract.
    k.flag = QStringLiteral("合同");
    k.numberingRule = 3;
    k.otherFlag = QStringLiteral("报价单");
    k.otherRule = 2;
    k.copyOwnCaption = QStringLiteral("复制为合同");
    k.copyOtherCaption = QStringLiteral("复制为报价");
    k.copyOwnName = QStringLiteral("mniN3");
    k.copyOtherName = QStringLiteral("mniN2");

    k.entryCode = QStringLiteral("Y02Y02A1");
    k.codes.newCode = QStringLiteral("Y02Y02A1B01");
    k.codes.editCode = QStringLiteral("Y02Y02A1B02");
    k.codes.delCode = QStringLiteral("Y02Y02A1B04");
    k.codes.auditCode = QStringLiteral("Y02Y02A1B07");
    k.codes.findCode = QStringLiteral("Y02Y02A1B08");
    k.codes.exportCode = QStringLiteral("Y02Y02A1B09");
    k.codes.printCode = QStringLiteral("Y02Y02A1B11");
    k.upCode = QStringLiteral("Y02Y02A1B05");
    k.downCode = QStringLiteral("Y02Y02A1B06");
    k.refreshCode = QStringLiteral("Y02Y02A1B10");
    k.delCodeFirst = true;
    k.componentNewCode = QStringLiteral("Y02Y02A1B01");
    k.componentEditCode = QStringLiteral("Y02Y02A1B02");
    k.componentDelCode = QStringLiteral("Y02Y02A1B04");

    k.itemsGrid = 17;
    k.componentsGrid = 18;
    k.captionGrid = 14;
    k.printKind = 17;
    k.componentPrintKind = 18;
    k.componentPrintCode = QStringLiteral("Y02Y02A1B11");
    k.paramOption = QStringLiteral("Y02QP001");
    k.componentOption = QStringLiteral("Y02QP002");

    k.headerDataSet = QStringLiteral("合同列表");
    k.itemDataSet = QStringLiteral("合同项目");
    k.componentDataSet = QStringLiteral("合同项目构件");
    k.itemExportTitle = QStringLiteral("合同项目明细表");
    k.componentExportTitle = QStringLiteral("合同项目构件明细表");

    k.headerFormulaWarning = QStringLiteral("注意：合同表头计算公式为空！可能导致保存合同失败。");
    k.lineFormulaWarning = QStringLiteral("注意：合同表体计算公式为空！可能导致保存合同失败。");
    k.requiredMessage = QStringLiteral("对方单位、合同类别为必填项目！");
    k.copiedAwayMessage = QStringLiteral("当前单据已经复制为报价单，请转到报价模块查看！");
    k.typeCaption = QStringLiteral("合同类别");
    k.titleCaption = QStringLiteral("合同主题");
    k.quoterCaption = QStringLiteral("经办人");
    k.termCaption = QStringLiteral("合同条款");
    k.typeList = QStringLiteral("合同类别");
    k.estateList = QStringLiteral("合同状态");
    k.moneyFormat = QStringLiteral("0.##");
    k.itemDetails = false;
    // The constructor fills the tabs named "ts" plus these names, so a renamed page must be
    // renamed there too.
    k.extraPages = {QStringLiteral("收付记录"), QStringLiteral("预警")};

    // A deleted contract takes its lines, receipts, payments and warnings with it.
    k.deleteFrom = {{QStringLiteral("TQuos"), QStringLiteral("QuosACode")},
                    {QStringLiteral("TPactPAndRs"), QStringLiteral("QuoACode")},
                    {QStringLiteral("TPactWarning"), QStringLiteral("QuoACode")},
                    {QStringLiteral("TQuo"), QStringLiteral("QuoACode")}};

    using S = SideEntry;
    // Prefix of the side list codes: appending '1' gives "Y02Y02A2B01" for 合同类别, and so on up to
    // '8' for 货币符号.
    const QString code = QStringLiteral("Y02Y02A2B0");
    k.side.moduleTitle = QStringLiteral("合同资料管理");
    k.side.entries = {S::group(QStringLiteral("基础资料")),
                      S::otherList(QStringLiteral("合同类别"), code + QLatin1Char('1'), QStringLiteral("合同类别")),
                      S::otherList(QStringLiteral("业务状态"), code + QLatin1Char('2'), QStringLiteral("合同状态"))
                          .titled(QStringLiteral("合同资料管理 - [合同状态]")),
                      S::separator(),
                      S::otherList(QStringLiteral("交货方式"), code + QLatin1Char('3'), QStringLiteral("交货方式")),
                      S::otherList(QStringLiteral("交货地点"), code + QLatin1Char('4'), QStringLiteral("交货地点")),
                      S::otherList(QStringLiteral("付款方式"), code + QLatin1Char('5'), QStringLiteral("付款方式")),
                      S::otherList(QStringLiteral("付款地点"), code + QLatin1Char('6'), QStringLiteral("付款地点")),
                      S::separator(),
                      S::otherList(QStringLiteral("交易货币"), code + QLatin1Char('7'), QStringLiteral("交易货币")),
                      S::otherList(QStringLiteral("货币符号"), code + QLatin1Char('8'), QStringLiteral("货币符号")),
                      S::separator(),
                      S::otherList(QStringLiteral("收付类别"), QStringLiteral("S01M05E01"), QStringLiteral("收付类别")),
                      S::separator(),
                      S::otherList(QStringLiteral("预警类别"), QStringLiteral("Y02Y02A5B04"), QStringLiteral("预警类别")),
                      S::otherList(QStringLiteral("处理进程"), QStringLiteral("Y02Y02A5B05"), QStringLiteral("处理进程")),
                      S::otherList(QStringLiteral("雇员资料"), QStringLiteral("S02M05A02"), QStringLiteral("雇员资料"))};
    k.sideCaptionColumns = {{QStringLiteral("交货方式"), QStringLiteral("QuoDeliverMode")},
                            {QStringLiteral("交货地点"), QStringLiteral("QuoDeliverPlace")},
                            {QStringLiteral("付款方式"), QStringLiteral("QuoPayMode")},
                            {QStringLiteral("付款地点"), QStringLiteral("QuoPayPlace")}};
    return k;
}

TfrmPact::TfrmPact(QWidget *parent) : TQuoteBase(pactKind(), QStringLiteral("frmPact"), parent)
{
    // The newest window takes the slot even while an older one is still open.
    theWindow() = this;
    pages_ = new TPactPages(this);
    // The receipts and warnings fill the two header pages the kind asked for.
    const QPair<QString, QWidget *> placed[] = {{QStringLiteral("ts收付记录"), pages_->payments()},
                                                {QStringLiteral("ts预警"), pages_->warnings()}};
    // A tab missing from the header pages is skipped silently, and its page then stays unplaced.
    for (const auto &p : placed)
        if (QWidget *tab = headerPages()->findChild<QWidget *>(p.first))
            tab->layout()->addWidget(p.second);
    // One number generator for the window's life, shared with both pages.
    pages_->setRecNo(&recNo());
    // While a page's record is edited the contract stays where it is.
    for (TRecordPage *page : {static_cast<TRecordPage *>(pages_->payments()), static_cast<TRecordPage *>(pages_->warnings())}) {
        page->setMaster(cds());
        connect(page, &TRecordPage::editStateChanged, this, [this](bool pageEdit) {
            // The grid and these buttons come back only when neither the page nor the window
            // itself is editing. The window's own edit state is checked again at each signal.
            grid()->setEnabled(!pageEdit && !isEditState());
            for (const char *n : {"btnFirst", "btnPrior", "btnNext", "btnLast", "btnNew", "btnCopy", "btnDel", "btnRefresh", "btnFilter"})
                bar()->enable(QLatin1String(n), !pageEdit && !isEditState());
        });
    }
    // The kind-21 templates see the contract's own data sets as well.
    pages_->printMenu()->addDataSet(kind().headerDataSet, printRows());
    // A record being added on a page survives the list being read again; only
    // another contract reloads the pages.
    connect(this, &TQuoteBase::documentChanged, this, [this](const QString &number) {
        TPactPAndRsPage *ppr = pages_->payments();
        // Reloads when the number differs or the payments data set is not open. Otherwise
        // refreshContract rereads only the contract and keeps the rows of a record being added.
        // The payments page's state decides for both pages.
        if (number != ppr->contractNumber() || !ppr->cds()->isOpen())
            pages_->load(number);
        else
            ppr->refreshContract();
    });
}

TfrmPact::~TfrmPact()
{
    // Clears the slot only if it still names this window, so closing an older window leaves a
    // newer one registered.
    if (theWindow() == this)
        theWindow() = nullptr;
}

TfrmPact *TfrmPact::instance() { return theWindow(); }
