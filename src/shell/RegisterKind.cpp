#include "RegisterKind.h"

#include "core/BusinessDate.h"
#include "core/LoginState.h"
#include "core/SqlLit.h"

namespace RegisterKind {

TDocWindow::Config config(const QString &table, const QString &prefix, const QString &codeStem)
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
    c.numberingTable = table;
    c.codes.newCode = codeStem + QStringLiteral("01");
    c.codes.editCode = codeStem + QStringLiteral("02");
    c.codes.copyCode = codeStem + QStringLiteral("03");
    c.codes.delCode = codeStem + QStringLiteral("04");
    c.codes.auditCode = codeStem + QStringLiteral("05");
    c.codes.exportCode = codeStem + QStringLiteral("06");
    c.codes.printCode = codeStem + QStringLiteral("07");
    c.statesAfterPrint = true;
    return c;
}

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

QDateTime businessDate() { return BusinessDate::orNow(); }

}  // namespace RegisterKind
