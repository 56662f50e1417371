// Options (SysConfig) and document numbering (DicBill) on every engine, through
// the business connection db() the program itself uses.
#include "Fixture.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"

namespace {

// db() opened on the engine under test: the program's default database on
// SQLite, a fresh database on PostgreSQL.
class KernelOnEngine : public EngineFixture {
protected:
    // On PostgreSQL each test gets a fresh database, so the option and numbering tables start as
    // shipped for every test. SQLite opens the program's default database file instead.
    void SetUp() override
    {
        EngineFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        LinkParams p;
        if (GetParam() == Engine::SQLite) {
            p.database = QStringLiteral("Vossel.mdb");
        } else {
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
        }
        ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        // Records the kind of the opened database in the login state. TearDown resets the login
        // state, so no later test inherits it.
        loginState().dbKind = db().dbKind();
    }
    void TearDown() override
    {
        db().close();
        loginState() = LoginState();
        EngineFixture::TearDown();
    }
    // A fatal assertion in a helper returns only from the helper. The message carries the
    // statement and the database's error.
    void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << sql.toStdString() << ": " << db().lastError().toStdString(); }
};

TEST_P(KernelOnEngine, FormulaTextWithQuotesIsStoredIntact)
{
    // The text holds single quotes both inside a literal and in the trailing comment, so a round
    // trip shows they are stored unchanged.
    const QString formula = QStringLiteral("sum(case when QuosText01='外购' then QuosMoney*1.1 else QuosMoney end) -- it's");
    EXPECT_TRUE(SetConfigText(QStringLiteral("Y01QP003"), formula));
    EXPECT_EQ(GetConfigText(QStringLiteral("Y01QP003")), formula);
    // A code without a row updates nothing, still succeeds, and reads back empty.
    EXPECT_TRUE(SetConfigText(QStringLiteral("X99QP999"), formula));
    EXPECT_EQ(GetConfigText(QStringLiteral("X99QP999")), QString());
    EXPECT_FALSE(GetConfigValue(QStringLiteral("X99QP999")));
}

TEST_P(KernelOnEngine, BooleanOptionsStoreOneAndReadTrue)
{
    // Access dialect writes true, the server dialect 1: both are stored as 1.
    EXPECT_EQ(Sql::boolean(true, db().dialect()), GetParam() == Engine::SQLite ? QStringLiteral("true") : QStringLiteral("1"));
    const QString code = QStringLiteral("S01QP002");
    ASSERT_FALSE(GetConfigValue(code));
    EXPECT_TRUE(SetConfigValue(code, true));
    EXPECT_EQ(db().scalar(QStringLiteral("select ConfigValue from SysConfig where ConfigCode='S01QP002'")).toInt(), 1);
    EXPECT_TRUE(GetConfigValue(code));
    EXPECT_TRUE(SetConfigValue(code, false));
    EXPECT_EQ(db().scalar(QStringLiteral("select ConfigValue from SysConfig where ConfigCode='S01QP002'")).toInt(), 0);
    EXPECT_FALSE(GetConfigValue(code));
    // Only the named option changed.
    EXPECT_TRUE(GetConfigValue(QStringLiteral("Y01QP002")));
    // A null value reads as false.
    exec(QStringLiteral("update SysConfig set ConfigValue=null where ConfigCode='Y01QP002'"));
    EXPECT_FALSE(GetConfigValue(QStringLiteral("Y01QP002")));
}

// The shipped price formulas, run by the statements the quotation window
// builds around them, over an item with two components.
TEST_P(KernelOnEngine, ShippedPriceFormulasRunOnTheItemsComponents)
{
    // The shipped lines table has many more columns: this test's own shape.
    exec(QStringLiteral("drop table TQuos"));
    // Rows with ItemID 0 are items. Rows 2 and 3 carry ItemID 1, and their money 40 + 60 is the
    // 100 expected for item 1. Row 6 carries ItemID 5 and belongs to document BJ-2.
    exec(QStringLiteral("create table TQuos (QuosItemID integer primary key, QuosACode varchar(50), ItemID integer, "
                        "QuosPrice double precision, QuosNumber double precision, QuosMoney double precision)"));
    exec(QStringLiteral("insert into TQuos values (1,'BJ-1',0,0,1,0)"));
    exec(QStringLiteral("insert into TQuos values (2,'BJ-1',1,20,2,40)"));
    exec(QStringLiteral("insert into TQuos values (3,'BJ-1',1,15,4,60)"));
    exec(QStringLiteral("insert into TQuos values (4,'BJ-1',0,0,1,0)"));  // an item without components
    exec(QStringLiteral("insert into TQuos values (5,'BJ-2',0,0,1,0)"));  // another document's item
    exec(QStringLiteral("insert into TQuos values (6,'BJ-2',5,99,1,99)"));

    const QString price = GetConfigText(QStringLiteral("Y01QP003"));
    const QString total = GetConfigText(QStringLiteral("Y01QP005"));
    ASSERT_FALSE(price.isEmpty());
    ASSERT_FALSE(total.isEmpty());
    // No blank goes between the price formula and "as".
    auto priceOf = [&](int item) {
        return db().scalar(QStringLiteral("select ") + price + QStringLiteral("as QuosPrice from TQuos where QuosACode=")
                           + Sql::quoted(QStringLiteral("BJ-1")) + QStringLiteral(" and ItemID=") + Sql::number(item));
    };
    auto totalOf = [&](int item) {
        return db().scalar(QStringLiteral("select ") + total + QStringLiteral(" as ProjCost from TQuos where QuosItemID=")
                           + Sql::number(item));
    };
    EXPECT_DOUBLE_EQ(priceOf(1).toDouble(), 100.0) << db().lastError().toStdString();
    // An item without components yields a valid 0, not a null.
    EXPECT_TRUE(priceOf(4).isValid());
    EXPECT_DOUBLE_EQ(priceOf(4).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(totalOf(1).toDouble(), 100.0) << db().lastError().toStdString();
    EXPECT_TRUE(totalOf(4).isValid());
    EXPECT_DOUBLE_EQ(totalOf(4).toDouble(), 0.0);
    // Row 6 with money 99 is the only row that gives item 5 its total.
    EXPECT_DOUBLE_EQ(totalOf(5).toDouble(), 99.0);
}

TEST_P(KernelOnEngine, NumbersFollowTheirRule)
{
    // prefix1, prefix2, dateFormat and numLength fill the rule's columns. byId picks NewBillNoById
    // over NewBillNo. existing lists the numbers already stored, and expected is the number that
    // should come next. For example, with format 2, length 4 and BJ-A-20140801-0012 stored,
    // 2014-08-02 gives BJ-A-20140802-0013.
    struct Case {
        const char *what;
        const char *prefix1, *prefix2;
        int dateFormat, numLength;
        bool byId;
        std::vector<const char *> existing;
        QDate date;
        const char *expected;
    };
    const QDate aug2(2014, 8, 2);
    const Case cases[] = {
        {"both prefixes, yyyymmdd", "BJ", "A", 2, 4, false, {"BJ-A-20140801-0012"}, aug2, "BJ-A-20140802-0013"},
        {"no date part", "BJ", "A", 0, 4, false, {"BJ-A-20140801-0012"}, aug2, "BJ-A-0013"},
        {"yyyy-mm-dd", "BJ", "A", 1, 4, false, {"BJ-A-2014-08-01-0012"}, aug2, "BJ-A-2014-08-02-0013"},
        {"yy-mm-dd", "BJ", "A", 3, 4, false, {"BJ-A-0012"}, aug2, "BJ-A-14-08-02-0013"},
        {"yymmdd", "BJ", "A", 4, 4, false, {"BJ-A-0012"}, aug2, "BJ-A-140802-0013"},
        {"yyyy-mm", "BJ", "A", 5, 4, false, {"BJ-A-0012"}, aug2, "BJ-A-2014-08-0013"},
        {"yyyymm", "BJ", "A", 6, 4, false, {"BJ-A-0012"}, aug2, "BJ-A-201408-0013"},
        {"yy-mm", "BJ", "A", 7, 4, false, {"BJ-A-0012"}, aug2, "BJ-A-14-08-0013"},
        {"yymm", "BJ", "A", 8, 4, false, {"BJ-A-0012"}, aug2, "BJ-A-1408-0013"},
        {"unknown format: no date part", "BJ", "A", 9, 4, false, {"BJ-A-0012"}, aug2, "BJ-A-0013"},
        {"both prefixes empty, first document", "", "", 0, 4, false, {}, aug2, "-0001"},
        {"both prefixes empty, by rule", "", "", 0, 4, true, {}, aug2, "-0001"},
        {"first prefix only", "BJ", "", 0, 3, false, {}, aug2, "BJ-001"},
        {"second prefix only", "", "HT", 2, 3, true, {}, aug2, "HT-20140802-001"},
        {"serial grows past its length", "BJ", "A", 0, 2, false, {"BJ-A-99"}, aug2, "BJ-A-100"},
        {"serial length 0", "BJ", "A", 0, 0, false, {"BJ-A-7"}, aug2, "BJ-A-8"},
        {"by rule: only numbers with prefix 2 count", "BJ", "A", 0, 4, true, {"BJ-A-0012", "HT-0050", "XYZ-0070"}, aug2,
         "BJ-A-0013"},
        {"by table: every number counts", "BJ", "A", 0, 4, false, {"BJ-A-0012", "HT-0050", "XYZ-0070"}, aug2,
         "BJ-A-0071"},
        {"by rule with a date part in the old numbers", "", "HT", 2, 4, true, {"HT-20131231-0099", "BJ-0300"},
         QDate(2014, 1, 1), "HT-20140101-0100"},
        {"serial never restarts in a new month", "BJ", "A", 6, 4, false, {"BJ-A-201407-0041", "BJ-A-201408-0002"},
         QDate(2014, 9, 1), "BJ-A-201409-0042"},
        {"number without a hyphen", "", "", 0, 4, false, {"0041"}, aug2, "-0042"},
    };
    // Every case clears DicBill, including the shipped rules, and inserts only rule 90 for
    // TNoTest. The final 2 goes to BillDigital and is checked as holder.digital.
    exec(QStringLiteral("create table TNoTest (NtCode varchar(50))"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from DicBill"));
        exec(QStringLiteral("delete from TNoTest"));
        exec(QStringLiteral("insert into DicBill (BillID,BillCaption,BillTableName,BillRecNoField,BillPrefix1,BillPrefix2,"
                            "BillDateLenght,BillNumLenght,BillDigital) values (90,'测试单','TNoTest','NtCode',")
             + Sql::quoted(QString::fromUtf8(c.prefix1)) + QLatin1Char(',') + Sql::quoted(QString::fromUtf8(c.prefix2))
             + QLatin1Char(',') + Sql::number(c.dateFormat) + QLatin1Char(',') + Sql::number(c.numLength)
             + QStringLiteral(",2)"));
        for (const char *no : c.existing)
            exec(QStringLiteral("insert into TNoTest (NtCode) values (") + Sql::quoted(QLatin1String(no)) + QLatin1Char(')'));
        TgsRecNo holder;
        // The time of day is set but does not appear in any expected number.
        holder.billDate = QDateTime(c.date, QTime(15, 30));
        // The preset text must be replaced, which shows the result does not build on what number
        // held before.
        QString number = QStringLiteral("left over");
        QString error;
        const bool ok = c.byId ? NewBillNoById(holder, 90, number, &error) : NewBillNo(holder, QStringLiteral("TNoTest"), number, &error);
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(number, QLatin1String(c.expected));
        // Whichever function made the number, the holder is filled from the rule row.
        EXPECT_EQ(holder.billCaption, QStringLiteral("测试单"));
        EXPECT_EQ(holder.tableName, QStringLiteral("TNoTest"));
        EXPECT_EQ(holder.recNoField, QStringLiteral("NtCode"));
        EXPECT_EQ(holder.dateFormat, c.dateFormat);
        EXPECT_EQ(holder.numLength, c.numLength);
        EXPECT_EQ(holder.digital, 2);
        EXPECT_EQ(holder.billDate.date(), c.date);
    }
}

TEST_P(KernelOnEngine, NumbersThatCannotBeMadeSayWhy)
{
    exec(QStringLiteral("create table TNoTest (NtCode varchar(50))"));
    // Its serial part is not a number, so rule 90 cannot make the next number.
    exec(QStringLiteral("insert into TNoTest (NtCode) values ('BJ-A-00X2')"));
    exec(QStringLiteral("insert into DicBill (BillID,BillCaption,BillTableName,BillRecNoField,BillPrefix1,BillPrefix2,"
                        "BillDateLenght,BillNumLenght,BillDigital) values (90,'测试单','TNoTest','NtCode','BJ','A',0,4,2)"));
    // The table name of rule 91 has a second statement appended to it.
    exec(QStringLiteral("insert into DicBill (BillID,BillCaption,BillTableName,BillRecNoField,BillPrefix1,BillPrefix2,"
                        "BillDateLenght,BillNumLenght,BillDigital) values (91,'坏规则','TNoTest; delete from DicBill','NtCode','','',0,4,2)"));
    TgsRecNo holder;
    QString number, error;
    EXPECT_FALSE(NewBillNoById(holder, 90, number, &error));
    EXPECT_TRUE(number.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("BJ-A-00X2"))) << error.toStdString();

    // The rule is refused, and DicBill still holds its rows, so the appended delete never ran.
    EXPECT_FALSE(NewBillNoById(holder, 91, number, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无效"))) << error.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicBill")).toInt(), 18);

    holder.billDate = QDateTime(QDate(2014, 8, 2), QTime(0, 0));
    // An unknown rule id fails, leaves the caption and table empty, and keeps the date the caller
    // set.
    EXPECT_FALSE(NewBillNoById(holder, 4711, number, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(holder.billCaption.isEmpty());
    EXPECT_TRUE(holder.tableName.isEmpty());
    EXPECT_EQ(holder.billDate.date(), QDate(2014, 8, 2));
}

// The shipped rules: every rule the documents ask for exists, quotations and
// contracts carry the captions their windows list by, and the table rule of
// TQuo is the lowest-numbered one.
TEST_P(KernelOnEngine, ShippedRulesCoverEveryDocument)
{
    // The document tables do not exist in this database, so the result is ignored. Only the rule
    // fields filled into the holder are checked.
    for (int id : {2, 3, 5, 6, 7, 8, 11, 13, 14, 15}) {
        SCOPED_TRACE(id);
        TgsRecNo holder;
        QString number, error;
        // The document tables are not part of this database: the rule is read,
        // the number scan fails on the missing table.
        NewBillNoById(holder, id, number, &error);
        EXPECT_FALSE(holder.tableName.isEmpty());
        EXPECT_FALSE(holder.prefix2.isEmpty());
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select BillCaption from DicBill where BillID=2")).toString(), QStringLiteral("报价单"));
    EXPECT_EQ(db().scalar(QStringLiteral("select BillCaption from DicBill where BillID=3")).toString(), QStringLiteral("合同"));
    for (const char *table : {"TQuo", "TPrivateCar", "TSend", "TLeave", "TTravel", "TSample"}) {
        SCOPED_TRACE(table);
        TgsRecNo holder;
        QString number, error;
        // Looking a rule up by table name must find one for each table listed.
        NewBillNo(holder, QLatin1String(table), number, &error);
        EXPECT_EQ(holder.tableName, QLatin1String(table));
    }
    // Quotation and contract numbers by rule, and a number made by table name
    // after a collision, run on from the same table without clashing.
    exec(QStringLiteral("drop table TQuo"));
    exec(QStringLiteral("create table TQuo (QuoACode varchar(50))"));
    exec(QStringLiteral("insert into TQuo values ('BJ-20140801-0007')"));
    exec(QStringLiteral("insert into TQuo values ('HT-20140801-0003')"));
    // The caption change lets the test see which rule NewBillNo picks for TQuo. The expected
    // caption is rule 1's, whatever position its row now has.
    exec(QStringLiteral("update DicBill set BillCaption='报价合同单' where BillID=1"));  // moves the row on PostgreSQL
    TgsRecNo holder;
    holder.billDate = QDateTime(QDate(2014, 8, 2), QTime(0, 0));
    QString number;
    ASSERT_TRUE(NewBillNoById(holder, 2, number));
    // By rule, only BJ numbers count: 0007 is the highest, so the next is 0008.
    EXPECT_EQ(number, QStringLiteral("BJ-20140802-0008"));
    ASSERT_TRUE(NewBillNoById(holder, 3, number));
    EXPECT_EQ(number, QStringLiteral("HT-20140802-0004"));
    ASSERT_TRUE(NewBillNo(holder, QStringLiteral("TQuo"), number));
    EXPECT_EQ(holder.billCaption, QStringLiteral("报价合同单"));
    // By table every number counts: the highest of 7 and 3 is 7, so the serial is 0008 under rule
    // 1's prefix.
    EXPECT_EQ(number, QStringLiteral("BH-20140802-0008"));
}

// Runs each test once for every engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, KernelOnEngine, VOSSEL_ENGINES);

}  // namespace
