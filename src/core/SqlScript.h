#pragma once
// A text of SQL statements as typed by a person: split at the semicolons that
// end statements (not those inside quotes, identifiers or comments), and told
// apart into statements that only read and those that may change something.
#include <QString>
#include <QStringList>

namespace SqlScript {

// The statements of a text in order, trimmed, without their closing ";";
// comment-only pieces are dropped.
QStringList split(const QString &text);

// The words of a statement outside literals and comments, upper-cased.
QStringList words(const QString &statement);

// True for a statement that only reads (select, values, show, explain, a
// pragma that sets nothing); anything unknown counts as changing.
bool isQuery(const QString &statement);

// True for a statement that opens or ends a transaction of its own, or that
// cannot run inside one.
bool isTransactionControl(const QString &statement);

}  // namespace SqlScript
