/*
 * Builds the quotation window by filling one QuoteKind value and handing it, with the object name,
 * to the TQuoteBase constructor. That value carries the captions, command codes, grid and print
 * ids, data set names, messages, delete targets and side-menu entries. A function-local QPointer
 * records the most recently constructed window, and instance reads it back.
 */
#include "QuoteFrm.h"

#include <QPointer>

namespace {
// The static is created on first use. Being a QPointer, it also reads as null once the window
// object is destroyed, apart from the destructor's own reset.
QPointer<TfrmQuote> &theWindow()
{
    static QPointer<TfrmQuote> one;
    return one;
}
}  // namespace

// This is static and reads no window state, so the constructor can call it in the base-class
// initializer. It returns a new value on each call.
QuoteKind TfrmQuote::quotationKind()
{
    QuoteKind k;
    k.flag = QStringLiteral("报价单");
    k.numberingRule = 2;
    // Flag, numbering rule, copy caption and menu name come in two sets. One set is for this kind
    // and the other is for 合同, the kind that copiedAwayMessage says a quotation can be copied
    // into.
    k.otherFlag = QStringLiteral("合同");
    k.otherRule = 3;
    k.copyOwnCaption = QStringLiteral("复制为报价");
    k.copyOwnName = QStringLiteral("mniN2");
    k.copyOtherCaption = QStringLiteral("复制为合同");
    k.copyOtherName = QStringLiteral("mniN3");

    // The document commands share the entry code's prefix, while the component commands further
    // down carry codes with other prefixes.
    k.entryCode = QStringLiteral("Y01Y01A1");
    k.codes.newCode = QStringLiteral("Y01Y01A1B01");
    k.codes.editCode = QStringLiteral("Y01Y01A1B02");
    k.codes.delCode = QStringLiteral("Y01Y01A1B04");
    k.codes.auditCode = QStringLiteral("Y01Y01A1B07");
    k.codes.findCode = QStringLiteral("Y01Y01A1B08");
    k.codes.exportCode = QStringLiteral("Y01Y01A1B09");
    k.codes.printCode = QStringLiteral("Y01Y01A1B11");
    k.upCode = QStringLiteral("Y01Y01A1B05");
    k.downCode = QStringLiteral("Y01Y01A1B06");
    k.refreshCode = QStringLiteral("Y01Y01A1B10");
    k.filterAction = QStringLiteral("TfrmFilterQuote");
    k.componentNewCode = QStringLiteral("Y02Y01A5B02");
    k.componentEditCode = QStringLiteral("Y02Y01A5B03");
    k.componentDelCode = QStringLiteral("Y02Y01A5B04");
    k.componentPrintCode = QStringLiteral("Y02Y02A1B11");

    k.itemsGrid = 15;
    k.componentsGrid = 16;
    k.captionGrid = 12;
    k.printKind = 5;
    k.componentPrintKind = 6;
    k.paramOption = QStringLiteral("Y01QP001");
    k.componentOption = QStringLiteral("Y01QP002");

    k.headerDataSet = QStringLiteral("报价列表");
    k.itemDataSet = QStringLiteral("报价项目");
    k.componentDataSet = QStringLiteral("报价项目构件");
    k.chargeDataSet = QStringLiteral("项目参数");
    k.itemExportTitle = QStringLiteral("报价项目明细表");
    k.componentExportTitle = QStringLiteral("报价项目构件明细表");

    k.headerFormulaWarning = QStringLiteral("注意：报价单表头计算公式为空！可能导致保存报价失败。");
    k.lineFormulaWarning = QStringLiteral("注意：报价单表体计算公式为空！可能导致保存报价失败。");
    k.requiredMessage = QStringLiteral("对方单位、报价类别为必填项目！");
    k.copiedAwayMessage = QStringLiteral("当前单据已经复制为合同，请转到合同模块查看！");
    k.typeCaption = QStringLiteral("报价类别");
    k.titleCaption = QStringLiteral("报价主题");
    k.quoterCaption = QStringLiteral("报价员");
    k.termCaption = QStringLiteral("报价条款");
    k.typeList = QStringLiteral("报价类别");
    k.estateList = QStringLiteral("报价状态");
    k.moneyFormat = QStringLiteral(",0;(,0)");
    k.itemDetails = true;

    // Each pair names a table and the column in it that holds the quotation's number.
    k.deleteFrom = {{QStringLiteral("TQuos"), QStringLiteral("QuosACode")},
                    {QStringLiteral("TQuo"), QStringLiteral("QuoACode")},
                    {QStringLiteral("TPlusCharge"), QStringLiteral("QuosACode")}};

    using E = SideEntry;
    k.side.moduleTitle = QStringLiteral("报价资料管理");
    // Group entries carry only a caption. The other entries add a command code and then a list
    // name, a category kind or an action name. Only the 雇员资料 entry gets its own title.
    k.side.entries = {
        E::group(QStringLiteral("基础资料")),
        E::otherList(QStringLiteral("报价类别"), QStringLiteral("Y01Y01A2B01"), QStringLiteral("报价类别")),
        E::otherList(QStringLiteral("业务状态"), QStringLiteral("Y01Y01A2B02"), QStringLiteral("报价状态")),
        E::otherList(QStringLiteral("交货方式"), QStringLiteral("Y01Y01A2B03"), QStringLiteral("交货方式")),
        E::otherList(QStringLiteral("交货地点"), QStringLiteral("Y01Y01A2B04"), QStringLiteral("交货地点")),
        E::otherList(QStringLiteral("付款方式"), QStringLiteral("Y01Y01A2B05"), QStringLiteral("付款方式")),
        E::otherList(QStringLiteral("付款地点"), QStringLiteral("Y01Y01A2B06"), QStringLiteral("付款地点")),
        E::otherList(QStringLiteral("交易货币"), QStringLiteral("Y01Y01A2B07"), QStringLiteral("交易货币")),
        E::otherList(QStringLiteral("货币符号"), QStringLiteral("Y01Y01A2B08"), QStringLiteral("货币符号")),
        E::otherList(QStringLiteral("雇员资料"), QStringLiteral("S02M05A02"), QStringLiteral("雇员资料"))
            .titled(QStringLiteral("企业资料管理 - [雇员资料]")),
        E::group(QStringLiteral("项目资料")),
        E::categoryTree(QStringLiteral("壳体类别"), QStringLiteral("Y01Y01A3B01"), QStringLiteral("壳体")),
        E::action(QStringLiteral("壳体资料"), QStringLiteral("Y01Y01A3B02"), QStringLiteral("ShowKeTi")),
        E::action(QStringLiteral("附加费率"), QStringLiteral("Y01Y01A3B03"), QStringLiteral("ShowFjCalc")),
    };
    // Each caption is paired with the header column it fills. Only four of the nine list entries
    // above have a column here.
    k.sideCaptionColumns = {{QStringLiteral("交货方式"), QStringLiteral("QuoDeliverMode")},
                            {QStringLiteral("交货地点"), QStringLiteral("QuoDeliverPlace")},
                            {QStringLiteral("付款方式"), QStringLiteral("QuoPayMode")},
                            {QStringLiteral("付款地点"), QStringLiteral("QuoPayPlace")}};
    return k;
}

// Registers this window once the base window is built. A later window replaces it as the one
// instance returns.
TfrmQuote::TfrmQuote(QWidget *parent) : TQuoteBase(quotationKind(), QStringLiteral("frmQuote"), parent)
{
    theWindow() = this;
}

// The pointer is cleared only if it still names this window, so closing an older window leaves a
// newer registration in place.
TfrmQuote::~TfrmQuote()
{
    if (theWindow() == this)
        theWindow() = nullptr;
}

// Returns null when no window has been built or the registered one has been destroyed.
TfrmQuote *TfrmQuote::instance() { return theWindow(); }
