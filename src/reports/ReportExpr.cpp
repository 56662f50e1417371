#include "ReportExpr.h"

#include "core/SqlLit.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Reports {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

class Parser {
public:
    explicit Parser(const QString &t) : s_(t) {}

    ExprPtr parseAll(QString *error)
    {
        ExprPtr e = expression();
        skip();
        if (!err_.isEmpty() || !e) {
            if (error)
                *error = err_.isEmpty() ? S("表达式为空") : err_;
            return nullptr;
        }
        if (pos_ < s_.size()) {
            if (error)
                *error = S("第 %1 个字符处无法识别：%2").arg(pos_ + 1).arg(s_.mid(pos_, 10));
            return nullptr;
        }
        return e;
    }

private:
    void skip()
    {
        while (pos_ < s_.size() && s_.at(pos_).isSpace())
            ++pos_;
    }
    bool fail(const QString &m)
    {
        if (err_.isEmpty())
            err_ = m;
        return false;
    }
    QChar peek(int k = 0) const { return pos_ + k < s_.size() ? s_.at(pos_ + k) : QChar(); }
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // A keyword operator (and, or, div, mod, not, xor) at the position.
    bool keyword(const char *kw)
    {
        skip();
        const QString k = QLatin1String(kw);
        if (s_.mid(pos_, k.size()).compare(k, Qt::CaseInsensitive) != 0)
            return false;
        const QChar after = peek(int(k.size()));
        if (identPart(after) || after == QLatin1Char('#'))
            return false;
        pos_ += int(k.size());
        return true;
    }
    bool symbol(const char *sym)
    {
        skip();
        const QString k = QLatin1String(sym);
        if (!s_.mid(pos_).startsWith(k))
            return false;
        pos_ += int(k.size());
        return true;
    }
    static ExprPtr binary(const QString &op, ExprPtr a, ExprPtr b)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Binary;
        n->name = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    ExprPtr expression()
    {
        ExprPtr a = simple();
        if (!a)
            return nullptr;
        for (const char *op : {"<=", ">=", "<>", "=", "<", ">"}) {
            if (symbol(op)) {
                ExprPtr b = simple();
                if (!b)
                    return nullptr;
                return binary(QLatin1String(op), a, b);
            }
        }
        return a;
    }
    ExprPtr simple()
    {
        ExprPtr a = term();
        while (a) {
            QString op;
            if (symbol("+"))
                op = QStringLiteral("+");
            else if (symbol("-"))
                op = QStringLiteral("-");
            else if (keyword("or"))
                op = QStringLiteral("or");
            else if (keyword("xor"))
                op = QStringLiteral("xor");
            else
                break;
            ExprPtr b = term();
            if (!b)
                return nullptr;
            a = binary(op, a, b);
        }
        return a;
    }
    ExprPtr term()
    {
        ExprPtr a = factor();
        while (a) {
            QString op;
            if (symbol("*"))
                op = QStringLiteral("*");
            else if (symbol("/"))
                op = QStringLiteral("/");
            else if (keyword("div"))
                op = QStringLiteral("div");
            else if (keyword("mod"))
                op = QStringLiteral("mod");
            else if (keyword("and"))
                op = QStringLiteral("and");
            else
                break;
            ExprPtr b = factor();
            if (!b)
                return nullptr;
            a = binary(op, a, b);
        }
        return a;
    }
    ExprPtr factor()
    {
        QString op;
        if (keyword("not"))
            op = QStringLiteral("not");
        else if (symbol("-"))
            op = QStringLiteral("-");
        else if (symbol("+"))
            return factor();
        if (!op.isEmpty()) {
            ExprPtr a = factor();
            if (!a)
                return nullptr;
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Unary;
            n->name = op;
            n->args = {a};
            return n;
        }
        return primary();
    }
    bool quoted(QChar q, QString &out)
    {
        // pos_ at the opening quote; a doubled quote stands for itself.
        ++pos_;
        out.clear();
        while (pos_ < s_.size()) {
            const QChar c = s_.at(pos_++);
            if (c == q) {
                if (peek() == q) {
                    out += q;
                    ++pos_;
                    continue;
                }
                return true;
            }
            out += c;
        }
        return fail(S("引号不成对"));
    }
    QString ident()
    {
        skip();
        if (!identStart(peek()))
            return QString();
        const int start = pos_;
        while (pos_ < s_.size() && identPart(s_.at(pos_)))
            ++pos_;
        if (peek() == QLatin1Char('#'))
            ++pos_;
        return s_.mid(start, pos_ - start);
    }
    // After "Name.": "Field" or Field.
    bool fieldName(QString &out)
    {
        skip();
        if (peek() == QLatin1Char('"'))
            return quoted(QLatin1Char('"'), out);
        out = ident();
        return !out.isEmpty() || fail(S("数据集后缺少字段名"));
    }
    ExprPtr fieldNode(const QString &ds, const QString &f)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Field;
        n->name = ds;
        n->field = f;
        return n;
    }
    ExprPtr primary()
    {
        skip();
        if (pos_ >= s_.size()) {
            fail(S("表达式不完整"));
            return nullptr;
        }
        const QChar c = peek();
        if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit())) {
            const int start = pos_;
            while (pos_ < s_.size() && (s_.at(pos_).isDigit() || s_.at(pos_) == QLatin1Char('.')))
                ++pos_;
            if (pos_ < s_.size() && (s_.at(pos_) == QLatin1Char('e') || s_.at(pos_) == QLatin1Char('E'))) {
                ++pos_;
                if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
                    ++pos_;
                while (pos_ < s_.size() && s_.at(pos_).isDigit())
                    ++pos_;
            }
            bool ok = false;
            const double v = s_.mid(start, pos_ - start).toDouble(&ok);
            if (!ok) {
                fail(S("数字格式错误：") + s_.mid(start, pos_ - start));
                return nullptr;
            }
            auto n = std::make_shared<ExprNode>();
            n->value = v;
            return n;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            if (!quoted(c, text))
                return nullptr;
            auto n = std::make_shared<ExprNode>();
            n->value = text;
            return n;
        }
        if (c == QLatin1Char('(')) {
            ++pos_;
            ExprPtr e = expression();
            if (!e)
                return nullptr;
            if (!symbol(")")) {
                fail(S("缺少右括号"));
                return nullptr;
            }
            return e;
        }
        if (c == QLatin1Char('<')) {
            // <DataSet."Field"> or <Variable>
            ++pos_;
            const QString name = ident();
            if (name.isEmpty()) {
                fail(S("< 后缺少数据集名"));
                return nullptr;
            }
            ExprPtr n;
            if (symbol(".")) {
                QString f;
                if (!fieldName(f))
                    return nullptr;
                n = fieldNode(name, f);
            } else {
                n = std::make_shared<ExprNode>();
                n->kind = ExprNode::Var;
                n->name = name;
            }
            if (!symbol(">")) {
                fail(S("缺少 >"));
                return nullptr;
            }
            return n;
        }
        const QString name = ident();
        if (name.isEmpty()) {
            fail(S("第 %1 个字符处无法识别：%2").arg(pos_ + 1).arg(s_.mid(pos_, 10)));
            return nullptr;
        }
        skip();
        if (peek() == QLatin1Char('.') && !name.endsWith(QLatin1Char('#'))) {
            ++pos_;
            QString f;
            if (!fieldName(f))
                return nullptr;
            return fieldNode(name, f);
        }
        if (peek() == QLatin1Char('(')) {
            ++pos_;
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Call;
            n->name = name;
            if (!symbol(")")) {
                for (;;) {
                    ExprPtr a = expression();
                    if (!a)
                        return nullptr;
                    n->args.append(a);
                    if (symbol(","))
                        continue;
                    if (symbol(")"))
                        break;
                    fail(S("函数 %1 的参数缺少右括号").arg(name));
                    return nullptr;
                }
            }
            return n;
        }
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            auto n = std::make_shared<ExprNode>();
            n->value = name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            return n;
        }
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Var;
        n->name = name;
        return n;
    }

    QString s_;
    int pos_ = 0;
    QString err_;
};

bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString && !v.isNull(); }
bool isDate(const QVariant &v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }

bool truthy(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    double d;
    if (!isText(v) && Expr::toNumber(v, d))
        return d != 0;
    const QString s = v.toString().trimmed();
    return !s.isEmpty() && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 && s != QLatin1String("0");
}

}  // namespace

namespace Expr {

ExprPtr parse(const QString &text, QString *error)
{
    Parser p(text);
    return p.parseAll(error);
}

bool toNumber(const QVariant &v, double &out)
{
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Bool:
        out = v.toDouble();
        return true;
    default:
        break;
    }
    if (v.isNull() || !v.isValid()) {
        out = 0;
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            out = 0;
            return true;
        }
        bool ok = false;
        out = s.toDouble(&ok);
        return ok;
    }
    return false;
}

QDateTime toDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QString toText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d) || std::isinf(d))
            return QString();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                         : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray: return QString();
    default: return v.toString();
    }
}

QString formatDateTime(const QString &format, const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    QString out;
    const QString f = format;
    bool afterHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f.at(i);
        const QChar l = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = f.indexOf(c, i + 1);
            out += f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? int(f.size()) : end + 1;
            continue;
        }
        int n = 0;
        if (l == QLatin1Char('y')) {
            n = run(l);
            out += n <= 2 ? QStringLiteral("%1").arg(dt.date().year() % 100, 2, 10, QLatin1Char('0'))
                          : QString::number(dt.date().year());
        } else if (l == QLatin1Char('m')) {
            n = run(l);
            if (afterHour && n <= 2)
                out += QStringLiteral("%1").arg(dt.time().minute(), n, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(dt.date().month(), qMin(n, 2), 10, QLatin1Char('0'));
            afterHour = false;
        } else if (l == QLatin1Char('d')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.date().day(), qMin(n, 2), 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('h')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.time().hour(), qMin(n, 2), 10, QLatin1Char('0'));
            afterHour = true;
        } else if (l == QLatin1Char('n')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.time().minute(), qMin(n, 2), 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('s')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.time().second(), qMin(n, 2), 10, QLatin1Char('0'));
        } else if (l == QLatin1Char('z')) {
            n = run(l);
            out += QStringLiteral("%1").arg(dt.time().msec(), 3, 10, QLatin1Char('0'));
        } else {
            out += c;
            n = 1;
        }
        i += n;
    }
    return out;
}

QString formatNumber(const QString &format, double value)
{
    static const QRegularExpression re(QStringLiteral("^%(-?)(\\d*)(?:\\.(\\d+))?([dDfFnNgGeEmM])$"));
    const QRegularExpressionMatch m = re.match(format.trimmed());
    if (!m.hasMatch())
        return FormatFloat(format, value);
    const QChar kind = m.captured(4).at(0).toLower();
    const int width = m.captured(2).toInt();
    const int prec = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
    QString s;
    switch (kind.unicode()) {
    case 'd': s = QString::number(qlonglong(std::llround(value))); break;
    case 'f': s = QString::number(RoundTo(value, prec < 0 ? 2 : prec), 'f', prec < 0 ? 2 : prec); break;
    case 'n': case 'm': {
        const int p = prec < 0 ? 2 : prec;
        s = FormatFloat(p > 0 ? QStringLiteral("#,##0.") + QString(p, QLatin1Char('0')) : QStringLiteral("#,##0"), value);
        break;
    }
    case 'e': s = QString::number(value, 'e', prec < 0 ? 6 : prec); break;
    default: s = QString::number(value, 'g', prec < 0 ? 15 : prec); break;
    }
    if (s.size() < width)
        s = m.captured(1).isEmpty() ? s.rightJustified(width) : s.leftJustified(width);
    return s;
}

QVector<TextPart> splitText(const QString &text)
{
    QVector<TextPart> parts;
    QString lit;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            lit += c;
            ++i;
            continue;
        }
        // Find the matching bracket, skipping quoted texts and nested pairs.
        int depth = 0, j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == QLatin1Char('\'') || d == QLatin1Char('"'))
                quote = d;
            else if (d == QLatin1Char('['))
                ++depth;
            else if (d == QLatin1Char(']') && --depth == 0)
                break;
        }
        if (j >= text.size()) {  // no closing bracket: plain text
            lit += text.mid(i);
            break;
        }
        if (!lit.isEmpty()) {
            parts.append({lit, QString(), nullptr, QString()});
            lit.clear();
        }
        TextPart p;
        p.source = text.mid(i + 1, j - i - 1);
        // Inner [x] brackets are the same expression written the designer's way.
        QString src = p.source;
        src.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
        if (p.source.contains(QLatin1Char('\'')) || p.source.contains(QLatin1Char('"')))
            src = p.source;
        p.expr = parse(src, &p.error);
        if (!p.expr && p.error.isEmpty())
            p.error = S("表达式错误");
        parts.append(p);
        i = j + 1;
    }
    if (!lit.isEmpty())
        parts.append({lit, QString(), nullptr, QString()});
    return parts;
}

bool isAggregate(const QString &name)
{
    const QString u = name.toUpper();
    return u == QLatin1String("SUM") || u == QLatin1String("COUNT") || u == QLatin1String("AVG") || u == QLatin1String("MIN")
        || u == QLatin1String("MAX");
}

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

bool argText(const ExprNode *n, int i, ExprContext &ctx, QString &out, QString *error)
{
    QVariant v;
    if (!eval(n->args.at(i).get(), ctx, v, error))
        return false;
    out = toText(v);
    return true;
}

bool callFunction(const ExprNode *n, ExprContext &ctx, QVariant &out, QString *error)
{
    const QString f = n->name.toUpper();
    const int argc = int(n->args.size());
    auto need = [&](int k) {
        if (argc >= k)
            return true;
        if (error)
            *error = S("函数 %1 需要 %2 个参数").arg(n->name).arg(k);
        return false;
    };
    if (n->aggregateId >= 0 || isAggregate(f))
        return ctx.aggregate(n, out, error);
    if (f == QLatin1String("IIF")) {
        if (!need(3))
            return false;
        QVariant c;
        if (!eval(n->args.at(0).get(), ctx, c, error))
            return false;
        return eval(n->args.at(truthy(c) ? 1 : 2).get(), ctx, out, error);
    }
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
        out = s.mid(qMax(0, int(x) - 1), qMax(0, int(y)));
        return true;
    }
    if (f == QLatin1String("POS")) {
        if (!need(2) || !argText(n, 0, ctx, s, error) || !argText(n, 1, ctx, t, error))
            return false;
        out = double(t.indexOf(s) + 1);
        return true;
    }
    if (f == QLatin1String("INTTOSTR") || f == QLatin1String("FLOATTOSTR") || f == QLatin1String("STR")) {
        if (!need(1) || !argNumber(n, 0, ctx, x, error))
            return false;
        out = f == QLatin1String("INTTOSTR") ? QString::number(qlonglong(x)) : toText(x);
        return true;
    }
    if (f == QLatin1String("STRTOFLOAT") || f == QLatin1String("STRTOINT") || f == QLatin1String("VAL")) {
        if (!need(1) || !argNumber(n, 0, ctx, x, error))
            return false;
        out = f == QLatin1String("STRTOINT") ? double(qlonglong(x)) : x;
        return true;
    }
    if (f == QLatin1String("ROUND") || f == QLatin1String("TRUNC") || f == QLatin1String("ABS") || f == QLatin1String("INT")) {
        if (!need(1) || !argNumber(n, 0, ctx, x, error))
            return false;
        if (f == QLatin1String("ROUND")) {
            if (argc >= 2 && !argNumber(n, 1, ctx, y, error))
                return false;
            out = RoundTo(x, int(y));
        } else if (f == QLatin1String("ABS")) {
            out = std::fabs(x);
        } else {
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
    if (error)
        *error = S("未知函数：") + n->name;
    return false;
}

int compareValues(const QVariant &a, const QVariant &b)
{
    if (isDate(a) || isDate(b)) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    double x, y;
    if (!isText(a) && !isText(b) && toNumber(a, x) && toNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if ((isText(a) != isText(b)) && toNumber(a, x) && toNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(toText(a), toText(b));
}

}  // namespace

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
        return ctx.field(n->name, n->field, out, error);
    case ExprNode::Var:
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
        if (n->name == QLatin1String("not")) {
            out = !truthy(a);
            return true;
        }
        double x;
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
        if (op == QLatin1String("+") && (isText(a) || isText(b) || isDate(a) || isDate(b))) {
            out = toText(a) + toText(b);
            return true;
        }
        double x, y;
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
            if (y == 0 || (op != QLatin1String("/") && qlonglong(y) == 0)) {
                if (error)
                    *error = S("除数为零");
                return false;
            }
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
    return false;
}

}  // namespace Expr

}  // namespace Reports
