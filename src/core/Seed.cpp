#include "Seed.h"

#include "Cipher.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>

namespace Seed {

static QVariant toValue(const QJsonValue &v, const ColumnDef *col, Engine engine, const Resolver &resolver, bool *ok)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        // A password is stored only as its hash, made when the row is written.
        if (o.contains(QStringLiteral("passwordHash"))) {
            const QString h = PasswordHash::hash(o.value(QStringLiteral("passwordHash")).toString());
            *ok = !h.isEmpty();
            return h;
        }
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
    if (col && (col->type == ColumnDef::Date || col->type == ColumnDef::DateTime) && engine != Engine::SQLite) {
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        return dt;
    }
    return s;
}

bool apply(Database &db, const QString &store, const QString &folder, const Resolver &resolver, QString *error)
{
    QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    auto fail = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    for (const QString &fname : files) {
        QFile f(dir.filePath(fname));
        if (!f.open(QIODevice::ReadOnly))
            return fail(fname + QStringLiteral(": cannot read"));
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
        if (doc.isNull())
            return fail(fname + QStringLiteral(": ") + pe.errorString());
        const QJsonObject root = doc.object();
        if (root.value(QStringLiteral("store")).toString(QStringLiteral("business")) != store)
            continue;
        for (const QJsonValue &tv : root.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject t = tv.toObject();
            const QString table = t.value(QStringLiteral("table")).toString();
            const TableDef *def = Schema::builtin().table(table);
            if (!def)
                return fail(fname + QStringLiteral(": unknown table ") + table);
            QStringList cols, marks;
            QVector<const ColumnDef *> defs;
            for (const QJsonValue &c : t.value(QStringLiteral("columns")).toArray()) {
                const ColumnDef *cd = def->column(c.toString());
                if (!cd)
                    return fail(fname + QStringLiteral(": unknown column ") + table + QLatin1Char('.') + c.toString());
                cols << cd->name;
                marks << QStringLiteral("?");
                defs << cd;
            }
            QSqlQuery q(db.handle());
            if (!q.prepare(QStringLiteral("insert into ") + table + QStringLiteral(" (") + cols.join(QLatin1Char(','))
                           + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')')))
                return fail(fname + QStringLiteral(": ") + q.lastError().text());
            for (const QJsonValue &rv : t.value(QStringLiteral("rows")).toArray()) {
                const QJsonArray row = rv.toArray();
                if (row.size() != cols.size())
                    return fail(fname + QStringLiteral(": ") + table + QStringLiteral(" row with %1 values for %2 columns")
                                                                      .arg(row.size())
                                                                      .arg(cols.size()));
                for (int i = 0; i < row.size(); ++i) {
                    bool ok = true;
                    q.bindValue(i, toValue(row.at(i), defs.at(i), db.engine(), resolver, &ok));
                    if (!ok)
                        return fail(fname + QStringLiteral(": ") + table + QStringLiteral(": cannot hash a password"));
                }
                if (!q.exec())
                    return fail(fname + QStringLiteral(": ") + table + QStringLiteral(": ") + q.lastError().text());
            }
            // Identity sequences on PostgreSQL must move past seeded ids.
            if (db.engine() == Engine::PostgreSQL) {
                for (const ColumnDef &c : def->columns)
                    if (c.type == ColumnDef::Identity && cols.contains(c.name))
                        db.exec(QStringLiteral("select setval(pg_get_serial_sequence('%1','%2'), coalesce((select max(%2) from %1),0)+1, false)")
                                    .arg(table.toLower(), c.name.toLower()));
            }
        }
    }
    return true;
}

bool createDatabase(Database &db, const QString &store, const Resolver &resolver, QString *error)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    if (!db.createSchema(Schema::builtin(), store, error) || !apply(db, store, QStringLiteral(":/data/seed"), resolver, error)) {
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

static QString nextLinksName()
{
    static QAtomicInt n;
    return QStringLiteral("links_%1").arg(n.fetchAndAddRelaxed(1));
}

LinksStore::LinksStore() : db_(nextLinksName())
{
    ok_ = db_.openSqliteFile(Paths::linksStore(), &error_, true);
}
