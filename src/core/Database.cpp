/*
 * Keeps a named Qt SQL connection open on a local SQLite file, an SQL Server reached through ODBC
 * with FreeTDS, or a PostgreSQL server. Every statement runs through it, and the last failure is
 * kept in lastError_. Qt's registry knows a connection only by its name: handle() looks it up on
 * each call, and close() removes it. open() and openSqliteFile() close any earlier connection
 * first, so opening again replaces it. The file also holds the program-wide db() connection, the
 * cached program folder with its fixed subpaths, the INI settings beside it and the login state.
 */
#include "Database.h"

#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

LinkMode LinkParams::modeFromText(const QString &text, bool *known)
{
    // The match is exact and case-sensitive after trimming. For example, " PostgreSQL " gives
    // PostgreSQL, but "postgresql" gives Access with *known set to false.
    const QString t = text.trimmed();
    if (known)
        *known = true;
    if (t == QLatin1String("Microsoft Access"))
        return LinkMode::Access;
    if (t == QLatin1String("Microsoft SQL Server"))
        return LinkMode::SqlServer;
    if (t == QLatin1String("PostgreSQL"))
        return LinkMode::PostgreSQL;
    if (known)
        *known = false;
    return LinkMode::Access;
}

QString LinkParams::modeText(LinkMode m)
{
    switch (m) {
    case LinkMode::Access: return QStringLiteral("Microsoft Access");
    case LinkMode::SqlServer: return QStringLiteral("Microsoft SQL Server");
    case LinkMode::PostgreSQL: return QStringLiteral("PostgreSQL");
    }
    // Reached only for a value outside the three enumerators, which gives empty text.
    return QString();
}

Database::Database(const QString &connectionName) : name_(connectionName) {}

// After the application object is gone (static destruction at exit) Qt's
// connection registry may already be destroyed: the process ends anyway.
Database::~Database()
{
    if (QCoreApplication::instance())
        close();
}

Engine Database::engine() const
{
    // sqlite_ decides first, so an Access-mode link opened on a file reports SQLite whatever mode_
    // says.
    if (sqlite_)
        return Engine::SQLite;
    return mode_ == LinkMode::PostgreSQL ? Engine::PostgreSQL : Engine::SqlServer;
}

// The false argument looks the connection up without opening it. An unregistered name yields an
// invalid handle.
QSqlDatabase Database::handle() const { return QSqlDatabase::database(name_, false); }

bool Database::isOpen() const
{
    return QSqlDatabase::contains(name_) && handle().isOpen();
}

void Database::close()
{
    if (QSqlDatabase::contains(name_)) {
        {
            // The local handle must be destroyed before removeDatabase, or Qt reports the
            // connection as still in use. The inner scope does this.
            QSqlDatabase d = QSqlDatabase::database(name_, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
}

QString Database::accessFilePath(const QString &programDir, const QString &fileName)
{
    // The name is trimmed and put under the Database folder, and cleanPath folds the result. For
    // example, "/opt/v" with " a.db " gives "/opt/v/Database/a.db".
    return QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral("Database/") + fileName.trimmed()));
}

static QString odbcValue(const QString &v)
{
    // Values holding ODBC's separators are braced so they cannot add keywords.
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'))
        || v.contains(QLatin1Char('=')) || v != v.trimmed()) {
        // Closing braces are doubled inside the braces. For example, "a;b}" becomes "{a;b}}}", and
        // a value with leading or trailing spaces is braced too.
        QString e = v;
        e.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + e + QLatin1Char('}');
    }
    return v;
}

QString Database::odbcConnectionString(const LinkParams &l)
{
    QString host = l.server.trimmed(), port = QStringLiteral("1433");
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    const int comma = host.lastIndexOf(QLatin1Char(','));
    // The later of the last ':' and the last ',' splits host from port. For example, "srv,1500"
    // gives host srv and port 1500, while "srv" keeps 1433. A separator at position 0 is ignored.
    const int sep = qMax(colon, comma);
    if (sep > 0) {
        port = host.mid(sep + 1).trimmed();
        host = host.left(sep).trimmed();
    }
    return QStringLiteral("DRIVER={FreeTDS};SERVER=") + odbcValue(host) + QStringLiteral(";PORT=") + odbcValue(port)
        + QStringLiteral(";DATABASE=") + odbcValue(l.database.trimmed()) + QStringLiteral(";UID=")
        + odbcValue(l.user.trimmed()) + QStringLiteral(";PWD=") + odbcValue(l.password)
        + QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8;");
}

QString Database::serverDisplayPath(const LinkParams &l)
{
    // Any mode other than PostgreSQL is labelled MSSQL Server. For example, server h and database
    // d1 give PostgreSQL"h" (Data:d1).
    const QString kind = l.mode == LinkMode::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("MSSQL Server");
    return kind + QLatin1Char('"') + l.server + QLatin1Char('"') + QStringLiteral(" (Data:") + l.database + QLatin1Char(')');
}

static bool isJetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    // The format signature starts at byte 4 of the header. A file that cannot be read counts as
    // not Jet.
    return head.mid(4).startsWith("Standard Jet DB") || head.mid(4).startsWith("Standard ACE DB");
}

bool Database::openSqliteFile(const QString &path, QString *error, bool mustExist)
{
    close();
    // The engine and both paths are set before any check, so after a failure displayPath() still
    // names the file that was tried.
    sqlite_ = true;
    filePath_ = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    displayPath_ = QDir::toNativeSeparators(filePath_);
    auto fail = [&](const QString &m) {
        lastError_ = m;
        if (error)
            *error = m;
        return false;
    };
    const QFileInfo fi(filePath_);
    // With mustExist false, a missing file is left for the SQLite driver to create.
    if (mustExist && !fi.isFile())
        return fail(QStringLiteral("数据库文件不存在：%1").arg(displayPath_));
    if (fi.isFile() && isJetFile(filePath_))
        return fail(QStringLiteral("数据库文件“%1”是 Microsoft Access 格式，本程序无法直接打开。请先将其转换为本程序的数据库格式。")
                        .arg(displayPath_));
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    d.setDatabaseName(filePath_);
    // readOnly_ is read only here, so setReadOnly must come before the open.
    d.setConnectOptions(readOnly_ ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!d.open())
        return fail(d.lastError().text());
    // A file that is not a database at all fails here, not at the first query.
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys=OFF")) || !q.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString m = QStringLiteral("无法打开数据库文件“%1”：%2").arg(displayPath_, q.lastError().text());
        // The query and handle are dropped before close() so that no copy keeps the connection in
        // use while it is removed.
        q = QSqlQuery();
        d = QSqlDatabase();
        close();
        return fail(m);
    }
    return true;
}

bool Database::open(const LinkParams &link, QString *error)
{
    close();
    // mode_ is set before anything can fail, so mode() shows the attempted link even after a
    // failure.
    mode_ = link.mode;
    auto fail = [&](const QString &m) {
        lastError_ = m;
        if (error)
            *error = m;
        close();
        return false;
    };
    if (link.mode == LinkMode::Access)
        return openSqliteFile(accessFilePath(Paths::programDir(), link.database), error);

    sqlite_ = false;
    filePath_.clear();
    displayPath_ = serverDisplayPath(link);
    if (link.mode == LinkMode::SqlServer) {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
        d.setDatabaseName(odbcConnectionString(link));
        // Both logging in and the connection give up after five seconds.
        d.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5;SQL_ATTR_CONNECTION_TIMEOUT=5"));
        if (!d.open())
            return fail(d.lastError().text());
        return true;
    }
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    QString host = link.server.trimmed();
    int port = 5432;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // A bracketed host is left whole, and the port is taken only when the text after the last
    // colon is a number. For example, "h:6543" gives h and 6543, while "[::1]:5433" stays whole
    // with 5432.
    if (colon > 0 && !host.startsWith(QLatin1Char('['))) {
        bool ok = false;
        const int p = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            port = p;
            host = host.left(colon);
        }
    }
    d.setHostName(host);
    d.setPort(port);
    d.setDatabaseName(link.database.trimmed());
    d.setUserName(link.user.trimmed());
    d.setPassword(link.password);
    d.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!d.open())
        return fail(d.lastError().text());
    // Numeric columns come back as doubles rather than text.
    d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QSqlQuery q(d);
    // The result is not checked. The setting only quiets notices below warning level.
    q.exec(QStringLiteral("SET client_min_messages=warning"));
    // Literals double their quotes and take backslashes as plain characters;
    // a server set up the legacy way would read a backslash as an escape.
    if (!q.exec(QStringLiteral("SET standard_conforming_strings=on"))) {
        const QString e = q.lastError().text();
        q = QSqlQuery();
        d = QSqlDatabase();
        return fail(e);
    }
    return true;
}

QString Database::translate(const QString &sql) const
{
    // Statements for server engines, and those with no '#', pass through unchanged.
    if (!sqlite_ || !sql.contains(QLatin1Char('#')))
        return sql;
    // Rewrite #yyyy-mm-dd[ hh:mm[:ss]]# outside string literals.
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // Quoted literals are copied verbatim, and a doubled quote inside one does not end it.
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unterminated literal, j reaches n, so the rest of the text is copied and the
            // loop ends.
            out += QStringView(sql).mid(i, qMin(j, n - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int end = sql.indexOf(QLatin1Char('#'), i + 1);
            // With no closing '#', or text that fits none of the formats, the '#' is copied as is
            // and scanning goes on. The formats are tried in order, and the first valid one wins.
            if (end > i) {
                const QString inner = sql.mid(i + 1, end - i - 1).trimmed();
                QDateTime dt;
                for (const char *fmt : {"yyyy-MM-dd", "yyyy-M-d", "yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:mm:ss",
                                        "yyyy-MM-dd HH:mm", "yyyy/M/d", "yyyy/M/d H:mm:ss"}) {
                    dt = QDateTime::fromString(inner, QLatin1String(fmt));
                    if (dt.isValid())
                        break;
                }
                if (dt.isValid()) {
                    out += Sql::dateTime(dt, Dialect::SqlServer);
                    i = end;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

bool Database::exec(const QString &sql)
{
    // No statement runs when closed, and only lastError_ records why.
    if (!isOpen()) {
        lastError_ = QStringLiteral("数据库尚未连接。");
        return false;
    }
    QSqlQuery q(handle());
    // Each call uses a new query object, so nothing carries over between statements.
    if (!q.exec(translate(sql))) {
        lastError_ = q.lastError().text();
        return false;
    }
    return true;
}

std::unique_ptr<QSqlQuery> Database::select(const QString &sql, bool forwardOnly)
{
    if (!isOpen()) {
        lastError_ = QStringLiteral("数据库尚未连接。");
        return nullptr;
    }
    auto q = std::make_unique<QSqlQuery>(handle());
    // With the default forward-only mode the caller can only step with next(). Pass false to seek
    // back.
    q->setForwardOnly(forwardOnly);
    if (!q->exec(translate(sql))) {
        lastError_ = q->lastError().text();
        return nullptr;
    }
    return q;
}

QVariant Database::scalar(const QString &sql)
{
    auto q = select(sql);
    // A failed query, an empty result and a NULL first value all give a null QVariant. Check
    // lastError() to tell them apart.
    if (q && q->next())
        return q->value(0);
    return QVariant();
}

bool Database::transaction()
{
    // There is no open check here. A closed connection fails in the driver, and its message is
    // kept.
    if (!handle().transaction()) {
        lastError_ = handle().lastError().text();
        return false;
    }
    return true;
}

bool Database::commit()
{
    if (!handle().commit()) {
        lastError_ = handle().lastError().text();
        return false;
    }
    return true;
}

// Unlike commit, a failure here leaves lastError_ unchanged.
bool Database::rollback() { return handle().rollback(); }

bool Database::savepoint(const QString &n)
{
    // The name goes into the statement unquoted, so it must be a plain identifier.
    return exec(engine() == Engine::SqlServer ? QStringLiteral("SAVE TRANSACTION ") + n : QStringLiteral("SAVEPOINT ") + n);
}

bool Database::rollbackTo(const QString &n)
{
    return exec(engine() == Engine::SqlServer ? QStringLiteral("ROLLBACK TRANSACTION ") + n
                                              : QStringLiteral("ROLLBACK TO SAVEPOINT ") + n);
}

bool Database::release(const QString &n)
{
    // SQL Server has no release. The savepoint lasts until the transaction ends, and true is
    // reported.
    if (engine() == Engine::SqlServer)
        return true;
    return exec(QStringLiteral("RELEASE SAVEPOINT ") + n);
}

QVariant Database::lastIdentity(QSqlQuery &q)
{
    switch (engine()) {
    case Engine::SQLite:
        return q.lastInsertId();
    case Engine::PostgreSQL:
        // lastval() is the session's most recent sequence value, not one tied to q.
        return scalar(QStringLiteral("select lastval()"));
    case Engine::SqlServer:
        return scalar(QStringLiteral("select SCOPE_IDENTITY()"));
    }
    return QVariant();
}

bool Database::createSchema(const Schema &schema, const QString &store, QString *error)
{
    // Tables are made in the order the schema gives, each followed by its indexes. The first
    // failure stops the work, and what was already made stays. error is prefixed with the name of
    // the failing table or index.
    for (const TableDef *t : schema.tables(store)) {
        if (!exec(Schema::createTableSql(*t, engine()))) {
            if (error)
                *error = t->name + QStringLiteral(": ") + lastError_;
            return false;
        }
        for (const IndexDef &i : t->indexes) {
            if (!exec(Schema::createIndexSql(*t, i))) {
                if (error)
                    *error = i.name + QStringLiteral(": ") + lastError_;
                return false;
            }
        }
    }
    return true;
}

Database &db()
{
    // The connection is built on the first call and destroyed at exit. The destructor's
    // application check covers that case.
    static Database d(QStringLiteral("conVossel"));
    return d;
}

namespace Paths {
static QString &dirRef()
{
    static QString d;
    return d;
}
QString programDir()
{
    // The folder is located once and cached. An empty result is located again on the next call.
    if (dirRef().isEmpty())
        dirRef() = ProgramFolder::current().locate();
    return dirRef();
}
void setProgramDir(const QString &dir) { dirRef() = QDir::cleanPath(QFileInfo(dir).absoluteFilePath()); }
QString linksStore() { return QDir(programDir()).filePath(QStringLiteral("Links.dll")); }
QString databaseDir() { return QDir(programDir()).filePath(QStringLiteral("Database")); }
QString imagesDir() { return QDir(programDir()).filePath(QStringLiteral("Images")); }
QString settingsFile() { return QDir(programDir()).filePath(QStringLiteral("Vossel.conf")); }
}  // namespace Paths

namespace Settings {
QString value(const QString &key, const QString &fallback)
{
    // A new INI reader is used on each call, so values written since are seen. setValue's write
    // reaches the file when its QSettings is destroyed.
    QSettings s(Paths::settingsFile(), QSettings::IniFormat);
    return s.value(key, fallback).toString();
}
void setValue(const QString &key, const QString &value)
{
    QSettings s(Paths::settingsFile(), QSettings::IniFormat);
    s.setValue(key, value);
}
}  // namespace Settings

#include "LoginState.h"

LoginState &loginState()
{
    static LoginState s;
    return s;
}
