#pragma once
// The one way a value enters SQL text. Every statement the program builds by
// concatenation takes its values from these helpers.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

enum class Engine;

enum class Dialect {
    Access,    // true/false, #yyyy-mm-dd#
    SqlServer  // 1/0, 'yyyy-mm-dd' (SQL Server and PostgreSQL)
};

namespace Sql {

// 'text' with embedded single quotes doubled. NUL characters are dropped:
// no engine stores them inside text.
QString quoted(const QString &text);

// A number typed by a person: blanks around it are ignored, empty gives "0",
// anything that is not a plain decimal number gives nullopt so the caller can
// refuse it before building SQL.
std::optional<QString> number(const QString &text);
// A number held by the program, written so that it reads back the same.
QString number(double value);
QString number(qlonglong value);
inline QString number(int value) { return number(qlonglong(value)); }

// Date literal by dialect; an invalid date gives null.
QString date(const QDate &d, Dialect dialect);
// Date-time literal; a time of day of midnight is written as the bare date.
QString dateTime(const QDateTime &dt, Dialect dialect);
QString boolean(bool b, Dialect dialect);

// `field like '%text%' escape '!'` with the wildcard characters of text taken
// literally. Letters match whatever their case, as on the embedded engine:
// PostgreSQL is given ilike for it.
QString likeContains(const QString &field, const QString &text);
QString likeContains(const QString &field, const QString &text, Engine engine);
QString likePrefix(const QString &field, const QString &text);

// The message shown when a typed number is refused.
QString badNumberMessage(const QString &text);
// A typed whole number for an integer column: nullopt for anything else
// (fractions and values out of range included).
std::optional<int> integer(const QString &text);
QString badIntegerMessage(const QString &text);

}  // namespace Sql

// Delphi-style display formats used throughout the program ("0.##", "0.00",
// ",0;(,0)", "#,##0.00"): digit placeholders 0 and #, ',' for thousands,
// up to three sections positive;negative;zero, quoted literal text.
// Rounds half away from zero on the 15-digit decimal form of the value.
QString FormatFloat(const QString &format, double value);
// Round to a number of decimals, half away from zero, on the decimal form.
double RoundTo(double value, int decimals);
