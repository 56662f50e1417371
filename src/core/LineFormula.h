#pragma once
// The line formula: an assignment list over TQuos columns kept in the grid
// layout (Formula of the component grid) and run by the database after lines
// are stored. It is administrator text that becomes SQL, so only assignments
// of line columns built from line columns, numbers, quoted texts, operators
// and a few functions are accepted.
#include <QString>
#include <QStringList>

namespace LineFormula {
// True when the text is such an assignment list; otherwise false with the
// reason for the operator.
bool check(const QString &formula, QString *error = nullptr);
// The columns a valid formula assigns (empty when it is not valid).
QStringList targets(const QString &formula);
// "update TQuos set <formula> where QuosACode=<number> and ItemID=0" (items)
// or "… and ItemID>0" (components).
QString statement(const QString &formula, const QString &number, bool components);
}  // namespace LineFormula
