/*
 * Builds the one TClient query that matches a typed partner name among clients and suppliers, and
 * runs it. Each kind is its own parenthesized condition, and the two are joined by or. A kind gets
 * the ClientSalesman limit only when CheckAuthority answers false for its code.
 */
#include "PartnerLookup.h"

#include "Database.h"
#include "KernelUnit.h"
#include "LoginState.h"
#include "Messages.h"
#include "RecordSet.h"
#include "SqlLit.h"

namespace PartnerLookup {

namespace {
QString half(const QString &typed, const char *flag, const char *ownCode)
{
    QString s = QStringLiteral("(") + Sql::likeContains(QStringLiteral("ClientName"), typed, db().engine())
                + QStringLiteral(" and ClientFlag=") + Sql::quoted(QString::fromUtf8(flag));
    // CheckAuthority answers true when the code is not held.
    if (!CheckAuthority(QLatin1String(ownCode), false))
        s += QStringLiteral(" and ClientSalesman = ") + Sql::quoted(loginState().operatorName);
    return s + QLatin1Char(')');
}
}  // namespace

QString statement(const QString &typed, const QString &columns)
{
    return QStringLiteral("select ") + columns + QStringLiteral(" from TClient where ") + half(typed, "客户", "S03B02B08")
           + QStringLiteral(" or ") + half(typed, "供应商", "S03B03B08");
}

// On failure the engine's text goes to Msg::dbError, and the caller gets false.
bool find(const QString &typed, RecordSet &rs, const QString &columns)
{
    if (rs.open(statement(typed, columns)))
        return true;
    Msg::dbError(rs.lastError());
    return false;
}

}  // namespace PartnerLookup
