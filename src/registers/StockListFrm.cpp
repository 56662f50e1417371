/*
 * Builds the materials requisition register. fields() lays out the header fields in columns 0 to
 * 3. lineDeclaration() describes the item table TStockLists, linked by SlCode, and the search
 * window reuses it. The constructor adds the item lines and a print of header plus items, and
 * registers a save step that recomputes each item's amount for the saved requisition.
 */
#include "StockListFrm.h"

#include "core/DocumentSave.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"

namespace {
FieldDecls fields()
{
    using F = FieldDecl;
    // Builds a list field that keeps free text. For example, "SlDept" gives control cbbSlDept,
    // filled from 部门资料, captioned 申购部门 and placed in column 0.
    auto list = [](const char *column, const char *listName, const char *caption, int col) {
        return F::otherList(QLatin1String(column), QStringLiteral("cbb") + QLatin1String(column), QString::fromUtf8(listName),
                            QString::fromUtf8(caption))
            .keepsFreeText()
            .inColumn(col);
    };
    const char *staff = "雇员资料";
    // The required fields stand in the order they are checked.
    return {
        F::text(QStringLiteral("SlCode"), QStringLiteral("edtSlCode"), QStringLiteral("申购编码")),
        list("SlDept", "部门资料", "申购部门", 0).isRequired(),
        F::date(QStringLiteral("SlRequiredDate"), QStringLiteral("edtSlRequiredDate"), QStringLiteral("需求日期")).isRequired(),
        list("SlType", "申购类别", "申购类别", 0).isRequired(),
        F::date(QStringLiteral("SlPurchaseDate"), QStringLiteral("edtSlPurchaseDate"), QStringLiteral("申购日期")),
        list("SlDeptHead", staff, "部门主管", 1),
        list("SlDeptManager", staff, "部门经理", 1),
        list("SlHRManager", staff, "人事经理", 1),
        list("SlGeneralManager", staff, "总  经  理", 1),
        list("SlPeriod", "会计期间", "会计期间", 2),
        list("SlResult", "申购结果", "申购结果", 2),
        F::text(QStringLiteral("SlRemark"), QStringLiteral("edtSlRemark"), QStringLiteral("备　　注")).inColumn(2),
        F::date(QStringLiteral("SlDate"), QStringLiteral("edtSlDate"), QStringLiteral("制单日期")).inColumn(3),
        F::text(QStringLiteral("SlMaker"), QStringLiteral("edtSlMaker"), QStringLiteral("制单人")).inColumn(3),
        F::text(QStringLiteral("SlAuditor"), QStringLiteral("edtSlAuditor"), QStringLiteral("审核人")).inColumn(3),
        F::date(QStringLiteral("SlAuditDate"), QStringLiteral("edtSlAuditDate"), QStringLiteral("审核日期")).inColumn(3),
    };
}
}  // namespace

RegisterKind::Lines TfrmStockList::lineDeclaration()
{
    RegisterKind::Lines l;
    l.table = QStringLiteral("TStockLists");
    // Items carry their own id SlsID and point to their requisition through SlCode, the header's
    // number.
    l.idField = QStringLiteral("SlsID");
    l.keyField = QStringLiteral("SlCode");
    l.gridId = 30;
    l.reportDataSet = QStringLiteral("物料申购明细表");
    // The hint shown when a requisition has no items. It tells the user to add a row in edit state
    // and pick goods in the goods code column.
    l.emptyHint = QStringLiteral("当前申购暂无物料明细，编辑状态下，按“增行”后在商品编号栏选择商品。");
    return l;
}

TDocWindow::Config TfrmStockList::declaration()
{
    // 复制 is shown and does nothing.
    Config c = RegisterKind::config(QStringLiteral("TStockList"), QStringLiteral("Sl"), QStringLiteral("O04Y04A1B"),
                                    RegisterKind::Codes::WithoutCopy, 11);
    c.requiredMessage = QStringLiteral("申购类别、申购部门、需求日期为必填项目！");
    c.exportTitle = QStringLiteral("物料申购明细表");
    c.fields = fields();
    c.gridId = 29;
    c.printId = 16;
    c.reportDataSet = QStringLiteral("物料申购列表");
    c.side = RegisterKind::side(QStringLiteral("物料申购管理"), {{"申购类别", "O04Y04A1B07", "申购类别"},
                                                              {"会计期间", "O04Y04A1B08", "会计期间"},
                                                              {"申购结果", "O04Y04A1B09", "申购结果"}});
    c.findSheet = QStringLiteral("TsSearchStockList");
    return c;
}

TfrmStockList::TfrmStockList(QWidget *parent) : TDocWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmStockList"));
    // One Lines value feeds both the item grid and the print, so they read the same table and key.
    const RegisterKind::Lines lines = lineDeclaration();
    RegisterKind::addLines(this, lines);
    // The code is read only when printing; with no row, the print gets an empty QString.
    RegisterKind::addDocumentPrint(printMenu_, QStringLiteral("物料申购单"), QStringLiteral("物料申购单明细"), cfg_.table, cfg_.numberField, lines,
                                   [this] { return cds_->isEmpty() ? QString() : text(QStringLiteral("SlCode")); });
    // The estimated amount of each item follows its number and price.
    addSaveStep([this](DocumentSave &save) {
        // Rewrites SlsMoney on every item of this requisition as number times price. For example,
        // 3 × 2.5 gives 7.5, and a null number or price counts as 0, giving 0 rather than null.
        // The exec result is returned to the save.
        return save.exec(QStringLiteral("update TStockLists set SlsMoney=coalesce(SlsNumber,0)*coalesce(SlsPrice,0) where SlCode=")
                         + Sql::quoted(text(QStringLiteral("SlCode"))));
    });
}
