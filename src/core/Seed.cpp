/*
 * Seeds a new database from JSON files. load reads each *.json in name order and keeps the blocks
 * of the requested store. It checks tables, columns and row widths against the built-in schema and
 * works out each block's match key. insert writes the chosen rows of one block through one
 * prepared statement, with toValue turning each JSON value into a bound value. apply inserts every
 * row of every block, and createDatabase wraps schema creation, seeding and the version record in
 * one transaction that is rolled back on any failure. LinksStore opens its SQLite file under a
 * connection name unique to each instance.
 */
#include "Seed.h"

#include "Cipher.h"
#include "Upgrade.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>
#include <QSqlError>
#include <numeric>

namespace Seed {

// Objects are special: passwordHash, report, or else the resolver. Null becomes a null string,
// bools become 1 or 0, and numbers are truncated for Int, Bool and Identity columns (2.9 becomes
// 2). Arrays are joined with newlines, and strings become dates only off SQLite.
static QVariant toValue(const QJsonValue &v, const ColumnDef *col, Engine engine, const Resolver &resolver, bool *ok)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        // A password is stored only as its hash, made when the row is written.
        if (o.contains(QStringLiteral("passwordHash"))) {
            // ok turns false only when the hash comes back empty, which makes insert fail.
            const QString h = PasswordHash::hash(o.value(QStringLiteral("passwordHash")).toString());
            *ok = !h.isEmpty();
            return h;
        }
        if (o.contains(QStringLiteral("report"))) {
            // Default report templates; only a plain file name is accepted.
            const QString name = QFileInfo(o.value(QStringLiteral("report")).toString()).fileName();
            QFile f(QStringLiteral(":/data/reports/") + name);
            return f.open(QIODevice::ReadOnly) ? QVariant(f.readAll()) : QVariant(QByteArray());
        }
        // Any other object is handed to the resolver, or gives a null value when there is none.
        return resolver ? resolver(o) : QVariant();
    }
    if (v.isNull() || v.isUndefined())
        return QVariant(QMetaType::fromType<QString>());
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isDouble()) {
        if (col && (col->type == ColumnDef::Int || col->type == ColumnDef::Bool || col->type == ColumnDef::Identity))
            return qlonglong(v.toDouble());
        return v.toDouble();
    }
    if (v.isArray()) {
        // A long text written as an array of lines.
        QStringList lines;
        for (const QJsonValue &l : v.toArray())
            lines << l.toString();
        return lines.join(QLatin1Char('\n'));
    }
    const QString s = v.toString();
    // The text is tried as a date-time first, then as a day at midnight. On SQLite it stays text
    // as written.
    if (col && (col->type == ColumnDef::Date || col->type == ColumnDef::DateTime) && engine != Engine::SQLite) {
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        return dt;
    }
    return s;
}

// Elements that are not strings become empty strings.
static QStringList toStrings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

bool load(const QString &store, QVector<TableRows> &out, QString *error, const QString &folder)
{
    QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    auto fail = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    // A table's match key is declared once, in any of its blocks; blocks of other
    // files that add rows to the same table use it too.
    QHash<QString, QStringList> declaredKeys;
    QVector<QPair<int, QStringList>> inheriting;  // block index, its columns (lower case)
    for (const QString &fname : files) {
        QFile f(dir.filePath(fname));
        if (!f.open(QIODevice::ReadOnly))
            return fail(fname + QStringLiteral(": cannot read"));
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
        if (doc.isNull())
            return fail(fname + QStringLiteral(": ") + pe.errorString());
        const QJsonObject root = doc.object();
        // A file without a "store" entry belongs to the business store.
        if (root.value(QStringLiteral("store")).toString(QStringLiteral("business")) != store)
            continue;
        for (const QJsonValue &tv : root.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject t = tv.toObject();
            TableRows tr;
            tr.file = fname;
            const QString table = t.value(QStringLiteral("table")).toString();
            tr.def = Schema::builtin().table(table);
            if (!tr.def)
                return fail(fname + QStringLiteral(": unknown table ") + table);
            QStringList names;
            for (const QJsonValue &c : t.value(QStringLiteral("columns")).toArray()) {
                const ColumnDef *cd = tr.def->column(c.toString());
                if (!cd)
                    return fail(fname + QStringLiteral(": unknown column ") + table + QLatin1Char('.') + c.toString());
                tr.columns << cd;
                names << cd->name.toLower();
            }
            for (const QJsonValue &rv : t.value(QStringLiteral("rows")).toArray()) {
                const QJsonArray row = rv.toArray();
                // Every row must give exactly one value per listed column.
                if (row.size() != tr.columns.size())
                    return fail(fname + QStringLiteral(": ") + table + QStringLiteral(" row with %1 values for %2 columns")
                                                                      .arg(row.size())
                                                                      .arg(tr.columns.size()));
                tr.rows << row;
            }
            // The rows are matched by the key they carry; without one, a table
            // is seeded only while empty.
            if (t.value(QStringLiteral("upgrade")).toString() != QLatin1String("ifEmpty")) {
                const bool declared = t.contains(QStringLiteral("upgradeKey"));
                tr.matchKey = declared ? toStrings(t.value(QStringLiteral("upgradeKey"))) : tr.def->keyFields();
                for (const QString &k : std::as_const(tr.matchKey))
                    if (!names.contains(k.toLower()))
                        tr.matchKey.clear();
                if (declared && !tr.matchKey.isEmpty())
                    declaredKeys.insert(tr.def->name.toLower(), tr.matchKey);
                else if (!declared && tr.matchKey.isEmpty())
                    inheriting.append({int(out.size()), names});
            }
            const QJsonObject only = t.value(QStringLiteral("upgradeOnly")).toObject();
            for (auto it = only.begin(); it != only.end(); ++it) {
                if (!names.contains(it.key().toLower()))
                    return fail(fname + QStringLiteral(": upgradeOnly names an unknown column ") + it.key());
                // Each upgradeOnly entry maps a column of this block to a list of strings.
                tr.only.insert(it.key(), toStrings(it.value()));
            }
            out << tr;
        }
    }
    // After all files are read, a queued block takes its table's declared key only when it carries
    // every key column; the last declaration read wins. Example: with a declared key of code, a
    // block listing only name keeps no key.
    for (const auto &[index, names] : std::as_const(inheriting)) {
        TableRows &tr = out[index];
        const QStringList key = declaredKeys.value(tr.def->name.toLower());
        bool carried = !key.isEmpty();
        for (const QString &k : key)
            carried = carried && names.contains(k.toLower());
        if (carried)
            tr.matchKey = key;
    }
    return true;
}

// Numbers go through Sql::number, bools give "1" or "0", and any other non-string value gives an
// empty string.
QString keyText(const QJsonValue &v)
{
    if (v.isDouble())
        return Sql::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

bool insert(Database &db, const TableRows &t, const QVector<int> &rows, const Resolver &resolver, QString *error)
{
    auto fail = [&](const QString &m) {
        if (error)
            *error = t.file + QStringLiteral(": ") + t.def->name + QStringLiteral(": ") + m;
        return false;
    };
    // An empty row list succeeds without preparing a statement.
    if (rows.isEmpty())
        return true;
    QStringList cols, marks;
    for (const ColumnDef *c : t.columns) {
        cols << c->name;
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db.handle());
    if (!q.prepare(QStringLiteral("insert into ") + t.def->name + QStringLiteral(" (") + cols.join(QLatin1Char(','))
                   + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
        return fail(q.lastError().text());
    // rows are indexes into t.rows, and each value binds at its column's position.
    for (int r : rows) {
        const QJsonArray &row = t.rows.at(r);
        for (int i = 0; i < row.size(); ++i) {
            bool ok = true;
            q.bindValue(i, toValue(row.at(i), t.columns.at(i), db.engine(), resolver, &ok));
            if (!ok)
                return fail(QStringLiteral("cannot hash a password"));
        }
        if (!q.exec())
            return fail(q.lastError().text());
    }
    // Identity sequences on PostgreSQL must move past seeded ids.
    if (db.engine() == Engine::PostgreSQL) {
        for (const ColumnDef *c : t.columns)
            if (c->type == ColumnDef::Identity)
                db.exec(QStringLiteral("select setval(pg_get_serial_sequence('%1','%2'), coalesce((select max(%2) from %1),0)+1, false)")
                            .arg(t.def->name.toLower(), c->name.toLower()));
    }
    return true;
}

// Inserts every row of every block in load order, stopping at the first failure. It opens no
// transaction itself; createDatabase supplies one.
bool apply(Database &db, const QString &store, const QString &folder, const Resolver &resolver, QString *error)
{
    QVector<TableRows> tables;
    if (!load(store, tables, error, folder))
        return false;
    for (const TableRows &t : tables) {
        QVector<int> all(t.rows.size());
        std::iota(all.begin(), all.end(), 0);
        if (!insert(db, t, all, resolver, error))
            return false;
    }
    return true;
}

// The steps run in this order: transaction, tables, seed rows from the resource folder, then the
// version record for the business store only. Any failure rolls back the whole transaction.
bool createDatabase(Database &db, const QString &store, const Resolver &resolver, QString *error)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    if (!db.createSchema(Schema::builtin(), store, error) || !apply(db, store, QStringLiteral(":/data/seed"), resolver, error)
        || (store == QLatin1String("business") && !Upgrade::recordVersion(db, QStringLiteral("set-up"), error))) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

}  // namespace Seed

// An atomic counter gives a distinct name on each call: links_0, links_1 and so on.
static QString nextLinksName()
{
    static QAtomicInt n;
    return QStringLiteral("links_%1").arg(n.fetchAndAddRelaxed(1));
}

// Opening does not throw: the outcome is kept in ok_ and error_ for the caller to check.
LinksStore::LinksStore() : db_(nextLinksName())
{
    ok_ = db_.openSqliteFile(Paths::linksStore(), &error_, true);
}
