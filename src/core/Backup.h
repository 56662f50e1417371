#pragma once
// Backup and restore of the business database. Local files (SQLite) are
// copied as a consistent snapshot through the engine while other connections
// keep working; PostgreSQL databases go through pg_dump and pg_restore, with
// the password handed to them in their environment only.
#include "Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace Backup {

// The engines this serves: local files and PostgreSQL, not SQL Server.
bool supported(const Database &db);

// What a backup of this database is named after: the file name
// ("Vossel.mdb") or the PostgreSQL database name.
QString baseName(const Database &db);
// baseName, "-", the time as yyyyMMddHHmmss (PostgreSQL adds ".backup").
QString fileName(const Database &db, const QDateTime &at);

// The files of a folder that can be restored into this database, sorted by
// name: "*.mdb" and the dated copies of this file (local files), or the
// dated dumps of this database (PostgreSQL).
QStringList list(const Database &db, const QString &folder);

// Writes a backup into folder named for `at`, moved on by a second while a
// file of that name exists (an older backup is never replaced). The copy is
// written beside its place under a temporary name and renamed only when it
// is complete. Returns the path, or empty with the reason.
QString take(Database &db, const QString &folder, const QDateTime &at, QString *error);

// Checks a backup before anything is changed: it opens read-only, passes
// the engine's check, belongs to this program and is not of a newer data
// version. The reason of a refusal in error.
bool check(Database &db, const QString &file, QString *error);

// PostgreSQL: the number of other sessions connected to the database (-1 on
// a failed query); a restore waits until there are none.
int otherSessions(Database &db);

// Checks the backup, takes a safety copy of the current database into the
// database folder (its path in safetyCopy), then replaces the content of
// the database by the backup's. Local files are restored into the live
// connection; PostgreSQL in one transaction. False with the reason, the
// database unchanged.
bool restore(Database &db, const QString &file, QString *safetyCopy, QString *error);

// Where safety copies go: the folder of the local file, or the program's
// Database folder for a server.
QString safetyFolder(const Database &db);

// The folder holding pg_dump and pg_restore; empty: found on PATH.
void setPgToolsDir(const QString &dir);

}  // namespace Backup
