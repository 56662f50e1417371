/*
 * Helpers for the extra-charge sheet. They map line numbers to TPlusCharge columns, translate
 * formulas written with pcN and ppN names into SQL that allows only numbers, + - * /, parentheses,
 * round and abs, build per-line update statements, and supply the default lines. settingProblem
 * screens configured SQL expressions. ProjCost and CalcQuoItemPrice evaluate those expressions
 * against TQuos. CalcQuoItemPrice writes the price and amount in one DocumentSave, then copies the
 * stored values back into the item row.
 */
#include "PlusCharge.h"

#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "core/DocumentSave.h"
#include "core/LineFormula.h"

#include <QVector>

namespace Charge {

QString amountColumn(int line)
{
    return line == 1 ? QStringLiteral("QuosCost") : QStringLiteral("PP%1Money").arg(line);
}

QString rateColumn(int line) { return QStringLiteral("PP%1").arg(line); }

const QList<int> &shownRateLines()
{
    // The lines whose rate code is shown on the formula page.
    static const QList<int> lines{2, 3, 6, 7, 9, 10};
    return lines;
}

bool hasFormula(int line) { return line >= 2 && line <= kLines && line != 4; }

namespace {

// The column a formula name stands for, or empty when the name is not one.
QString columnOfName(const QString &name)
{
    // Names match without regard to case.
    const QString n = name.toLower();
    if (n == QLatin1String("quoscost"))
        return amountColumn(1);
    auto lineOf = [&](const QString &prefix, const QString &suffix, int from) {
        if (!n.startsWith(prefix) || !n.endsWith(suffix) || n.size() <= prefix.size() + suffix.size())
            return 0;
        const QString digits = n.mid(prefix.size(), n.size() - prefix.size() - suffix.size());
        if (digits.startsWith(QLatin1Char('0')))
            return 0;
        bool ok = false;
        const int line = digits.toInt(&ok);
        return ok && line >= from && line <= kLines ? line : 0;
    };
    // pcN and ppNmoney both name amounts: "pc1" is QuosCost and "pp2money" is PP2Money, while
    // plain "pp2" is the rate PP2.
    if (const int l = lineOf(QStringLiteral("pc"), QString(), 1))
        return amountColumn(l);
    if (const int l = lineOf(QStringLiteral("pp"), QStringLiteral("money"), 2))
        return amountColumn(l);
    if (const int l = lineOf(QStringLiteral("pp"), QString(), 2))
        return rateColumn(l);
    return QString();
}

bool isFunction(const QString &name)
{
    const QString n = name.toLower();
    return n == QLatin1String("round") || n == QLatin1String("abs");
}

// A refusal carries no SQL, only the reason.
Expr refuse(const QString &what) { return Expr{QString(), what}; }

}  // namespace

Expr formulaSql(const QString &formula, Engine engine)
{
    // Open parentheses: whether each belongs to a function, and for round on
    // PostgreSQL whether its first argument (cast to numeric there, since
    // round(double, n) does not exist) is still open.
    struct Open {
        bool function = false;
        bool castOpen = false;
    };
    // out collects the SQL tokens; stack keeps one entry per open parenthesis.
    QVector<Open> stack;
    QStringList out;
    bool expectOpen = false;  // a function name must be followed by "("
    const QString f = formula.trimmed();
    for (int i = 0; i < f.size();) {
        const QChar c = f.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // After a function name, only "(" may follow; spaces are skipped before this check.
        if (expectOpen && c != QLatin1Char('('))
            return refuse(QStringLiteral("函数名后面必须紧跟“(”"));
        // A number starts with a digit, or with "." followed by a digit. Only ASCII digits are
        // taken, so a non-ASCII digit is refused. ".5" becomes "0.5", "3." becomes "3", and "2a"
        // is refused with the text "2a".
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < f.size() && f.at(i + 1).isDigit())) {
            int j = i;
            while (j < f.size() && f.at(j).isDigit() && f.at(j).unicode() < 128)
                ++j;
            if (j < f.size() && f.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < f.size() && f.at(j).isDigit() && f.at(j).unicode() < 128)
                    ++j;
            }
            if (j == i || (j < f.size() && (f.at(j).isLetterOrNumber() || f.at(j) == QLatin1Char('_'))))
                return refuse(QStringLiteral("“%1”不是有效的数字").arg(f.mid(i, j - i + 1)));
            QString number = f.mid(i, j - i);
            if (number.startsWith(QLatin1Char('.')))
                number.prepend(QLatin1Char('0'));
            if (number.endsWith(QLatin1Char('.')))
                number.chop(1);
            out << number;
            i = j;
            continue;
        }
        // Names start with an ASCII letter or "_" and contain only ASCII letters, digits and "_".
        if ((c.isLetter() && c.unicode() < 128) || c == QLatin1Char('_')) {
            int j = i;
            while (j < f.size() && f.at(j).unicode() < 128 && (f.at(j).isLetterOrNumber() || f.at(j) == QLatin1Char('_')))
                ++j;
            const QString name = f.mid(i, j - i);
            if (isFunction(name)) {
                out << name.toLower();
                expectOpen = true;
                // The entry is pushed before its "(" arrives, so the "(" case below finds it on
                // top of the stack.
                stack.append(Open{true, false});  // pushed now, "(" follows
                i = j;
                continue;
            }
            const QString column = columnOfName(name);
            if (column.isEmpty())
                return refuse(QStringLiteral("不允许使用“%1”").arg(name));
            out << column;
            i = j;
            continue;
        }
        switch (c.unicode()) {
        case '+':
        case '-':
        case '*':
        case '/':
            out << QString(c);
            break;
        case '(':
            if (expectOpen) {
                expectOpen = false;
                Open &fn = stack.last();
                // For round on PostgreSQL, the first argument is wrapped in a cast.
                // "round(pc1*pp2,2)" becomes "(round (cast(( QuosCost * PP2 ) as numeric) , 2 ))";
                // on another engine it becomes "(round ( QuosCost * PP2 , 2 ))".
                if (engine == Engine::PostgreSQL && out.last() == QLatin1String("round")) {
                    out << QStringLiteral("(cast((");
                    fn.castOpen = true;
                } else {
                    out << QStringLiteral("(");
                }
            } else {
                stack.append(Open{false, false});
                out << QStringLiteral("(");
            }
            break;
        case ')':
            if (stack.isEmpty())
                return refuse(QStringLiteral("括号不配对"));
            // When round has only one argument, the cast is closed here instead of at a comma.
            if (stack.last().castOpen)
                out << QStringLiteral(") as numeric)");
            stack.removeLast();
            out << QStringLiteral(")");
            break;
        case ',':
            // A comma is accepted only directly inside a function's parentheses; "(pc1,pc2)" is
            // refused.
            if (stack.isEmpty() || !stack.last().function)
                return refuse(QStringLiteral("逗号只能用于分隔函数的参数"));
            if (stack.last().castOpen) {
                out << QStringLiteral(") as numeric)");
                stack.last().castOpen = false;
            }
            out << QStringLiteral(",");
            break;
        default:
            return refuse(QStringLiteral("不允许使用“%1”").arg(c));
        }
        ++i;
    }
    // A trailing function name such as "abs", or an unclosed "(", is refused here.
    if (expectOpen)
        return refuse(QStringLiteral("函数名后面必须紧跟“(”"));
    if (!stack.isEmpty())
        return refuse(QStringLiteral("括号不配对"));
    // An empty or all-space formula gives a default Expr with no SQL.
    if (out.isEmpty())
        return Expr{};
    // Tokens apart, so that "-" "-" or "/" "*" never form a comment.
    return Expr{QStringLiteral("(") + out.join(QLatin1Char(' ')) + QStringLiteral(")"), QString()};
}

QString refusedMessage(const QString &lineCaption, const QString &reason)
{
    // The caption is trimmed, so padded captions such as "造      价" lose only their outer spaces.
    return QStringLiteral("“%1”的计算公式不能使用：%2。公式中只能使用 pc1～pc11（各行金额）、pp2～pp11（各行费率）、"
                          "数字、+ - * / ( ) 以及函数 round、abs。")
        .arg(lineCaption.trimmed(), reason);
}

QString lineStatement(int line, const QString &exprSql, qlonglong pcId)
{
    return QStringLiteral("update TPlusCharge set ") + amountColumn(line) + QLatin1Char('=') + exprSql
           + QStringLiteral(" where PcID=") + Sql::number(pcId);
}

const DefaultLine &defaultLine(int line)
{
    static const DefaultLine lines[kLines] = {
        {"(1).元件费合计", "", ""},
        {"(2).辅助材料费", "pc1*pp2", "(1) X"},
        {"(3).制造费", "pc1*pp3", "(1) X"},
        {"(4).壳体", "", ""},
        {"(5).直接费", "pc1+pc2+pc3+pc4", "(1) +(2) +(3) +(4)"},
        {"(6).包装费计", "pc5*pp6", "(5) X"},
        {"(7).运输费", "pc5*pp7", "(5) X"},
        {"(8).小计", "pc5+pc6+pc7", "(5) +(6) +(7)"},
        {"(9).管理费", "pc8*pp9", "(8) X"},
        {"(10).税费", "pc8*pp10", "(8) X"},
        {"造      价", "pc8+pc9+pc10", "(8) +(9) +(10)"},
    };
    return lines[qBound(1, line, kLines) - 1];
}

QString settingProblem(const QString &expression)
{
    if (expression.trimmed().isEmpty())
        return QStringLiteral("公式为空");
    // Tracks the quote that is open, if any; inside quotes every character is skipped until the
    // same quote closes. For example, "a';'" passes, but "a;" is refused.
    QChar quote;
    for (int i = 0; i < expression.size(); ++i) {
        const QChar c = expression.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        const QChar next = i + 1 < expression.size() ? expression.at(i + 1) : QChar();
        if (c == QLatin1Char(';'))
            return QStringLiteral("公式中不能含有分号");
        if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*')))
            return QStringLiteral("公式中不能含有注释");
    }
    if (!quote.isNull())
        return QStringLiteral("公式中的引号不配对");
    return QString();
}

namespace {
// A setting's expression, or nullopt after telling the operator what is wrong.
std::optional<QString> settingExpression(const char *code, const char *caption)
{
    const QString text = GetConfigText(QLatin1String(code));
    const QString problem = settingProblem(text);
    if (!problem.isEmpty()) {
        Msg::info(QStringLiteral("帐套属性中的“%1”不能使用：%2。").arg(QString::fromUtf8(caption), problem));
        return std::nullopt;
    }
    return text;
}
}  // namespace

std::optional<double> ProjCost(qlonglong itemId)
{
    const auto expr = settingExpression("Y01QP005", "汇算元件合计金额公式");
    if (!expr)
        return std::nullopt;
    // Returns the first column of the first row; no row gives 0.0, and a failed query gives
    // nullopt after the error is shown.
    auto q = db().select(QStringLiteral("select ") + *expr + QStringLiteral(" as ProjCost from TQuos where QuosItemID=")
                         + Sql::number(itemId));
    if (!q) {
        Msg::dbError(db().lastError());
        return std::nullopt;
    }
    return q->next() ? q->value(0).toDouble() : 0.0;
}

bool CalcQuoItemPrice(RecordSet *items, const QString &lineFormula)
{
    if (CheckAuthority(QStringLiteral("Y02Y01A5B01"), true))
        return false;
    if (!items || items->isEmpty())
        return false;
    const QVariant id = items->value(QStringLiteral("QuosItemID"));
    // An item with a null or non-positive id has not been saved, so there is nothing in TQuos to
    // total.
    if (id.isNull() || id.toLongLong() <= 0) {
        Msg::info(QStringLiteral("当前项目尚未保存，不能汇算项目单价。"));
        return false;
    }
    const qlonglong itemId = id.toLongLong();
    const auto expr = settingExpression("Y01QP003", "汇算项目单价公式");
    if (!expr)
        return false;
    // The formula ranges over the item's components (no blank before "as").
    auto q = db().select(QStringLiteral("select ") + *expr + QStringLiteral("as QuosPrice from TQuos where QuosACode=")
                         + Sql::quoted(items->text(QStringLiteral("QuosACode"))) + QStringLiteral(" and ItemID=")
                         + Sql::number(itemId));
    if (!q) {
        Msg::dbError(db().lastError());
        return false;
    }
    // Rounded to two places; no result row gives 0.
    const double price = RoundTo(q->next() ? q->value(0).toDouble() : 0.0, 2);
    // The query is released before the next statements run on the same database.
    q.reset();
    // A price typed for an item without components is only replaced when the
    // operator agrees.
    const double stored = db().scalar(QStringLiteral("select QuosPrice from TQuos where QuosItemID=") + Sql::number(itemId)).toDouble();
    const int components = db().scalar(QStringLiteral("select count(*) from TQuos where ItemID=") + Sql::number(itemId)).toInt();
    // Confirmation is asked only for an item with no components whose stored price is non-zero and
    // differs from the result. For example, 12.50 computed as 0.00 asks first.
    if (components == 0 && stored != 0 && price != stored
        && !Msg::ask(QStringLiteral("当前项目没有构件，汇算将把单价由 %1 改为 %2，确定吗？")
                         .arg(QString::number(stored, 'f', 2), QString::number(price, 'f', 2)))) {
        Msg::info(QStringLiteral("单价保持不变。"));
        return false;
    }

    // Price and amount are stored together: the line formula derives the amount
    // (and whatever else it assigns) from the new price; without a usable
    // formula the amount is quantity times price.
    QString amountSql = QStringLiteral("QuosMoney=QuosNumber*QuosPrice");
    // By default only QuosMoney is read back. A line formula accepted by LineFormula::check
    // replaces both the update and the list of columns read back.
    QStringList columns{QStringLiteral("QuosMoney")};
    if (LineFormula::check(lineFormula)) {
        amountSql = lineFormula;
        columns = LineFormula::targets(lineFormula);
    }
    // QuosPrice is written from price below, so it is not read back.
    columns.removeAll(QStringLiteral("QuosPrice"));
    const QString where = QStringLiteral(" where QuosItemID=") + Sql::number(itemId);
    // Both updates share one DocumentSave, so a failure in either cancels both.
    DocumentSave save(db());
    if (!save.exec(QStringLiteral("update TQuos set QuosPrice=") + Sql::number(price) + where)
        || !save.exec(QStringLiteral("update TQuos set ") + amountSql + where)) {
        const QString error = save.lastError();
        save.cancel();
        Msg::dbError(error);
        return false;
    }
    QVariantList values;
    {
        // The written columns are read back before commit. A missing row cancels the save.
        auto back = db().select(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from TQuos") + where);
        if (!back || !back->next()) {
            save.cancel();
            Msg::dbError(db().lastError());
            return false;
        }
        for (int i = 0; i < columns.size(); ++i)
            values << back->value(i);
    }
    if (!save.commit()) {
        Msg::dbError(save.lastError());
        return false;
    }
    // The row now holds what is stored; other pending input of the row stays.
    const bool hadPending = items->rowState(items->recNo()) != RecordSet::Unchanged;
    items->setValue(QStringLiteral("QuosPrice"), price);
    for (int i = 0; i < columns.size(); ++i)
        if (items->fieldIndex(columns.at(i)) >= 0)
            items->setValue(columns.at(i), values.at(i));
    if (!hadPending)
        items->settleRow();
    return true;
}

}  // namespace Charge
