// The change log the hostile walks judge a case by: it must find every row a
// step wrote beyond the one it may write, on each engine.
#include "ChangeLog.h"
#include "Fixture.h"

namespace {

class ChangeLogTest : public EngineFixture {};

TEST_P(ChangeLogTest, FindsEveryRowWrittenBesidesTheStepsOwn)
{
    Database &d = database();
    // These rows are written before install(), so they are not logged and form the starting data
    // the cases update and delete.
    for (const char *sql : {"insert into TClient (ClientCode,ClientName,ClientFlag) values ('A1','甲','客户')",
                            "insert into TClient (ClientCode,ClientName,ClientFlag) values ('A2','乙','客户')",
                            "insert into DicType (TypeCode,TypeName,TypeGroup) values ('98','类别','客户')"})
        ASSERT_TRUE(d.exec(QString::fromUtf8(sql))) << d.lastError().toStdString();
    ChangeLog log;
    QString error;
    ASSERT_TRUE(log.install(d, &error)) << error.toStdString();
    // SQLite has no TRUNCATE, so the "emptied" case deletes every row instead, which is reported
    // as changed rows. The expected fault "DicType" matches both wordings.
    const bool pg = GetParam() == Engine::PostgreSQL;
    // The doubled quote and the Chinese text check that a stored value survives the JSON logging
    // and comes back decoded, as checked further down.
    const QString own = QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values ('A3','O''Brien 丙','客户')");
    struct Case {
        const char *what;
        QStringList sql;
        const char *fault;  // part of the expected complaint; null: none
    };
    // Dropping TSend changes the schema fingerprint, which is reported as a schema change whatever
    // the log holds.
    const QVector<Case> cases = {
        {"its own new row", {own}, nullptr},
        {"its own row changed", {QStringLiteral("update TClient set ClientName='丁' where ClientCode='A1'")}, nullptr},
        {"a row changed and changed back",
         {QStringLiteral("update TClient set ClientName='戊' where ClientCode='A2'"),
          QStringLiteral("update TClient set ClientName='乙' where ClientCode='A2'")},
         nullptr},
        {"a row of another table changed", {own, QStringLiteral("update DicType set TypeName='改' where TypeCode='98'")}, "table DicType changed"},
        {"a row of another table stored", {own, QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values ('97','新','客户')")},
         "table DicType changed"},
        {"a row of another table deleted", {own, QStringLiteral("delete from DicType where TypeCode='98'")}, "table DicType changed"},
        {"another table emptied", {own, pg ? QStringLiteral("truncate DicType") : QStringLiteral("delete from DicType")}, "DicType"},
        {"another row of its own table changed",
         {QStringLiteral("update TClient set ClientName='丁' where ClientCode='A1'"), QStringLiteral("update TClient set ClientName='己' where ClientCode='A2'")},
         "table TClient: 2 rows"},
        {"a second row of its own table stored", {own, QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values ('A4','庚','客户')")},
         "table TClient: 2 rows"},
        {"a table dropped", {QStringLiteral("drop table TSend")}, "tables, columns or triggers"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs inside a transaction that is rolled back at its end, so every case starts
        // from the same three rows. start() is called after the transaction begins.
        ASSERT_TRUE(d.transaction());
        log.start();
        for (const QString &sql : c.sql)
            ASSERT_TRUE(d.exec(sql)) << d.lastError().toStdString();
        const ChangeLog::Changes changed = log.changes();
        // With rows=1 on TClient, one insert or one update passes. Two updates give 2 added and 2
        // removed, hence "table TClient: 2 rows".
        const QString strays = ChangeLog::strays(changed, QStringLiteral("TClient"), 1).join(QLatin1Char('\n'));
        if (c.fault)
            EXPECT_TRUE(strays.contains(QString::fromUtf8(c.fault))) << strays.toStdString();
        else
            EXPECT_TRUE(strays.isEmpty()) << strays.toStdString();
        if (c.sql.first() == own) {
            // The stored row is read back with its values.
            QStringList names;
            // The lower-case table and column names work because of() ignores case and row values
            // are keyed by lower-case column name.
            for (const ChangeLog::Row &r : changed.of(QStringLiteral("tclient")).added)
                names << r.values.value(QStringLiteral("clientname")).toString();
            EXPECT_TRUE(names.contains(QStringLiteral("O'Brien 丙"))) << names.join(QLatin1Char(',')).toStdString();
        }
        ASSERT_TRUE(d.rollback());
    }
}

// Runs the test once for each engine that VOSSEL_ENGINES lists.
INSTANTIATE_TEST_SUITE_P(Engines, ChangeLogTest, VOSSEL_ENGINES);

}  // namespace
