#pragma once
// The criteria of a search window, declared once per criterion, and the
// conditions they add to the search statement. Every value a person typed
// enters the statement through the literal helpers.
#include "core/Schema.h"
#include "core/SqlLit.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

struct SearchCriterion {
    enum Box {
        Text,   // line edit
        Combo,  // editable combo box, its list filled on entering it
        Dates,  // two date boxes (begin, end), each with a clear button
        Choice  // fixed choices, each adding its own condition
    };
    enum Rule {
        Contains,   // column like '%value%', wildcards typed are taken literally
        Equals,     // column = 'value'
        DateRange,  // the begin/end rule over whole days
        Number,     // column = number (refused when not a number)
        Wildcards,  // column like '%value%', a "%" typed is a wildcard too
        NumberText, // a number column read as text contains the typed number
        Like        // column like 'value': the whole text, or a pattern with the "%" typed
    };
    enum ListSource { NoList, OtherList, Operators, Distinct };

    QString label;      // "报价主题：" (Dates: the begin box's label)
    QString label2;     // Dates: the end box's label
    QString control;    // objectName of the box (Dates: the begin box)
    QString control2;   // Dates: the end box
    QString column;     // column searched
    Box box = Text;
    Rule rule = Contains;
    ListSource source = NoList;
    QString list;        // OtherList: DicOther list name; Distinct: table
    QString listColumn;  // Distinct: column
    // Choice: captions and the condition each adds (program text, never typed).
    QStringList choices;
    QStringList choiceConditions;
    // Extra behaviour of the box (a picker button ...), run once it exists.
    std::function<void(QWidget *box)> attach;
    // A criterion on a joined table whose rows are few (goods beside lines):
    // the join's own equality (program text), added once when any such
    // criterion is entered. It holds for every row the criterion finds, and
    // lets the engine start from the matching rows instead of walking every
    // document; the embedded engine is also told the test is selective.
    QString joinTerm;
    // Dates: the two boxes open empty instead of at the last days.
    bool startsEmpty = false;

    static SearchCriterion text(const QString &label, const QString &control, const QString &column, Rule rule = Contains);
    static SearchCriterion combo(const QString &label, const QString &control, const QString &column,
                                 const QString &otherList = QString(), Rule rule = Contains);
    static SearchCriterion operators(const QString &label, const QString &control, const QString &column,
                                     Rule rule = Contains);
    static SearchCriterion distinct(const QString &label, const QString &control, const QString &column,
                                    const QString &table, const QString &tableColumn, Rule rule = Contains);
    static SearchCriterion dates(const QString &column, const QString &beginControl, const QString &endControl,
                                 const QString &beginLabel = QStringLiteral("日期始于："),
                                 const QString &endLabel = QStringLiteral("日期止于："));
    static SearchCriterion choice(const QString &label, const QString &control, const QStringList &captions,
                                  const QStringList &conditions);
    static SearchCriterion number(const QString &label, const QString &control, const QString &column);
    // The digits typed found anywhere in the number ("2" finds 2, 12 and 20).
    static SearchCriterion numberText(const QString &label, const QString &control, const QString &column);

    SearchCriterion &withAttach(std::function<void(QWidget *)> fn) { attach = std::move(fn); return *this; }
    SearchCriterion &viaJoin(const QString &term) { joinTerm = term; return *this; }
    SearchCriterion &opensEmpty() { startsEmpty = true; return *this; }
};

using SearchCriteria = QVector<SearchCriterion>;

// Which documents an operator may find: everything with allCode; the own
// department's with deptCode (the maker's department column); otherwise the
// own (makerColumn), or the own department's when there is no maker column.
// The codes are tested silently.
struct SearchScope {
    QString allCode;
    QString deptCode;
    QString deptColumn = QStringLiteral("OperatorDept");
    QString makerColumn;
    bool isEmpty() const { return allCode.isEmpty() && deptCode.isEmpty() && makerColumn.isEmpty(); }
};

namespace SearchSql {
// " and <condition>" for one criterion and what was entered; empty when the
// criterion is empty. A number criterion that is not a number gives nullopt.
std::optional<QString> condition(const SearchCriterion &c, const QString &value, Engine engine = Engine::SQLite);
// The date rule: whole days from begin to end, either side may be open.
// Values with a time of day on the last day are found as well.
QString dateRange(const QString &column, const QDate &begin, const QDate &end, Dialect dialect);
// The scope condition for the logged-in operator.
QString scope(const SearchScope &s);
}  // namespace SearchSql
