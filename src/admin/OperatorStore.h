#pragma once
// The statements of 管理操作员 on DicOperator and DicAuthoritys. A record and
// its grants are written in one transaction from values the window holds in
// memory; nothing another workstation may change decides what is stored.
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Database;

// One row of the authority catalogue, as read when the window opened.
struct AuthorityRow {
    QString id;
    QString code;
    QString name;
    QString remark;
};

// What one save of an operator or role writes.
struct OperatorWrite {
    bool role = false;
    bool isNew = false;
    QString code;
    QString name;                               // written for new records only
    QVector<QPair<QString, QString>> texts;     // further text columns and their values
    bool enabled = true;
    std::optional<QString> passwordHash;        // set: the new stored password
    QVector<QPair<AuthorityRow, int>> grants;   // every catalogue row with its state
};

namespace OperatorStore {

enum class Result { Done, LockedOut, Gone, Failed };

// The rights without which nobody could repair the others: opening
// 管理操作员 and editing operators (their trees and their enabled flag).
const QStringList &managerCodes();

// Enabled operators holding every manager right through their own grants or
// their enabled role's; -1 when the query fails.
int managerCount(Database &d);

// The grant states of one operator or role by AuthorityCode.
bool readGrants(Database &d, const QString &userCode, QHash<QString, int> &byCode, QString *error);

// The type ("操作员" or "角色") of another record already named name; empty
// when the name is free. The record's own code is left out.
QString nameTakenBy(Database &d, const QString &name, const QString &ownCode, bool *ok);

// Writes the record and replaces its grants, all or nothing. LockedOut: the
// change would leave no enabled operator with the manager rights (nothing is
// stored); Gone: the record was deleted meanwhile; Failed: error holds the
// engine's text.
Result save(Database &d, const OperatorWrite &w, QString *error);

// Deletes the record and its grants, all or nothing, under the same guard.
Result remove(Database &d, bool role, const QString &code, QString *error);

}  // namespace OperatorStore
