/*
 * Builds the search window for sample requests. The static declaration assembles a Config with a
 * base query over TSample, the criteria that narrow it, the operator scope codes, and the grid,
 * print and export settings. The constructor passes that Config to TSearchWindow. It then adds a
 * print entry whose query selects only the request under the current result row.
 */
#include "SeachSampleFrm.h"

#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/DocWindow.h"

namespace {
using C = SearchCriterion;
// Builds a text criterion named "edt" plus the column, so "SpComp" yields the control edtSpComp,
// which filters column SpComp.
C text(const char *label, const char *column)
{
    return C::text(QString::fromUtf8(label), QStringLiteral("edt") + QLatin1String(column), QLatin1String(column));
}
}  // namespace

TSearchWindow::Config TfrmSeachSample::declaration()
{
    Config c;
    c.name = QStringLiteral("SeachSample");
    // Each row carries its maker's DicOperator row, matched by SpMaker against OperatorName.
    // Because the join is a left join, a maker with no operator row still yields the sample, with
    // the joined columns empty.
    c.baseSql = QStringLiteral("select * from TSample as b left join DicOperator on DicOperator.OperatorName=b.SpMaker where 1=1 ");
    // Newest requests come first, by SpDate.
    c.orderBy = QStringLiteral(" order by SpDate desc");
    c.criteria = {text("对方单位：", "SpComp"),
                  text("商品名称：", "SpGoodsName"),
                  text("商品编号：", "SpGoodsCode"),
                  text("商品规格：", "SpGoodsSpec"),
                  C::combo(QStringLiteral("需求类别："), QStringLiteral("cbbSpType"), QStringLiteral("SpType"), QStringLiteral("需求类别")),
                  text("商品型号：", "SpGoodsModel"),
                  // Part of a name finds every maker whose name holds it.
                  C::operators(QStringLiteral("制单人："), QStringLiteral("cbbSpMaker"), QStringLiteral("SpMaker")),
                  C::dates(QStringLiteral("SpDate"), QStringLiteral("edtSpBDate"), QStringLiteral("edtSpEDate"))};
    c.criteriaColumns = 4;
    c.scope.allCode = QStringLiteral("O01Y02A1B05");
    c.scope.deptCode = QStringLiteral("O01Y02A1B04");
    c.scope.makerColumn = QStringLiteral("SpMaker");
    c.gridId = 31;
    c.printId = 20;
    c.reportDataSet = QStringLiteral("样品需求查询结果");
    c.exportTitle = QStringLiteral("样品需求查询结果");
    c.emptyText = QStringLiteral("当前明细项目中，暂无项目构件");
    c.viewCode = QStringLiteral("O01Y02A1B01");
    c.exportCode = QStringLiteral("O01Y02A1B02");
    c.printCode = QStringLiteral("O01Y02A1B03");
    c.countPrefix.clear();
    c.tipsKey = QStringLiteral("SeachSample");
    c.keyField = QStringLiteral("SpCode");
    c.documentClass = QStringLiteral("TfrmSample");
    c.showDocument = &TDocWindow::showAloneIn;
    return c;
}

TfrmSeachSample::TfrmSeachSample(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSeachSample"));
    // The sample form prints the current result alone, as the register window prints it.
    RecordSet *rs = cds();
    // The lambda captures the record set pointer rather than a value. The code is therefore read
    // from whichever row is current when the query is built. A closed or empty result gives an
    // empty QString, which is then quoted into the where clause.
    printMenu()->addQueryDataSet(QStringLiteral("样品需求单"), [rs] {
        const QString number = rs->isOpen() && !rs->isEmpty() ? rs->text(QStringLiteral("SpCode")) : QString();
        return QStringLiteral("select * from TSample where SpCode = ") + Sql::quoted(number);
    });
}
