/*
 * Checks that ExportGridToFile writes a DataGrid's rows to a file in the format chosen in the save
 * dialog. The fixture fills TExport with four rows full of separators, quotes, line breaks, nulls
 * and an emoji, opens them in a RecordSet, and shows them in a grid with one hidden column and one
 * formatted column. Each export either answers the save dialog through SetExportFileChooser or
 * runs the real dialog through Modal::setRunner. The written file is read back with the ReadBack
 * helpers and compared cell by cell with expectedRows in on-screen column order. Other tests cover
 * file naming, messages, selected and filtered rows, the progress dialog and cancelling, typed
 * columns, and truncation of long texts.
 */
#include "Fixture.h"
#include "ReadBack.h"
#include "core/TestTable.h"

#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "spreadsheet/GridExport.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {

// One expected cell. Text formats compare text, while workbooks must hold a number whenever number
// is set.
struct Cell {
    QString text;                  // as the grid shows it
    std::optional<double> number;  // numbers stay numbers in workbooks
};

// Captions in on-screen order: 单价 was moved to the front, 密码 is hidden.
const QStringList kCaptions = {QStringLiteral("单价"), QStringLiteral("编码"), QStringLiteral("名称"),
                               QStringLiteral("数量"), QStringLiteral("备注")};

// The price column uses the format #,##0.00, so 1234.5 shows as "1,234.50" and 0.125 as "0.13",
// while workbooks keep the unformatted value. Null values give empty text and no number. ExpSecret
// never appears because its grid column is hidden.
QVector<QVector<Cell>> expectedRows()
{
    return {
        {{QStringLiteral("1,234.50"), 1234.5}, {QStringLiteral("A001")}, {QStringLiteral("上海，浦东\"新区\"")},
         {QStringLiteral("12"), 12}, {QStringLiteral("第一行\n第二行")}},
        {{QStringLiteral("0.13"), 0.125}, {QStringLiteral("B,002")}, {QStringLiteral("Tom's <b>&amp;</b> {x}\\y")},
         {QStringLiteral("-3"), -3}, {QStringLiteral("制表\t符\r\n回车")}},
        {{QString()}, {QStringLiteral(" 前导空格")}, {QString()}, {QString()}, {QStringLiteral("😀 表情")}},
        {{QStringLiteral("1,000,000.00"), 1000000}, {QStringLiteral("D004")}, {QStringLiteral("末行")},
         {QStringLiteral("0"), 0}, {QString()}},
    };
}

class GridExportTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // ExpSecret exists only to be left out, since its grid column is hidden.
        ASSERT_TRUE(db().exec(QStringLiteral("create table TExport (ExpID integer primary key, ExpCode varchar(20), "
                                             "ExpName varchar(200), ExpSecret varchar(20), ExpQty integer, "
                                             "ExpPrice double precision, ExpMemo text)")));
        const QVector<QVariantList> rows = {
            {QStringLiteral("A001"), QStringLiteral("上海，浦东\"新区\""), QStringLiteral("秘密1"), 12, 1234.5,
             QStringLiteral("第一行\n第二行")},
            {QStringLiteral("B,002"), QStringLiteral("Tom's <b>&amp;</b> {x}\\y"), QStringLiteral("秘密2"), -3, 0.125,
             QStringLiteral("制表\t符\r\n回车")},
            {QStringLiteral(" 前导空格"), QVariant(), QStringLiteral("秘密3"), QVariant(), QVariant(), QStringLiteral("😀 表情")},
            {QStringLiteral("D004"), QStringLiteral("末行"), QStringLiteral("秘密4"), 0, 1000000.0, QVariant()},
        };
        // Null becomes the literal null and strings are quoted. Other values go through
        // Sql::number as doubles, so 12 is written from 12.0.
        for (const QVariantList &r : rows) {
            QStringList lits;
            for (const QVariant &v : r)
                lits << (v.isNull() ? QStringLiteral("null")
                         : v.typeId() == QMetaType::QString ? Sql::quoted(v.toString())
                                                            : Sql::number(v.toDouble()));
            ASSERT_TRUE(db().exec(QStringLiteral("insert into TExport (ExpCode, ExpName, ExpSecret, ExpQty, ExpPrice, ExpMemo) values (")
                                  + lits.join(QLatin1Char(',')) + QLatin1Char(')')));
        }
        rs = std::make_unique<RecordSet>(nullptr, QStringLiteral("cdsTExport"));
        grid = std::make_unique<DataGrid>(nullptr, QStringLiteral("dbgrdhTExport"));
        grid->setRecordSet(rs.get());
        // 单价 carries the #,##0.00 format that produces the texts in expectedRows. 密码 is the column
        // the expected captions leave out.
        grid->setColumns({
            {QStringLiteral("ExpCode"), QStringLiteral("编码")},
            {QStringLiteral("ExpName"), QStringLiteral("名称")},
            {QStringLiteral("ExpSecret"), QStringLiteral("密码"), 90, false},
            {QStringLiteral("ExpQty"), QStringLiteral("数量")},
            {QStringLiteral("ExpPrice"), QStringLiteral("单价"), 90, true, false, false, QStringLiteral("#,##0.00")},
            {QStringLiteral("ExpMemo"), QStringLiteral("备注")},
        });
        QDir().mkpath(outDir());
        // A null chooser leaves the normal save dialog in place until a test calls answer.
        SetExportFileChooser(nullptr);
    }
    void TearDown() override
    {
        // Chooser and modal runner are reset so no lambda capturing this fixture outlives it. The
        // grid is released before the record set it points to.
        SetExportFileChooser(nullptr);
        Modal::setRunner(nullptr);
        grid.reset();
        rs.reset();
        ProgramFixture::TearDown();
    }
    // Ordering by ExpID keeps rows in insertion order, so A001 is row 1 and D004 row 4. Moving 单价
    // to visual position 0 checks that exports follow on-screen order rather than model order.
    void openAndMove()
    {
        ASSERT_TRUE(rs->open(QStringLiteral("select * from TExport order by ExpID"))) << rs->lastError().toStdString();
        QHeaderView *h = grid->view()->horizontalHeader();
        h->moveSection(h->visualIndex(grid->columnOf(QStringLiteral("ExpPrice"))), 0);
    }
    QString outDir() const { return programDir() + QStringLiteral("/out"); }
    // The save dialog answers with a name typed in the out folder and a filter.
    void answer(const QString &typed, int filterIndex)
    {
        // Each call counts in asked and keeps the request. filterIndex is 1-based in the save
        // dialog's filter order: 1 xls, 2 csv, 3 htm, 4 rtf, 5 txt, 6 xlsx. Returning true
        // accepts.
        SetExportFileChooser([this, typed, filterIndex](const ExportFileRequest &req, ExportFileChoice &c) {
            ++asked;
            lastRequest = req;
            c.path = outDir() + QLatin1Char('/') + typed;
            c.filterIndex = filterIndex;
            return true;
        });
    }
    // Hidden files are listed too, so a leftover temporary file would make the file lists differ.
    QStringList outFiles() const { return QDir(outDir()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<RecordSet> rs;
    std::unique_ptr<DataGrid> grid;
    int asked = 0;
    ExportFileRequest lastRequest;
};

// name is the test suffix, filter the chooser index, file the expected name for the typed "list",
// and workbook whether numbers must come back as numbers.
struct FormatCase {
    const char *name;
    int filter;
    const char *file;
    bool workbook;
};

class GridExportFormats : public GridExportTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(GridExportFormats, EveryRowWithVisibleColumnsInOrderAndCaptions)
{
    const FormatCase fc = GetParam();
    openAndMove();
    answer(QStringLiteral("list"), fc.filter);
    ASSERT_TRUE(ExportGridToFile(grid.get(), QStringLiteral("客户明细表")));
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(outFiles(), QStringList{QString::fromLatin1(fc.file)});
    const QString path = outDir() + QLatin1Char('/') + QString::fromLatin1(fc.file);
    const QByteArray bytes = fileBytes(path);

    ReadSheet sheet;
    // CSV must start with a UTF-8 byte order mark and tab-separated text must not. HTML and RTF
    // are read back through their own parsers.
    switch (fc.filter) {
    case 1: {
        const QVector<ReadSheet> sheets = readXls(path);
        ASSERT_EQ(sheets.size(), 1);
        sheet = sheets.first();
        break;
    }
    case 2:
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        sheet = readSeparated(bytes, QLatin1Char(','));
        break;
    case 3: sheet = readHtml(bytes); break;
    case 4: sheet = readRtf(bytes); break;
    case 5:
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        sheet = readSeparated(bytes, QLatin1Char('\t'));
        break;
    case 6: sheet = readXlsx(path); break;
    }
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    const auto expected = expectedRows();
    // One caption row plus the four data rows.
    ASSERT_EQ(sheet.rows.size(), expected.size() + 1);
    QStringList header;
    for (const QVariant &v : sheet.rows[0])
        header << v.toString();
    EXPECT_EQ(header, kCaptions);
    for (int r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(sheet.rows[r + 1].size(), kCaptions.size()) << "row " << r;
        for (int c = 0; c < kCaptions.size(); ++c) {
            const QVariant got = sheet.rows[r + 1][c];
            const Cell &want = expected[r][c];
            // In workbooks a numeric cell must keep its raw value, for example 0.125 rather than
            // the shown 0.13. Every other cell is compared as the grid shows it.
            if (fc.workbook && want.number) {
                ASSERT_EQ(got.typeId(), QMetaType::Double) << "row " << r << " col " << c << " is not a number";
                EXPECT_DOUBLE_EQ(got.toDouble(), *want.number) << "row " << r << " col " << c;
            } else {
                QString w = want.text;
                // HTML and RTF keep a single line break, so the memo's "\r\n" is expected back as
                // "\n".
                if (fc.filter == 4 || fc.filter == 3)
                    w.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // one line break in mark-up
                EXPECT_EQ(got.toString(), w) << "row " << r << " col " << c;
            }
        }
    }
}

// The lambda names each instance after its format, for example
// Formats/GridExportFormats.EveryRowWithVisibleColumnsInOrderAndCaptions/csv.
INSTANTIATE_TEST_SUITE_P(Formats, GridExportFormats,
                         ::testing::Values(FormatCase{"xls", 1, "list.xls", true}, FormatCase{"csv", 2, "list.csv", false},
                                           FormatCase{"htm", 3, "list.htm", false}, FormatCase{"rtf", 4, "list.rtf", false},
                                           FormatCase{"txt", 5, "list.txt", false},
                                           FormatCase{"xlsx", 6, "list.xlsx", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ExportFileName keeps a typed extension that matches the format in any letter case, and otherwise
// appends the format's own. So "list.txt" saved as CSV becomes "list.txt.csv", and "报表.xls" saved
// as XLSX becomes "报表.xls.xlsx".
TEST_F(GridExportTest, TypedExtensionIsKeptWhateverItsCase)
{
    struct Case {
        const char *typed;
        ExportFormat format;
        const char *written;
    };
    const Case cases[] = {
        {"list", ExportFormat::Csv, "list.csv"},          {"list.CSV", ExportFormat::Csv, "list.CSV"},
        {"list.txt", ExportFormat::Csv, "list.txt.csv"},  {"报表.Xls", ExportFormat::Xls, "报表.Xls"},
        {"报表.xls", ExportFormat::Xlsx, "报表.xls.xlsx"}, {"a.XLSX", ExportFormat::Xlsx, "a.XLSX"},
        {"page.htm", ExportFormat::Html, "page.htm"},     {"doc", ExportFormat::Rtf, "doc.rtf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportFileName(QString::fromUtf8(c.typed), c.format), QString::fromUtf8(c.written)) << c.typed;

    // "list.CSV" is kept as typed and "list" gets ".csv", so the two exports leave two files whose
    // names differ only in case.
    openAndMove();
    answer(QStringLiteral("list.CSV"), 2);
    ASSERT_TRUE(ExportGridToFile(grid.get(), QStringLiteral("报价查询结果")));
    answer(QStringLiteral("list"), 2);
    ASSERT_TRUE(ExportGridToFile(grid.get(), QStringLiteral("报价查询结果")));
    QStringList files = outFiles();
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("list.CSV"), QStringLiteral("list.csv")}));
}

// The record set was never opened. The export must stop with a single error before asking for a
// file name, and a null grid gives the same message.
TEST_F(GridExportTest, NothingQueriedShowsMessageAndAsksNothing)
{
    answer(QStringLiteral("list"), 2);
    EXPECT_FALSE(ExportGridToFile(grid.get(), QStringLiteral("商品明细表")));
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, "error");
    EXPECT_EQ(messages.log[0].caption, "错误");
    EXPECT_EQ(messages.log[0].text, "请先查询资料！");
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(outFiles().isEmpty());

    messages.clear();
    EXPECT_FALSE(ExportGridToFile(nullptr, QStringLiteral("商品明细表")));
    EXPECT_EQ(messages.last(), "请先查询资料！");
}

// The real dialog runs through the modal runner. The export proposes the title as a file name in
// the current directory, the dialog is left to confirm overwrites, and choosing the fifth filter
// (Text files) yields a tab-separated file.
TEST_F(GridExportTest, SaveDialogAsTheOperatorSeesIt)
{
    openAndMove();
    grid->view()->selectRow(1);
    const QString cwd = QDir::currentPath();
    // The current directory is set to the out folder for the dialog's starting directory, and
    // restored before any assertion can end the test.
    QDir::setCurrent(outDir());
    QString title, directory;
    QStringList filters;
    bool saveMode = false;
    int runs = 0;
    Modal::setRunner([&](QDialog *d) {
        ++runs;
        auto *fd = qobject_cast<QFileDialog *>(d);
        if (!fd)
            return int(QDialog::Rejected);
        EXPECT_EQ(fd->objectName(), "dlgExportSave");
        title = fd->windowTitle();
        filters = fd->nameFilters();
        directory = fd->directory().absolutePath();
        saveMode = fd->acceptMode() == QFileDialog::AcceptSave;
        EXPECT_FALSE(fd->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(fd->selectedFiles().value(0), QDir(outDir()).filePath(QStringLiteral("操作日志")));
        fd->selectNameFilter(filters.value(4));  // Text files
        return int(QDialog::Accepted);
    });
    const bool ok = ExportGridToFile(grid.get(), QStringLiteral("操作日志"));
    QDir::setCurrent(cwd);
    ASSERT_EQ(runs, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(title, "请选择保存数据的位置及文件格式...");
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Microsoft Excel Workbook (*.xls)"),
                                    QStringLiteral("Comma separated values (*.csv)"), QStringLiteral("HTML file (*.htm)"),
                                    QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("Text files (*.txt)"),
                                    QStringLiteral("Microsoft Excel 2007 Workbook (*.xlsx)")}));
    EXPECT_EQ(directory, QDir(outDir()).absolutePath());
    EXPECT_TRUE(saveMode);
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("操作日志.txt")});
    // Header plus all four rows: with the default all-rows argument, the selected row 1 does not
    // limit the export.
    EXPECT_EQ(readSeparated(fileBytes(outDir() + QStringLiteral("/操作日志.txt")), QLatin1Char('\t')).rows.size(), 5);
    EXPECT_FALSE(grid->view()->selectionModel()->hasSelection());  // the selection is cleared

    // Cancelling the dialog writes nothing and says nothing.
    Modal::setRunner([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_FALSE(ExportGridToFile(grid.get(), QStringLiteral("操作日志")));
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("操作日志.txt")});
    EXPECT_TRUE(messages.log.empty());
}

// The false argument exports only selected rows, in grid order rather than selection order. Rows 3
// and 0 come out as A001 then D004. Column 1 holds 编码 because 单价 was moved to the front.
TEST_F(GridExportTest, SelectedRowsOnlyWhenNotAllRows)
{
    openAndMove();
    grid->view()->selectionModel()->select(grid->model()->index(3, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->view()->selectionModel()->select(grid->model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    answer(QStringLiteral("sel"), 2);
    ASSERT_TRUE(ExportGridToFile(grid.get(), QStringLiteral("x"), false));
    const ReadSheet s = readSeparated(fileBytes(outDir() + QStringLiteral("/sel.csv")), QLatin1Char(','));
    ASSERT_EQ(s.rows.size(), 3);
    EXPECT_EQ(s.rows[1][1].toString(), "A001");
    EXPECT_EQ(s.rows[2][1].toString(), "D004");
}

// After the search filter only the row containing 上海 is shown, and only that row is written.
TEST_F(GridExportTest, FilteredGridExportsTheRowsShown)
{
    openAndMove();
    grid->setSearchText(QStringLiteral("上海"));
    answer(QStringLiteral("found"), 6);
    ASSERT_TRUE(ExportGridToFile(grid.get(), QStringLiteral("x")));
    const ReadSheet s = readXlsx(outDir() + QStringLiteral("/found.xlsx"));
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[1][1].toString(), "A001");
}

class GridExportLarge : public GridExportTest {
protected:
    // Adds n rows with a recursive query, numbering codes and names L1, L2 and so on.
    void fill(int n)
    {
        ASSERT_TRUE(db().exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "insert into TExport (ExpCode, ExpName, ExpSecret, ExpQty, ExpPrice, ExpMemo) "
            "select 'L' || i, '批量' || i, 's', i, i * 0.5, 'm' from n").arg(n)));
    }
};

TEST_F(GridExportLarge, CancelInProgressWritesNothing)
{
    // 2000 rows more than kExportProgressRows make the export show its progress dialog.
    fill(kExportProgressRows + 2000);
    openAndMove();
    const QString target = outDir() + QStringLiteral("/big.xls");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    bool sawProgress = false;
    QTimer poll;
    poll.setInterval(0);
    // A zero-interval timer fires whenever the export lets events run. It finds the progress
    // dialog by object name and presses its cancel button.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->objectName() == QLatin1String("dlgExportProgress")) {
                sawProgress = true;
                if (auto *cancel = p->findChild<QPushButton *>())
                    cancel->click();
            }
    });
    poll.start();
    answer(QStringLiteral("big"), 1);
    // Cancelling returns false with no message. The file that already existed keeps its old bytes
    // and no temporary file is left beside it.
    EXPECT_FALSE(ExportGridToFile(grid.get(), QStringLiteral("x")));
    poll.stop();
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("big.xls")});  // no temporary file left
    EXPECT_EQ(fileBytes(target), QByteArray("old contents"));
}

// Four rows stay under kExportProgressRows, so no progress dialog of any name appears. The
// existing small.csv is replaced by header plus four rows.
TEST_F(GridExportLarge, SmallExportShowsNoProgressAndOverwrites)
{
    openAndMove();
    const QString target = outDir() + QStringLiteral("/small.csv");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    bool sawProgress = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w))
                sawProgress = true;
    });
    poll.start();
    answer(QStringLiteral("small.csv"), 2);
    ASSERT_TRUE(ExportGridToFile(grid.get(), QStringLiteral("x")));
    poll.stop();
    EXPECT_FALSE(sawProgress);
    EXPECT_EQ(readSeparated(fileBytes(target), QLatin1Char(',')).rows.size(), 5);
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("small.csv")});
}

TEST_F(GridExportTest, UnwritableFolderGivesAMessage)
{
    openAndMove();
    // The chosen folder does not exist, so writing fails with one error naming the file.
    SetExportFileChooser([this](const ExportFileRequest &, ExportFileChoice &c) {
        c.path = outDir() + QStringLiteral("/没有这个目录/list");
        c.filterIndex = 1;
        return true;
    });
    EXPECT_FALSE(ExportGridToFile(grid.get(), QStringLiteral("x")));
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, "error");
    EXPECT_TRUE(messages.log[0].text.startsWith(QStringLiteral("无法写入文件“"))) << messages.last().toStdString();
}

}  // namespace

namespace {
// Typed columns of the schema: dates and booleans go out as the grid shows
// them, money and integers as numbers.
TEST_F(GridExportTest, TypedColumnsAsTheGridShowsThem)
{
    // TTest gives typed date, boolean, money and integer columns, with literals built for the open
    // dialect.
    ASSERT_TRUE(createTestTable(db())) << db().lastError().toStdString();
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTest (TestCode, TestName, TestQty, TestOk, TestMoney, TestDate) values ('T1', '日期', 7, %1, 12.5, %2)")
                              .arg(db().litBool(true), db().litDate(QDate(2026, 3, 5)))));
    RecordSet trs(nullptr, QStringLiteral("cdsTTest"));
    ASSERT_TRUE(trs.open(QStringLiteral("select * from TTest")));
    DataGrid g(nullptr, QStringLiteral("dbgrdhTTest"));
    g.setRecordSet(&trs);
    g.setColumns({{QStringLiteral("TestDate"), QStringLiteral("日期")},
                  {QStringLiteral("TestOk"), QStringLiteral("审核")},
                  {QStringLiteral("TestMoney"), QStringLiteral("金额")},
                  {QStringLiteral("TestQty"), QStringLiteral("数量")}});
    // The date and the boolean go out as the grid shows them, while money and quantity are doubles
    // (7 arrives as 7.0) in both workbook kinds.
    const QVector<QVariant> want = {QStringLiteral("2026-03-05"), QStringLiteral("是"), 12.5, 7.0};

    answer(QStringLiteral("typed"), 1);
    ASSERT_TRUE(ExportGridToFile(&g, QStringLiteral("x")));
    const QVector<ReadSheet> xls = readXls(outDir() + QStringLiteral("/typed.xls"));
    ASSERT_EQ(xls.size(), 1);
    ASSERT_EQ(xls[0].rows.size(), 2);
    EXPECT_EQ(xls[0].rows[1], want);

    answer(QStringLiteral("typed"), 6);
    ASSERT_TRUE(ExportGridToFile(&g, QStringLiteral("x")));
    const ReadSheet xlsx = readXlsx(outDir() + QStringLiteral("/typed.xlsx"));
    ASSERT_EQ(xlsx.rows.size(), 2);
    EXPECT_EQ(xlsx.rows[1], want);

    answer(QStringLiteral("typed"), 2);
    ASSERT_TRUE(ExportGridToFile(&g, QStringLiteral("x")));
    const ReadSheet csv = readSeparated(fileBytes(outDir() + QStringLiteral("/typed.csv")), QLatin1Char(','));
    ASSERT_EQ(csv.rows.size(), 2);
    // CSV has no number type, so every cell, numbers included, is the grid's text.
    EXPECT_EQ(csv.rows[1], (QVector<QVariant>{QStringLiteral("2026-03-05"), QStringLiteral("是"), QStringLiteral("12.5"),
                                              QStringLiteral("7")}));
}
// Texts up to Excel's 32,767 characters arrive whole in both workbook kinds;
// longer ones are cut there and the closing message says so (no message
// otherwise).
TEST_F(GridExportTest, WorkbookCellsHoldLongTextsAndCutsAreNoted)
{
    // 备注 is the fifth column on screen.
    auto memoOf = [this](const QString &file, int row) {
        // Sheet row 1 is A001 and row 4 is D004. Column 4 is 备注 after 单价 was moved to the front.
        const QString path = outDir() + QLatin1Char('/') + file;
        if (file.endsWith(QLatin1String(".xls"))) {
            QString error;
            const auto cells = readXlsTexts(path, &error);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            return cells.value({row, 4});
        }
        const ReadSheet s = readXlsx(path);
        EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        return s.rows.value(row).value(4).toString();
    };
    // Exactly 32767 characters, the workbook cell limit, must arrive whole with no message.
    const QString whole = QString(32767, QChar(0x957F));
    const QString tooLong = QString(40000, QChar(0x5B57));
    ASSERT_TRUE(db().exec(QStringLiteral("update TExport set ExpMemo=") + Sql::quoted(whole) + QStringLiteral(" where ExpCode='A001'")));
    openAndMove();
    for (int filter : {1, 6}) {
        SCOPED_TRACE(filter);
        const QString file = filter == 1 ? QStringLiteral("long.xls") : QStringLiteral("long.xlsx");
        answer(file, filter);
        messages.clear();
        ASSERT_TRUE(ExportGridToFile(grid.get(), QStringLiteral("长文本")));
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
        EXPECT_EQ(memoOf(file, 1), whole);
    }
    // Both rows now hold 40000 characters. Each workbook cuts both to 32767 and reports the 2 cut
    // cells and the first one's row and column in one closing message.
    ASSERT_TRUE(db().exec(QStringLiteral("update TExport set ExpMemo=") + Sql::quoted(tooLong) + QStringLiteral(" where ExpCode in ('A001','D004')")));
    openAndMove();
    for (int filter : {1, 6}) {
        SCOPED_TRACE(filter);
        const QString file = filter == 1 ? QStringLiteral("cut.xls") : QStringLiteral("cut.xlsx");
        answer(file, filter);
        messages.clear();
        ASSERT_TRUE(ExportGridToFile(grid.get(), QStringLiteral("长文本")));
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("导出完成。有 2 个单元格的文字超过该文件格式允许的 32767 个字符，已被截断（首个在第 1 行“备注”列）。")});
        EXPECT_EQ(memoOf(file, 1), tooLong.left(32767));
        EXPECT_EQ(memoOf(file, 4), tooLong.left(32767));
    }
}

}  // namespace
