#pragma once
// Brings an existing business database up to this program's tables and seed
// rows: what is missing is added in one transaction, nothing that exists is
// changed or deleted, and the data version is recorded (SysVersion).
#include "DataVersion.h"
#include "Database.h"
#include "Seed.h"

#include <QString>
#include <QStringList>

namespace Upgrade {

struct Report {
    int from = 0;  // version recorded before (0: none)
    int to = 0;    // version recorded after
    QStringList tables, columns, indexes;  // created ("Table.Column" for columns)
    int seedRows = 0;                      // seed rows added
    int grantsRemoved = 0;                 // seeded grants taken back once
    QString backupFile;                    // local files: the copy made first
    bool changed() const;
    // One line for the operator.
    QString summary() const;
};

enum class Status {
    Current,   // nothing to do
    Upgraded,  // something was added (see the report)
    Newer,     // the database is newer than the program: left alone
    Failed     // nothing was changed (error set)
};

// The highest version recorded in the database, 0 when it has none; -1 and
// error on a failed read.
int recordedVersion(Database &db, QString *error = nullptr);
// Writes a SysVersion row for kDataVersion.
bool recordVersion(Database &db, const QString &note, QString *error = nullptr);

// checkAll: look at every table, column, index and seed key whatever version
// is recorded (the set-up tool); otherwise only a database of an older
// version is looked at.
Status run(Database &db, bool checkAll, Report *report, QString *error = nullptr,
           const Seed::Resolver &resolver = {});

// The message shown for a database newer than the program.
QString newerMessage(int recorded);

// For a link just opened by a person (login, link test): upgrades an older
// database and says in one line what was done; refuses a newer one. False
// when the link must not be used (the reason was shown).
bool checkOpenedLink(Database &db);

}  // namespace Upgrade
