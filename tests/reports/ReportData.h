#pragma once
// Test data for report tests: a list of quotations with lines, made in the
// fixture's database.
#include "core/Database.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"

#include <QString>

namespace ReportData {

// TQuoT(QuoID, QuoACode, ClientName, QuoDate, QuoAmount) with n rows and
// TQuoLineT(LineID, LineQuoID, LineName, LineQty, LinePrice) with per lines each.
inline void make(int n, int per)
{
    db().exec(QStringLiteral("create table TQuoT (QuoID integer, QuoACode text, ClientName text, QuoDate text, QuoAmount double)"));
    db().exec(QStringLiteral("create table TQuoLineT (LineID integer, LineQuoID integer, LineName text, LineQty double, LinePrice double)"));
    db().transaction();
    int line = 0;
    for (int i = 1; i <= n; ++i) {
        db().exec(QStringLiteral("insert into TQuoT values (%1, %2, %3, '2014-10-%4', %5)")
                      .arg(i)
                      .arg(Sql::quoted(QStringLiteral("BJ%1").arg(i, 5, 10, QLatin1Char('0'))))
                      .arg(Sql::quoted(i % 2 ? QStringLiteral("上海客户") : QStringLiteral("北京客户")))
                      .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                      .arg(Sql::number(i * 10.5)));
        for (int k = 1; k <= per; ++k)
            db().exec(QStringLiteral("insert into TQuoLineT values (%1, %2, %3, %4, %5)")
                          .arg(++line)
                          .arg(i)
                          .arg(Sql::quoted(QStringLiteral("项目%1-%2").arg(i).arg(k)))
                          .arg(k)
                          .arg(Sql::number(2.5)));
    }
    db().commit();
}

}  // namespace ReportData
