/*
 * Tests writing amounts in capitals with and without a currency, the tips lookup, the
 * operator-place rows against the schema, database compaction when confirmed, cancelled, failing
 * or shared with another connection, and printing a grid's visible columns to PDF. messages
 * records each message box and hands out the answers a test queues. The restart hook lets a test
 * count restarts instead of restarting, and the modal runner lets it render a preview without
 * showing it. The Utilities fixture clears both in TearDown so no test inherits another's hooks.
 */
#include "Fixture.h"

#include "core/Compact.h"
#include "core/KernelUnit.h"
#include "core/MoneyText.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PrintGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <cmath>
#include <limits>

TEST(MoneyText, CapitalNumerals)
{
    // Amounts with the text expected. 1005 shows the zero hundreds and tens collapsing to one 零
    // and 整 closing an amount with no jiao or fen. 0.125, 0.375 and 0.625 are exact in binary, so
    // they are true ties: 12.5 fen goes to 12, 37.5 to 38, 62.5 to 62.
    struct { double amount; const char *text; } cases[] = {
        {1005, "壹仟零伍元整"},
        {10.50, "壹拾元零伍角"},
        {100000, "壹拾万元整"},
        {-3.02, "（负）叁元零贰分"},
        {1234567.89, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        // Exact halves of a fen go to the even fen.
        {0.125, "壹角贰分"},
        {0.375, "叁角捌分"},
        {0.625, "陆角贰分"},
        // Rounded up to 10.00, but the yuan test looks at the integer part 9.
        {9.999, "壹拾整"},
        {0, "整"},
        {0.05, "伍分"},
        {0.5, "伍角"},
        {0.01, "壹分"},
        {20, "贰拾元整"},
        {200, "贰佰元整"},
        {100100, "壹拾万零壹佰元整"},
        {10000.01, "壹万元零壹分"},
        {1000005, "壹佰万零伍元整"},
        {50000000, "伍仟万元整"},
        {100000000, "壹亿元整"},
        {-1005, "（负）壹仟零伍元整"},
        {-0.5, "（负）伍角"},
        // From 百亿 upwards digits carry no unit.
        {1e10, "壹整"},
        {12345678901.23, "壹贰拾叁亿肆仟伍佰陆拾柒万捌仟玖佰零壹元贰角叁分"},
        {1e17, "壹整"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoneyToChineseCapitals(c.amount), QString::fromUtf8(c.text)) << c.amount;
    // Amounts that are not finite give an empty string.
    EXPECT_EQ(MoneyToChineseCapitals(std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_EQ(MoneyToChineseCapitals(std::numeric_limits<double>::infinity()), QString());
}

// An amount in capitals names its currency and uses 元 only where the
// currency is counted in 元.
TEST(MoneyText, AmountInCapitalsFollowsTheCurrency)
{
    // The currency name is put in front unless it is empty or 人民币; a currency read with 点 gives
    // the decimal digits one by one, e.g. 10.07 in 卢布 gives 壹拾点零柒.
    const struct {
        double amount;
        const char *currency, *text;
    } cases[] = {
        {123.45, "", "壹佰贰拾叁元肆角伍分"},
        {123.45, "人民币", "壹佰贰拾叁元肆角伍分"},
        {123.45, "美元", "美元壹佰贰拾叁元肆角伍分"},
        {123.45, "英镑", "英镑壹佰贰拾叁点肆伍"},
        {1000, "英镑", "英镑壹仟"},
        {0.5, "英镑", "英镑零点伍"},
        {10.07, "卢布", "卢布壹拾点零柒"},
        {-3.2, "英镑", "英镑（负）叁点贰"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountToChineseCapitals(c.amount, QString::fromUtf8(c.currency)), QString::fromUtf8(c.text)) << c.currency << c.amount;
}

class Utilities : public ProgramFixture {
protected:
    void TearDown() override
    {
        Restart::setHook(nullptr);
        Modal::setRunner(nullptr);
        ProgramFixture::TearDown();
    }
    // The database file's path under the program folder; the compaction tests compare its size and
    // reopen it by name.
    QString dbFile() const { return QDir(programDir()).filePath(QStringLiteral("Database/Vossel.mdb")); }
};

TEST_F(Utilities, TipsComeInStoredOrderAndUnknownKeysGiveNone)
{
    // The first tip of the Log window must be the first stored; two or more are needed for the
    // order to show.
    const QStringList tips = GetTipsText(QStringLiteral("Log"));
    ASSERT_GE(tips.size(), 2);
    EXPECT_EQ(tips.first(), "操作日志记录每一次被允许并记录的操作。");
    EXPECT_TRUE(GetTipsText(QStringLiteral("NoSuchWindow")).isEmpty());
    // A key carrying quotes and an or-clause must also find nothing.
    EXPECT_TRUE(GetTipsText(QStringLiteral("Log' or '1'='1")).isEmpty());
}

TEST_F(Utilities, OperatorPlacesNameTablesAndColumnsThatExist)
{
    auto q = db().select(QStringLiteral("select CTableName, COperatorField, CShowText from DicCOperator"));
    ASSERT_TRUE(q);
    while (q->next()) {
        // Rows may name tables of windows this version does not have yet; they are skipped.
        if (!Schema::builtin().table(q->value(0).toString()))
            continue;
        // Each named column must exist in the schema, and each show text must carry #RecordCount.
        EXPECT_NE(Schema::builtin().column(q->value(0).toString(), q->value(1).toString()), nullptr)
            << q->value(0).toString().toStdString() << "." << q->value(1).toString().toStdString();
        EXPECT_TRUE(q->value(2).toString().contains(QStringLiteral("#RecordCount")));
    }
}

TEST_F(Utilities, CompactionKeepsEveryRowAndRestarts)
{
    // Bulk that compaction can give back.
    ASSERT_TRUE(db().exec(QStringLiteral("create table TBulk (B text)")));
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(db().exec(QStringLiteral("insert into TBulk values (") + Sql::quoted(QString(500, QLatin1Char('x'))) + QStringLiteral(")")));
    ASSERT_TRUE(db().exec(QStringLiteral("drop table TBulk")));
    const QStringList tables = {QStringLiteral("DicAuthority"), QStringLiteral("DicAuthoritys"), QStringLiteral("DicOperator"),
                                QStringLiteral("SysConfig"), QStringLiteral("DicTips")};
    // One log row makes SysLog non-empty so its count is checked too.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into SysLog (LogDate,LogOCode,LogOName,LogODept,LogACode) values('2026-05-20','001','Admin','','S01M09')")));
    QMap<QString, int> before;
    for (const QString &t : tables + QStringList{QStringLiteral("SysLog")})
        before[t] = db().scalar(QStringLiteral("select count(*) from ") + t).toInt();
    const qint64 sizeBefore = QFileInfo(dbFile()).size();

    int restarts = 0;
    Restart::setHook([&] { ++restarts; });
    // One yes answer goes to the confirming question.
    messages.answers = {true};
    CompactDatabase(QStringLiteral("unused"));
    ASSERT_EQ(messages.log.size(), 2u) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.log[0].kind, "question");
    EXPECT_EQ(messages.log[0].caption, "提示");
    EXPECT_TRUE(messages.log[0].text.endsWith(QStringLiteral("\r\n\r\n  确实要压缩数据库吗？")));
    EXPECT_EQ(messages.log[1].text, "数据库压缩成功！系统即将关闭并重启。");
    EXPECT_EQ(restarts, 1);
    // After success the connection is closed, the file is smaller, and no temporary or leftover
    // copy stays in the folder.
    EXPECT_FALSE(db().isOpen());
    EXPECT_LT(QFileInfo(dbFile()).size(), sizeBefore);
    EXPECT_EQ(QDir(programDir() + QStringLiteral("/Database")).entryList(QDir::Files), QStringList{QStringLiteral("Vossel.mdb")});

    LinkParams p;
    p.database = QStringLiteral("Vossel.mdb");
    // Reopening by name and comparing each count shows every row survived.
    ASSERT_TRUE(db().open(p));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ") + it.key()).toInt(), it.value()) << it.key().toStdString();
}

TEST_F(Utilities, CompactionCancelledOrFailingLeavesTheDatabase)
{
    int restarts = 0;
    Restart::setHook([&] { ++restarts; });
    // No answer is queued and the test expects a cancel: one message, the question, and the
    // database still open.
    CompactDatabase(QString());  // Cancel
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(messages.log.size(), 1u);

    // A compacted copy cannot be written over an existing file.
    QFile blocker(dbFile() + QStringLiteral(".x"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The connection is closed before the lower-level compaction is called on the file directly;
    // an existing target file makes it fail.
    db().close();
    EXPECT_FALSE(CompactJetDatabase(dbFile(), blocker.fileName(), QString(), false));
    // A missing source file fails too, and neither failure restarts.
    EXPECT_FALSE(CompactJetDatabase(dbFile() + QStringLiteral(".none"), dbFile() + QStringLiteral(".y"), QString(), false));
    EXPECT_EQ(restarts, 0);
}

// Compaction is the engine's own exclusive operation on the open file: it
// fails while another workstation holds the file, and a workstation that keeps
// its connection across it writes into the compacted file, not a lost one.
TEST_F(Utilities, CompactionWaitsForNoOneAndLosesNoOtherWrite)
{
    int restarts = 0;
    Restart::setHook([&] { ++restarts; });
    {
        // A second connection inside a transaction with a live read holds the file, so compaction
        // must fail and leave db open and readable.
        Database other(QStringLiteral("other_workstation"));
        ASSERT_TRUE(other.openSqliteFile(dbFile()));
        ASSERT_TRUE(other.exec(QStringLiteral("begin")));
        auto reading = other.select(QStringLiteral("select count(*) from SysConfig"));
        ASSERT_TRUE(reading && reading->next());
        messages.answers = {true};
        CompactDatabase(QString());
        EXPECT_EQ(messages.last(), QStringLiteral("压缩数据库出错！"));
        EXPECT_EQ(restarts, 0);
        EXPECT_TRUE(db().isOpen());
        EXPECT_GT(db().scalar(QStringLiteral("select count(*) from SysConfig")).toInt(), 0);
        // The statement is released before the commit, and the connection ends with this block,
        // before a new one takes the same name.
        reading.reset();
        other.exec(QStringLiteral("commit"));
    }

    // Open but idle, this connection does not block compaction, and its insert afterwards lands in
    // the compacted file, as the reopened db shows.
    Database other(QStringLiteral("other_workstation"));
    ASSERT_TRUE(other.openSqliteFile(dbFile()));
    messages.clear();
    messages.answers = {true};
    CompactDatabase(QString());
    EXPECT_EQ(messages.last(), QStringLiteral("数据库压缩成功！系统即将关闭并重启。"));
    EXPECT_EQ(restarts, 1);
    ASSERT_TRUE(other.exec(QStringLiteral("insert into DicTips (TipsType,TipsMsg) values ('X','压缩之后写入')")))
        << other.lastError().toStdString();
    other.close();
    LinkParams p;
    p.database = QStringLiteral("Vossel.mdb");
    ASSERT_TRUE(db().open(p));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicTips where TipsMsg='压缩之后写入'")).toInt(), 1);
}

TEST_F(Utilities, PrintGridToPdfHasTitleCaptionsAndRows)
{
    QTemporaryDir out;
    RecordSet rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select AuthorityID, AuthorityCode, AuthorityName from DicAuthority order by AuthorityID")));
    DataGrid grid;
    grid.setRecordSet(&rs);
    grid.setColumns({{QStringLiteral("AuthorityID"), QStringLiteral("权限序号")},
                     {QStringLiteral("AuthorityCode"), QStringLiteral("权限代码")},
                     {QStringLiteral("AuthorityName"), QStringLiteral("权限名称"), 120, false}});
    const GridPrintTable t = gridPrintTable(&grid, QStringLiteral("权限清单"));
    EXPECT_EQ(t.captions, (QStringList{QStringLiteral("权限序号"), QStringLiteral("权限代码")}));
    ASSERT_EQ(t.rows.size(), rs.rowCount());

    // The preview is opened modally; render what it would show into a PDF.
    const QString file = out.filePath(QStringLiteral("grid.pdf"));
    bool shown = false;
    // The runner takes the place of running the preview: it paints the preview's pages into a PDF
    // file and reports the dialog accepted.
    Modal::setRunner([&](QDialog *d) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(d);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return 0;
        shown = true;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        emit preview->paintRequested(&printer);
        return 1;
    });
    PrintGrid(&grid, QStringLiteral("权限清单"));
    ASSERT_TRUE(shown);
    QProcess pdftotext;
    // pdftotext with -layout writes the PDF's text to standard output; the wait allows it 20
    // seconds.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("权限清单")));
    EXPECT_TRUE(text.contains(QStringLiteral("权限序号")));
    EXPECT_TRUE(text.contains(QStringLiteral("权限代码")));
    EXPECT_FALSE(text.contains(QStringLiteral("权限名称")));  // hidden column
    EXPECT_TRUE(text.contains(QStringLiteral("S01M05E01")));
    EXPECT_TRUE(text.contains(QStringLiteral("O03Y04A1B10B5")));  // last row, on a later page
    // pdftotext ends each page with a form feed, so more than one means at least two pages.
    EXPECT_GT(text.count(QLatin1Char('\f')), 1);
}

TEST_F(Utilities, PrintGridOfAPlainTableView)
{
    QStandardItemModel m(2, 3);
    m.setHorizontalHeaderLabels({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    m.setItem(0, 0, new QStandardItem(QStringLiteral("a1")));
    m.setItem(1, 2, new QStandardItem(QStringLiteral("c2")));
    QTableView v;
    v.setModel(&m);
    v.setColumnHidden(1, true);
    // Column 1 is hidden and section 2 moved to the front, so captions follow the visual order 丙,
    // 甲, and row 1 holds c2 then an empty cell for the unset item.
    v.horizontalHeader()->moveSection(2, 0);
    const GridPrintTable t = gridPrintTable(&v, QStringLiteral("表"));
    EXPECT_EQ(t.captions, (QStringList{QStringLiteral("丙"), QStringLiteral("甲")}));
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[1], (QStringList{QStringLiteral("c2"), QString()}));
    QTemporaryDir out;
    // The table prints straight to a PDF file; more than 500 bytes shows something was written.
    EXPECT_TRUE(PrintGridToPdf(t, out.filePath(QStringLiteral("v.pdf"))));
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("v.pdf"))).size(), 500);
}
