/*
 * Checks a line formula before it is run against TQuos. A formula is a comma-separated list of
 * "column = expression" items. parse walks it character by character with two flags: one expects a
 * target column and one expects "=". It accepts only TQuos columns, listed words, numbers, quoted
 * text, brackets and a few operators. check only reports errors, and targets collects the assigned
 * columns. statement puts a formula into an update of one document's lines.
 */
#include "LineFormula.h"

#include "Schema.h"
#include "SqlLit.h"

#include <QSet>
#include <QStringList>

namespace LineFormula {

namespace {

const QSet<QString> &words()
{
    // Words are compared in lower case, so "ROUND" and "round" are both accepted.
    static const QSet<QString> w = {
        QStringLiteral("case"),   QStringLiteral("when"),     QStringLiteral("then"),   QStringLiteral("else"),
        QStringLiteral("end"),    QStringLiteral("and"),      QStringLiteral("or"),     QStringLiteral("not"),
        QStringLiteral("is"),     QStringLiteral("null"),     QStringLiteral("round"),  QStringLiteral("abs"),
        QStringLiteral("coalesce"), QStringLiteral("nullif"), QStringLiteral("ifnull"), QStringLiteral("isnull"),
        QStringLiteral("cast"),   QStringLiteral("as"),       QStringLiteral("integer"), QStringLiteral("int"),
        QStringLiteral("real"),   QStringLiteral("float"),    QStringLiteral("numeric"), QStringLiteral("decimal"),
        QStringLiteral("floor"),  QStringLiteral("ceiling"),  QStringLiteral("between")};
    return w;
}

// Columns a formula never assigns: the line's identity and its links.
bool isProtected(const QString &column)
{
    // The names are compared ignoring case, so "itemid" is protected as well.
    for (const char *c : {"QuosItemID", "QuosACode", "ItemID"})
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = QStringLiteral("表体计算公式无效：") + why;
    return false;
}

}  // namespace

namespace {
bool parse(const QString &formula, QString *error, QStringList *targets);
}

bool check(const QString &formula, QString *error) { return parse(formula, error, nullptr); }

QStringList targets(const QString &formula)
{
    QStringList t;
    // An invalid formula gives an empty list rather than the targets found before the error. Names
    // take the schema's spelling, so "price=1,PRICE=2" would give one entry.
    if (!parse(formula, nullptr, &t))
        t.clear();
    t.removeDuplicates();
    return t;
}

namespace {
bool parse(const QString &formula, QString *error, QStringList *targets)
{
    // Without a TQuos definition no word is a column, so every formula fails at its first target.
    const TableDef *t = Schema::builtin().table(QStringLiteral("TQuos"));
    if (formula.trimmed().isEmpty())
        return fail(error, QStringLiteral("公式为空。"));
    int depth = 0;
    bool expectTarget = true;  // at the start of an assignment
    bool expectEquals = false;
    const int n = formula.size();
    for (int i = 0; i < n;) {
        const QChar c = formula.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A word is a letter or underscore followed by letters, digits or underscores. Only the
        // first word of each item must be an assignable column; later words may be any column or a
        // listed word.
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (formula.at(j).isLetterOrNumber() || formula.at(j) == QLatin1Char('_')))
                ++j;
            const QString word = formula.mid(i, j - i);
            const bool column = t && t->column(word);
            if (expectTarget) {
                if (!column)
                    return fail(error, QStringLiteral("“%1”不是明细表的字段。").arg(word));
                if (isProtected(word))
                    return fail(error, QStringLiteral("字段“%1”不能由公式赋值。").arg(word));
                if (targets)
                    *targets << t->column(word)->name;
                expectTarget = false;
                expectEquals = true;
            } else if (!column && !words().contains(word.toLower())) {
                return fail(error, QStringLiteral("不认识“%1”。").arg(word));
            }
            i = j;
            continue;
        }
        if (expectTarget)
            return fail(error, QStringLiteral("每一项须以“字段=”开始。"));
        // Only the first "=" of an item ends its target; later "=" signs are comparison operators
        // in the expression.
        if (expectEquals) {
            if (c != QLatin1Char('='))
                return fail(error, QStringLiteral("字段后须为“=”。"));
            expectEquals = false;
            ++i;
            continue;
        }
        if (c.isDigit() || c == QLatin1Char('.')) {
            while (i < n && (formula.at(i).isDigit() || formula.at(i) == QLatin1Char('.')))
                ++i;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // A quoted text, '' inside it.
            ++i;
            for (;;) {
                if (i >= n)
                    return fail(error, QStringLiteral("引号不成对。"));
                if (formula.at(i) == QLatin1Char('\'')) {
                    // A doubled quote stays inside the text: 'it''s' is one text.
                    if (i + 1 < n && formula.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && formula.at(i + 1) == QLatin1Char('-'))
            return fail(error, QStringLiteral("不能含有注释。"));
        if (c == QLatin1Char('/') && i + 1 < n && formula.at(i + 1) == QLatin1Char('*'))
            return fail(error, QStringLiteral("不能含有注释。"));
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                return fail(error, QStringLiteral("括号不成对。"));
        } else if (c == QLatin1Char(',')) {
            // Only a comma outside brackets starts a new assignment, so in "X=round(Y,2)" the
            // comma belongs to round.
            if (depth == 0)
                expectTarget = true;
        } else if (!QStringLiteral("+-*/=<>%").contains(c)) {
            return fail(error, QStringLiteral("不能含有“%1”。").arg(c));
        }
        ++i;
    }
    if (depth != 0)
        return fail(error, QStringLiteral("括号不成对。"));
    // Ending on an operator leaves an assignment without its last operand.
    const QString rest = formula.trimmed();
    // For example "A=B+" fails here, and so does "A=B," because the comma leaves a target
    // expected.
    if (expectTarget || expectEquals || (!rest.isEmpty() && QStringLiteral("+-*/=<>%,").contains(rest.back())))
        return fail(error, QStringLiteral("公式不完整。"));
    return true;
}
}  // namespace

QString statement(const QString &formula, const QString &number, bool components)
{
    // The formula is inserted unchanged after "set", and only the number is quoted. Component
    // lines have ItemID above 0, and the other lines have ItemID 0.
    return QStringLiteral("update TQuos set ") + formula + QStringLiteral(" where QuosACode=") + Sql::quoted(number)
        + (components ? QStringLiteral(" and ItemID>0") : QStringLiteral(" and ItemID=0"));
}

}  // namespace LineFormula
