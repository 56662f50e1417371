/*
 * Builds search criteria, and turns a criterion with its entered value into SQL. Factory functions
 * fill a SearchCriterion for each box kind: text, combo (own list, other list, operators or
 * distinct column values), date pair or fixed choice. SearchSql produces fragments that each begin
 * with " and ", so they can be appended to a base condition. It covers one criterion's value, a
 * date range and the operator's visibility scope.
 */
#include "SearchCriteria.h"

#include "core/KernelUnit.h"
#include "core/LoginState.h"

namespace {
// The one shared fill. source and list keep their defaults unless a factory sets them.
SearchCriterion make(SearchCriterion::Box box, const QString &label, const QString &control, const QString &column,
                     SearchCriterion::Rule rule)
{
    SearchCriterion c;
    c.box = box;
    c.label = label;
    c.control = control;
    c.column = column;
    c.rule = rule;
    return c;
}
}  // namespace

SearchCriterion SearchCriterion::text(const QString &label, const QString &control, const QString &column, Rule rule)
{
    return make(Text, label, control, column, rule);
}

SearchCriterion SearchCriterion::combo(const QString &label, const QString &control, const QString &column,
                                       const QString &otherList, Rule rule)
{
    SearchCriterion c = make(Combo, label, control, column, rule);
    // With no other list named, source keeps its default.
    if (!otherList.isEmpty()) {
        c.source = OtherList;
        c.list = otherList;
    }
    return c;
}

SearchCriterion SearchCriterion::operators(const QString &label, const QString &control, const QString &column, Rule rule)
{
    SearchCriterion c = make(Combo, label, control, column, rule);
    c.source = Operators;
    return c;
}

SearchCriterion SearchCriterion::distinct(const QString &label, const QString &control, const QString &column,
                                          const QString &table, const QString &tableColumn, Rule rule)
{
    SearchCriterion c = make(Combo, label, control, column, rule);
    c.source = Distinct;
    c.list = table;
    c.listColumn = tableColumn;
    return c;
}

SearchCriterion SearchCriterion::dates(const QString &column, const QString &beginControl, const QString &endControl,
                                       const QString &beginLabel, const QString &endLabel)
{
    // One criterion carries both date controls. Its rule is DateRange, which condition turns into
    // nothing, so the range comes from dateRange.
    SearchCriterion c = make(Dates, beginLabel, beginControl, column, DateRange);
    c.label2 = endLabel;
    c.control2 = endControl;
    return c;
}

SearchCriterion SearchCriterion::choice(const QString &label, const QString &control, const QStringList &captions,
                                        const QStringList &conditions)
{
    // A choice has no column. Each caption pairs with the condition at the same index.
    SearchCriterion c = make(Choice, label, control, QString(), Equals);
    c.choices = captions;
    c.choiceConditions = conditions;
    return c;
}

SearchCriterion SearchCriterion::number(const QString &label, const QString &control, const QString &column)
{
    // Number matches exactly; numberText below matches the number as text inside the column.
    return make(Text, label, control, column, Number);
}

SearchCriterion SearchCriterion::numberText(const QString &label, const QString &control, const QString &column)
{
    return make(Text, label, control, column, NumberText);
}

namespace {
// column like '%text%' (or 'text' when not contains) with the typed "%"
// kept as a wildcard; "_", "!" and "[" are still taken as typed.
QString likeWildcards(const QString &column, const QString &text, Engine engine, bool contains = true)
{
    // Every "_", "!" and "[" gets "!" in front, the escape character named below. Typed "5_%"
    // becomes pattern "5!_%", and "%5!_%%" when contains is set.
    QString pattern;
    for (QChar c : text) {
        if (c == QLatin1Char('_') || c == QLatin1Char('!') || c == QLatin1Char('['))
            pattern += QLatin1Char('!');
        pattern += c;
    }
    // ilike makes the match case-insensitive on PostgreSQL.
    return column + (engine == Engine::PostgreSQL ? QStringLiteral(" ilike ") : QStringLiteral(" like "))
           + Sql::quoted(contains ? QLatin1Char('%') + pattern + QLatin1Char('%') : pattern) + QStringLiteral(" escape '!'");
}
}  // namespace

namespace SearchSql {

// The result is nullopt when a number was required and the value is not one, and an empty string
// when the criterion adds no condition. Choice is tested before the empty-value check, so even an
// empty caption can carry a condition.
std::optional<QString> condition(const SearchCriterion &c, const QString &value, Engine engine)
{
    if (c.box == SearchCriterion::Choice) {
        // The value is a caption. An unknown caption or an empty paired condition adds nothing.
        const int i = c.choices.indexOf(value);
        const QString cond = i >= 0 ? c.choiceConditions.value(i) : QString();
        return cond.isEmpty() ? QString() : QStringLiteral(" and ") + cond;
    }
    if (value.isEmpty())
        return QString();
    switch (c.rule) {
    case SearchCriterion::Contains: {
        const QString test = Sql::likeContains(c.column, value, engine);
        // SQLite cannot estimate a contains test; without the hint it walks
        // every document before looking at the few matching goods.
        if (!c.joinTerm.isEmpty() && engine == Engine::SQLite)
            return QStringLiteral(" and unlikely(") + test + QLatin1Char(')');
        return QStringLiteral(" and ") + test;
    }
    case SearchCriterion::Wildcards:
        return QStringLiteral(" and ") + likeWildcards(c.column, value, engine);
    case SearchCriterion::Like:
        return QStringLiteral(" and ") + likeWildcards(c.column, value, engine, false);
    case SearchCriterion::NumberText: {
        // Only a number is looked for; the column is read as text on every
        // engine (a server refuses like between a number and text).
        const auto n = Sql::number(value);
        if (!n)
            return std::nullopt;
        return QStringLiteral(" and ") + Sql::likeContains(QStringLiteral("cast(") + c.column + QStringLiteral(" as varchar(60))"),
                                                           value.trimmed());
    }
    case SearchCriterion::Equals:
        return QStringLiteral(" and ") + c.column + QLatin1Char('=') + Sql::quoted(value);
    case SearchCriterion::Number: {
        const auto n = Sql::number(value);
        if (!n)
            return std::nullopt;
        // The text returned by Sql::number is inserted without quotes.
        return QStringLiteral(" and ") + c.column + QLatin1Char('=') + *n;
    }
    // Date ranges are built by dateRange instead.
    case SearchCriterion::DateRange:
        break;
    }
    return QString();
}

// A bound that is not valid is left out, so two invalid dates give an empty string. An end day D
// gives "< D+1".
QString dateRange(const QString &column, const QDate &begin, const QDate &end, Dialect dialect)
{
    // The end bound is the start of the following day, so a value stored with
    // a time of day on the last day is found too.
    QString out;
    if (begin.isValid())
        out += QStringLiteral(" and ") + column + QStringLiteral(" >= ") + Sql::date(begin, dialect);
    if (end.isValid())
        out += QStringLiteral(" and ") + column + QStringLiteral(" < ") + Sql::date(end.addDays(1), dialect);
    return out;
}

QString scope(const SearchScope &s)
{
    // An empty scope adds no restriction.
    if (s.isEmpty())
        return QString();
    // The checks run in order. When the all-records check returns false, no restriction is added.
    // When the department check returns false, the department filter is used. Otherwise the maker
    // column is used when set, and the department filter when it is not.
    if (!s.allCode.isEmpty() && !CheckAuthority(s.allCode, false))
        return QString();
    const LoginState &ls = loginState();
    const QString dept = QStringLiteral(" and ") + s.deptColumn + QLatin1Char('=') + Sql::quoted(ls.operatorDept);
    if (!s.deptCode.isEmpty() && !CheckAuthority(s.deptCode, false))
        return dept;
    if (!s.makerColumn.isEmpty())
        return QStringLiteral(" and ") + s.makerColumn + QLatin1Char('=') + Sql::quoted(ls.operatorName);
    return dept;
}

}  // namespace SearchSql
