// Upgrading a database made by an earlier set-up, or one that lost tables,
// columns, indexes or seed rows: what is missing comes back, nothing that is
// there changes, and a second upgrade does nothing.
#include "Fixture.h"

#include "core/Seed.h"
#include "core/Upgrade.h"
#include "setup/Setup.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// Runs once per engine given to the suite below; every helper reads through the fixture's
// database().
class UpgradeTest : public EngineFixture {
protected:
    // Reads the first column of the first row as an int, so a null or failed result counts as 0 by
    // QVariant's rules.
    int count(const QString &sql) { return database().scalar(sql).toInt(); }
    // Tables are looked up by their lower-case name, and an empty record means the driver found no
    // such table.
    bool hasTable(const QString &t) { return !database().handle().record(t.toLower()).isEmpty(); }
    bool hasColumn(const QString &t, const QString &c) { return database().handle().record(t.toLower()).contains(c); }
    // Backups are files in the Database folder named as the database file followed by a dash and a
    // suffix.
    QStringList backups() const
    {
        return QDir(dir_->path() + QStringLiteral("/Database")).entryList({QStringLiteral("Vossel.mdb-*")}, QDir::Files);
    }
    // Every row of every business table as text, to compare before and after.
    QMap<QString, QStringList> snapshot()
    {
        QMap<QString, QStringList> out;
        for (const TableDef *t : Schema::builtin().tables(QStringLiteral("business"))) {
            auto q = database().select(QStringLiteral("select * from ") + t->name);
            // A failing select, as for a dropped table, leaves that table out of the map
            // altogether.
            if (!q)
                continue;
            QStringList rows;
            while (q->next()) {
                QStringList cells;
                for (int i = 0; i < q->record().count(); ++i)
                    cells << q->record().fieldName(i).toLower() + QLatin1Char('=')
                                 + (q->value(i).isNull() ? QStringLiteral("<null>") : q->value(i).toString());
                // Sorting the cells and then the rows keeps column order and the order rows come
                // back in from affecting the comparison; nulls are marked so they never equal
                // empty text.
                cells.sort();
                rows << cells.join(QLatin1Char('|'));
            }
            rows.sort();
            out.insert(t->name, rows);
        }
        return out;
    }
    // A row of made-up values in every column but identities and pictures.
    void addUserRow(const TableDef &t)
    {
        QStringList cols, vals;
        for (const ColumnDef &c : t.columns) {
            QString v;
            // Identity and blob columns hit continue, which leaves them out of both lists. Text is
            // cut to the column size, e.g. a size-4 column named TestCode gets 用户Te.
            switch (c.type) {
            case ColumnDef::Identity:
            case ColumnDef::Blob: continue;
            case ColumnDef::Int:
            case ColumnDef::Bool: v = QStringLiteral("1"); break;
            case ColumnDef::Double:
            case ColumnDef::Money: v = QStringLiteral("12.5"); break;
            case ColumnDef::Text: v = Sql::quoted(QStringLiteral("用户%1").arg(c.name).left(c.size)); break;
            case ColumnDef::Memo: v = Sql::quoted(QStringLiteral("用户的备注")); break;
            case ColumnDef::Date:
            // Dates use the SQL Server dialect's form on every engine.
            case ColumnDef::DateTime: v = Sql::date(QDate(2026, 3, 4), Dialect::SqlServer); break;
            }
            // Whole-number keys clear of every seeded one.
            if (c.key && (c.type == ColumnDef::Int))
                v = QStringLiteral("90001");
            cols << c.name;
            vals << v;
        }
        // A fatal assertion is allowed here because the helper returns void; a failure stops this
        // helper, and the test carries on unless it checks for fatal failures.
        ASSERT_TRUE(database().exec(QStringLiteral("insert into ") + t.name + QStringLiteral(" (") + cols.join(QLatin1Char(','))
                                    + QStringLiteral(") values (") + vals.join(QLatin1Char(',')) + QLatin1Char(')')))
            << t.name.toStdString() << ": " << database().lastError().toStdString();
    }
};

// A database as the fixture makes it already records the program's data version, so even the full
// check finds nothing to do and makes no backup.
TEST_P(UpgradeTest, NewDatabaseCarriesTheProgramsVersion)
{
    EXPECT_EQ(Upgrade::recordedVersion(database()), kDataVersion);
    Upgrade::Report r;
    EXPECT_EQ(Upgrade::run(database(), true, &r), Upgrade::Status::Current);
    EXPECT_FALSE(r.changed());
    EXPECT_TRUE(backups().isEmpty());
}

// The set-up's upgrade repairs a database of the current version that lost
// a table, a column, an index and seed rows; firm-owned rows stay deleted.
TEST_P(UpgradeTest, LostTableColumnIndexAndSeedRowsComeBack)
{
    Database &d = database();
    // These counts, taken before the damage, are the figures the upgrade must bring back.
    const int tips = count(QStringLiteral("select count(*) from DicTips"));
    const int grids = count(QStringLiteral("select count(*) from DicGrids"));
    const int grants = count(QStringLiteral("select count(*) from DicAuthoritys"));
    const int grid1 = count(QStringLiteral("select count(*) from DicGrids where GridID=1"));
    const int prints0 = count(QStringLiteral("select count(*) from DicPrints where PrintID=0"));
    ASSERT_GT(tips, 0);
    ASSERT_GT(grid1, 0);
    ASSERT_GT(prints0, 0);
    // Each statement breaks one thing: a table, a column, an index, seed rows of four tables, a
    // seeded operator, and one seed value edited as a firm would. Each must succeed before the
    // upgrade runs.
    for (const char *sql : {"drop table DicTips", "alter table DicBill drop column BillDigital", "drop index idxSysLogDate",
                            "delete from DicGrids where GridID=1", "delete from SysConfig where ConfigCode='S01QP002'",
                            "delete from DicAuthoritys where AuthorityID='01'", "delete from DicPrints where PrintID=0",
                            "delete from DicOperator where OperatorCode='001'", "update DicBill set BillPrefix1='我的' where BillID=1"})
        ASSERT_TRUE(d.exec(QString::fromUtf8(sql))) << sql << ": " << d.lastError().toStdString();
    ASSERT_FALSE(hasTable(QStringLiteral("DicTips")));

    Upgrade::Report r;
    QString error;
    // The version is already current, yet with true for the full check the upgrade is expected to
    // find the damage, and the report's from is that same version.
    ASSERT_EQ(Upgrade::run(d, true, &r, &error), Upgrade::Status::Upgraded) << error.toStdString();
    EXPECT_EQ(r.from, kDataVersion);
    // Each list names exactly what was dropped: one table, one column as Table.Column, one index.
    EXPECT_EQ(r.tables, QStringList{QStringLiteral("DicTips")});
    EXPECT_EQ(r.columns, QStringList{QStringLiteral("DicBill.BillDigital")});
    EXPECT_EQ(r.indexes, QStringList{QStringLiteral("idxSysLogDate")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicTips")), tips);
    EXPECT_TRUE(hasColumn(QStringLiteral("DicBill"), QStringLiteral("BillDigital")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicGrids")), grids);
    EXPECT_EQ(count(QStringLiteral("select count(*) from SysConfig where ConfigCode='S01QP002'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicPrints where PrintID=0")), prints0);
    // The restored print row carries its stored file content, not an empty blob.
    EXPECT_FALSE(d.scalar(QStringLiteral("select mniFr3file from DicPrints where PrintID=0")).toByteArray().isEmpty());
    // The administrator role gets its grant back; the operator's own grant and
    // the deleted operator stay gone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicAuthoritys where AuthorityID='01' and UserCode='JS001'")), 1);
    // The table ends one row short while the role's row is back, so the delete took two grants
    // with AuthorityID '01' and only the role's returns.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicAuthoritys")), grants - 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicOperator where OperatorCode='001'")), 0);
    // A seed value the firm has changed is not reset to its seeded text.
    EXPECT_EQ(d.scalar(QStringLiteral("select BillPrefix1 from DicBill where BillID=1")).toString(), QStringLiteral("我的"));
    // Seed rows put back: every tip, the GridID 1 rows, the one config row, the role's grant and
    // the PrintID 0 rows; the deleted operator and the DicBill edit add nothing.
    EXPECT_EQ(r.seedRows, tips + grid1 + 1 + 1 + prints0);
    // The summary opens with the data version and the three counts, each 1 here.
    EXPECT_TRUE(r.summary().startsWith(QStringLiteral("数据库已检查修复（数据版本 %1）：新建数据表 1 个，增加字段 1 个，新建索引 1 个，").arg(kDataVersion)))
        << r.summary().toStdString();
    EXPECT_FALSE(r.summary().contains(QLatin1Char('\n')));

    // On SQLite a file copy is made and checked; on the other engines the report names no backup
    // file.
    if (GetParam() == Engine::SQLite) {
        // The copy made first is the database as it was, named as backups are.
        ASSERT_EQ(backups().size(), 1);
        // The part after the dash must be exactly fourteen digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Vossel\\.mdb-\\d{14}$")).match(backups()[0]).hasMatch());
        EXPECT_EQ(QFileInfo(r.backupFile).fileName(), backups()[0]);
        Database copy(QStringLiteral("backup_copy"));
        ASSERT_TRUE(copy.openSqliteFile(r.backupFile));
        // The copy still lacks DicTips, so it was taken before anything was repaired.
        EXPECT_TRUE(copy.handle().record(QStringLiteral("dictips")).isEmpty());
    } else {
        EXPECT_TRUE(r.backupFile.isEmpty());
    }

    // Again: nothing to do, no new copy.
    const auto before = snapshot();
    // The same report object is reused; the unchanged snapshot and the single backup show this
    // pass wrote nothing.
    EXPECT_EQ(Upgrade::run(d, true, &r), Upgrade::Status::Current);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(backups().size(), GetParam() == Engine::SQLite ? 1 : 0);
}

// A database of an older version with the firm's rows in every table: the
// version table is added and recorded, and no row changes.
TEST_P(UpgradeTest, FirmRowsInEveryTableAreKept)
{
    Database &d = database();
    // One made-up row per business table, with keys clear of the seeded ones, so any change the
    // upgrade makes to firm data shows in the snapshot.
    for (const TableDef *t : Schema::builtin().tables(QStringLiteral("business")))
        addUserRow(*t);
    // With SysVersion gone the recorded version reads as 0.
    ASSERT_TRUE(d.exec(QStringLiteral("drop table SysVersion")));
    const auto before = snapshot();
    EXPECT_EQ(Upgrade::recordedVersion(d), 0);

    Upgrade::Report r;
    QString error;
    // Even without the full check the upgrade runs, because version 0 is behind the program's.
    ASSERT_EQ(Upgrade::run(d, false, &r, &error), Upgrade::Status::Upgraded) << error.toStdString();
    EXPECT_EQ(r.from, 0);
    EXPECT_EQ(r.to, kDataVersion);
    EXPECT_EQ(r.tables, QStringList{QStringLiteral("SysVersion")});
    EXPECT_TRUE(r.columns.isEmpty());
    // Only the version table is made; no column and no seed row are added to tables that already
    // hold rows.
    EXPECT_EQ(r.seedRows, 0);
    EXPECT_EQ(Upgrade::recordedVersion(d), kDataVersion);
    auto after = snapshot();
    // SysVersion has no entry in before, since its select failed, and gains the version row in
    // after, so it is dropped from both maps before comparing.
    after.remove(QStringLiteral("SysVersion"));
    auto expected = before;
    expected.remove(QStringLiteral("SysVersion"));
    EXPECT_EQ(after, expected);

    // Once recorded, both check modes find the database current and change nothing.
    const auto again = snapshot();
    EXPECT_EQ(Upgrade::run(d, false, &r), Upgrade::Status::Current);
    EXPECT_EQ(Upgrade::run(d, true, &r), Upgrade::Status::Current);
    EXPECT_EQ(snapshot(), again);
}

// The administrator and his role are seeded without the codes that restrict an
// operator to his own partners; a database of an earlier version loses exactly
// those grants, once, and the one line says so.
TEST_P(UpgradeTest, OwnPartnersGrantsOfTheAdministratorAreTakenBackOnce)
{
    Database &d = database();
    const QString own = QStringLiteral("select count(*) from DicAuthoritys where AuthorityCode in ('S03B02B08','S03B03B08')");
    // A database as the fixture makes it grants neither code to anyone, though both codes exist in
    // DicAuthority.
    EXPECT_EQ(count(own), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicAuthority where AuthorityCode in ('S03B02B08','S03B03B08')")), 2);

    const int grants = count(QStringLiteral("select count(*) from DicAuthoritys"));
    // Three operators times two codes adds six grants. code[5] is the digit after S03B0, so
    // S03B02B08 gets AuthorityID 0408 and S03B03B08 gets 0508.
    for (const char *user : {"001", "JS001", "002"})
        for (const char *code : {"S03B02B08", "S03B03B08"})
            ASSERT_TRUE(d.exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) "
                                              "values ('%1','%2',2,'%3','只看专管')")
                                   .arg(QLatin1String(user), QLatin1String(code[5] == '2' ? "0408" : "0508"), QLatin1String(code))))
                << d.lastError().toStdString();
    // Replacing the version row with 3 makes the database older than the program, so the
    // version-driven steps, the grant removal among them, run.
    ASSERT_TRUE(d.exec(QStringLiteral("delete from SysVersion")));
    ASSERT_TRUE(d.exec(QStringLiteral("insert into SysVersion (VersionNo,VersionNote) values (3,'old')")));

    Upgrade::Report r;
    QString error;
    ASSERT_EQ(Upgrade::run(d, false, &r, &error), Upgrade::Status::Upgraded) << error.toStdString();
    // Four removed, both codes for 001 and for JS001; 002 keeps both, so own ends at 2 and the
    // table at six minus four, two above grants.
    EXPECT_EQ(r.grantsRemoved, 4);
    EXPECT_EQ(r.seedRows, 0);
    // The backup sentence is appended only when the report names a backup file, as it does on
    // SQLite.
    EXPECT_EQ(r.summary(), QStringLiteral("数据库已由数据版本 3 升级到 %1：收回默认操作员 Admin 及角色“系统管理员”的“只看专管客户”“只看专管供应商”权限 4 项。")
                               .arg(kDataVersion)
                               .append(r.backupFile.isEmpty() ? QString()
                                                               : QStringLiteral("升级前的数据库已备份为“%1”。").arg(QFileInfo(r.backupFile).fileName())));
    // Another operator keeps his; nothing else changes.
    EXPECT_EQ(count(own), 2);
    EXPECT_EQ(count(own + QStringLiteral(" and UserCode='002'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicAuthoritys")), grants + 2);

    // Granted again by the firm, they stay: the removal happens once.
    ASSERT_TRUE(d.exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) "
                                      "values ('001','0408',2,'S03B02B08','只看专管客户')")));
    // Now at the current version, the full check leaves the re-granted row alone.
    EXPECT_EQ(Upgrade::run(d, true, &r), Upgrade::Status::Current);
    EXPECT_EQ(count(own + QStringLiteral(" and UserCode='001'")), 1);
}

// A table of a newer program version is not ours to touch.
TEST_P(UpgradeTest, NewerDatabaseIsLeftAlone)
{
    Database &d = database();
    ASSERT_TRUE(d.exec(QStringLiteral("drop table DicTips")));
    // SysVersion keeps its current row and gains a higher one; the report's from shows the higher
    // one is what is read.
    ASSERT_TRUE(d.exec(QStringLiteral("insert into SysVersion (VersionNo,VersionNote) values (%1,'newer')").arg(kDataVersion + 1)));
    // Both check modes refuse, so DicTips stays missing and no backup is made.
    for (bool checkAll : {false, true}) {
        Upgrade::Report r;
        EXPECT_EQ(Upgrade::run(d, checkAll, &r), Upgrade::Status::Newer);
        EXPECT_EQ(r.from, kDataVersion + 1);
    }
    EXPECT_FALSE(hasTable(QStringLiteral("DicTips")));
    EXPECT_TRUE(backups().isEmpty());
    QString error, log;
    // The set-up path fails as well, with exactly the newer-database message, which names the
    // program's own data version.
    EXPECT_FALSE(Setup::upgradeBusiness(d, &error, &log));
    EXPECT_EQ(error, Upgrade::newerMessage(kDataVersion + 1));
    EXPECT_TRUE(error.contains(QStringLiteral("比本程序的数据版本（%1）新").arg(kDataVersion))) << error.toStdString();
}

// The set-up tool's upgrade says in one line what it did.
TEST_P(UpgradeTest, SetupUpgradeReportsInOneLine)
{
    Database &d = database();
    // With DicCOperator emptied, every row it holds afterwards was seeded by the upgrade, so the
    // logged row count must equal the table's count.
    ASSERT_TRUE(d.exec(QStringLiteral("delete from DicCOperator")));
    QString error, log;
    ASSERT_TRUE(Setup::upgradeBusiness(d, &error, &log)) << error.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("补充基础数据 %1 行").arg(count(QStringLiteral("select count(*) from DicCOperator")))))
        << log.toStdString();
    // The whole log is one line ending in a newline.
    EXPECT_EQ(log.count(QLatin1Char('\n')), 1);
    log.clear();
    ASSERT_TRUE(Setup::upgradeBusiness(d, &error, &log));
    // A second run logs only the line saying the database is complete, with the data version.
    EXPECT_EQ(log, QStringLiteral("数据库完整，无需升级（数据版本 %1）。\n").arg(kDataVersion));
}

// Each TEST_P runs once per engine listed in VOSSEL_ENGINES, and GetParam() returns that engine.
INSTANTIATE_TEST_SUITE_P(Engines, UpgradeTest, VOSSEL_ENGINES);

}  // namespace
