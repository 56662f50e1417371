/*
 * Builds and runs the SQL that writes an operator or role record with its grant rows, and that
 * counts who still holds the manager rights. save and remove hand their writes as a closure to
 * guarded, which opens one transaction, counts qualifying operators before and after the writes,
 * and rolls back when that count falls from positive to zero. managerCount appends one heldSql
 * clause per manager code, so an operator counts only when every code is held. readGrants and
 * nameTakenBy are single reads that open no transaction of their own.
 */
#include "OperatorStore.h"

#include "core/Database.h"
#include "core/SqlLit.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace OperatorStore {
namespace {

// The OperatorType values: heldSql finds role records by kRole, and typeText picks one of the two
// for every write, update and delete.
const QString kOperator = QStringLiteral("操作员");
const QString kRole = QStringLiteral("角色");

// Every update, delete and existence check also filters on this text, so an operator and a role
// that share a code stay apart in DicOperator.
QString typeText(bool role) { return role ? kRole : kOperator; }

// Held by operator o through his own grants or his enabled role's.
QString heldSql(Database &d, const QString &code)
{
    // Appended after the outer where and correlated through alias o. A grant counts when
    // Authoritied is above 1, so both granted (2) and partly granted (3) qualify. It may come from
    // o's own rows, or from the rows of an enabled role record whose OperatorName equals
    // o.OperatorRole: roles are matched by name, while their grants are keyed by the role's code.
    return QStringLiteral(" and exists (select 1 from DicAuthoritys a where a.AuthorityCode=") + Sql::quoted(code)
           + QStringLiteral(" and a.Authoritied>1 and (a.UserCode=o.OperatorCode or a.UserCode in (select r.OperatorCode from DicOperator r"
                            " where r.OperatorType=")
           + Sql::quoted(kRole) + QStringLiteral(" and r.OperatorEnabled=") + d.litBool(true)
           + QStringLiteral(" and r.OperatorName=o.OperatorRole)))");
}

// Copies the engine's text only when the caller passed somewhere to put it.
Result failed(Database &d, QString *error)
{
    if (error)
        *error = d.lastError();
    return Result::Failed;
}

// Runs write in one transaction and keeps it only when some enabled operator
// can still manage operators afterwards (or nobody could before).
Result guarded(Database &d, const std::function<Result()> &write, QString *error)
{
    // When the transaction cannot begin, nothing has been written, so there is nothing to roll
    // back.
    if (!d.transaction())
        return failed(d, error);
    // The error text is read before the rollback so the rollback cannot overwrite it. It is handed
    // back only for Failed; LockedOut and Gone leave *error untouched.
    auto undo = [&](Result r) {
        const QString e = d.lastError();
        d.rollback();
        if (r == Result::Failed && error)
            *error = e;
        return r;
    };
    // Counted inside the transaction, so before and after see the same data except for this write;
    // a negative count means the query itself failed.
    const int before = managerCount(d);
    if (before < 0)
        return undo(Result::Failed);
    const Result r = write();
    if (r != Result::Done)
        return undo(r);
    const int after = managerCount(d);
    if (after < 0)
        return undo(Result::Failed);
    // Only the step from some managers to none is refused. For example, before = 1 and a write
    // that disables that operator gives after = 0, which rolls back with LockedOut. When before is
    // 0, every write commits.
    if (before > 0 && after == 0)
        return undo(Result::LockedOut);
    // A failed commit is still rolled back, so the connection never stays inside an open
    // transaction.
    if (!d.commit())
        return undo(Result::Failed);
    return Result::Done;
}

// The columns and values are built in parallel, so position i of one belongs to position i of the
// other. Order: code, name, type, each w.texts pair in order, enabled, and the password only when
// passwordHash is set. One text pair and no hash gives five columns.
QString insertSql(Database &d, const OperatorWrite &w)
{
    QStringList cols{QStringLiteral("OperatorCode"), QStringLiteral("OperatorName"), QStringLiteral("OperatorType")};
    QStringList vals{Sql::quoted(w.code), Sql::quoted(w.name), Sql::quoted(typeText(w.role))};
    for (const auto &t : w.texts) {
        cols << t.first;
        vals << Sql::quoted(t.second);
    }
    cols << QStringLiteral("OperatorEnabled");
    vals << d.litBool(w.enabled);
    if (w.passwordHash) {
        cols << QStringLiteral("OperatorPassWord");
        vals << Sql::quoted(*w.passwordHash);
    }
    return QStringLiteral("insert into DicOperator (") + cols.join(QLatin1Char(',')) + QStringLiteral(") values (")
           + vals.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The name is never written here. The password column is left unchanged when no hash is set. The
// list always contains at least the enabled assignment, so the set clause is never empty.
QString updateSql(Database &d, const OperatorWrite &w)
{
    QStringList sets;
    for (const auto &t : w.texts)
        sets << t.first + QLatin1Char('=') + Sql::quoted(t.second);
    sets << QStringLiteral("OperatorEnabled=") + d.litBool(w.enabled);
    if (w.passwordHash)
        sets << QStringLiteral("OperatorPassWord=") + Sql::quoted(*w.passwordHash);
    return QStringLiteral("update DicOperator set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where OperatorCode=")
           + Sql::quoted(w.code) + QStringLiteral(" and OperatorType=") + Sql::quoted(typeText(w.role));
}

}  // namespace

const QStringList &managerCodes()
{
    // Built once on first call; managerCount adds one held clause per entry.
    static const QStringList codes{QStringLiteral("S01M03"), QStringLiteral("S01M03A02")};
    return codes;
}

int managerCount(Database &d)
{
    // Only enabled records of the operator type are counted. Each appended heldSql adds another
    // exists clause, so all manager codes must be held together.
    QString sql = QStringLiteral("select count(*) from DicOperator o where o.OperatorType=") + Sql::quoted(kOperator)
                  + QStringLiteral(" and o.OperatorEnabled=") + d.litBool(true);
    for (const QString &code : managerCodes())
        sql += heldSql(d, code);
    auto q = d.select(sql);
    // A query that runs but returns no row is also reported as -1.
    if (!q || !q->next())
        return -1;
    return q->value(0).toInt();
}

bool readGrants(Database &d, const QString &userCode, QHash<QString, int> &byCode, QString *error)
{
    // Cleared first, so on a failed read the map is empty instead of holding a previous user's
    // states.
    byCode.clear();
    auto q = d.select(QStringLiteral("select AuthorityCode,Authoritied from DicAuthoritys where UserCode=") + Sql::quoted(userCode));
    if (!q) {
        if (error)
            *error = d.lastError();
        return false;
    }
    while (q->next()) {
        // Should a code appear twice, a held state wins, as in the checks.
        const QString code = q->value(0).toString();
        const int state = q->value(1).toInt();
        // value() gives 0 for a code not yet stored, so a code's first row is always stored. A
        // later duplicate replaces it only while the stored state is below 2. Rows
        // (X,1),(X,2),(X,1) leave 2.
        if (byCode.value(code) < 2)
            byCode.insert(code, state);
    }
    return true;
}

QString nameTakenBy(Database &d, const QString &name, const QString &ownCode, bool *ok)
{
    auto q = d.select(QStringLiteral("select OperatorType from DicOperator where OperatorName=") + Sql::quoted(name)
                      + QStringLiteral(" and OperatorCode<>") + Sql::quoted(ownCode));
    // ok reports only whether the query ran. An empty result with *ok false means the name's
    // status is unknown, not that it is free.
    if (ok)
        *ok = bool(q);
    if (!q || !q->next())
        return QString();
    const QString type = q->value(0).toString();
    // An empty type column is reported as the operator text, so a taken name always yields
    // non-empty text.
    return type.isEmpty() ? kOperator : type;
}

Result save(Database &d, const OperatorWrite &w, QString *error)
{
    return guarded(
        d,
        [&] {
            if (!d.exec(w.isNew ? insertSql(d, w) : updateSql(d, w)))
                return Result::Failed;
            // An update that matches no row does not fail, so existence is checked separately,
            // after the update and inside the same transaction.
            if (!w.isNew) {
                // Another workstation may have deleted the record meanwhile.
                const QVariant n = d.scalar(QStringLiteral("select count(*) from DicOperator where OperatorCode=") + Sql::quoted(w.code)
                                            + QStringLiteral(" and OperatorType=") + Sql::quoted(typeText(w.role)));
                // An invalid QVariant from scalar is treated as a failed query.
                if (!n.isValid())
                    return Result::Failed;
                if (n.toInt() == 0)
                    return Result::Gone;
            }
            // Grants are replaced wholesale: every row of this code is deleted and one row is
            // inserted per w.grants entry, so a catalogue row missing from grants ends with no row
            // at all.
            if (!d.exec(QStringLiteral("delete from DicAuthoritys where UserCode=") + Sql::quoted(w.code)))
                return Result::Failed;
            for (const auto &g : w.grants) {
                const AuthorityRow &a = g.first;
                // Each row copies the catalogue id, code, name and remark along with the state.
                // The first failing insert returns Failed, and guarded rolls back everything,
                // including the record write.
                if (!d.exec(QStringLiteral("Insert into DicAuthoritys (UserCode,AuthorityID, Authoritied,AuthorityCode,AuthorityName,"
                                           "AuthorityRemark)  values(")
                            + Sql::quoted(w.code) + QLatin1Char(',') + Sql::quoted(a.id) + QLatin1Char(',') + Sql::number(g.second)
                            + QLatin1Char(',') + Sql::quoted(a.code) + QLatin1Char(',') + Sql::quoted(a.name) + QLatin1Char(',')
                            + Sql::quoted(a.remark) + QLatin1Char(')')))
                    return Result::Failed;
            }
            return Result::Done;
        },
        error);
}

Result remove(Database &d, bool role, const QString &code, QString *error)
{
    return guarded(
        d,
        [&] {
            // Grants and record go together under the guard. Deleting the last holder of the
            // manager rights therefore returns LockedOut and keeps both.
            if (!d.exec(QStringLiteral("delete from DicAuthoritys where UserCode=") + Sql::quoted(code)))
                return Result::Failed;
            if (!d.exec(QStringLiteral("delete from DicOperator where OperatorCode=") + Sql::quoted(code)
                        + QStringLiteral(" and OperatorType=") + Sql::quoted(typeText(role))))
                return Result::Failed;
            return Result::Done;
        },
        error);
}

}  // namespace OperatorStore
