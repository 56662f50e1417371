/*
 * Backs up and restores the business database for SQLite and PostgreSQL. take() picks an unused
 * dated name and writes the copy under a .part name, through VACUUM INTO for SQLite or pg_dump for
 * PostgreSQL; it then flushes the file and renames it. restore() runs check() and refuses a
 * PostgreSQL database that has other sessions. It then takes a safety copy through take() and only
 * afterwards replaces the content. SQLite is replaced by the backup API into the live connection,
 * PostgreSQL by pg_restore in one transaction. The PostgreSQL programs are looked up in the folder
 * set by setPgToolsDir, or else on PATH.
 */
#include "Backup.h"

#include "DataVersion.h"
#include "Upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>
#include <sqlite3.h>
#include <unistd.h>

namespace Backup {

namespace {

// Holds the folder given to setPgToolsDir; it stays empty until that is called, which makes pgTool
// search PATH.
QString &toolsDir()
{
    static QString d;
    return d;
}

const char *const kStamp = "yyyyMMddHHmmss";
const char *const kPgSuffix = ".backup";

// Stores the message when the caller asked for one and returns false, so a caller can write return
// fail(...).
bool fail(QString *error, const QString &m)
{
    if (error)
        *error = m;
    return false;
}

sqlite3 *sqliteHandle(const Database &db)
{
    // With the Qt SQLite driver the handle is a QVariant holding sqlite3*; any other type name
    // yields null, which restoreSqlite reports as no connection.
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Flushes a written file to the disk before it takes its final name.
bool syncFile(const QString &path)
{
    QFile f(path);
    // fsync needs an open descriptor; a file that cannot be opened counts as not synced, and
    // take() then drops the backup.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return ::fsync(f.handle()) == 0;
}

// The connection's parameters for the PostgreSQL programs: everything in the
// environment, so the password never appears on a command line.
QProcessEnvironment pgEnvironment(const Database &db)
{
    const QSqlDatabase h = db.handle();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited PG variables are removed first, so a setting in the user's environment cannot
    // point the tool at another server, user or database.
    for (const char *k : {"PGHOST", "PGPORT", "PGUSER", "PGPASSWORD", "PGDATABASE", "PGSERVICE", "PGOPTIONS"})
        env.remove(QLatin1String(k));
    if (!h.hostName().isEmpty())
        env.insert(QStringLiteral("PGHOST"), h.hostName());
    if (h.port() > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(h.port()));
    if (!h.userName().isEmpty())
        env.insert(QStringLiteral("PGUSER"), h.userName());
    if (!h.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), h.password());
    // Connection attempts give up after ten seconds, and the tools' messages come in the C locale,
    // untranslated.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    return env;
}

// The database named as a connection string, so no name is read as an option.
QString pgDbnameArg(const Database &db)
{
    QString name = db.handle().databaseName();
    // Backslashes are escaped before quotes so the backslashes added for quotes are not doubled: a
    // name a'b becomes --dbname=dbname='a\'b'.
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    name.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("--dbname=dbname='") + name + QLatin1Char('\'');
}

QString pgTool(const QString &name)
{
    if (!toolsDir().isEmpty())
        return QDir(toolsDir()).filePath(name);
    // A tool not found on PATH is passed by its bare name; the start failure in runPgTool then
    // produces the install hint.
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? name : found;
}

// Runs a PostgreSQL program; its error text in error when it fails.
bool runPgTool(const Database &db, const QString &tool, const QStringList &args, QString *error, QByteArray *out = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(pgEnvironment(db));
    p.setProgram(pgTool(tool));
    p.setArguments(args);
    p.start();
    // Ten seconds to start; a tool that cannot be launched gets the message asking for the
    // PostgreSQL client programs.
    if (!p.waitForStarted(10000))
        return fail(error, QStringLiteral("无法启动 %1，请确认已安装 PostgreSQL 客户端程序。").arg(tool));
    // Closing stdin lets a tool that reads input see end of file instead of blocking.
    p.closeWriteChannel();
    QByteArray stdoutText;
    // There is no overall limit: the loop waits in 200 ms slices until the process ends, and
    // standard output is read only afterwards, all at once.
    while (!p.waitForFinished(200))
        if (p.state() == QProcess::NotRunning)
            break;
    stdoutText = p.readAllStandardOutput();
    if (out)
        *out = stdoutText;
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // A crash or a nonzero exit code fails, with the tool's trimmed standard error, or 未知错误 when
    // it printed nothing.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return fail(error, QStringLiteral("%1 执行失败：%2").arg(tool, err.isEmpty() ? QStringLiteral("未知错误") : err));
    return true;
}

QString freeTarget(const Database &db, const QString &folder, QDateTime at)
{
    // Each round tries the name for `at` and moves on one second. A name whose .part file exists
    // is skipped too, so an unfinished write is never taken over.
    QString target;
    do {
        target = QDir(folder).filePath(fileName(db, at));
        at = at.addSecs(1);
    } while (QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral(".part")));
    return target;
}

bool writeSqlite(Database &db, const QString &tmp, QString *error)
{
    // A read transaction of its own: every row committed before it starts,
    // none after, while the other connections go on writing. A file being
    // written without pause can hold its lock past the busy timeout: tried
    // again a few times before giving up.
    for (int attempt = 0;; ++attempt) {
        // VACUUM INTO writes a complete, compacted copy of the database to tmp.
        if (db.exec(QStringLiteral("VACUUM INTO ") + Sql::quoted(tmp)))
            return true;
        const QString e = db.lastError();
        QFile::remove(tmp);
        // There are six tries in all (attempts 0 to 5), 50 ms apart, and only for errors
        // mentioning a lock; any other error fails at once. The partial file is removed before
        // each retry.
        if (attempt >= 5 || !e.contains(QLatin1String("locked"), Qt::CaseInsensitive))
            return fail(error, e);
        QThread::msleep(50);
    }
}

bool writePg(Database &db, const QString &tmp, QString *error)
{
    // The custom format is the archive that pg_restore reads back; --no-password makes a missing
    // password fail instead of waiting at a prompt.
    return runPgTool(db, QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                                    QStringLiteral("--file=") + tmp, pgDbnameArg(db)},
                     error);
}

// The highest SysVersion number of a PostgreSQL dump, read from its data.
int pgDumpVersion(const Database &db, const QString &file, QString *error)
{
    // Every block of the archive read once: a damaged file fails here.
    if (!runPgTool(db, QStringLiteral("pg_restore"), {QStringLiteral("--file=/dev/null"), file}, error))
        return -1;
    QByteArray out;
    if (!runPgTool(db, QStringLiteral("pg_restore"),
                   {QStringLiteral("--data-only"), QStringLiteral("--table=sysversion"), QStringLiteral("--file=-"), file},
                   error, &out))
        return -1;
    // best starts at -1 and is raised to 0 on any COPY header, so a dump holding the table but no
    // rows yields 0 rather than -1.
    int best = -1;
    int column = -1;  // of VersionNo in the rows being read; -1: not in the table's data
    for (const QByteArray &line : out.split('\n')) {
        // A COPY header lists the table's columns in parentheses, and the position of versionno is
        // found there; e.g. COPY public.sysversion (id, versionno) FROM stdin; gives column 1.
        if (line.startsWith("COPY ")) {
            const int open = line.indexOf('('), close = line.indexOf(')');
            const QList<QByteArray> names = line.mid(open + 1, close - open - 1).split(',');
            column = -1;
            for (int i = 0; i < names.size(); ++i)
                if (names.at(i).trimmed() == "versionno")
                    column = i;
            best = qMax(best, 0);
            continue;
        }
        // A line holding only \. ends the data block, so the lines after it are not read as rows.
        if (line == "\\.") {
            column = -1;
            continue;
        }
        if (column >= 0) {
            // Data rows are tab-separated in header order; with column 1, the row 3<TAB>12 raises
            // best to 12.
            const QList<QByteArray> f = line.split('\t');
            if (f.size() > column)
                best = qMax(best, f.at(column).toInt());
        }
    }
    // No COPY header at all means the table is absent: the message is stored and -1 is returned.
    if (best < 0)
        fail(error, QStringLiteral("该文件不是本程序的 PostgreSQL 数据库备份。"));
    return best;
}

bool checkSqlite(const QString &file, QString *error)
{
    // A separate, read-only connection under its own name, so the live connection is not touched
    // during the check.
    Database src(QStringLiteral("restore_check"));
    src.setReadOnly(true);
    QString why;
    if (!src.openSqliteFile(file, &why))
        return fail(error, QStringLiteral("备份文件无法打开：") + why);
    auto q = src.select(QStringLiteral("PRAGMA quick_check"));
    const QString verdict = q && q->next() ? q->value(0).toString() : src.lastError();
    // The query is released before the connection is read any further.
    q.reset();
    if (verdict != QLatin1String("ok"))
        return fail(error, QStringLiteral("备份文件已损坏，不能恢复：") + verdict);
    // Both tables must exist in the file, or it is refused as belonging to another program.
    if (src.handle().record(QStringLiteral("dicoperator")).isEmpty() || src.handle().record(QStringLiteral("sysversion")).isEmpty())
        return fail(error, QStringLiteral("该文件不是本程序的数据库备份，不能恢复。"));
    const int v = Upgrade::recordedVersion(src, &why);
    if (v < 0)
        return fail(error, QStringLiteral("备份文件无法读取：") + why);
    // A backup newer than the data version this program knows is refused; an older one passes.
    if (v > kDataVersion)
        return fail(error, QStringLiteral("该备份的数据版本（%1）比本程序的数据版本（%2）新，不能恢复。请先将本程序更新到最新版本。")
                               .arg(v)
                               .arg(kDataVersion));
    return true;
}

bool restoreSqlite(Database &db, const QString &file, QString *error)
{
    sqlite3 *dest = sqliteHandle(db);
    if (!dest)
        return fail(error, QStringLiteral("无法取得数据库连接。"));
    sqlite3 *src = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so the message is read from that
    // handle and it is closed.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString m = QString::fromUtf8(sqlite3_errmsg(src));
        sqlite3_close(src);
        return fail(error, QStringLiteral("备份文件无法打开：") + m);
    }
    sqlite3_backup *b = sqlite3_backup_init(dest, "main", src, "main");
    if (!b) {
        const QString m = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(src);
        return fail(error, QStringLiteral("无法恢复数据库：") + m);
    }
    // Every page in one step, under the engine's write lock: the other
    // workstations see either the old database or the restored one.
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 50; ++attempt) {
        // A page count of -1 copies all pages in one step. Busy or locked results are retried up
        // to 50 times, 100 ms apart, about five seconds in all.
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(100);
    }
    // finish releases the backup object whatever the result, before the source is closed.
    sqlite3_backup_finish(b);
    sqlite3_close(src);
    if (rc != SQLITE_DONE) {
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            return fail(error, QStringLiteral("数据库正被其他工作站使用，无法恢复。请让其他工作站先退出本程序。"));
        return fail(error, QStringLiteral("无法恢复数据库：") + QString::fromUtf8(sqlite3_errstr(rc)));
    }
    return true;
}

}  // namespace

void setPgToolsDir(const QString &dir) { toolsDir() = dir; }

bool supported(const Database &db) { return db.engine() == Engine::SQLite || db.engine() == Engine::PostgreSQL; }

QString baseName(const Database &db)
{
    if (db.engine() == Engine::SQLite)
        return QFileInfo(db.filePath()).fileName();
    return db.handle().databaseName();
}

QString fileName(const Database &db, const QDateTime &at)
{
    // E.g. a base name data.db becomes data.db- followed by fourteen digits of the time;
    // PostgreSQL names end in .backup.
    QString name = baseName(db) + QLatin1Char('-') + at.toString(QLatin1String(kStamp));
    if (db.engine() == Engine::PostgreSQL)
        name += QLatin1String(kPgSuffix);
    return name;
}

QStringList list(const Database &db, const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return out;
    // The base name is escaped so its dots match literally, and anchoredPattern requires the whole
    // file name to match.
    const QString dated = QRegularExpression::escape(baseName(db)) + QStringLiteral("-\\d{14}")
        + (db.engine() == Engine::PostgreSQL ? QRegularExpression::escape(QLatin1String(kPgSuffix)) : QString());
    const QRegularExpression datedName(QRegularExpression::anchoredPattern(dated));
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        const QString n = fi.fileName();
        // For SQLite any .mdb file counts, in any letter case, dated or not.
        const bool mdb = db.engine() == Engine::SQLite && n.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
        if (mdb || datedName.match(n).hasMatch())
            out << n;
    }
    return out;
}

QString take(Database &db, const QString &folder, const QDateTime &at, QString *error)
{
    if (!supported(db)) {
        fail(error, QStringLiteral("备份与恢复只适用于本地数据库和 PostgreSQL 数据库。"));
        return QString();
    }
    const QFileInfo dir(folder);
    if (folder.isEmpty() || !dir.isDir()) {
        fail(error, QStringLiteral("备份文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder)));
        return QString();
    }
    const QString target = freeTarget(db, dir.absoluteFilePath(), at);
    const QString tmp = target + QStringLiteral(".part");
    QString why;
    const bool written = db.engine() == Engine::SQLite ? writeSqlite(db, tmp, &why) : writePg(db, tmp, &why);
    // Renamed only when complete: a failure leaves no file behind.
    if (!written || !syncFile(tmp) || !QFile::rename(tmp, target)) {
        QFile::remove(tmp);
        // A write that succeeded but could not be flushed or renamed carries no reason of its own,
        // so the message then names the target.
        if (written && why.isEmpty())
            why = QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(target));
        fail(error, QStringLiteral("备份失败：") + why);
        return QString();
    }
    return target;
}

bool check(Database &db, const QString &file, QString *error)
{
    if (!supported(db))
        return fail(error, QStringLiteral("备份与恢复只适用于本地数据库和 PostgreSQL 数据库。"));
    if (!QFileInfo(file).isFile())
        return fail(error, QStringLiteral("备份文件“%1”不存在。").arg(QDir::toNativeSeparators(file)));
    if (db.engine() == Engine::SQLite)
        return checkSqlite(file, error);
    QString why;
    const int v = pgDumpVersion(db, file, &why);
    if (v < 0)
        return fail(error, QStringLiteral("备份文件已损坏或不是本程序的备份，不能恢复：") + why);
    if (v > kDataVersion)
        return fail(error, QStringLiteral("该备份的数据版本（%1）比本程序的数据版本（%2）新，不能恢复。请先将本程序更新到最新版本。")
                               .arg(v)
                               .arg(kDataVersion));
    return true;
}

int otherSessions(Database &db)
{
    // Counts the backends on the current database other than this connection's own; a failed query
    // gives -1.
    const QVariant n = db.scalar(
        QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() and pid<>pg_backend_pid()"));
    return n.isValid() ? n.toInt() : -1;
}

QString safetyFolder(const Database &db)
{
    if (db.engine() == Engine::SQLite)
        return QFileInfo(db.filePath()).absolutePath();
    return Paths::databaseDir();
}

bool restore(Database &db, const QString &file, QString *safetyCopy, QString *error)
{
    if (!check(db, file, error))
        return false;
    if (db.engine() == Engine::PostgreSQL) {
        // The session check runs only for PostgreSQL, before any file is written.
        const int others = otherSessions(db);
        if (others < 0)
            return fail(error, db.lastError());
        if (others > 0)
            return fail(error, QStringLiteral("还有 %1 个其他连接正在使用该数据库，请让其他工作站先退出本程序后再恢复。").arg(others));
    }
    QString why;
    QDir().mkpath(safetyFolder(db));
    // The safety copy goes into the safety folder under its own dated name; if it cannot be
    // written, the restore stops before anything changes.
    const QString copy = take(db, safetyFolder(db), QDateTime::currentDateTime(), &why);
    if (copy.isEmpty())
        return fail(error, QStringLiteral("无法为当前数据库做安全备份，恢复未进行。") + why);
    if (safetyCopy)
        *safetyCopy = copy;
    if (db.engine() == Engine::SQLite) {
        if (!restoreSqlite(db, file, &why))
            return fail(error, why);
        return true;
    }
    // --single-transaction with --exit-on-error rolls everything back on the first error. --clean
    // --if-exists drops the existing objects first, and the dump's ownership and grants are not
    // applied.
    if (!runPgTool(db, QStringLiteral("pg_restore"),
                   {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                    QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                    QStringLiteral("--no-password"), pgDbnameArg(db), file},
                   &why))
        return fail(error, QStringLiteral("恢复失败，数据库未作任何改动：") + why);
    return true;
}

}  // namespace Backup
