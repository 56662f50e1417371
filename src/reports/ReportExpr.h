#pragma once
// Expressions inside report texts: [报价列表."QuoACode"], [Page#],
// [IIF(<T."Qty"> > 0, 'yes', 'no')], [SUM(<T."Amount">, MasterData1)] ...
// Parsed once per object, evaluated per printed band.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace Reports {

struct ExprNode {
    enum Kind { Const, Field, Var, Unary, Binary, Call };
    Kind kind = Const;
    QVariant value;       // Const
    QString name;         // data set (Field), variable, function or operator
    QString field;        // Field
    QVector<std::shared_ptr<ExprNode>> args;
    int aggregateId = -1; // set for SUM/COUNT/AVG/MIN/MAX calls by the engine
};
using ExprPtr = std::shared_ptr<ExprNode>;

// What an expression reads while it is evaluated.
class ExprContext {
public:
    virtual ~ExprContext() = default;
    // A field of a data set's current row; false with the reason when unknown.
    virtual bool field(const QString &dataSet, const QString &field, QVariant &out, QString *error) = 0;
    // Date, Time, Page#, TotalPages#, Line# and the caller's variables.
    virtual bool variable(const QString &name, QVariant &out) = 0;
    // The value of an aggregate call (node->aggregateId set).
    virtual bool aggregate(const ExprNode *call, QVariant &out, QString *error) = 0;
};

namespace Expr {

// Parses one expression; null with the reason on a syntax error.
ExprPtr parse(const QString &text, QString *error);
// Evaluates; false with the reason on a fault (unknown field, bad argument).
bool eval(const ExprNode *node, ExprContext &ctx, QVariant &out, QString *error);

// Every call node of the given names (upper case) in the tree.
void collectCalls(const ExprPtr &node, const QStringList &names, QVector<ExprNode *> &out);
bool isAggregate(const QString &name);

// Text of a value as a report shows it (numbers without trailing zeros,
// dates as yyyy-MM-dd).
QString toText(const QVariant &v);
bool toNumber(const QVariant &v, double &out);
QDateTime toDateTime(const QVariant &v);

// Delphi date formats: yyyy mm dd hh nn ss zzz, 'literal'.
QString formatDateTime(const QString &format, const QDateTime &dt);
// Display formats of text objects: Delphi Format ("%2.2f", "%2.2n", "%g",
// "%d") or FormatFloat patterns ("#,##0.00").
QString formatNumber(const QString &format, double value);

// Texts with [expression] parts.
struct TextPart {
    QString literal;   // when expr is null
    QString source;    // the expression text
    ExprPtr expr;
    QString error;     // a syntax error, shown in place of the value
};
QVector<TextPart> splitText(const QString &text);

}  // namespace Expr

// Functions offered to every template beyond the built-in ones: the
// program's four (FloatToCnMoney, DateToCn...) and whatever a caller
// registers. The callback gets the evaluated arguments.
using FunctionCall = std::function<bool(const QVariantList &args, QVariant &out, QString *error)>;
struct UserFunction {
    QString name;
    QString declaration;
    QString category;
    QString description;
    int argCount = 1;  // at least this many arguments
    FunctionCall call;
};
// Adds a function, or replaces the one of the same name (case-insensitive).
void registerFunction(const UserFunction &f);
void unregisterFunction(const QString &name);
const QVector<UserFunction> &userFunctions();
QString DateToCnYear(const QDate &d);
QString DateToCnMonth(const QDate &d);
QString DateToCnDate(const QDate &d);
// Calls a user function by name (case-insensitive); false when there is none.
bool callUserFunction(const QString &name, const QVariant &arg, QVariant &out, QString *error);
bool callUserFunction(const QString &name, const QVariantList &args, QVariant &out, QString *error);

}  // namespace Reports
