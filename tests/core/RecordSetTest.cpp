/*
 * Exercises RecordSet, which holds a query's rows, records inserts, updates and deletes as pending
 * rows, and writes them back with apply(). Every test runs against each engine in VOSSEL_ENGINES.
 * The fixture creates TTest with five rows, C01 to C05, before every test. openTest() binds a
 * RecordSet to that table in code order, and count() checks what actually reached the database.
 * The tests cover navigation and signals, applying changes by key, partial failure, cancelling,
 * filtering, locating, sorting, null handling, and the RecordSetModel that presents a RecordSet to
 * Qt views.
 */
#include "Fixture.h"
#include "TestTable.h"

#include "core/RecordSet.h"

#include <QSignalSpy>
#include <QSqlQuery>

class RecordSetTest : public EngineFixture {
protected:
    // Returns right after the base SetUp when the engine is skipped or has failed, since
    // database() would not be usable. Row i gets code C0i, quantity i, money i.25, TestOk true for
    // odd i and day i of the month; for example, i=2 gives C02, 2, 2.25 and false. litBool and
    // litDate write those literals in the current engine's form.
    void SetUp() override
    {
        EngineFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(createTestTable(database())) << database().lastError().toStdString();
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(database().exec(QStringLiteral("insert into TTest (TestCode, TestName, TestQty, TestOk, TestMoney, TestDate) values ('C0%1', '名称%1', %1, %2, %1.25, %3)")
                                            .arg(i)
                                            .arg(database().litBool(i % 2))
                                            .arg(database().litDate(QDate(2026, 1, i)))));
    }
    // Uses EXPECT rather than ASSERT because ASSERT cannot appear in a function that returns a
    // value. A failed open is reported, but the RecordSet is still returned.
    std::unique_ptr<RecordSet> openTest(const QString &sql = QStringLiteral("select * from TTest order by TestCode"))
    {
        auto rs = std::make_unique<RecordSet>(nullptr, QStringLiteral("cdsTTest"));
        rs->setDatabase(&database());
        rs->setTable(QStringLiteral("TTest"));
        EXPECT_TRUE(rs->open(sql)) << rs->lastError().toStdString();
        return rs;
    }
    // where is pasted into the statement as given; the default 1=1 counts every row.
    int count(const QString &where = QStringLiteral("1=1"))
    {
        return database().scalar(QStringLiteral("select count(*) from TTest where ") + where).toInt();
    }
};

TEST_P(RecordSetTest, OpensWithTypedFieldsAndNotifies)
{
    RecordSet rs(nullptr, QStringLiteral("cdsTTest"));
    rs.setDatabase(&database());
    rs.setTable(QStringLiteral("TTest"));
    // The spies are attached before open so that signals emitted during it are caught. Opening
    // moves to the first row, which fires at least one afterScroll.
    QSignalSpy opened(&rs, &RecordSet::afterOpen), scrolled(&rs, &RecordSet::afterScroll);
    ASSERT_TRUE(rs.open(QStringLiteral("select * from TTest order by TestCode")));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_GE(scrolled.count(), 1);
    EXPECT_EQ(rs.rowCount(), 5);
    EXPECT_EQ(rs.recNo(), 0);
    // fieldIndex finds the column whatever the case of the name, while fieldName gives back the
    // table's own spelling.
    EXPECT_EQ(rs.fieldName(rs.fieldIndex(QStringLiteral("testcode"))), "TestCode");
    // Booleans and dates are expected as Bool and QDateTime on every engine, and a date-only value
    // reads back at midnight.
    EXPECT_EQ(rs.field(rs.fieldIndex(QStringLiteral("TestOk"))).type, QMetaType::Bool);
    EXPECT_EQ(rs.field(rs.fieldIndex(QStringLiteral("TestDate"))).type, QMetaType::QDateTime);
    EXPECT_EQ(rs.value(QStringLiteral("TestDate")).toDateTime(), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(rs.value(QStringLiteral("TestOk")).toBool(), true);
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("TestMoney")).toDouble(), 1.25);
    EXPECT_EQ(rs.text(QStringLiteral("TestName")), "名称1");
    // Clearing the spy isolates the single afterScroll caused by one next().
    scrolled.clear();
    EXPECT_TRUE(rs.next());
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_TRUE(rs.last());
    // next() on the last row returns false and sets eof().
    EXPECT_FALSE(rs.next());
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.open(QStringLiteral("select * from NoSuchTable")));
    EXPECT_FALSE(rs.lastError().isEmpty());
}

TEST_P(RecordSetTest, AppliesInsertsUpdatesAndDeletesByKey)
{
    auto rs = openTest();
    // recNo is zero-based, so row 1 is C02 and row 2 is C03.
    rs->setRecNo(1);
    // The name contains a single quote, which apply() must carry into the stored value intact.
    rs->setValue(QStringLiteral("TestName"), QStringLiteral("改名'引号"));
    rs->setValue(QStringLiteral("TestDate"), QDateTime(QDate(2026, 2, 3), QTime(10, 30)));
    rs->setRecNo(2);
    ASSERT_TRUE(rs->remove());
    rs->append();
    rs->setValue(QStringLiteral("TestCode"), QStringLiteral("N1"));
    rs->setValue(QStringLiteral("TestOk"), true);
    rs->setValue(QStringLiteral("TestMoney"), 9.5);
    // Two edits on one row count once, so the update of C02, the delete of C03 and the insert of
    // N1 make three pending rows.
    EXPECT_EQ(rs->pendingCount(), 3);
    // apply() returns the number of rows it could not store, here zero, and rows that were stored
    // stop being pending.
    EXPECT_EQ(rs->apply(), 0);
    EXPECT_EQ(rs->pendingCount(), 0);
    EXPECT_EQ(database().scalar(QStringLiteral("select TestName from TTest where TestCode='C02'")).toString(), "改名'引号");
    EXPECT_EQ(count(QStringLiteral("TestCode='C03'")), 0);
    EXPECT_EQ(count(QStringLiteral("TestCode='N1' and TestOk=") + database().litBool(true)), 1);
    // The new row knows the identity the engine gave it.
    EXPECT_TRUE(rs->locate(QStringLiteral("TestCode"), QStringLiteral("N1")));
    const int id = rs->value(QStringLiteral("TestID")).toInt();
    EXPECT_EQ(database().scalar(QStringLiteral("select TestID from TTest where TestCode='N1'")).toInt(), id);
    // A fresh RecordSet re-reads the table: five rows again, since one was deleted and one added,
    // and the changed time survives the round trip.
    auto again = openTest();
    ASSERT_TRUE(again->locate(QStringLiteral("TestCode"), QStringLiteral("C02")));
    EXPECT_EQ(again->value(QStringLiteral("TestDate")).toDateTime(), QDateTime(QDate(2026, 2, 3), QTime(10, 30)));
    EXPECT_EQ(again->rowCount(), 5);
}

TEST_P(RecordSetTest, RejectedRowStaysPendingWhileOthersAreStored)
{
    auto rs = openTest();
    rs->append();
    rs->setValue(QStringLiteral("TestCode"), QStringLiteral("C01"));  // duplicate of a stored code
    rs->append();
    rs->setValue(QStringLiteral("TestCode"), QStringLiteral("OK1"));
    // first() returns to C01, so one update is pending next to the two inserts.
    rs->first();
    rs->setValue(QStringLiteral("TestName"), QStringLiteral("stored"));
    // Only the duplicate code is refused. The other insert and the update are still stored, as the
    // counts below show, and the refused row stays pending.
    EXPECT_EQ(rs->apply(), 1);
    ASSERT_EQ(rs->applyErrors().size(), 1);
    EXPECT_EQ(rs->pendingCount(), 1);
    EXPECT_EQ(count(QStringLiteral("TestCode='OK1'")), 1);
    EXPECT_EQ(count(QStringLiteral("TestName='stored'")), 1);
    // Only the seeded C01 is in the table; the refused insert was not written.
    EXPECT_EQ(count(QStringLiteral("TestCode='C01'")), 1);
    // Mend the rejected row and apply again: it is stored once.
    ASSERT_TRUE(rs->locate(QStringLiteral("TestCode"), QStringLiteral("C01")));
    rs->last();
    // Appended rows sit after the five read rows, so with seven rows, index 5 is the refused C01
    // and index 6 is OK1.
    rs->setRecNo(rs->rowCount() - 2);
    ASSERT_EQ(rs->rowState(rs->recNo()), RecordSet::Inserted);
    rs->setValue(QStringLiteral("TestCode"), QStringLiteral("C99"));
    // Only the mended row is pending. Once it is stored, the table holds the five seeded rows plus
    // OK1 and C99, seven in all.
    EXPECT_EQ(rs->apply(), 0);
    EXPECT_EQ(count(), 7);
}

TEST_P(RecordSetTest, UpdateOfARowDeletedElsewhereIsRejected)
{
    auto rs = openTest();
    // The row is deleted behind the RecordSet's back, so its update by key finds nothing to
    // change. apply() counts that as a refused row and keeps it pending.
    ASSERT_TRUE(database().exec(QStringLiteral("delete from TTest where TestCode='C01'")));
    rs->setValue(QStringLiteral("TestName"), QStringLiteral("gone"));
    EXPECT_EQ(rs->apply(), 1);
    EXPECT_EQ(rs->pendingCount(), 1);
}

TEST_P(RecordSetTest, CancelFilterLocateSort)
{
    auto rs = openTest();
    // cancelRow restores the current row's values as they were read and drops its pending change.
    rs->setValue(QStringLiteral("TestName"), QStringLiteral("changed"));
    rs->cancelRow();
    EXPECT_EQ(rs->text(QStringLiteral("TestName")), "名称1");
    EXPECT_EQ(rs->pendingCount(), 0);
    // Cancelling an appended row removes the row entirely.
    rs->append();
    EXPECT_EQ(rs->rowCount(), 6);
    rs->cancelRow();
    EXPECT_EQ(rs->rowCount(), 5);
    EXPECT_EQ(rs->pendingCount(), 0);

    // setFilterPrefix keeps rows whose field starts with the text: C0 matches all five codes,
    // while C03 matches one, which is then the current row.
    rs->setFilterPrefix(QStringLiteral("TestCode"), QStringLiteral("C0"));
    EXPECT_EQ(rs->rowCount(), 5);
    rs->setFilterPrefix(QStringLiteral("TestCode"), QStringLiteral("C03"));
    EXPECT_EQ(rs->rowCount(), 1);
    EXPECT_EQ(rs->text(QStringLiteral("TestCode")), "C03");
    rs->clearFilter();
    EXPECT_EQ(rs->rowCount(), 5);

    // A successful locate moves to the found row, the fourth name being at index 3; a failed one
    // leaves the position unchanged. With the third argument true, c05 matches C05.
    EXPECT_TRUE(rs->locate(QStringLiteral("TestName"), QStringLiteral("名称4")));
    EXPECT_EQ(rs->recNo(), 3);
    EXPECT_FALSE(rs->locate(QStringLiteral("TestName"), QStringLiteral("none")));
    EXPECT_EQ(rs->recNo(), 3);
    EXPECT_TRUE(rs->locate(QStringLiteral("testcode"), QStringLiteral("c05"), true));

    // value(0, …) reads by position, whatever the current row is. After a descending sort, the
    // highest quantity, 5, comes first.
    rs->sort(QStringLiteral("TestQty"), Qt::DescendingOrder);
    EXPECT_EQ(rs->value(0, QStringLiteral("TestQty")).toInt(), 5);
    EXPECT_EQ(rs->text(QStringLiteral("TestCode")), "C05");  // the current row is kept
    // Deleting, then cancelling everything, brings the row back.
    rs->first();
    rs->remove();
    EXPECT_EQ(rs->rowCount(), 4);
    rs->cancelAll();
    EXPECT_EQ(rs->rowCount(), 5);
    EXPECT_EQ(rs->pendingCount(), 0);
}

// Rows of different null patterns read, change, cancel and store as the
// engine gave them, whichever fields are empty.
TEST_P(RecordSetTest, RowsWithDifferentNullsKeepEveryValue)
{
    // C02 and C04 get a memo and C03 loses its name and quantity, so the five rows have three
    // different null patterns.
    ASSERT_TRUE(database().exec(QStringLiteral("update TTest set TestMemo='备注' where TestCode in ('C02','C04')")));
    ASSERT_TRUE(database().exec(QStringLiteral("update TTest set TestName=null, TestQty=null where TestCode='C03'")));
    auto rs = openTest();
    // A plain QSqlQuery on the same connection shows what the engine itself returns. Both queries
    // read in code order, so row r of each is the same record.
    QSqlQuery bare(database().handle());
    ASSERT_TRUE(bare.exec(QStringLiteral("select * from TTest order by TestCode")));
    for (int r = 0; bare.next(); ++r)
        for (int f = 0; f < rs->fieldCount(); ++f) {
            const QVariant engine = bare.value(f), kept = rs->rowValues(r).at(f);
            EXPECT_EQ(kept.isNull(), engine.isNull()) << r << "/" << f;
            EXPECT_EQ(kept.metaType(), engine.metaType()) << r << "/" << f;
            if (!engine.isNull())
                EXPECT_EQ(kept, engine) << r << "/" << f;
        }
    // Each change covers a different case: filling a null, emptying a value to an empty string,
    // and editing the row that already has other nulls.
    const struct {
        const char *code, *field, *value;
    } changes[] = {
        {"C01", "TestMemo", "新备注"},  // null before
        {"C02", "TestMemo", ""},        // a value before
        {"C03", "TestName", "补名"},    // a row of its own null pattern
    };
    for (const auto &c : changes) {
        ASSERT_TRUE(rs->locate(QStringLiteral("TestCode"), QLatin1String(c.code)));
        const QVector<QVariant> before = rs->rowValues(rs->recNo());
        rs->setValue(QLatin1String(c.field), QString::fromUtf8(c.value));
        EXPECT_EQ(rs->text(QLatin1String(c.field)), QString::fromUtf8(c.value)) << c.code;
        // Cancelling must bring back exactly the values as read, nulls included, before the change
        // is made again so that it can be stored.
        rs->cancelRow();
        EXPECT_EQ(rs->rowValues(rs->recNo()), before) << c.code;
        rs->setValue(QLatin1String(c.field), QString::fromUtf8(c.value));
    }
    EXPECT_EQ(rs->text(QStringLiteral("TestCode")), QStringLiteral("C03"));
    // Editing C03's name must not turn its still-null quantity into a value.
    EXPECT_TRUE(rs->value(QStringLiteral("TestQty")).isNull());
    EXPECT_EQ(rs->apply(), 0);
    EXPECT_EQ(count(QStringLiteral("TestCode='C01' and TestMemo='新备注'")), 1);
    EXPECT_EQ(count(QStringLiteral("TestCode='C03' and TestName='补名' and TestQty is null")), 1);
    EXPECT_EQ(count(QStringLiteral("TestCode='C04' and TestMemo='备注'")), 1);
    // Filters and sorting see the same values.
    rs->setFilterPrefix(QStringLiteral("TestMemo"), QStringLiteral("备"));
    // Only C04 still starts with the prefix, since C02's memo was emptied and C01's new memo
    // starts differently.
    EXPECT_EQ(rs->rowCount(), 1);
    rs->clearFilter();
    // An ascending sort puts null memos first and the new C01 memo last.
    rs->sort(QStringLiteral("TestMemo"));
    EXPECT_TRUE(rs->value(0, QStringLiteral("TestMemo")).isNull());
    EXPECT_EQ(rs->value(rs->rowCount() - 1, QStringLiteral("TestMemo")).toString(), QStringLiteral("新备注"));
}

TEST_P(RecordSetTest, ModelShowsAndEditsRows)
{
    auto rs = openTest();
    RecordSetModel m(rs.get());
    // setColumns picks and orders the visible fields, so column 1 is TestMoney and column 2 is
    // TestDate.
    m.setColumns({QStringLiteral("TestCode"), QStringLiteral("TestMoney"), QStringLiteral("TestDate")});
    m.setCaption(0, QStringLiteral("编号"));
    m.setDisplayFormat(1, QStringLiteral("0.00"));
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "编号");
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), "1.25");
    // Formats apply per column. After switching to 0.0, the second row's 2.25 shows as 2.3,
    // rounded up.
    m.setDisplayFormat(1, QStringLiteral("0.0"));
    EXPECT_EQ(m.data(m.index(1, 1), Qt::DisplayRole).toString(), "2.3");
    // A date column with no format shows only the date part.
    EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), "2026-01-01");
    // setData on the model writes into the RecordSet, so the change shows through rs->value.
    EXPECT_TRUE(m.setData(m.index(0, 0), QStringLiteral("X1"), Qt::EditRole));
    EXPECT_EQ(rs->value(0, QStringLiteral("TestCode")).toString(), "X1");
    // A row appended through the RecordSet is seen by the model straight away.
    rs->append();
    EXPECT_EQ(m.rowCount(), 6);
    // Sorting the model by column 0 in descending order puts X1 above all the C codes.
    m.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(), "X1");
}

// Runs every RecordSetTest once per engine listed in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, RecordSetTest, VOSSEL_ENGINES);
