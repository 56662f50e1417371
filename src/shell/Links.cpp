/*
 * Reads and writes the links store's Links and Apps tables and checks a link's edit password. Each
 * operation builds its own LinksStore, checks ok(), runs one statement and drops the store when
 * the call ends, so nothing stays open between calls. Failures go through failed, which copies the
 * message into the optional error pointer and returns false. A query that matches no row still
 * returns true. operatorNames is the only operation that leaves the store: it opens a private
 * connection with the link's own parameters to list the enabled operators.
 */
#include "Links.h"

#include "core/Cipher.h"
#include "core/Seed.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Each text is trimmed before use, so a stored user ' sa ' gives 'sa'. known is passed straight on
// to modeFromText, which reports whether the mode text is recognised.
LinkParams LinkRow::params(bool *known) const
{
    LinkParams p;
    p.mode = LinkParams::modeFromText(mode.trimmed(), known);
    p.server = server.trimmed();
    p.database = database.trimmed();
    p.user = user.trimmed();
    p.password = passWord.trimmed();
    return p;
}

namespace Links {

static LinkRow rowOf(const QSqlQuery &q)
{
    // Reads a column by name and turns SQL NULL into an empty QString, so a row with missing
    // values still fills every LinkRow field.
    auto s = [&](const char *f) {
        const QVariant v = q.record().value(QLatin1String(f));
        return v.isNull() ? QString() : v.toString();
    };
    LinkRow r;
    r.code = s("LinksCode");
    r.name = s("LinksName");
    r.setPassWord = s("LinksSetPassWord");
    r.mode = s("LinksMode");
    r.server = s("LinksServer");
    r.database = s("LinksDB");
    r.user = s("LinksUser");
    r.passWord = s("LinksPassWord");
    r.operators = s("LinksOperator");
    return r;
}

static bool failed(const QString &e, QString *error)
{
    if (error)
        *error = e;
    return false;
}

bool readAll(QList<LinkRow> &rows, QString *error)
{
    // The list is cleared first, so a failed call leaves it empty rather than holding an earlier
    // result.
    rows.clear();
    LinksStore store;
    if (!store.ok())
        return failed(store.error(), error);
    auto q = store.db().select(QStringLiteral("select * from Links order by LinksCode"));
    if (!q)
        return failed(store.db().lastError(), error);
    while (q->next())
        rows << rowOf(*q);
    return true;
}

bool read(const QString &code, LinkRow &row, bool &found, QString *error)
{
    // found is reset before anything can fail, so it is also false whenever the call returns
    // false.
    found = false;
    LinksStore store;
    if (!store.ok())
        return failed(store.error(), error);
    auto q = store.db().select(QStringLiteral("select * from Links where LinksCode=") + Sql::quoted(code));
    if (!q)
        return failed(store.db().lastError(), error);
    // Only the first matching row is taken; any further rows with the same code are ignored.
    if (q->next()) {
        row = rowOf(*q);
        found = true;
    }
    return true;
}

static bool execOnStore(const QString &sql, QString *error)
{
    LinksStore store;
    if (!store.ok())
        return failed(store.error(), error);
    if (!store.db().exec(sql))
        return failed(store.db().lastError(), error);
    return true;
}

bool remove(const QString &code, QString *error)
{
    return execOnStore(QStringLiteral("delete from Links where LinksCode=") + Sql::quoted(code), error);
}

bool setOperators(const QString &code, const QString &names, QString *error)
{
    return execOnStore(QStringLiteral("update Links set LinksOperator= ") + Sql::quoted(names)
                           + QStringLiteral(" where LinksCode=") + Sql::quoted(code),
                       error);
}

bool setLastUser(const QString &user, QString *error)
{
    // The statement has no where clause, so every row of Apps gets this user.
    return execOnStore(QStringLiteral("update Apps set LastUser=") + Sql::quoted(user), error);
}

bool operatorNames(const LinkRow &row, QStringList &names, QString *error)
{
    names.clear();
    bool known = false;
    const LinkParams p = row.params(&known);
    // An unknown mode stops before any connection is tried. The message shows the mode text as
    // stored, untrimmed.
    if (!known)
        return failed(QStringLiteral("未知的链接方式：%1").arg(row.mode), error);
    Database priv(QStringLiteral("refreshUsers"));
    if (!priv.open(p, error))
        return false;
    auto q = priv.select(QStringLiteral("select OperatorName from DicOperator where OperatorType=") + Sql::quoted(QStringLiteral("操作员"))
                         + QStringLiteral(" and OperatorEnabled=") + priv.litBool(true) + QStringLiteral(" order by OperatorCode"));
    if (!q)
        return failed(priv.lastError(), error);
    while (q->next())
        names << q->value(0).toString();
    // The query is released while priv still exists, before priv is destroyed at the end of the
    // scope.
    q.reset();
    return true;
}

QString composeTitle(const QString &softName, const QString &version, const QString &emitDate)
{
    // For example, name N, version 2.1 and date D give 'N(通用版) v2.1(D)'.
    return softName + QStringLiteral("(通用版)") + QStringLiteral(" v") + version + QLatin1Char('(') + emitDate + QLatin1Char(')');
}

bool readApps(QString &title, QString &lastUser, QString *error)
{
    LinksStore store;
    if (!store.ok())
        return failed(store.error(), error);
    auto q = store.db().select(QStringLiteral("select * from Apps"));
    if (!q)
        return failed(store.db().lastError(), error);
    // With no Apps row, title and lastUser keep whatever the caller passed in, and the call still
    // returns true.
    if (q->next()) {
        const QSqlRecord r = q->record();
        title = composeTitle(r.value(QStringLiteral("SoftName")).toString(), r.value(QStringLiteral("Version")).toString(),
                             r.value(QStringLiteral("EmitDate")).toString());
        lastUser = r.value(QStringLiteral("LastUser")).toString();
    }
    return true;
}

bool checkSetPassWord(const LinkRow &row, const QString &typed)
{
    if (row.setPassWord.isEmpty())
        return true;
    // A stored value in hash form is checked with verify; any other non-empty value is compared as
    // plain text.
    if (PasswordHash::isHash(row.setPassWord))
        return PasswordHash::verify(row.setPassWord, typed);
    // A store written before hashing keeps the clear value.
    return row.setPassWord == typed;
}

}  // namespace Links
