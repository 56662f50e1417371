/*
 * Declares the contact-letter register as a TDocWindow configuration. fields() gives each field
 * its column, control name, caption and layout column. declaration() adds the table, code prefix,
 * code stem, messages, grid and print ids, side lists and search sheet. The constructor hands that
 * configuration to TDocWindow, which builds the window from it.
 */
#include "ContactLetterFrm.h"

namespace {
FieldDecls fields()
{
    using F = FieldDecl;
    // Each list field's control is "cbb" plus the column, so CLType gives cbbCLType. The entry
    // also keeps text typed outside the named list.
    auto list = [](const char *column, const char *listName, const char *caption, int col) {
        return F::otherList(QLatin1String(column), QStringLiteral("cbb") + QLatin1String(column), QString::fromUtf8(listName),
                            QString::fromUtf8(caption))
            .keepsFreeText()
            .inColumn(col);
    };
    return {
        F::text(QStringLiteral("CLCode"), QStringLiteral("edtCLCode"), QStringLiteral("单据编码")),
        list("CLType", "联络类别", "联络类别", 0).isRequired(),
        list("CLfhDepart", "部门资料", "发涵部门", 0),
        list("CLshDepart", "部门资料", "受涵部门", 0),
        list("CLResult", "处理结果", "处理结果", 1),
        F::date(QStringLiteral("CLDate"), QStringLiteral("edtCLDate"), QStringLiteral("制单日期")).inColumn(1),
        F::text(QStringLiteral("CLMaker"), QStringLiteral("edtCLMaker"), QStringLiteral("制单人")).inColumn(1),
        F::text(QStringLiteral("CLAuditor"), QStringLiteral("edtCLAuditor"), QStringLiteral("审核人")).inColumn(1),
        F::date(QStringLiteral("CLAuditDate"), QStringLiteral("edtCLAuditDate"), QStringLiteral("审核日期")).inColumn(1),
        F::memo(QStringLiteral("CLTheme"), QStringLiteral("memCLTheme"), QStringLiteral("主　　题")).isRequired().inColumn(2),
        // 事由 and 措施 share the width side by side.
        F::memo(QStringLiteral("CLSubject"), QStringLiteral("memCLSubject"), QStringLiteral("事　　由")).isRequired().inColumn(2),
        F::memo(QStringLiteral("CLMeasure"), QStringLiteral("memCLMeasure"), QStringLiteral("措　　施")).inColumn(3),
    };
}
}  // namespace

TDocWindow::Config TfrmContactLetter::declaration()
{
    // 复制 is shown and does nothing: a letter is written anew.
    Config c = RegisterKind::config(QStringLiteral("TContactLetter"), QStringLiteral("CL"), QStringLiteral("O02Y02A5B"),
                                    RegisterKind::Codes::WithoutCopy, 5);
    // The message names the three fields marked isRequired in fields(): CLType, CLTheme and
    // CLSubject. Keep the message and those marks in step.
    c.requiredMessage = QStringLiteral("联络类型、主题、事由为必填项目！");
    c.exportTitle = QStringLiteral("联络函明细表");
    c.fields = fields();
    c.gridId = 19;
    c.printId = 8;
    c.reportDataSet = QStringLiteral("联络函");
    c.printDataSet = QStringLiteral("联络函单");
    // The side panel offers 联络类别 and 处理结果, the same list names that CLType and CLResult draw from.
    c.side = RegisterKind::side(QStringLiteral("联络涵资料管理"), {{"联络类别", "O02Y02A5B07", "联络类别"}, {"处理结果", "O02Y02A5B08", "处理结果"}});
    c.findSheet = QStringLiteral("TsSearchContactLetter");
    return c;
}

// declaration() is evaluated before the base constructor runs, so TDocWindow is built from the
// finished configuration.
TfrmContactLetter::TfrmContactLetter(QWidget *parent) : TDocWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmContactLetter"));
}
