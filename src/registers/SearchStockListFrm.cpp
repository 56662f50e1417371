/*
 * Builds the requisition search window. RegisterKind::search starts the Config from table
 * TStockList, prefix Sl and document class TfrmStockList, and the declaration adds the criteria
 * and the grid and report settings. searchLines then attaches the items from
 * TfrmStockList::lineDeclaration, so this window and the register share one item declaration. The
 * constructor adds a document print keyed on the requisition code of the current result row.
 */
#include "SearchStockListFrm.h"

#include "StockListFrm.h"
#include "reports/PrintMenu.h"

TSearchWindow::Config TfrmSearchStockList::declaration()
{
    using C = SearchCriterion;
    Config c = RegisterKind::search(QStringLiteral("SearchStockList"), QStringLiteral("TStockList"), QStringLiteral("Sl"),
                                    QStringLiteral("O03Y04A1B10"), QStringLiteral("TfrmStockList"));
    // Builds a drop-down criterion named "cbb" plus the column and filled from the named list. For
    // example, "SlDept" with "部门资料" gives cbbSlDept, filtering column SlDept from the 部门资料 list.
    auto list = [](const char *label, const char *column, const char *listName) {
        return C::combo(QString::fromUtf8(label), QStringLiteral("cbb") + QLatin1String(column), QLatin1String(column), QString::fromUtf8(listName));
    };
    c.criteria = {C::text(QStringLiteral("申购编码："), QStringLiteral("edtSlCode"), QStringLiteral("SlCode")),
                  C::operators(QStringLiteral("制单人："), QStringLiteral("cbbSlMaker"), QStringLiteral("SlMaker"), C::Equals),
                  list("申购部门：", "SlDept", "部门资料"),
                  list("部门主管：", "SlDeptHead", "雇员资料"),
                  list("部门经理：", "SlDeptManager", "雇员资料"),
                  list("会计期间：", "SlPeriod", "会计期间"),
                  list("申购类别：", "SlType", "申购类别"),
                  list("人事经理：", "SlHRManager", "雇员资料"),
                  list("总  经  理：", "SlGeneralManager", "雇员资料"),
                  list("申购结果：", "SlResult", "申购结果"),
                  C::dates(QStringLiteral("SlDate"), QStringLiteral("edtSlBDate"), QStringLiteral("edtSlEDate"))};
    c.gridId = 29;
    c.printId = 16;
    c.reportDataSet = QStringLiteral("物料申购列表");
    c.exportTitle = QStringLiteral("物料申购记录查询结果");
    // The items come from the same declaration the register window uses, so the item table, key
    // and grid set there apply here unchanged.
    RegisterKind::searchLines(c, TfrmStockList::lineDeclaration());
    return c;
}

TfrmSearchStockList::TfrmSearchStockList(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchStockList"));
    // The requisition's form prints the current result.
    RecordSet *rs = cds();
    // The code is read from the current row only when printing. A closed or empty result hands an
    // empty QString to the print.
    RegisterKind::addDocumentPrint(printMenu(), QStringLiteral("物料申购单"), QStringLiteral("物料申购单明细"), QStringLiteral("TStockList"),
                                   QStringLiteral("SlCode"), TfrmStockList::lineDeclaration(),
                                   [rs] { return rs->isOpen() && !rs->isEmpty() ? rs->text(QStringLiteral("SlCode")) : QString(); });
}
