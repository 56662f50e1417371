// Splitting a typed text into statements, and telling reading ones apart.
#include "core/SqlScript.h"

#include <gtest/gtest.h>

namespace {

// split cuts at semicolons outside quotes, double quotes, brackets, comments and dollar-quoted
// bodies, trims each statement and drops empty ones. A comment before a statement stays with it,
// while a comment standing alone at the end is dropped. An unclosed quote keeps the rest as one
// statement, and empty text gives no statements.
TEST(SqlScript, SplitsAtTheSemicolonsThatEndStatements)
{
    struct Case {
        const char *text;
        QStringList statements;
    } cases[] = {
        {"select 1", {"select 1"}},
        {"  select 1 ;; select 2;  ", {"select 1", "select 2"}},
        {"insert into T values ('a;b'); select 'it''s;'", {"insert into T values ('a;b')", "select 'it''s;'"}},
        {"select \"x;y\" from [a;b]; select 2", {"select \"x;y\" from [a;b]", "select 2"}},
        {"-- first; still a comment\nselect 1; /* two; three */ select 2", {"-- first; still a comment\nselect 1", "/* two; three */ select 2"}},
        {"select 1; -- only a note;\n", {"select 1"}},
        {"create function f() returns int as $b$ select 1; $b$ language sql; select 2",
         {"create function f() returns int as $b$ select 1; $b$ language sql", "select 2"}},
        {"select 'open quote; never closed", {"select 'open quote; never closed"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SqlScript::split(QString::fromUtf8(c.text)), c.statements) << c.text;
}

TEST(SqlScript, OnlyStatementsThatSurelyReadCountAsQueries)
{
    struct Case {
        const char *text;
        bool query;
    } cases[] = {
        {"select * from TClient", true},
        {"  (select 1) union (select 2)", true},
        {"Select count(*) From TQuo Where QuoFlag='delete'", true},
        {"with t as (select 1) select * from t", true},
        {"pragma table_info(TClient)", true},
        {"explain select 1", true},
        {"update TClient set ClientTel='1'", false},
        {"UpDate TClient Set ClientTel='select'", false},
        {"with t as (delete from TClient returning *) select * from t", false},
        {"select * into Copy from TClient", false},
        {"select setval('s', 1)", false},
        {"explain analyze delete from TClient", false},
        {"pragma journal_mode=wal", false},
        {"drop table TClient", false},
        {"-- select\ndelete from TClient", false},
        {"vacuum", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SqlScript::isQuery(QString::fromUtf8(c.text)), c.query) << c.text;
    // Case does not matter, and begin inside a string literal is not taken as transaction control.
    EXPECT_TRUE(SqlScript::isTransactionControl(QStringLiteral("BEGIN TRANSACTION")));
    EXPECT_TRUE(SqlScript::isTransactionControl(QStringLiteral("commit")));
    EXPECT_FALSE(SqlScript::isTransactionControl(QStringLiteral("select 'begin'")));
}

}  // namespace
