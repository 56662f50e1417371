// The functions offered to every template besides the built-in ones: the
// program's capital-numeral functions and those registered by callers.
#include "ReportExpr.h"

#include "core/MoneyText.h"

#include <QDate>
#include <QDateTime>

namespace Reports {

namespace {

// Shorthand that turns the UTF-8 literals below into QStrings.
QString S(const char *s) { return QString::fromUtf8(s); }

// The ten capital numerals in digit order, so CnDigits.at(n) gives the capital for n from 0 to 9;
// every date converter below indexes it this way.
const QString CnDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

}  // namespace

namespace {

// FloatToCnMoney reads its first argument as a number and returns MoneyToChineseCapitals of it;
// extra arguments are ignored. A missing or non-numeric argument fails with a message that quotes
// the argument's text, or nothing when there is none.
bool cnMoney(const QVariantList &args, QVariant &out, QString *error)
{
    double x;
    if (args.isEmpty() || !Expr::toNumber(args.first(), x)) {
        if (error)
            *error = S("FloatToCnMoney 的参数不是数字：") + (args.isEmpty() ? QString() : Expr::toText(args.first()));
        return false;
    }
    out = MoneyToChineseCapitals(x);
    return true;
}

bool cnAmount(const QVariantList &args, QVariant &out, QString *error)
{
    double x;
    if (args.isEmpty() || !Expr::toNumber(args.first(), x)) {
        if (error)
            *error = S("FloatToCnAmount 的参数不是数字：") + (args.isEmpty() ? QString() : Expr::toText(args.first()));
        return false;
    }
    // The optional second argument is passed on as text for the currency; without it an empty
    // string is passed.
    out = AmountToChineseCapitals(x, args.size() > 1 ? Expr::toText(args.at(1)) : QString());
    return true;
}

// Builds the wrapper shared by the three date functions: the first argument must convert to a
// valid date-time, and only its date part reaches fn. name is used only in the error text.
FunctionCall cnDate(const char *name, QString (*fn)(const QDate &))
{
    return [name, fn](const QVariantList &args, QVariant &out, QString *error) {
        const QDateTime dt = args.isEmpty() ? QDateTime() : Expr::toDateTime(args.first());
        if (!dt.isValid()) {
            if (error)
                *error = S("%1 的参数不是日期：%2").arg(QLatin1String(name), args.isEmpty() ? QString() : Expr::toText(args.first()));
            return false;
        }
        out = fn(dt.date());
        return true;
    };
}

// A function-local static, so the list is built on first use and then shared by registerFunction,
// unregisterFunction, userFunctions and callUserFunction. The five built-ins come first and can be
// replaced by registering the same name.
QVector<UserFunction> &functionRegistry()
{
    static QVector<UserFunction> fns{
        {QStringLiteral("FloatToCnMoney"), S("function FloatToCnMoney(AFloat: Double): string"), S("Quelmar函数"),
         S("人民币大写金额转换函数"), 1, cnMoney},
        {QStringLiteral("DateToCnYear"), S("function DateToCnYear(ADate: TDateTime): string"), S("Quelmar函数"),
         S("中国大写年份转换函数"), 1, cnDate("DateToCnYear", DateToCnYear)},
        {QStringLiteral("DateToCnMonth"), S("function DateToCnMonth(ADate: TDateTime): string"), S("Quelmar函数"),
         S("中国大写月份转换函数"), 1, cnDate("DateToCnMonth", DateToCnMonth)},
        {QStringLiteral("DateToCnDate"), S("function DateToCnDate(ADate: TDateTime): string"), S("Quelmar函数"),
         S("中国大写日数转换函数"), 1, cnDate("DateToCnDate", DateToCnDate)},
        {QStringLiteral("FloatToCnAmount"), S("function FloatToCnAmount(AFloat: Double; ACurrency: string): string"), S("Quelmar函数"),
         S("按交易货币的大写金额转换函数"), 1, cnAmount}};
    return fns;
}

}  // namespace

// Names match case-insensitively: registering "floattocnmoney" overwrites the built-in entry in
// place and keeps its position, while a new name is appended at the end.
void registerFunction(const UserFunction &f)
{
    for (UserFunction &u : functionRegistry())
        if (u.name.compare(f.name, Qt::CaseInsensitive) == 0) {
            u = f;
            return;
        }
    functionRegistry().append(f);
}

// Removes only the first case-insensitive match; an unknown name leaves the list unchanged.
void unregisterFunction(const QString &name)
{
    QVector<UserFunction> &fns = functionRegistry();
    for (int i = 0; i < fns.size(); ++i)
        if (fns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            fns.removeAt(i);
            return;
        }
}

const QVector<UserFunction> &userFunctions() { return functionRegistry(); }

// The year is zero-padded to four characters and each digit is swapped for its capital, so year
// 987 is formatted as "0987" and comes out as four capitals, the first being 零. An invalid date
// gives an empty string.
QString DateToCnYear(const QDate &d)
{
    if (!d.isValid())
        return QString();
    const QString y = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    QString out;
    for (QChar c : y)
        out += c.isDigit() ? CnDigits.at(c.digitValue()) : c;
    return out;
}

QString DateToCnMonth(const QDate &d)
{
    if (!d.isValid())
        return QString();
    // Months 1 to 9 get a leading 零 (3 becomes 零叁), 10 is spelled 零壹拾, and 11 and 12 become 壹拾
    // followed by the units capital.
    const int m = d.month();
    if (m < 10)
        return QStringLiteral("零") + CnDigits.at(m);
    if (m == 10)
        return QStringLiteral("零壹拾");
    return QStringLiteral("壹拾") + CnDigits.at(m - 10);
}

QString DateToCnDate(const QDate &d)
{
    if (!d.isValid())
        return QString();
    // Days 1 to 9 become 零 plus the digit (5 becomes 零伍), 10, 20 and 30 take the branch below (20
    // becomes 零贰拾), and every other day is the tens capital, 拾 and the units capital, so 15
    // becomes 壹拾伍.
    const int day = d.day();
    if (day < 10)
        return QStringLiteral("零") + CnDigits.at(day);
    // Banks refuse 壹拾, 贰拾 and 叁拾 alone: a 零 before them keeps a digit
    // from being written in front.
    if (day % 10 == 0)
        return QStringLiteral("零") + CnDigits.at(day / 10) + QStringLiteral("拾");
    QString out = QString(CnDigits.at(day / 10)) + QStringLiteral("拾");
    if (day % 10)
        out += CnDigits.at(day % 10);
    return out;
}

// Wraps the single argument in a one-element list.
bool callUserFunction(const QString &name, const QVariant &arg, QVariant &out, QString *error)
{
    return callUserFunction(name, QVariantList{arg}, out, error);
}

// Forwards the arguments to the first function whose name matches case-insensitively. An entry
// without a call fails with a message. An unknown name returns false and leaves error untouched.
bool callUserFunction(const QString &name, const QVariantList &args, QVariant &out, QString *error)
{
    for (const UserFunction &u : userFunctions())
        if (u.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (!u.call) {
                if (error)
                    *error = S("函数 %1 没有实现").arg(name);
                return false;
            }
            return u.call(args, out, error);
        }
    return false;
}

}  // namespace Reports
