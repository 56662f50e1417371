#pragma once
// Shared functions of the windows: authority checks, tips, record tests and
// document numbering. They work on the business connection db().
#include <QDateTime>
#include <QString>
#include <QStringList>

// True when the action is refused. Announced checks show the refusal or log
// the allowed action; silent ones only answer.
bool CheckAuthority(const QString &code, bool announce);

QStringList GetTipsText(const QString &tipsType);

bool RecordExists(const QString &table, const QString &column, const QString &value);

// The numbering rule in use for one document kind.
struct TgsRecNo {
    QString billCaption;
    QString prefix1;
    QString prefix2;
    int digital = 0;
    int dateFormat = 0;
    QDateTime billDate;  // set by the caller before a number is made
    int numLength = 0;
    QString tableName;
    QString recNoField;
};

// The date part of a number in one of the rule's formats (empty for 0 or an
// unknown format).
QString BillDatePart(int format, const QDateTime &date);

// Make the next number by table name or by rule number. The number argument
// is replaced by the result; false (with the reason in error, and number
// left empty) when no number can be made.
bool NewBillNo(TgsRecNo &holder, const QString &tableName, QString &number, QString *error = nullptr);
bool NewBillNoById(TgsRecNo &holder, int billId, QString &number, QString *error = nullptr);

// Options of the current database (SysConfig), read on demand.
QString GetConfigText(const QString &code);
bool SetConfigText(const QString &code, const QString &text);
bool GetConfigValue(const QString &code);
bool SetConfigValue(const QString &code, bool checked);

// An enabled operator ("操作员") of that name whose stored password matches the
// typed one. The row is found by name, type and flag and the password is
// verified in code, so stored hashes never enter SQL text.
struct OperatorPassword {
    bool matched = false;
    bool needsRehash = false;  // matched an old enciphered value
    QString stored;            // the stored value that matched
    QString code;              // OperatorCode of the row that matched
    QString where;             // selects that row: " where OperatorName=... and OperatorCode=..."
};
// False when the query fails (the engine's text in error).
bool FindOperatorPassword(const QString &name, const QString &typed, OperatorPassword &out, QString *error = nullptr);

// The code of the enabled role ("角色") of that name; empty when there is none,
// so a disabled role or an operator's name grants nothing.
QString RoleCodeOf(const QString &roleName);
