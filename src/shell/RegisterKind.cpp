/*
 * Declares a register from its table and its column prefix. config builds the document window's
 * declaration and side its side-bar dictionaries. addLines attaches a lines grid linked by the
 * header number, addDocumentPrint adds the print data sets, and search and searchLines build the
 * matching search window. linesSql is the one query behind the window's lines, the print lines and
 * the search lines, so all three read the same rows for a number.
 */
#include "RegisterKind.h"

#include "core/BusinessDate.h"
#include "DocLines.h"
#include "core/LoginState.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"

namespace RegisterKind {

// With prefix "Si", the fields are SiCode, SiDate, SiMaker, SiAuditor and SiAuditDate. The query
// lists only the logged-in operator's documents, by SiDate descending.
TDocWindow::Config config(const QString &table, const QString &prefix, const QString &codeStem, Codes codes, int numberingRule)
{
    TDocWindow::Config c;
    c.table = table;
    c.sql = QStringLiteral("select * from ") + table + QStringLiteral(" where ") + prefix + QStringLiteral("Maker = ")
            + Sql::quoted(loginState().operatorName) + QStringLiteral(" order by ") + prefix + QStringLiteral("Date desc");
    c.numberField = prefix + QStringLiteral("Code");
    c.dateField = prefix + QStringLiteral("Date");
    c.makerField = prefix + QStringLiteral("Maker");
    c.auditorField = prefix + QStringLiteral("Auditor");
    c.auditDateField = prefix + QStringLiteral("AuditDate");
    // A positive rule takes the place of the table's own numbering; otherwise the table names the
    // rule.
    if (numberingRule > 0)
        c.numberingRule = numberingRule;
    else
        c.numberingTable = table;
    // WithoutCopy leaves the third slot empty, so copyCode is empty and every later code moves
    // down by one. With stem "A01", 删除 is "A0104" with copy and "A0103" without.
    const QStringList order = codes == Codes::WithCopy
        ? QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
                      QStringLiteral("06"), QStringLiteral("07")}
        : QStringList{QStringLiteral("01"), QStringLiteral("02"), QString(), QStringLiteral("03"), QStringLiteral("04"),
                      QStringLiteral("05"), QStringLiteral("06")};
    auto code = [&](int i) { return order[i].isEmpty() ? QString() : codeStem + order[i]; };
    c.codes.newCode = code(0);
    c.codes.editCode = code(1);
    c.codes.copyCode = code(2);
    c.codes.delCode = code(3);
    c.codes.auditCode = code(4);
    c.codes.exportCode = code(5);
    c.codes.printCode = code(6);
    // Without a code of its own 复制 is shown and does nothing.
    if (codes == Codes::WithoutCopy)
        c.copyCopies = false;
    c.statesAfterPrint = true;
    return c;
}

// A "基础资料" group heading comes first, then one entry per list. Without a title, module "Office"
// and list "Cars" give "Office - [Cars]". Caption, title and list are read as UTF-8, and the code
// as Latin-1.
SideBarDecl side(const QString &moduleTitle, const QVector<List> &lists)
{
    SideBarDecl d;
    d.moduleTitle = moduleTitle;
    d.entries << SideEntry::group(QStringLiteral("基础资料"));
    for (const List &l : lists) {
        const QString list = QString::fromUtf8(l.list);
        d.entries << SideEntry::otherList(QString::fromUtf8(l.caption), QLatin1String(l.code), list)
                         .titled(l.title ? QString::fromUtf8(l.title) : moduleTitle + QStringLiteral(" - [") + list + QLatin1Char(']'));
    }
    return d;
}

// Uses BusinessDate::orNow, while RecordPage's BusinessDay uses BusinessDate::day.
QDateTime businessDate() { return BusinessDate::orNow(); }

QString linesSql(const Lines &l, const QString &number)
{
    return QStringLiteral("select * from ") + l.table + QStringLiteral(" where ") + l.keyField + QLatin1Char('=') + Sql::quoted(number)
           + QStringLiteral(" order by ") + l.idField;
}

// The lines grid is tied to the header by linking keyField to the header's number field. The lines
// object is parented to the window, and it is added to the body with stretch 1 below the header.
TDocLines *addLines(TDocWindow *w, const Lines &l)
{
    TDocLines::Config c;
    c.name = QStringLiteral("cds") + l.table;
    c.gridName = QStringLiteral("dbgrdh") + l.table;
    c.table = l.table;
    c.idField = l.idField;
    const QString number = w->config().numberField;
    c.links = {{l.keyField, number}};
    c.numberField = l.keyField;
    // l and number are captured by value, so the query builder stays valid after this function
    // returns. A header without a current row gives an empty number.
    c.sql = [l, number](const RecordSet &h) { return linesSql(l, h.recNo() >= 0 ? h.text(number) : QString()); };
    c.gridId = l.gridId;
    c.emptyHint = l.emptyHint;
    c.reportDataSet = l.reportDataSet;
    auto *lines = new TDocLines(c, w->cds(), w, w);
    w->addLines(lines);
    // Only 增行 and 删行 are named; the two remaining slots are left empty.
    w->addLineButtons(lines, {QStringLiteral("btnAddRow"), QStringLiteral("btnDelRow"), {}, {}});
    w->addBodyWidget(lines->view(), 1);
    return lines;
}

void addDocumentPrint(TMPonChick *menu, const QString &docSet, const QString &linesSet, const QString &table, const QString &numberField,
                      const Lines &l, const std::function<QString()> &current)
{
    // current is called inside the builders, not now, so the number is read when the menu asks for
    // the query.
    menu->addQueryDataSet(docSet, [table, numberField, current] {
        return QStringLiteral("select * from ") + table + QStringLiteral(" where ") + numberField + QStringLiteral(" = ") + Sql::quoted(current());
    });
    menu->addQueryDataSet(linesSet, [l, current] { return linesSql(l, current()); });
}

TSearchWindow::Config search(const QString &name, const QString &table, const QString &prefix, const QString &searchStem,
                             const QString &docClass)
{
    TSearchWindow::Config c;
    c.name = name;
    // "where 1=1" lets every criterion append its " and ..." term. The left join keeps documents
    // whose maker has no operator row.
    c.baseSql = QStringLiteral("select * from ") + table + QStringLiteral(" as b left join DicOperator on DicOperator.OperatorName=b.")
                + prefix + QStringLiteral("Maker where 1=1 ");
    c.orderBy = QStringLiteral(" order by ") + prefix + QStringLiteral("ID");
    // The codes follow the stem: B1 view, B2 export, B3 print, B4 department scope, B5 all
    // records.
    c.viewCode = searchStem + QStringLiteral("B1");
    c.exportCode = searchStem + QStringLiteral("B2");
    c.printCode = searchStem + QStringLiteral("B3");
    c.scope.allCode = searchStem + QStringLiteral("B5");
    c.scope.deptCode = searchStem + QStringLiteral("B4");
    c.scope.makerColumn = prefix + QStringLiteral("Maker");
    c.emptyText = QStringLiteral("当前明细项目中，暂无项目构件");
    // This family's bottom bar shows "记录总数：" alone.
    c.countPrefix.clear();
    c.keyField = prefix + QStringLiteral("Code");
    c.documentClass = docClass;
    c.showDocument = &TDocWindow::showAloneIn;
    return c;
}

void searchLines(TSearchWindow::Config &c, const Lines &l)
{
    c.lines.name = l.table;
    c.lines.gridId = l.gridId;
    c.lines.reportDataSet = l.reportDataSet;
    const QString key = c.keyField;
    // A closed result set, or one without a current row, asks for the lines with an empty number.
    c.lines.sql = [l, key](const RecordSet &results) {
        return linesSql(l, results.isOpen() && results.recNo() >= 0 ? results.text(key) : QString());
    };
}

}  // namespace RegisterKind
