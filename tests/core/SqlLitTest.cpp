/*
 * Tests the Sql literal helpers, which turn typed numbers, dates, booleans and text into SQL
 * fragments for each dialect, together with FormatFloat and RoundTo. The first three tests are
 * plain string checks. HostileText then runs on each engine: it stores awkward texts through
 * Sql::quoted and finds them again by equality and by Sql::likeContains.
 */
#include "Fixture.h"
#include "TestTable.h"

#include "core/SqlLit.h"

TEST(SqlLiteral, NumbersTypedByAPerson)
{
    // Accepted input is trimmed, and empty or blank input becomes 0. A leading plus is dropped and
    // a bare point is completed, while leading zeros and exponents stay as typed.
    struct Case { const char *in; const char *out; } ok[] = {
        {"", "0"}, {"  ", "0"}, {"12", "12"}, {" 12.50 ", "12.50"}, {"-3", "-3"}, {"+4", "4"}, {".5", "0.5"},
        {"-.5", "-0.5"}, {"7.", "7"}, {"1e3", "1e3"}, {"0012", "0012"}};
    for (const auto &c : ok) {
        auto r = Sql::number(QString::fromUtf8(c.in));
        ASSERT_TRUE(r.has_value()) << c.in;
        EXPECT_EQ(*r, QString::fromUtf8(c.out)) << c.in;
    }
    // Refused inputs include separators, inner spaces, doubled signs, trailing statements, hex,
    // full-width digits, nan, inf, an exponent without digits and a lone point.
    for (const char *bad : {"abc", "1,5", "1 2", "--1", "1;drop table x", "0x10", "１２", "nan", "inf", "1e", "."})
        EXPECT_FALSE(Sql::number(QString::fromUtf8(bad)).has_value()) << bad;
    // The message quotes the input with its surrounding spaces trimmed.
    EXPECT_EQ(Sql::badNumberMessage(QStringLiteral(" x ")), QStringLiteral("“x”不是有效的数字，请重新输入！"));
}

TEST(SqlLiteral, DatesBooleansAndQuotes)
{
    const QDate d(2026, 3, 7);
    EXPECT_EQ(Sql::date(d, Dialect::Access), "#2026-03-07#");
    EXPECT_EQ(Sql::date(d, Dialect::SqlServer), "'2026-03-07'");
    EXPECT_EQ(Sql::date(QDate(), Dialect::Access), "null");
    // A midnight time is written as a plain date. The Access dialect wraps dates in # and the
    // SqlServer dialect in single quotes.
    EXPECT_EQ(Sql::dateTime(QDateTime(d, QTime(0, 0)), Dialect::SqlServer), "'2026-03-07'");
    EXPECT_EQ(Sql::dateTime(QDateTime(d, QTime(9, 5, 1)), Dialect::Access), "#2026-03-07 09:05:01#");
    EXPECT_EQ(Sql::boolean(true, Dialect::Access), "true");
    EXPECT_EQ(Sql::boolean(false, Dialect::SqlServer), "0");
    // Quotes are doubled inside the literal, and a null QString still gives an empty literal.
    EXPECT_EQ(Sql::quoted(QStringLiteral("O'Neil")), "'O''Neil'");
    EXPECT_EQ(Sql::quoted(QString()), "''");
}

TEST(SqlLiteral, FormatFloatLikeThePrograms)
{
    // Rounding is half away from zero on the decimal as written, so 1.005 gives 1.01 and -2.345
    // gives -2.35. A section after ; formats negatives, turning -1234.4 into (1,234). -0.001
    // becomes 0 with no sign, and #.## prints nothing for zero.
    struct Case { const char *fmt; double v; const char *out; } cases[] = {
        {"0.##", 12.5, "12.5"}, {"0.##", 12, "12"}, {"0.##", 0.125, "0.13"}, {"0.##", 1.005, "1.01"},
        {"0.##", -2.345, "-2.35"}, {"0.##", 0.001, "0"}, {"0.00", 3, "3.00"}, {"0.000", 2.0005, "2.001"},
        {",0;(,0)", 1234567, "1,234,567"}, {",0;(,0)", -1234.4, "(1,234)"}, {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 0, "0.00"}, {"0.00", 9.999, "10.00"}, {"#.##", 0, ""}, {"0.00元", 5, "5.00元"},
        {"0.##", -0.001, "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.fmt), c.v), QString::fromUtf8(c.out)) << c.fmt << " " << c.v;
    // 2.675 is stored slightly below its decimal value, yet RoundTo still rounds it up, and
    // mirrors that for negatives.
    EXPECT_DOUBLE_EQ(RoundTo(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RoundTo(-2.675, 2), -2.68);
}

// Hostile texts go into real statements through the literal helpers and come
// back exactly as they were, on every engine.
class HostileText : public EngineFixture {};

TEST_P(HostileText, StoredAndFoundLiterally)
{
    Database &d = database();
    ASSERT_TRUE(createTestTable(d)) << d.lastError().toStdString();
    QString control;
    // control holds every character code from 1 to 31, leaving out NUL.
    for (ushort c = 1; c < 32; ++c)
        control += QChar(c);
    const QStringList texts{QStringLiteral("O'Neil"), QStringLiteral("''"), QStringLiteral("'; drop table TTest; --"),
                            QStringLiteral("#2020-01-01#"), QStringLiteral("a#b#c"), QStringLiteral("100%"),
                            QStringLiteral("a_b"), QStringLiteral("-- comment"), QStringLiteral("x; y"),
                            QStringLiteral("\\'"), QStringLiteral("C:\\path\\to\\'file'"), control,
                            QString(100000, QLatin1Char('x')) + QStringLiteral("'尾"), QStringLiteral("报价单“引号”（全角）；"),
                            QStringLiteral("  leading and trailing  "), QStringLiteral("[abc]"), QStringLiteral("!%_")};
    int i = 0;
    for (const QString &t : texts) {
        const QString code = QStringLiteral("H%1").arg(++i);
        // TestName receives only the first 200 characters, while TestMemo gets the whole text,
        // over 100000 characters for the longest one.
        ASSERT_TRUE(d.exec(QStringLiteral("insert into TTest (TestCode, TestName, TestMemo) values (") + Sql::quoted(code)
                           + QStringLiteral(",") + Sql::quoted(t.left(200)) + QStringLiteral(",") + Sql::quoted(t)
                           + QStringLiteral(")")))
            << d.lastError().toStdString();
        EXPECT_EQ(d.scalar(QStringLiteral("select TestMemo from TTest where TestCode=") + Sql::quoted(code)).toString(), t);
        // An equality search with the same quoted text must match this row alone, even though
        // earlier rows hold similar texts.
        EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from TTest where TestMemo=") + Sql::quoted(t)).toInt(), 1)
            << code.toStdString();
        // The first row found must be this one. That would fail if %, _ or brackets in the text
        // acted as patterns and matched an earlier row.
        if (t.size() <= 200) {
            EXPECT_EQ(d.scalar(QStringLiteral("select TestCode from TTest where ") + Sql::likeContains(QStringLiteral("TestName"), t))
                          .toString(),
                      code);
        }
    }
    // Every text added exactly one row, and no text ran a statement of its own.
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from TTest")).toInt(), texts.size());
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileText, VOSSEL_ENGINES);
