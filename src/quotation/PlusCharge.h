#pragma once
// The arithmetic of quotation pricing: the item price and component-total
// settings, and the eleven-line charge chain of an item's extra-charge sheet
// (TPlusCharge), whose line formulas live in DicFjCaption.
#include "core/Schema.h"

#include <QString>
#include <QStringList>
#include <optional>

class DocumentSave;
class RecordSet;

namespace Charge {

constexpr int kLines = 11;

// The stored column of line n's amount: QuosCost for line 1, PPnMoney after.
QString amountColumn(int line);
// The rate column of line n (PP2 … PP11).
QString rateColumn(int line);
// Lines whose rate the sheet shows and a rate template hands over.
const QList<int> &shownRateLines();
// Lines with a formula (every line but 1 and 4).
bool hasFormula(int line);

// A line formula made into an SQL expression over TPlusCharge. pcN names the
// amount of line N, ppN its rate; the stored column names may be written as
// well. Only these names, plain numbers, + - * / ( ), and the functions round
// and abs are taken; the expression is rebuilt from those tokens, so no text
// of the formula reaches the statement as it was typed.
struct Expr {
    QString sql;    // empty for an empty formula
    QString error;  // why the formula is refused, for the operator
    bool ok() const { return error.isEmpty(); }
};
Expr formulaSql(const QString &formula, Engine engine);

// The message shown when line n's formula is refused.
QString refusedMessage(const QString &lineCaption, const QString &reason);

// The statement that computes line n of sheet pcId by its formula expression.
QString lineStatement(int line, const QString &exprSql, qlonglong pcId);

// The shipped captions, formulas and source texts of lines 1 … 11 (what
// 默认 writes back).
struct DefaultLine {
    const char *caption, *formula, *source;
};
const DefaultLine &defaultLine(int line);

// A price or component-total setting is one SQL expression inside a select:
// a second statement or a comment is refused (the reason is returned).
QString settingProblem(const QString &expression);

// The component total of an item (setting Y01QP005); nullopt after showing
// why it could not be computed.
std::optional<double> ProjCost(qlonglong itemId);

// The item-detail 汇算: the current item's unit price from its components
// (setting Y01QP003), stored rounded to two decimals and shown in the item
// row, with the amount the line formula derives from it (quantity times
// price without one) in the same transaction. An item without components
// keeps a typed price unless the operator agrees to replace it. False when
// refused or failed (the reason was shown).
bool CalcQuoItemPrice(RecordSet *items, const QString &lineFormula = QString());

}  // namespace Charge
