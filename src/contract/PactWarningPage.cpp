/*
 * Declares the contract-warning record page. fields() lists the warning's fields with their column
 * placement. A file-local config() ties those fields to the TPactWarning table, its key, number,
 * maker, editor and date columns, and the page's messages. The constructor hands that
 * configuration to TRecordPage.
 */
#include "PactWarningPage.h"

FieldDecls TPactWarningPage::fields()
{
    using F = FieldDecl;
    // Fields without inColumn stay in the first column; this list is built first and the other two
    // columns are appended to it, so the order within each column is the order of declaration.
    FieldDecls left = {F::computed("PwACode", "edtPwACode", "预警编号"), F::computed("PwMaker", "edtPwMaker", "制单人"),
                       F::computed("PwUpDateMen", "edtPwUpDateMen", "修改人"), F::otherList("PwType", "cbbPwType", "预警类别", "预警类别"),
                       F::date("PwBDate", "dtpPwBDate", "有效日期"), F::text("PwTitle", "edtPwTitle", "预警主题"),
                       F::otherList("PwDept", "cbbPwDept", "部门资料", "责任部门"), F::otherList("PwDeptMen", "cbbPwDeptMen", "雇员资料", "责任人")};
    const FieldDecls right = {F::computed("QuoACode", "edtPwQuoACode", "合同编号"), F::computed("PwDate", "edtPwDate", "制单日"),
                              F::computed("PwUpDate", "edtPwUpDate", "修改日"), F::otherList("PwProcess", "cbbPwProcess", "处理进程", "处理进程"),
                              F::date("PwEDate", "dtpPwEDate", "至"), F::check("PwFinish", "chkPwFinish", "完成"),
                              F::check("PwOverAll", "chkPwOverAll", "全局预警")};
    for (FieldDecl f : right)
        left << f.inColumn(1);
    // The content memo takes a third column of its own and fills the room left beside the two
    // field columns.
    left << F::memo("PwContent", "mmoPwContent").filling().inColumn(2);
    return left;
}

namespace {
TRecordPage::Config config()
{
    TRecordPage::Config c;
    c.table = QStringLiteral("TPactWarning");
    c.suffix = QStringLiteral("Pw");
    c.idField = QStringLiteral("PwID");
    c.numberField = QStringLiteral("PwACode");
    c.dateField = QStringLiteral("PwDate");
    c.makerField = QStringLiteral("PwMaker");
    c.editorField = QStringLiteral("PwUpDateMen");
    c.editDateField = QStringLiteral("PwUpDate");
    c.numberingRule = 14;
    c.gridId = 33;
    c.exportTitle = QStringLiteral("合同预警列表");
    c.emptyText = QStringLiteral("当前合同中，暂无预警记录");
    c.editRefusal = QStringLiteral("当前合同没有预警记录，不能进行编辑操作。");
    c.unsavedRefusal = QStringLiteral("当前合同尚未保存，请先保存合同再新建预警记录。");
    c.fields = TPactWarningPage::fields();
    c.gridBelow = false;
    return c;
}
}  // namespace

TPactWarningPage::TPactWarningPage(QWidget *parent) : TRecordPage(config(), parent) {}
