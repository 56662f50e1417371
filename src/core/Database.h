#pragma once
// The business-database connection. Every statement of the program goes
// through one Database object (conVossel); tests and tools may make others.
#include "Schema.h"
#include "SqlLit.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

enum class LinkMode { Access = 1, SqlServer = 2, PostgreSQL = 3 };

// The connection parameters of one link, as kept in the links store.
struct LinkParams {
    LinkMode mode = LinkMode::Access;
    QString server;    // SQL Server / PostgreSQL: host or host:port (a folder: local socket)
    QString database;  // Access: file name inside the Database folder; servers: database name
    QString user;
    QString password;

    static LinkMode modeFromText(const QString &text, bool *known = nullptr);
    static QString modeText(LinkMode m);
};

class Database {
public:
    explicit Database(const QString &connectionName = QStringLiteral("conVossel"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the link; on failure returns false with a message for the person.
    bool open(const LinkParams &link, QString *error = nullptr);
    // Opens a SQLite file directly (set-up tool, tests, the links store).
    bool openSqliteFile(const QString &path, QString *error = nullptr, bool mustExist = true);
    // Local files opened after this are opened read-only (a source that must
    // never be changed by the reading side).
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    void close();
    bool isOpen() const;

    LinkMode mode() const { return mode_; }
    int dbKind() const { return int(mode_); }
    Engine engine() const;
    Dialect dialect() const { return mode_ == LinkMode::Access ? Dialect::Access : Dialect::SqlServer; }
    // The text shown to the operator as the database's place.
    QString displayPath() const { return displayPath_; }
    QString filePath() const { return filePath_; }  // Access links: the file
    QString connectionName() const { return name_; }
    QSqlDatabase handle() const;

    // Statement text in the link's dialect made runnable on the engine
    // (on SQLite: #date# literals become ISO text).
    QString translate(const QString &sql) const;

    // Runs a statement; false on failure with lastError() set.
    bool exec(const QString &sql);
    // Runs a query and leaves it positioned before the first row.
    std::unique_ptr<QSqlQuery> select(const QString &sql, bool forwardOnly = true);
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql);
    QString lastError() const { return lastError_; }
    void setLastError(const QString &e) { lastError_ = e; }

    bool transaction();
    // True while a DocumentSave holds this connection's transaction.
    bool isSaving() const { return saving_; }
    bool commit();
    bool rollback();
    bool savepoint(const QString &name);
    bool rollbackTo(const QString &name);
    bool release(const QString &name);
    // The identity value made by the last insert through query q.
    QVariant lastIdentity(QSqlQuery &q);

    // Literal helpers in this connection's dialect.
    QString lit(const QString &text) const { return Sql::quoted(text); }
    QString litDate(const QDate &d) const { return Sql::date(d, dialect()); }
    QString litDateTime(const QDateTime &d) const { return Sql::dateTime(d, dialect()); }
    QString litBool(bool b) const { return Sql::boolean(b, dialect()); }

    // Connection strings, exposed for display and tests.
    static QString odbcConnectionString(const LinkParams &link);
    static QString accessFilePath(const QString &programDir, const QString &fileName);
    static QString serverDisplayPath(const LinkParams &link);

    // Makes every table of a schema store on this connection.
    bool createSchema(const Schema &schema, const QString &store, QString *error = nullptr);

private:
    friend class DocumentSave;
    QString name_;
    LinkMode mode_ = LinkMode::Access;
    bool sqlite_ = false;
    bool saving_ = false;
    bool readOnly_ = false;
    QString displayPath_, filePath_, lastError_;
};

// The business connection of the program (conVossel).
Database &db();

// Program-wide places.
namespace Paths {
QString programDir();                 // where the executable and Links.dll live
void setProgramDir(const QString &dir);  // tests and tools
QString linksStore();                 // programDir/Links.dll
QString databaseDir();                // programDir/Database
QString imagesDir();                  // programDir/Images
QString settingsFile();               // programDir/Vossel.conf
}

// Program settings kept in Vossel.conf beside the program (values that must
// not be built into the code).
namespace Settings {
QString value(const QString &key, const QString &fallback = QString());
void setValue(const QString &key, const QString &value);
}
