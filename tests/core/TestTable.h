/*
 * Adds a table with one column of each type to the built-in schema and creates it, with a unique
 * index on its code, on the given database.
 */
#pragma once
// A table of every column type, made on whichever engine a test uses.
#include "core/Database.h"
#include "core/Schema.h"

inline const char *kTestTableSchema = R"(
store test
table TTest
  TestID      identity
  TestCode    text 20
  TestName    text 200
  TestMemo    memo
  TestQty     int
  TestOk      bool
  TestMoney   money
  TestDate    datetime
)";

inline void ensureTestSchema()
{
    // The static runs the schema extension once per process, however many tests call this.
    static bool done = [] { return Schema::extendBuiltin(QString::fromUtf8(kTestTableSchema)); }();
    (void)done;
}

inline bool createTestTable(Database &d)
{
    ensureTestSchema();
    return d.createSchema(Schema::builtin(), QStringLiteral("test"))
        && d.exec(QStringLiteral("create unique index ix_ttest_code on TTest (TestCode)"));
}
