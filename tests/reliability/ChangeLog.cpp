/*
 * Records every row written to the business tables in a log table through triggers, and turns the
 * log entries since a mark into per-table lists of rows that appeared and disappeared. install()
 * creates the log table and triggers in one transaction and then calls start(). start() remembers
 * the highest log id and a schema fingerprint. changes() reads only the entries above that id,
 * nets the count of each row text and compares the fingerprint. strays() turns the result into
 * complaint lines for a step allowed to touch one table. PostgreSQL logs rows as JSON objects,
 * SQLite as nested JSON arrays whose column names install() keeps in columns_, so changes() must
 * run on the ChangeLog that installed the triggers.
 */
#include "ChangeLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

// The operation log grows with everything done and is never compared.
bool loggedTable(const QString &t) { return t.compare(QLatin1String("SysLog"), Qt::CaseInsensitive) == 0; }

// Maps a JSON scalar to a QVariant: every number comes back as a double, and null, arrays and
// objects become an invalid QVariant.
QVariant plain(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::String:
        return v.toString();
    default:
        return QVariant();
    }
}

// SQLite: a row as nested JSON arrays in column order (a function takes at
// most 127 arguments, a table may have more columns); blobs as hex text,
// which JSON cannot hold as they are.
QString sqliteRow(const QString &prefix, const QStringList &cols)
{
    QStringList chunks, values;
    for (int i = 0; i < cols.size(); ++i) {
        const QString c = prefix + cols.at(i);
        values << QStringLiteral("CASE WHEN typeof(%1)='blob' THEN hex(%1) ELSE %1 END").arg(c);
        // A chunk closes at 60 values or at the last column, so each json_array call stays under
        // the argument limit. With 130 columns this gives json_array(json_array(60
        // values),json_array(60 values),json_array(10 values)).
        if (values.size() == 60 || i == cols.size() - 1) {
            chunks << QStringLiteral("json_array(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
            values.clear();
        }
    }
    return QStringLiteral("json_array(") + chunks.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

// The lookup ignores case, so "tclient" finds an entry keyed "TClient". With no match the result
// is an empty TableChanges with emptied false.
ChangeLog::TableChanges ChangeLog::Changes::of(const QString &table) const
{
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        if (it.key().compare(table, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

bool ChangeLog::install(Database &d, QString *error)
{
    db_ = &d;
    const bool pg = d.engine() == Engine::PostgreSQL;
    // On any failed statement this records the error with the first 300 characters of the SQL and
    // rolls back, so a false return leaves no log table or trigger behind.
    auto run = [&](const QString &sql) {
        if (d.exec(sql))
            return true;
        if (error)
            *error = d.lastError() + QStringLiteral(" in: ") + sql.left(300);
        d.rollback();
        return false;
    };
    // One transaction: on a file, each statement alone would wait for the disk.
    if (!d.transaction()) {
        if (error)
            *error = d.lastError();
        return false;
    }
    // The trigger function numbers each entry as max(id)+1. A row trigger stores OLD and NEW as
    // jsonb text, with NULL on the side an INSERT or DELETE lacks. The TRUNCATE trigger stores '*'
    // as oldrow, which changes() reads as an emptied table.
    if (pg) {
        // No sequence numbers the entries: the program reads a new row's
        // identity with lastval(), which any sequence used after it would change.
        if (!run(QStringLiteral("CREATE TABLE WalkChanges (id bigint PRIMARY KEY, tbl text NOT NULL, oldrow text, newrow text)"))
            || !run(QStringLiteral(
                "CREATE FUNCTION walk_changed() RETURNS trigger LANGUAGE plpgsql AS $$ DECLARE n bigint; BEGIN "
                "SELECT coalesce(max(id), 0) + 1 INTO n FROM WalkChanges; "
                "IF TG_LEVEL = 'STATEMENT' THEN INSERT INTO WalkChanges (id, tbl, oldrow) VALUES (n, TG_ARGV[0], '*'); "
                "ELSE INSERT INTO WalkChanges (id, tbl, oldrow, newrow) VALUES (n, TG_ARGV[0], "
                "CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD)::text END, CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW)::text END); "
                "END IF; RETURN NULL; END $$")))
            return false;
    } else if (!run(QStringLiteral("CREATE TABLE WalkChanges (id INTEGER PRIMARY KEY, tbl TEXT NOT NULL, oldrow TEXT, newrow TEXT)"))) {
        return false;
    }
    for (const TableDef *t : Schema::builtin().tables(QStringLiteral("business"))) {
        if (loggedTable(t->name))
            continue;
        const QString name = t->name;
        if (pg) {
            // Schema tables absent from this database are skipped. The name is lower-cased because
            // PostgreSQL folds unquoted table names to lower case.
            if (!d.scalar(QStringLiteral("SELECT to_regclass(%1) IS NOT NULL").arg(Sql::quoted(name.toLower()))).toBool())
                continue;
            // The schema's own spelling of the name is passed as the trigger argument, so the
            // log's tbl column and the keys of Changes::tables use it.
            const QString arg = Sql::quoted(name);
            if (!run(QStringLiteral("CREATE TRIGGER walk_%1 AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION walk_changed(%2)")
                         .arg(name, arg))
                || !run(QStringLiteral("CREATE TRIGGER walkcut_%1 AFTER TRUNCATE ON %1 FOR EACH STATEMENT EXECUTE FUNCTION walk_changed(%2)")
                            .arg(name, arg)))
                return false;
            // PostgreSQL rows carry their column names, so no column list is kept for them.
            continue;
        }
        QStringList cols;
        if (auto q = d.select(QStringLiteral("PRAGMA table_info(%1)").arg(name)))
            while (q->next())
                cols << q->value(1).toString();
        if (cols.isEmpty())
            continue;
        columns_.insert(name, cols);
        // Each trigger appends its old and new row expressions and closes the VALUES list. The id
        // is left out, so SQLite assigns the INTEGER PRIMARY KEY.
        const QString log = QStringLiteral("INSERT INTO WalkChanges (tbl, oldrow, newrow) VALUES (") + Sql::quoted(name);
        const QString oldRow = sqliteRow(QStringLiteral("OLD."), cols), newRow = sqliteRow(QStringLiteral("NEW."), cols);
        // SQLite has no TRUNCATE, so emptying a table is logged as one DELETE entry per row.
        if (!run(QStringLiteral("CREATE TRIGGER walkins_%1 AFTER INSERT ON %1 BEGIN %2, NULL, %3); END").arg(name, log, newRow))
            || !run(QStringLiteral("CREATE TRIGGER walkupd_%1 AFTER UPDATE ON %1 BEGIN %2, %3, %4); END").arg(name, log, oldRow, newRow))
            || !run(QStringLiteral("CREATE TRIGGER walkdel_%1 AFTER DELETE ON %1 BEGIN %2, %3, NULL); END").arg(name, log, oldRow)))
            return false;
    }
    if (!d.commit()) {
        if (error)
            *error = d.lastError();
        return false;
    }
    // Sets the mark at the log's current end, so changes() reports only writes made after install.
    start();
    return true;
}

// Tables, columns and triggers of the database, summed up.
QString ChangeLog::fingerprint()
{
    // Joins three parts with colons: the count of live user columns in the current schema's
    // tables, the sum of hashes of table.column:type, and the count of non-internal triggers.
    // Making or dropping a table, column or trigger changes a count or the sum.
    if (db_->engine() == Engine::PostgreSQL)
        return db_
            ->scalar(QStringLiteral(
                "SELECT count(*) || ':' || coalesce(sum(hashtext(c.relname || '.' || a.attname || ':' || a.atttypid::text)::bigint), 0) "
                "|| ':' || (SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal) "
                "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped"))
            .toString();
    // SQLite's schema_version goes up with each schema change, triggers included.
    return db_->scalar(QStringLiteral("PRAGMA schema_version")).toString();
}

// Only read: a write here would cost each step a commit of its own.
void ChangeLog::start()
{
    // On an empty log max(id) is NULL, which toLongLong turns into 0, so the first entry is still
    // read.
    seen_ = db_->scalar(QStringLiteral("SELECT max(id) FROM WalkChanges")).toLongLong();
    fingerprint_ = fingerprint();
}

ChangeLog::Changes ChangeLog::changes()
{
    Changes out;
    out.schemaChanged = fingerprint() != fingerprint_;
    auto q = db_->select(QStringLiteral("SELECT tbl, oldrow, newrow FROM WalkChanges WHERE id > %1 ORDER BY id").arg(seen_));
    // When the log cannot be read, for example because its table was dropped, the result is
    // reported as a schema change.
    if (!q) {
        out.schemaChanged = true;
        return out;
    }
    // Each row text counted up as written and down as overwritten or
    // deleted: what remains is what a comparison of the tables would find.
    QHash<QString, QHash<QString, int>> delta;
    // Example: an update A→B and then B→A gives -A +B and then -B +A. Both counts end at 0 and are
    // skipped below. One inserted row X leaves X at +1 and is reported as added.
    while (q->next()) {
        const QString t = q->value(0).toString();
        auto &d = delta[t];
        if (q->value(1).toString() == QLatin1String("*")) {
            out.tables[t].emptied = true;
            continue;
        }
        if (!q->value(1).isNull())
            --d[q->value(1).toString()];
        if (!q->value(2).isNull())
            ++d[q->value(2).toString()];
    }
    for (auto t = delta.cbegin(); t != delta.cend(); ++t) {
        const QStringList cols = columns_.value(t.key());
        for (auto r = t.value().cbegin(); r != t.value().cend(); ++r) {
            if (r.value() == 0)
                continue;
            Row row{r.key(), {}};
            // PostgreSQL texts parse as objects keyed by column. SQLite texts parse as arrays of
            // chunks, matched to columns_ by position. Keys are lower-cased so the same lookup
            // works on both engines.
            const QJsonDocument doc = QJsonDocument::fromJson(r.key().toUtf8());
            if (doc.isObject()) {
                const QJsonObject o = doc.object();
                for (auto it = o.begin(); it != o.end(); ++it)
                    row.values.insert(it.key().toLower(), plain(it.value()));
            } else {
                int i = 0;
                for (const QJsonValue chunk : doc.array())
                    for (const QJsonValue v : chunk.toArray())
                        row.values.insert(cols.value(i++).toLower(), plain(v));
            }
            TableChanges &c = out.tables[t.key()];
            // A count of +2 puts the row into added twice, and -1 puts it into removed once.
            for (int n = 0; n < qAbs(r.value()); ++n)
                (r.value() > 0 ? c.added : c.removed) << row;
        }
    }
    // Keeps only tables with a row added, a row removed or the emptied flag.
    for (auto it = out.tables.begin(); it != out.tables.end();)
        it = it->added.isEmpty() && it->removed.isEmpty() && !it->emptied ? out.tables.erase(it) : std::next(it);
    return out;
}

// An emptied table is tested first, so it is reported even for the step's own table or a free one.
// The step's own table is reported only when more than `rows` rows were added or removed. An
// update of one row adds one and removes one, so rows=1 allows it. Table names are compared
// ignoring case.
QStringList ChangeLog::strays(const Changes &c, const QString &table, int rows, const QStringList &free)
{
    QStringList out;
    if (c.schemaChanged)
        out << QStringLiteral("tables, columns or triggers of the database were made, altered or dropped");
    for (auto it = c.tables.cbegin(); it != c.tables.cend(); ++it) {
        const TableChanges &t = it.value();
        const QString first = t.added.isEmpty() ? QString() : t.added.first().text.left(300);
        if (t.emptied) {
            out << QStringLiteral("table %1 emptied").arg(it.key());
        } else if (it.key().compare(table, Qt::CaseInsensitive) == 0) {
            if (t.added.size() > rows || t.removed.size() > rows)
                out << QStringLiteral("table %1: %2 rows new or changed, %3 gone or changed (new: %4)")
                           .arg(it.key())
                           .arg(t.added.size())
                           .arg(t.removed.size())
                           .arg(first);
        } else if (!free.contains(it.key(), Qt::CaseInsensitive)) {
            out << QStringLiteral("table %1 changed (%2 rows gone, new: %3)").arg(it.key()).arg(t.removed.size()).arg(first);
        }
    }
    return out;
}
