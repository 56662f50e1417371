// Expression text to a tree, and text with [expressions] to its parts.
#include "ReportExpr.h"

namespace Reports {

namespace {

// Converts UTF-8 literals to QString for the parser's error messages.
QString S(const char *s) { return QString::fromUtf8(s); }

// A recursive-descent parser that moves pos_ forward through s_. Precedence from low to high is:
// one comparison, then + - or xor, then * / div mod and, then prefix not and -, then primaries. A
// comparison binds loosest, so "a = 1 and b = 2" leaves "= 2" unparsed and fails; it needs "(a =
// 1) and (b = 2)".
class Parser {
public:
    explicit Parser(const QString &t) : s_(t) {}

    // The whole text must be consumed. Leftover characters fail with their 1-based position and
    // the next ten characters.
    ExprPtr parseAll(QString *error)
    {
        ExprPtr e = expression();
        skip();
        // When no tree came back and no message was recorded, a generic message is used.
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
    // Keeps only the first message, because outer levels may fail again after an inner failure. It
    // returns false so it can end a boolean expression.
    bool fail(const QString &m)
    {
        if (err_.isEmpty())
            err_ = m;
        return false;
    }
    // Past the end it returns a null QChar, which every character test here rejects.
    QChar peek(int k = 0) const { return pos_ + k < s_.size() ? s_.at(pos_ + k) : QChar(); }
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // A keyword operator (and, or, div, mod, not, xor) at the position.
    bool keyword(const char *kw)
    {
        skip();
        const QString k = QLatin1String(kw);
        // Matches in any letter case.
        if (s_.mid(pos_, k.size()).compare(k, Qt::CaseInsensitive) != 0)
            return false;
        const QChar after = peek(int(k.size()));
        // The keyword must not run on into an identifier, so "order" is not read as "or" followed
        // by "der".
        if (identPart(after) || after == QLatin1Char('#'))
            return false;
        pos_ += int(k.size());
        return true;
    }
    bool symbol(const char *sym)
    {
        skip();
        const QString k = QLatin1String(sym);
        // Matches exactly. Callers try longer symbols first, so "<=" is not taken as "<" followed
        // by "=".
        if (!s_.mid(pos_).startsWith(k))
            return false;
        pos_ += int(k.size());
        return true;
    }
    // The loops below feed each new tree back in as the left side, so 1 - 2 - 3 becomes (1 - 2) -
    // 3.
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
        // Only one comparison is allowed here; a second one is left as unparsed text.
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
        // Looping keeps + - or xor left-associative.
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
        // Looping keeps * / div mod and left-associative at a tighter level than +, so "not a and
        // b" means (not a) and b.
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
    // Prefix operators nest, so "- -3" gives 3. A unary + is dropped and produces no node.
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
            // pos_ must be at the opening quote. 'it''s' reads as it's. A missing closing quote
            // fails with pos_ at the end.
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
        // Accepts letters, digits and underscores plus one optional trailing '#', so Page# is one
        // name. It returns empty without moving when no identifier starts here.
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
        // A quoted field name may hold spaces or dots.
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
            // The exponent may carry one sign.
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
            // The node's kind defaults to Const, so setting only the value makes a constant.
            n->value = v;
            return n;
        }
        // In plain position both quote styles make text constants; after "Name." a double-quoted
        // text is a field name instead.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            if (!quoted(c, text))
                return nullptr;
            auto n = std::make_shared<ExprNode>();
            n->value = text;
            return n;
        }
        // Parentheses restart at the lowest precedence level.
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
        // '<' is read as a reference only where a primary is expected, so the comparison operator
        // elsewhere is unaffected.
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
        // A bare name followed by '.' is a field, followed by '(' is a call, and true or false
        // becomes a Bool. Anything else is a variable.
        const QString name = ident();
        if (name.isEmpty()) {
            fail(S("第 %1 个字符处无法识别：%2").arg(pos_ + 1).arg(s_.mid(pos_, 10)));
            return nullptr;
        }
        skip();
        // A name ending in '#' never takes a field, so "Page#." is not read as a data set.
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
            // An empty list such as F() gives a call with no arguments.
            if (!symbol(")")) {
                for (;;) {
                    // Each argument is a full expression, so comparisons work inside IIF without
                    // parentheses.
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
        // Checked only after the call branch, so True() is still a call.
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

}  // namespace

namespace Expr {

// A fresh parser is built for each call, so parses share no state.
ExprPtr parse(const QString &text, QString *error)
{
    Parser p(text);
    return p.parseAll(error);
}

// Splits text into literal runs and bracketed expressions, kept in order and parsed once. "Total:
// [x] pcs" gives the literal "Total: ", an expression part for x, then the literal " pcs".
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
        // An unmatched '[' and everything after it become literal text, and the scan stops.
        if (j >= text.size()) {  // no closing bracket: plain text
            lit += text.mid(i);
            break;
        }
        // Any pending literal is flushed first, so the parts keep the text's order.
        if (!lit.isEmpty()) {
            parts.append({lit, QString(), nullptr, QString()});
            lit.clear();
        }
        TextPart p;
        p.source = text.mid(i + 1, j - i - 1);
        // Inner [x] brackets are the same expression written the designer's way.
        QString src = p.source;
        // Inner brackets become parentheses, so "[[A] + 1]" parses "(A) + 1". If the source holds
        // a quote, the original text is used instead, so brackets inside quoted text are kept.
        src.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
        if (p.source.contains(QLatin1Char('\'')) || p.source.contains(QLatin1Char('"')))
            src = p.source;
        p.expr = parse(src, &p.error);
        // Ensures every failed part carries some error text to show in place of the value.
        if (!p.expr && p.error.isEmpty())
            p.error = S("表达式错误");
        parts.append(p);
        i = j + 1;
    }
    if (!lit.isEmpty())
        parts.append({lit, QString(), nullptr, QString()});
    return parts;
}

}  // namespace Expr

}  // namespace Reports
