/*
 * Brings an existing business database up to kDataVersion. run() reads the recorded version from
 * SysVersion, loads the business seed and has makePlan() list the missing tables, columns, indexes
 * and seed rows. When there is work to do, it copies a SQLite file, plans again inside a
 * transaction, carries the plan out with carryOut(), removes the old administrator grants when the
 * recorded version is below kOwnPartnersGrantsDropped, and records the new version. Any failure
 * rolls back and deletes the copy. checkOpenedLink() wraps run() with messages for a database that
 * has just been opened, and Report collects what summary() tells.
 */
#include "Upgrade.h"

#include "Messages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlRecord>
#include <numeric>

namespace Upgrade {

bool Report::changed() const
{
    // A version change alone counts, even when there is nothing else to report.
    return from != to || !tables.isEmpty() || !columns.isEmpty() || !indexes.isEmpty() || seedRows > 0 || grantsRemoved > 0;
}

QString Report::summary() const
{
    QStringList parts;
    // Only the kinds of change that occurred are listed; the backup is named without its folder.
    if (!tables.isEmpty())
        parts << QStringLiteral("新建数据表 %1 个").arg(tables.size());
    if (!columns.isEmpty())
        parts << QStringLiteral("增加字段 %1 个").arg(columns.size());
    if (!indexes.isEmpty())
        parts << QStringLiteral("新建索引 %1 个").arg(indexes.size());
    if (seedRows > 0)
        parts << QStringLiteral("补充基础数据 %1 行").arg(seedRows);
    if (grantsRemoved > 0)
        parts << QStringLiteral("收回默认操作员 Admin 及角色“系统管理员”的“只看专管客户”“只看专管供应商”权限 %1 项").arg(grantsRemoved);
    QString s = from == to ? QStringLiteral("数据库已检查修复（数据版本 %1）").arg(to)
                           : QStringLiteral("数据库已由数据版本 %1 升级到 %2").arg(from).arg(to);
    s += parts.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + parts.join(QStringLiteral("，")) + QStringLiteral("。");
    if (!backupFile.isEmpty())
        s += QStringLiteral("升级前的数据库已备份为“%1”。").arg(QFileInfo(backupFile).fileName());
    return s;
}

QString newerMessage(int recorded)
{
    return QStringLiteral("该数据库的数据版本（%1）比本程序的数据版本（%2）新，本程序不能使用它。请先将本程序更新到最新版本。")
        .arg(recorded)
        .arg(kDataVersion);
}

// The columns of a table, empty when there is none. Unquoted names are folded
// to lower case by PostgreSQL; the other engines ignore their case.
static QSqlRecord columnsOf(Database &db, const QString &table) { return db.handle().record(table.toLower()); }

// A missing table yields an empty record.
static bool tableExists(Database &db, const QString &table) { return !columnsOf(db, table).isEmpty(); }

int recordedVersion(Database &db, QString *error)
{
    // A database without SysVersion is taken as version 0, so every step is planned for it.
    if (!tableExists(db, QStringLiteral("SysVersion")))
        return 0;
    auto q = db.select(QStringLiteral("select max(VersionNo) from SysVersion"));
    if (!q) {
        if (error)
            *error = db.lastError();
        return -1;
    }
    // max() over an empty table gives one null row, which reads as 0; -1 above means the read
    // itself failed.
    return q->next() ? q->value(0).toInt() : 0;
}

bool recordVersion(Database &db, const QString &note, QString *error)
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // Writes kDataVersion, not the version planned from, with the current time cut to whole
    // seconds.
    if (!db.exec(QStringLiteral("insert into SysVersion (VersionNo,VersionDate,VersionNote) values (") + Sql::number(kDataVersion)
                 + QLatin1Char(',') + Sql::dateTime(now, Dialect::SqlServer) + QLatin1Char(',') + Sql::quoted(note)
                 + QLatin1Char(')'))) {
        if (error)
            *error = QStringLiteral("SysVersion: ") + db.lastError();
        return false;
    }
    return true;
}

namespace {

// The work one upgrade does. Pointers refer into Schema::builtin(); each seed entry pairs an index
// into the loaded seed tables with indexes into that table's rows.
struct Plan {
    QVector<const TableDef *> tables;
    QVector<QPair<const TableDef *, const ColumnDef *>> columns;
    QVector<QPair<const TableDef *, const IndexDef *>> indexes;
    QVector<QPair<int, QVector<int>>> seed;  // seed table, rows to add
    int seedRows() const
    {
        int n = 0;
        for (const auto &s : seed)
            n += int(s.second.size());
        return n;
    }
    bool empty() const { return tables.isEmpty() && columns.isEmpty() && indexes.isEmpty() && seed.isEmpty(); }
};

QSet<QString> indexNames(Database &db, bool *ok)
{
    QString sql;
    switch (db.engine()) {
    case Engine::SQLite: sql = QStringLiteral("select name from sqlite_master where type='index'"); break;
    case Engine::PostgreSQL: sql = QStringLiteral("select indexname from pg_indexes where schemaname=current_schema()"); break;
    case Engine::SqlServer: sql = QStringLiteral("select name from sys.indexes where name is not null"); break;
    }
    QSet<QString> names;
    auto q = db.select(sql);
    *ok = bool(q);
    while (q && q->next())
        names.insert(q->value(0).toString().toLower());
    return names;
}

// The 0x1f separator keeps ["a","bc"] and ["ab","c"] apart.
QString joinKey(const QStringList &parts) { return parts.join(QChar(0x1f)); }

// The key texts present in a table; key columns the table lacks read as empty.
bool existingKeys(Database &db, const TableDef &t, const QStringList &key, const QSqlRecord &rec, QSet<QString> &out)
{
    QStringList cols;
    for (const QString &k : key)
        cols << (rec.contains(k) ? k : QStringLiteral("null"));
    auto q = db.select(QStringLiteral("select ") + cols.join(QLatin1Char(',')) + QStringLiteral(" from ") + t.name);
    if (!q)
        return false;
    while (q->next()) {
        QStringList parts;
        for (int i = 0; i < key.size(); ++i) {
            const QVariant v = q->value(i);
            // A double reads back in the short form Sql::number writes, so 1.0 comes back as "1"
            // and not "1.0".
            parts << (v.typeId() == QMetaType::Double ? Sql::number(v.toDouble()) : v.toString());
        }
        out.insert(joinKey(parts));
    }
    return true;
}

bool makePlan(Database &db, const QVector<Seed::TableRows> &seed, Plan &plan, QString *error)
{
    auto fail = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    bool ok = false;
    const QSet<QString> indexes = indexNames(db, &ok);
    if (!ok)
        return fail(db.lastError());
    QHash<QString, QSqlRecord> records;
    // A missing table is planned whole; its columns and indexes come with its creation, so only
    // existing tables are checked column by column.
    for (const TableDef *t : Schema::builtin().tables(QStringLiteral("business"))) {
        const QSqlRecord rec = columnsOf(db, t->name);
        records.insert(t->name.toLower(), rec);
        if (rec.isEmpty()) {
            plan.tables << t;
            continue;
        }
        for (const ColumnDef &c : t->columns)
            if (!rec.contains(c.name))
                plan.columns.append({t, &c});
        for (const IndexDef &i : t->indexes)
            if (!indexes.contains(i.name.toLower()))
                plan.indexes.append({t, &i});
    }
    for (int s = 0; s < seed.size(); ++s) {
        const Seed::TableRows &t = seed.at(s);
        QVector<int> rows;
        // Records from the loop above are reused, so a table planned for creation reads as new
        // here too.
        const QSqlRecord rec = records.value(t.def->name.toLower());
        const bool isNew = rec.isEmpty();
        bool seedAll = isNew;
        // A table with no match key ("ifEmpty") gets all its rows only when it holds none, and
        // otherwise none.
        if (!isNew && t.matchKey.isEmpty()) {
            auto q = db.select(QStringLiteral("select count(*) from ") + t.def->name);
            if (!q || !q->next())
                return fail(t.def->name + QStringLiteral(": ") + db.lastError());
            seedAll = q->value(0).toLongLong() == 0;
        }
        if (seedAll) {
            rows.resize(t.rows.size());
            std::iota(rows.begin(), rows.end(), 0);
        } else if (!t.matchKey.isEmpty()) {
            QSet<QString> have;
            if (!existingKeys(db, *t.def, t.matchKey, rec, have))
                return fail(t.def->name + QStringLiteral(": ") + db.lastError());
            QVector<int> keyCols, onlyCols;
            for (const QString &k : t.matchKey)
                for (int i = 0; i < t.columns.size(); ++i)
                    if (t.columns.at(i)->name.compare(k, Qt::CaseInsensitive) == 0)
                        keyCols << i;
            for (int r = 0; r < t.rows.size(); ++r) {
                const QJsonArray &row = t.rows.at(r);
                bool allowed = true;
                // Each listed column's value must be one of its allowed values; a listed column
                // the seed rows lack leaves the row allowed.
                for (auto it = t.only.cbegin(); it != t.only.cend() && allowed; ++it)
                    for (int i = 0; i < t.columns.size(); ++i)
                        if (t.columns.at(i)->name.compare(it.key(), Qt::CaseInsensitive) == 0)
                            allowed = it.value().contains(Seed::keyText(row.at(i)));
                if (!allowed)
                    continue;
                QStringList parts;
                for (int i : keyCols)
                    parts << Seed::keyText(row.at(i));
                const QString k = joinKey(parts);
                if (have.contains(k))
                    continue;
                // Adding the key means seed rows that repeat a key are added once.
                have.insert(k);
                rows << r;
            }
        }
        if (!rows.isEmpty())
            plan.seed.append({s, rows});
    }
    return true;
}

// A copy of the file beside it, named as the backups are: file-YYYYMMDDHHnnSS.
bool copyFile(Database &db, QString *copy, QString *error)
{
    QDateTime at = QDateTime::currentDateTime();
    QString target;
    // Moves one second ahead until the name is free, so two copies in the same second do not
    // clash.
    do {
        target = db.filePath() + QLatin1Char('-') + at.toString(QStringLiteral("yyyyMMddHHmmss"));
        at = at.addSecs(1);
    } while (QFileInfo::exists(target));
    // A consistent copy even while other workstations write.
    if (!db.exec(QStringLiteral("VACUUM INTO ") + Sql::quoted(target))) {
        if (error)
            *error = QStringLiteral("无法备份数据库：") + db.lastError();
        return false;
    }
    *copy = target;
    return true;
}

bool carryOut(Database &db, const Plan &plan, const QVector<Seed::TableRows> &seed, const Seed::Resolver &resolver,
              QString *error)
{
    auto fail = [&](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + db.lastError();
        return false;
    };
    // Order matters: tables with their indexes, then columns, then indexes, then seed rows, so
    // rows go into tables and columns that exist by then.
    for (const TableDef *t : plan.tables) {
        if (!db.exec(Schema::createTableSql(*t, db.engine())))
            return fail(t->name);
        for (const IndexDef &i : t->indexes)
            if (!db.exec(Schema::createIndexSql(*t, i)))
                return fail(i.name);
    }
    for (const auto &c : plan.columns)
        if (!db.exec(Schema::addColumnSql(*c.first, *c.second, db.engine())))
            return fail(c.first->name + QLatin1Char('.') + c.second->name);
    for (const auto &i : plan.indexes)
        if (!db.exec(Schema::createIndexSql(*i.first, *i.second)))
            return fail(i.second->name);
    // Seed::insert fills in error itself, so fail() is not used here.
    for (const auto &s : plan.seed)
        if (!Seed::insert(db, seed.at(s.first), s.second, resolver, error))
            return false;
    return true;
}

}  // namespace

namespace {
// Earlier versions seeded the administrator (operator 001, role JS001) with the
// codes that restrict an operator to his own partners, so he saw almost none.
const char *const kOwnPartnersGrants = "UserCode in ('001','JS001') and AuthorityCode in ('S03B02B08','S03B03B08')";

bool dropOwnPartnersGrants(Database &db, int *removed, QString *error)
{
    *removed = 0;
    // Without the table there is nothing to remove.
    if (!tableExists(db, QStringLiteral("DicAuthoritys")))
        return true;
    const QString where = QStringLiteral(" from DicAuthoritys where ") + QLatin1String(kOwnPartnersGrants);
    // Counts with the same where clause as the delete, so *removed tells how many grants the
    // delete removed.
    const QVariant n = db.scalar(QStringLiteral("select count(*)") + where);
    if (!n.isValid() || !db.exec(QStringLiteral("delete") + where)) {
        *error = db.lastError();
        return false;
    }
    *removed = n.toInt();
    return true;
}
}  // namespace

Status run(Database &db, bool checkAll, Report *report, QString *error, const Seed::Resolver &resolver)
{
    Report local;
    // report is optional; either way it starts empty.
    Report &r = report ? *report : local;
    r = Report();
    auto failed = [&](const QString &m) {
        if (error)
            *error = m;
        return Status::Failed;
    };
    QString err;
    r.from = recordedVersion(db, &err);
    if (r.from < 0)
        return failed(err);
    r.to = r.from;
    // Returns before any change; r.from keeps the recorded version for newerMessage.
    if (r.from > kDataVersion)
        return Status::Newer;
    // Without checkAll, a current database is left alone without loading the seed.
    if (r.from == kDataVersion && !checkAll)
        return Status::Current;

    QVector<Seed::TableRows> seed;
    if (!Seed::load(QStringLiteral("business"), seed, &err))
        return failed(err);
    Plan plan;
    if (!makePlan(db, seed, plan, &err))
        return failed(err);
    // A check of a current database that finds nothing to do changes nothing: no copy and no new
    // SysVersion row.
    if (plan.empty() && r.from == kDataVersion)
        return Status::Current;

    // The copy is made before the transaction opens.
    if (db.engine() == Engine::SQLite && !copyFile(db, &r.backupFile, &err))
        return failed(err);
    // Planned again inside the transaction: another workstation may have
    // upgraded the database meanwhile.
    plan = Plan();
    // Nothing was changed when the upgrade fails: the copy is not needed then.
    auto undo = [&](const QString &m) {
        db.rollback();
        if (!r.backupFile.isEmpty())
            QFile::remove(r.backupFile);
        r.backupFile.clear();
        return failed(m);
    };
    if (!db.transaction())
        return undo(db.lastError());
    const QString note = r.from == kDataVersion ? QStringLiteral("检查修复") : QStringLiteral("由数据版本 %1 升级").arg(r.from);
    int grantsRemoved = 0;
    // The checks run in order and stop at the first failure, whose err is passed to undo; the
    // version is recorded last, inside the same transaction.
    if (!makePlan(db, seed, plan, &err) || !carryOut(db, plan, seed, resolver, &err)
        || (r.from < kOwnPartnersGrantsDropped && !dropOwnPartnersGrants(db, &grantsRemoved, &err)) || !recordVersion(db, note, &err))
        return undo(err);
    if (!db.commit())
        return undo(db.lastError());
    r.to = kDataVersion;
    // The report is filled only after commit, from the plan made inside the transaction.
    for (const TableDef *t : plan.tables)
        r.tables << t->name;
    for (const auto &c : plan.columns)
        r.columns << c.first->name + QLatin1Char('.') + c.second->name;
    for (const auto &i : plan.indexes)
        r.indexes << i.second->name;
    r.seedRows = plan.seedRows();
    r.grantsRemoved = grantsRemoved;
    return Status::Upgraded;
}

bool checkOpenedLink(Database &db)
{
    Report r;
    QString error;
    // checkAll is false, so a database already at kDataVersion opens without planning.
    switch (run(db, false, &r, &error)) {
    case Status::Current: return true;
    case Status::Upgraded: Msg::info(r.summary()); return true;
    case Status::Newer: Msg::error(newerMessage(r.from)); return false;
    case Status::Failed: break;
    }
    // The message adds the failure text from run(); run() rolled back before returning Failed.
    Msg::error(QStringLiteral("数据库升级失败，数据库未作任何改动：") + error);
    return false;
}

}  // namespace Upgrade
