/*
 * Declares the 查询票据打印记录 search over TCheck, left-joined to DicOperator on the maker's name. Two
 * helpers build most of its criteria from a column name. The constructor adds cheque printing to
 * the print menu: a data set holding only the current row's bill, and a template shift by the
 * workstation offset. It also wires each company box so that typing runs companyChanged for that
 * side, and companyChanged fills the side's bank and account boxes from partner data.
 */
#include "SearchCheckFrm.h"

#include "CheckPrint.h"
#include "core/PartnerLookup.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/DocWindow.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
using C = SearchCriterion;

// The control name is derived from the column, e.g. "PjSCode" gives edtPjSCode. The box and the
// column therefore stay tied together by one name. Labels are decoded as UTF-8 because they are
// Chinese; column names are plain Latin-1.
C text(const char *label, const char *column)
{
    return C::text(QString::fromUtf8(label), QStringLiteral("edt") + QLatin1String(column), QLatin1String(column));
}
// Same naming for lists: "PjType" gives the combo cbbPjType, filled from the named list.
C list(const char *label, const char *column, const char *listName)
{
    return C::combo(QString::fromUtf8(label), QStringLiteral("cbb") + QLatin1String(column), QLatin1String(column), QString::fromUtf8(listName));
}
}  // namespace

TSearchWindow::Config TfrmSearchCheck::declaration()
{
    Config c;
    c.name = QStringLiteral("SearchCheck");
    // The left join keeps bills whose maker has no DicOperator row.
    c.baseSql = QStringLiteral("select * from TCheck as b left join DicOperator on DicOperator.OperatorName=b.PjMaker where 1=1 ");
    c.orderBy = QStringLiteral(" order by PjID");
    c.criteria = {text("单据编码：", "PjACode"),
                  C::operators(QStringLiteral("制单人："), QStringLiteral("cbbPjMaker"), QStringLiteral("PjMaker"), C::Equals),
                  text("原始编码：", "PjSCode"),
                  list("票据类别：", "PjType", "票据类别"),
                  list("处理结果：", "PjResult", "票据结果"),
                  C::combo(QStringLiteral("付款单位："), QStringLiteral("cbbPjFkComp"), QStringLiteral("PjFkComp")),
                  text("付款账号：", "PjFkZh"),
                  text("付款银行：", "PjFkBank"),
                  C::combo(QStringLiteral("收款单位："), QStringLiteral("cbbPjSkComp"), QStringLiteral("PjSkComp")),
                  text("收款账号：", "PjSkZh"),
                  text("收款银行：", "PjSkBank"),
                  C::number(QStringLiteral("小写金额："), QStringLiteral("edtPjMoney"), QStringLiteral("PjMoney")),
                  C::dates(QStringLiteral("PjDate"), QStringLiteral("edtPjBDate"), QStringLiteral("edtPjEDate"))};
    c.criteriaColumns = 4;
    c.scope.allCode = QStringLiteral("O03Y03A1B12B5");
    c.scope.deptCode = QStringLiteral("O03Y03A1B12B4");
    c.scope.makerColumn = QStringLiteral("PjMaker");
    c.gridId = 20;
    c.printId = 9;
    c.reportDataSet = QStringLiteral("货物寄送查询结果");
    c.exportTitle = QStringLiteral("票据打印记录查询结果");
    c.emptyText = QStringLiteral("当前明细项目中，暂无项目构件");
    c.viewCode = QStringLiteral("O03Y03A1B12B1");
    c.exportCode = QStringLiteral("O03Y03A1B12B2");
    c.printCode = QStringLiteral("O03Y03A1B12B3");
    c.countPrefix.clear();
    c.tipsKey = QStringLiteral("SearchCheck");
    c.keyField = QStringLiteral("PjACode");
    c.documentClass = QStringLiteral("TfrmCheck");
    c.showDocument = &TDocWindow::showAloneIn;
    return c;
}

TfrmSearchCheck::TfrmSearchCheck(QWidget *parent) : TSearchWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSearchCheck"));
    // PjPassword is marked unexported on the grid, so exports of the result leave that column out.
    grid()->setUnexported({QStringLiteral("PjPassword")});
    // The cheque templates read the current result alone, moved by this
    // workstation's printer offset.
    RecordSet *rs = cds();
    printMenu()->addQueryDataSet(QStringLiteral("当前票据"), [rs] {
        // With a closed or empty result the number is an empty string, and it is still quoted, so
        // the statement is always well formed.
        const QString number = rs->isOpen() && !rs->isEmpty() ? rs->text(QStringLiteral("PjACode")) : QString();
        // The number enters the SQL through Sql::quoted rather than as raw text.
        return QStringLiteral("select * from TCheck where PjACode = ") + Sql::quoted(number);
    });
    printMenu()->adjust = [](Reports::Report &r) { CheckPrint::applyOffset(r.templ(), CheckPrint::offsetMm()); };
    // The loop covers both sides, cbbPjFkComp and cbbPjSkComp. A box that is missing, is not a
    // combo, or has no line edit is skipped.
    for (const QString &side : {QStringLiteral("Fk"), QStringLiteral("Sk")})
        if (auto *cb = qobject_cast<QComboBox *>(box(QStringLiteral("cbbPj") + side + QStringLiteral("Comp"))))
            if (cb->lineEdit())
                connect(cb->lineEdit(), &QLineEdit::textEdited, this, [this, side](const QString &t) { companyChanged(side, t); });
}

void TfrmSearchCheck::companyChanged(const QString &side, const QString &typed)
{
    RecordSet found;
    // If find returns false, every box is left exactly as it was.
    if (!PartnerLookup::find(typed, found, QStringLiteral("ClientName,ClientBank,ClientZh")))
        return;
    // Example: typing that matches three partners gives one == false, so the bank and account
    // boxes are emptied and the company keeps the typed text. Exactly one match moves to that row,
    // and all three boxes are filled from it.
    const bool one = found.rowCount() == 1;
    if (one)
        found.first();
    // Controls are looked up by name; one that is missing or not a line edit is silently skipped.
    auto set = [this](const QString &control, const QString &v) {
        if (auto *e = qobject_cast<QLineEdit *>(box(control)))
            e->setText(v);
    };
    set(QStringLiteral("edtPj") + side + QStringLiteral("Bank"), one ? found.text(QStringLiteral("ClientBank")) : QString());
    set(QStringLiteral("edtPj") + side + QStringLiteral("Zh"), one ? found.text(QStringLiteral("ClientZh")) : QString());
    // The typed fragment is replaced by the partner's full stored name only when the match is
    // unique.
    if (one)
        if (auto *cb = qobject_cast<QComboBox *>(box(QStringLiteral("cbbPj") + side + QStringLiteral("Comp"))))
            cb->setEditText(found.text(QStringLiteral("ClientName")));
}
