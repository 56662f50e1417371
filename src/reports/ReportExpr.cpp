// Evaluating expression trees: operators, functions and comparisons.
#include "ReportExpr.h"

#include "core/SqlLit.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Reports {

namespace {

// Converts UTF-8 literals to QString so the error messages in this file can hold non-ASCII text.
QString S(const char *s) { return QString::fromUtf8(s); }

// A null QString does not count as text, so it falls through to the numeric paths, where toNumber
// reads null as 0.
bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString && !v.isNull(); }
bool isDate(const QVariant &v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }

// Decides a value's truth: a Bool keeps its value, numbers and null are true when nonzero, and
// text is true unless it is blank, "false" in any letter case, or exactly "0". Examples: 'False'
// gives false, ' yes ' gives true, 2.5 gives true.
bool truthy(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    double d;
    // Text is kept away from toNumber, so strings are judged only by the text rule: '0.0' is true
    // even though it parses as zero.
    if (!isText(v) && Expr::toNumber(v, d))
        return d != 0;
    const QString s = v.toString().trimmed();
    return !s.isEmpty() && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 && s != QLatin1String("0");
}

}  // namespace

namespace Expr {

// Upper-cases the name first, so 'sum' and 'Sum' both count as aggregates.
bool isAggregate(const QString &name)
{
    const QString u = name.toUpper();
    return u == QLatin1String("SUM") || u == QLatin1String("COUNT") || u == QLatin1String("AVG") || u == QLatin1String("MIN")
        || u == QLatin1String("MAX");
}

// Walks the tree depth-first and parents come before their arguments in out. Entries in names must
// already be upper case, because only the node's name is upper-cased before the lookup. The raw
// pointers stay valid only while the tree's shared pointers keep the nodes alive.
void collectCalls(const ExprPtr &node, const QStringList &names, QVector<ExprNode *> &out)
{
    if (!node)
        return;
    if (node->kind == ExprNode::Call && names.contains(node->name.toUpper()))
        out.append(node.get());
    for (const ExprPtr &a : node->args)
        collectCalls(a, names, out);
}

namespace {

// Evaluates argument i and converts it to a number. If the conversion fails, the error names the
// function, the argument's 1-based position and the value's text. i must be below args.size(), so
// callers run need() first.
bool argNumber(const ExprNode *n, int i, ExprContext &ctx, double &out, QString *error)
{
    QVariant v;
    if (!eval(n->args.at(i).get(), ctx, v, error))
        return false;
    if (!toNumber(v, out)) {
        if (error)
            *error = S("%1 的第 %2 个参数不是数字：%3").arg(n->name).arg(i + 1).arg(toText(v));
        return false;
    }
    return true;
}

// Every value converts to text, so this fails only when evaluating the argument fails.
bool argText(const ExprNode *n, int i, ExprContext &ctx, QString &out, QString *error)
{
    QVariant v;
    if (!eval(n->args.at(i).get(), ctx, v, error))
        return false;
    out = toText(v);
    return true;
}

// Dispatches in a fixed order: aggregates go to the context, then IIF, then registered user
// functions, then the built-ins. A user function with a built-in name such as TRIM therefore
// replaces the built-in, but it cannot replace IIF or an aggregate.
bool callFunction(const ExprNode *n, ExprContext &ctx, QVariant &out, QString *error)
{
    const QString f = n->name.toUpper();
    const int argc = int(n->args.size());
    // Checks only a minimum argument count; the built-ins ignore any extra arguments.
    auto need = [&](int k) {
        if (argc >= k)
            return true;
        if (error)
            *error = S("函数 %1 需要 %2 个参数").arg(n->name).arg(k);
        return false;
    };
    // A call is routed here either by the engine-set id or by its name alone, so SUM and the other
    // aggregates are never evaluated in this function.
    if (n->aggregateId >= 0 || isAggregate(f))
        return ctx.aggregate(n, out, error);
    // Only the chosen branch is evaluated, so an error in the branch not taken, such as a division
    // by zero, is never raised.
    if (f == QLatin1String("IIF")) {
        if (!need(3))
            return false;
        QVariant c;
        if (!eval(n->args.at(0).get(), ctx, c, error))
            return false;
        return eval(n->args.at(truthy(c) ? 1 : 2).get(), ctx, out, error);
    }
    // Every argument is evaluated before the call, including any beyond argCount.
    for (const UserFunction &u : userFunctions()) {
        if (u.name.compare(f, Qt::CaseInsensitive) == 0) {
            if (!need(u.argCount))
                return false;
            QVariantList args;
            for (int i = 0; i < argc; ++i) {
                QVariant a;
                if (!eval(n->args.at(i).get(), ctx, a, error))
                    return false;
                args << a;
            }
            return callUserFunction(u.name, args, out, error);
        }
    }
    // s and t hold text arguments, x and y numeric ones. y stays 0 when ROUND gets no second
    // argument.
    QString s, t;
    double x = 0, y = 0;
    if (f == QLatin1String("FORMATFLOAT")) {
        if (!need(2) || !argText(n, 0, ctx, s, error) || !argNumber(n, 1, ctx, x, error))
            return false;
        out = FormatFloat(s, x);
        return true;
    }
    if (f == QLatin1String("FORMATDATETIME")) {
        if (!need(2) || !argText(n, 0, ctx, s, error))
            return false;
        QVariant d;
        if (!eval(n->args.at(1).get(), ctx, d, error))
            return false;
        // An argument that cannot be read as a date becomes an invalid QDateTime, which
        // formatDateTime turns into empty text.
        out = formatDateTime(s, toDateTime(d));
        return true;
    }
    if (f == QLatin1String("UPPERCASE") || f == QLatin1String("LOWERCASE") || f == QLatin1String("TRIM")
        || f == QLatin1String("LENGTH")) {
        if (!need(1) || !argText(n, 0, ctx, s, error))
            return false;
        if (f == QLatin1String("UPPERCASE"))
            out = s.toUpper();
        else if (f == QLatin1String("LOWERCASE"))
            out = s.toLower();
        else if (f == QLatin1String("TRIM"))
            out = s.trimmed();
        else
            out = double(s.size());
        return true;
    }
    if (f == QLatin1String("COPY")) {
        if (!need(3) || !argText(n, 0, ctx, s, error) || !argNumber(n, 1, ctx, x, error) || !argNumber(n, 2, ctx, y, error))
            return false;
        // COPY is 1-based. COPY('abcdef', 2, 3) becomes mid(1, 3), which is "bcd". A start below 1
        // clamps to the first character, and a negative count gives empty text.
        out = s.mid(qMax(0, int(x) - 1), qMax(0, int(y)));
        return true;
    }
    if (f == QLatin1String("POS")) {
        if (!need(2) || !argText(n, 0, ctx, s, error) || !argText(n, 1, ctx, t, error))
            return false;
        // POS(sub, text) looks for the first argument inside the second. indexOf returns -1 when
        // nothing is found, so a missing substring gives 0. POS('c', 'abc') gives 3.
        out = double(t.indexOf(s) + 1);
        return true;
    }
    if (f == QLatin1String("INTTOSTR") || f == QLatin1String("FLOATTOSTR") || f == QLatin1String("STR")) {
        if (!need(1) || !argNumber(n, 0, ctx, x, error))
            return false;
        // INTTOSTR truncates toward zero through qlonglong, so 3.9 gives "3" and -3.9 gives "-3".
        // The other two use toText, which drops trailing zeros.
        out = f == QLatin1String("INTTOSTR") ? QString::number(qlonglong(x)) : toText(x);
        return true;
    }
    if (f == QLatin1String("STRTOFLOAT") || f == QLatin1String("STRTOINT") || f == QLatin1String("VAL")) {
        // The conversion is toNumber's, so blank text gives 0 and text that is not numeric fails
        // with the argument error.
        if (!need(1) || !argNumber(n, 0, ctx, x, error))
            return false;
        // The result stays a double even for STRTOINT, so later arithmetic sees one numeric type.
        out = f == QLatin1String("STRTOINT") ? double(qlonglong(x)) : x;
        return true;
    }
    if (f == QLatin1String("ROUND") || f == QLatin1String("TRUNC") || f == QLatin1String("ABS") || f == QLatin1String("INT")) {
        if (!need(1) || !argNumber(n, 0, ctx, x, error))
            return false;
        if (f == QLatin1String("ROUND")) {
            if (argc >= 2 && !argNumber(n, 1, ctx, y, error))
                return false;
            // Without a second argument y is still 0, so 0 digits are passed to RoundTo.
            out = RoundTo(x, int(y));
        } else if (f == QLatin1String("ABS")) {
            out = std::fabs(x);
        } else {
            // TRUNC and INT both cut toward zero, so INT(-2.7) gives -2.
            out = std::trunc(x);
        }
        return true;
    }
    if (f == QLatin1String("DATETOSTR") || f == QLatin1String("TIMETOSTR") || f == QLatin1String("DATETIMETOSTR")
        || f == QLatin1String("YEAROF") || f == QLatin1String("MONTHOF") || f == QLatin1String("DAYOF")) {
        if (!need(1))
            return false;
        QVariant d;
        if (!eval(n->args.at(0).get(), ctx, d, error))
            return false;
        const QDateTime dt = toDateTime(d);
        if (f == QLatin1String("DATETOSTR"))
            out = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        else if (f == QLatin1String("TIMETOSTR"))
            out = dt.time().toString(QStringLiteral("hh:mm:ss"));
        else if (f == QLatin1String("DATETIMETOSTR"))
            out = dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        else if (f == QLatin1String("YEAROF"))
            out = double(dt.date().year());
        else if (f == QLatin1String("MONTHOF"))
            out = double(dt.date().month());
        else
            out = double(dt.date().day());
        return true;
    }
    // Reached only when no aggregate, IIF, user function or built-in matched the upper-cased name.
    // The message quotes the name as it was written.
    if (error)
        *error = S("未知函数：") + n->name;
    return false;
}

// Returns a negative, zero or positive result. A date on either side makes both sides compare as
// date-times. Two non-text values compare as numbers. When exactly one side is text and both parse
// as numbers, they also compare numerically, so 10 = '10' holds and 9 < '10'. Otherwise both sides
// compare case-sensitively as text, so '9' > '10'.
int compareValues(const QVariant &a, const QVariant &b)
{
    if (isDate(a) || isDate(b)) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    double x, y;
    // A null string does not count as text here, so null compares as 0 against numbers.
    if (!isText(a) && !isText(b) && toNumber(a, x) && toNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if ((isText(a) != isText(b)) && toNumber(a, x) && toNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(toText(a), toText(b));
}

}  // namespace

// Evaluates recursively. On failure it returns false with the reason in error, and out is
// meaningful only after a true result.
bool eval(const ExprNode *n, ExprContext &ctx, QVariant &out, QString *error)
{
    if (!n) {
        if (error)
            *error = S("表达式为空");
        return false;
    }
    switch (n->kind) {
    case ExprNode::Const:
        out = n->value;
        return true;
    case ExprNode::Field:
        // The context reports its own reason for an unknown field.
        return ctx.field(n->name, n->field, out, error);
    case ExprNode::Var:
        // variable() gives no reason, so the unknown-variable message is built here.
        if (ctx.variable(n->name, out))
            return true;
        if (error)
            *error = S("未知变量：") + n->name;
        return false;
    case ExprNode::Call:
        return callFunction(n, ctx, out, error);
    case ExprNode::Unary: {
        QVariant a;
        if (!eval(n->args.at(0).get(), ctx, a, error))
            return false;
        // The parser produces only "not" and "-" as unary operators, so any other name is treated
        // as negation.
        if (n->name == QLatin1String("not")) {
            out = !truthy(a);
            return true;
        }
        double x;
        // toNumber turns null and blank text into 0, so negating a missing value gives zero
        // instead of an error.
        if (!toNumber(a, x)) {
            if (error)
                *error = S("不是数字：") + toText(a);
            return false;
        }
        out = -x;
        return true;
    }
    case ExprNode::Binary: {
        const QString &op = n->name;
        QVariant a, b;
        if (!eval(n->args.at(0).get(), ctx, a, error))
            return false;
        // and/or short-circuit: the right side is skipped once the left side decides the result,
        // so errors on the right side do not surface. When the right side is evaluated, the result
        // is that side's truth as a Bool.
        if (op == QLatin1String("and") && !truthy(a)) {
            out = false;
            return true;
        }
        if (op == QLatin1String("or") && truthy(a)) {
            out = true;
            return true;
        }
        if (!eval(n->args.at(1).get(), ctx, b, error))
            return false;
        if (op == QLatin1String("and") || op == QLatin1String("or")) {
            out = truthy(b);
            return true;
        }
        // xor always evaluates both sides.
        if (op == QLatin1String("xor")) {
            out = truthy(a) != truthy(b);
            return true;
        }
        if (op == QLatin1String("=")) { out = compareValues(a, b) == 0; return true; }
        if (op == QLatin1String("<>")) { out = compareValues(a, b) != 0; return true; }
        if (op == QLatin1String("<")) { out = compareValues(a, b) < 0; return true; }
        if (op == QLatin1String(">")) { out = compareValues(a, b) > 0; return true; }
        if (op == QLatin1String("<=")) { out = compareValues(a, b) <= 0; return true; }
        if (op == QLatin1String(">=")) { out = compareValues(a, b) >= 0; return true; }
        // + joins text when either side is text or a date, so '1' + 2 gives "12", not 3. The other
        // operators convert text to numbers, so '6' - 2 gives 4.
        if (op == QLatin1String("+") && (isText(a) || isText(b) || isDate(a) || isDate(b))) {
            out = toText(a) + toText(b);
            return true;
        }
        double x, y;
        // Booleans pass through as 1 and 0, and null or blank operands as 0.
        if (!toNumber(a, x) || !toNumber(b, y)) {
            if (error)
                *error = S("运算 %1 的操作数不是数字：%2 %1 %3").arg(op, toText(a), toText(b));
            return false;
        }
        if (op == QLatin1String("+"))
            out = x + y;
        else if (op == QLatin1String("-"))
            out = x - y;
        else if (op == QLatin1String("*"))
            out = x * y;
        else {
            // "/" fails only on an exact zero. div and mod fail whenever the divisor truncates to
            // zero, so 7 div 0.5 fails because qlonglong(0.5) is 0.
            if (y == 0 || (op != QLatin1String("/") && qlonglong(y) == 0)) {
                if (error)
                    *error = S("除数为零");
                return false;
            }
            // div and mod truncate both operands first: 7.9 div 2 gives 3. With C++ remainder
            // rules, the sign follows the dividend, so -7 mod 3 gives -1.
            if (op == QLatin1String("/"))
                out = x / y;
            else if (op == QLatin1String("div"))
                out = double(qlonglong(x) / qlonglong(y));
            else
                out = double(qlonglong(x) % qlonglong(y));
        }
        return true;
    }
    }
    // Reached only for a kind outside the enum; out is left unchanged.
    return false;
}

}  // namespace Expr

}  // namespace Reports
