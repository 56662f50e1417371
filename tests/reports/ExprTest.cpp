/*
 * Tests the report expression engine against a fixed context: splitting a text into literals and
 * bracketed expressions, evaluating each part, the capital money and date helpers, the user
 * function list and number formats. TableContext serves four fields of one data set and two
 * variables. evalText joins the parts and shows any failing part as ERR(message), so one table
 * holds both values and errors.
 */
#include "reports/Report.h"
#include "reports/ReportExpr.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Reports;

namespace {

// Fixed fields and variables for expression cases.
class TableContext : public ExprContext {
public:
    // Any other data set or field fails with a message naming it; evalText always passes an error
    // string.
    bool field(const QString &ds, const QString &f, QVariant &out, QString *error) override
    {
        if (ds != QStringLiteral("报价列表")) {
            *error = QStringLiteral("未知数据集：") + ds;
            return false;
        }
        if (f == QLatin1String("QuoACode")) out = QStringLiteral("BJ-2014-001");
        else if (f == QLatin1String("Qty")) out = 3.0;
        else if (f == QLatin1String("Price")) out = 12.5;
        else if (f == QLatin1String("Date")) out = QDate(2014, 10, 5);
        else { *error = QStringLiteral("没有字段 ") + f; return false; }
        return true;
    }
    bool variable(const QString &name, QVariant &out) override
    {
        // Names match in any case: Page# is 2, Date is 20 January 2014.
        if (name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) { out = 2.0; return true; }
        if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) { out = QDate(2014, 1, 20); return true; }
        return false;
    }
    // Aggregates always fail.
    bool aggregate(const ExprNode *, QVariant &, QString *error) override { *error = QStringLiteral("no"); return false; }
};

QString evalText(const QString &text)
{
    TableContext ctx;
    QString out;
    for (const Expr::TextPart &p : Expr::splitText(text)) {
        // A part with neither expression nor error is plain text; a part with a parse error has no
        // expression and goes straight to ERR.
        if (!p.expr && p.error.isEmpty()) { out += p.literal; continue; }
        QVariant v;
        QString err = p.error;
        if (p.expr && Expr::eval(p.expr.get(), ctx, v, &err)) out += Expr::toText(v);
        else out += QStringLiteral("ERR(") + err + QLatin1Char(')');
    }
    return out;
}

struct Case { const char *text; const char *expected; };

}  // namespace

TEST(ReportExpr, TableOfCases)
{
    // Qty 3 times Price 12.5 is 37.5, with or without angle brackets around fields; div and mod
    // are integer, 7 div 2 = 3 and 7 mod 2 = 1, while / gives -3.5; '0.##' drops unused decimals,
    // so 3 prints as 3; the Date field has no time, so hh:nn prints 00:00; [Date] is the variable,
    // printed as yyyy-mm-dd; function names match in any case; Copy is 1-based, taking characters
    // 3 and 4; an unclosed bracket stays literal.
    const Case cases[] = {
        {"编号：[报价列表.\"QuoACode\"]", "编号：BJ-2014-001"},
        {"[<报价列表.\"Qty\"> * <报价列表.\"Price\">]", "37.5"},
        {"[报价列表.\"Qty\" * 报价列表.\"Price\" + 1]", "38.5"},
        {"[1 + 2 * 3]", "7"},
        {"[(1 + 2) * 3]", "9"},
        {"[7 div 2] [7 mod 2] [-7 / 2]", "3 1 -3.5"},
        {"['共' + IntToStr(5) + '件']", "共5件"},
        {"[报价列表.\"QuoACode\" + '号']", "BJ-2014-001号"},
        {"[IIF(报价列表.\"Qty\" > 2, '多', '少')]", "多"},
        {"[IIF(报价列表.\"Qty\" <= 2, '多', '少')]", "少"},
        {"[IIF((1 = 1) and not (2 <> 2), 'Y', 'N')]", "Y"},
        {"['abc' < 'abd']", "True"},
        {"[FormatFloat('#,##0.00', 1234.5)]", "1,234.50"},
        {"[FormatFloat('0.##', 3)]", "3"},
        {"[FormatDateTime('yyyy年mm月dd日', 报价列表.\"Date\")]", "2014年10月05日"},
        {"[FormatDateTime('yyyy-mm-dd hh:nn', 报价列表.\"Date\")]", "2014-10-05 00:00"},
        {"第[Page#]页", "第2页"},
        {"[Date]", "2014-01-20"},
        {"[FloatToCnMoney(1005)]", "壹仟零伍元整"},
        {"[floattocnmoney(10.5)]", "壹拾元零伍角"},
        {"[DateToCnYear(报价列表.\"Date\")]", "贰零壹肆"},
        {"[DATETOCNMONTH(报价列表.\"Date\")]", "零壹拾"},
        {"[DateToCnDate(报价列表.\"Date\")]", "零伍"},
        {"[DateToCnDate(Date)]", "零贰拾"},
        {"[UpperCase('ab') + LowerCase('CD') + Trim('  x ')]", "ABcdx"},
        {"[Copy('报价单据', 3, 2)] [Length('报价')]", "单据 2"},
        {"没有表达式", "没有表达式"},
        {"[未闭合", "[未闭合"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evalText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(ReportExpr, BadExpressionsGiveErrorsNotCrashes)
{
    // Parse errors, unknown fields, data sets, functions and variables, division by zero, wrong
    // argument counts and wrong argument types.
    const char *bad[] = {"[1 +]", "[报价列表.\"Nope\"]", "[Unknown.\"X\"]", "[1/0]", "[Foo(1)]", "[IIF(1)]", "['a' * 2]",
                         "[(1 + 2]", "[NoSuchVar]", "[FloatToCnMoney('x')]", "[DateToCnYear('x')]", "[<报价列表.\"Qty\"]"};
    for (const char *b : bad) {
        const QString r = evalText(QString::fromUtf8(b));
        // "ERR(" plus ")" is 5 characters, so a longer result carries a non-empty message.
        EXPECT_TRUE(r.startsWith(QLatin1String("ERR(")) && r.size() > 5) << b << " -> " << r.toStdString();
    }
}

TEST(ReportExpr, CapitalDatesFollowTheChequeRules)
{
    // Months and days below 10, and 10, 20 and 30, take a leading 零; 11, 12, 21 and 31 do not.
    const struct { int m; const char *month; } months[] = {{1, "零壹"}, {9, "零玖"}, {10, "零壹拾"}, {11, "壹拾壹"}, {12, "壹拾贰"}};
    for (const auto &c : months)
        EXPECT_EQ(DateToCnMonth(QDate(2020, c.m, 1)), QString::fromUtf8(c.month)) << c.m;
    const struct { int d; const char *day; } days[] = {{1, "零壹"}, {5, "零伍"}, {9, "零玖"}, {10, "零壹拾"}, {11, "壹拾壹"},
                                                      {20, "零贰拾"}, {21, "贰拾壹"}, {30, "零叁拾"}, {31, "叁拾壹"}};
    for (const auto &c : days)
        EXPECT_EQ(DateToCnDate(QDate(2020, 1, c.d)), QString::fromUtf8(c.day)) << c.d;
    EXPECT_EQ(DateToCnYear(QDate(2014, 1, 1)), QStringLiteral("贰零壹肆"));
    EXPECT_EQ(DateToCnYear(QDate(2000, 1, 1)), QStringLiteral("贰零零零"));
}

TEST(ReportExpr, UserFunctionsAreRegisteredUnderTheirCategory)
{
    // Exactly five entries, all in one category, in a fixed order the indexes below rely on.
    ASSERT_EQ(userFunctions().size(), 5);
    for (const UserFunction &f : userFunctions())
        EXPECT_EQ(f.category, QStringLiteral("Quelmar函数"));
    EXPECT_EQ(userFunctions()[0].declaration, QStringLiteral("function FloatToCnMoney(AFloat: Double): string"));
    EXPECT_EQ(userFunctions()[0].description, QStringLiteral("人民币大写金额转换函数"));
    EXPECT_EQ(userFunctions()[3].declaration, QStringLiteral("function DateToCnDate(ADate: TDateTime): string"));
    EXPECT_EQ(userFunctions()[3].description, QStringLiteral("中国大写日数转换函数"));
    EXPECT_EQ(userFunctions()[4].declaration, QStringLiteral("function FloatToCnAmount(AFloat: Double; ACurrency: string): string"));
}

TEST(ReportExpr, DisplayFormats)
{
    EXPECT_EQ(Expr::formatNumber(QStringLiteral("%2.2f"), 3.14159), QStringLiteral("3.14"));
    // %2.2n adds thousands separators, %d rounds 41.6 to 42, and a pattern without % is a picture
    // format.
    EXPECT_EQ(Expr::formatNumber(QStringLiteral("%2.2n"), 1234567.891), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(Expr::formatNumber(QStringLiteral("%d"), 41.6), QStringLiteral("42"));
    EXPECT_EQ(Expr::formatNumber(QStringLiteral("#,##0.00"), 1000), QStringLiteral("1,000.00"));
}
