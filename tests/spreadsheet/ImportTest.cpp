// The Excel import driven as a person would: the open dialog, the mapping
// dialog, 导入 and the messages, on each engine.
#include "Fixture.h"
#include "TestWorkbooks.h"
#include "WindowDriver.h"

#include "core/Schema.h"
#include "core/SqlLit.h"
#include "spreadsheet/ImportFrm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>

using namespace TestWorkbooks;

namespace {

// Turns a UTF-8 literal into a QString; every Chinese heading, caption and expected message below
// goes through it so comparisons are made on text.
QString S(const char *s) { return QString::fromUtf8(s); }

// A table with a column of every kind, imported as number 9901.
const char *kProbeSchema = R"(store business
table TImportProbe
  ProbeID      identity
  ProbeCode    text 10
  ProbeName    text 20
  ProbeDate    date
  ProbeTime    datetime
  ProbeCount   int
  ProbeOn      bool
  ProbeAmount  double default 0
  ProbeMemo    memo
)";

// Each TEST_P runs once per Engine listed in VOSSEL_ENGINES, with the probe table and its grid
// rows set up afresh in SetUp.
class ImportTest : public ProgramFixture, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // On PostgreSQL the fixture's database is closed and replaced by a fresh one, and the run
        // is skipped rather than failed when no server is configured.
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            db().close();
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
        QString error;
        // Schema::builtin() outlives a single test, so the probe table is added only when it is
        // still unknown; the next check then creates it in the database only when the database
        // lacks it.
        if (!Schema::builtin().table(QStringLiteral("TImportProbe"))) {
            ASSERT_TRUE(Schema::extendBuiltin(QString::fromUtf8(kProbeSchema), &error)) << error.toStdString();
        }
        // A database made after the schema grew has the table already.
        if (!db().handle().tables().contains(QStringLiteral("timportprobe"), Qt::CaseInsensitive))
            exec(Schema::createTableSql(*Schema::builtin().table(QStringLiteral("TImportProbe")), db().engine()));
        // The DicGrid row with GridID 9901 ties the number passed to ImportFromExcel to the table
        // TImportProbe, so every test below imports into that table.
        exec(QStringLiteral("insert into DicGrid (GridID,ShowText,FormName,GridName,TableName) values (9901,'探针','','','TImportProbe')"));
        // Each entry is field name, caption and XLSField heading; ProbeShown names no column of
        // TImportProbe and ProbeID is an identity, so the dialog must leave both out, and because
        // XLSField equals the caption, a sheet headed with headings() maps itself without typing.
        const char *fields[][3] = {{"ProbeID", "序号", "序号"},     {"ProbeCode", "编号", "编号"},   {"ProbeName", "名称", "名称"},
                                   {"ProbeDate", "日期", "日期"},   {"ProbeTime", "时间", "时间"},   {"ProbeCount", "数量", "数量"},
                                   {"ProbeOn", "启用", "启用"},     {"ProbeAmount", "金额", "金额"}, {"ProbeMemo", "备注", "备注"},
                                   {"ProbeShown", "显示", "显示"}};
        // ShowID runs 1 to 10 in array order, which fixes the order of the dialog's rows that
        // MappingRememberedAndSheetChosen relies on when it reads the first two mappings.
        int show = 0;
        for (const auto &f : fields)
            exec(QStringLiteral("insert into DicGrids (GridID,ShowID,FieldName,Caption,GridUser,XLSField) values (9901,%1,%2,%3,%4,%5)")
                     .arg(++show)
                     .arg(Sql::quoted(QLatin1String(f[0])), Sql::quoted(S(f[1])), Sql::quoted(S("系统默认")), Sql::quoted(S(f[2]))));
    }
    void TearDown() override
    {
        // Dialogs closed during a test may be queued for deferred deletion; flushing them here
        // destroys them before the fixture tears the program down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFixture::TearDown();
    }
    // ASSERT_TRUE in a helper returns only from the helper, so a failed statement is reported with
    // its SQL and error, but the caller keeps running.
    static void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << db().lastError().toStdString() << "\n" << sql.toStdString(); }
    static int count(const QString &table) { return db().scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
    QString path(const char *name) const { return programDir() + QLatin1Char('/') + QString::fromUtf8(name); }

    // Runs ImportFromExcel on the file; drive works the mapping dialog.
    int runImport(int number, const QString &file, const std::function<void(TfrmImport *)> &drive)
    {
        // The script answers modal dialogs in the order they open: first the file dialog, which
        // gets the file selected, then the mapping dialog, which is handed to drive and rejected
        // afterwards; drive is captured by reference because ImportFromExcel finishes before
        // runImport returns.
        ModalScript script;
        script.steps.push_back([file](QDialog *d) {
            auto *f = qobject_cast<QFileDialog *>(d);
            EXPECT_NE(f, nullptr);
            if (!f)
                return int(QDialog::Rejected);
            f->selectFile(file);
            return int(QDialog::Accepted);
        });
        script.steps.push_back([&drive](QDialog *d) {
            auto *f = qobject_cast<TfrmImport *>(d);
            EXPECT_NE(f, nullptr);
            if (f)
                drive(f);
            return int(QDialog::Rejected);
        });
        // The result is what the tests compare with the stored row count, for example 1 for the
        // one-row .xls file and 0 when the open dialog is cancelled.
        return ImportFromExcel(number, nullptr);
    }
    static void clickImport(TfrmImport *f) { child<QPushButton>(f, "btnImport")->click(); }
    // Maps a field to a heading by typing into its Excel字段 cell.
    static void map(TfrmImport *f, const char *field, const QString &heading)
    {
        // Finds the dialog row whose FieldName matches and types the heading into its XLSField
        // cell as a user would; an unknown field is a non-fatal failure, so the test goes on.
        RecordSet *rs = f->cds();
        for (int i = 0; i < rs->rowCount(); ++i)
            if (rs->value(i, QStringLiteral("FieldName")).toString() == QLatin1String(field)) {
                typeIntoCell(f->grid(), i, f->grid()->columnOf(QStringLiteral("XLSField")), heading);
                return;
            }
        ADD_FAILURE() << "no row for " << field;
    }
    // Returns the requested columns of the row with that ProbeCode in select order, or an empty
    // vector when no such row exists, which the callers' size checks turn into a failure.
    QVector<QVariant> probe(const QString &code, const char *columns)
    {
        auto q = db().select(QStringLiteral("select %1 from TImportProbe where ProbeCode=%2").arg(QLatin1String(columns), Sql::quoted(code)));
        QVector<QVariant> out;
        if (q && q->next())
            for (int i = 0; i < q->record().count(); ++i)
                out << q->value(i);
        return out;
    }
    // Engines may return a date as a QDate or as text such as "2024-03-15T00:00:00"; both start
    // with the ten characters "2024-03-15".
    static QString dateOf(const QVariant &v) { return v.toString().left(10); }
    static QString timeOf(const QVariant &v)
    {
        // Text such as "2024-03-15T08:30:05.000" becomes "2024-03-15 08:30:05" after the T is
        // replaced and the text cut at 19 characters.
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                  : v.toString().replace(QLatin1Char('T'), QLatin1Char(' ')).left(19);
    }
    static const QVector<QVariant> headings()
    {
        // These are the captions of the eight offered fields in ShowID order, so a sheet with this
        // heading row matches every stored XLSField.
        return {S("编号"), S("名称"), S("日期"), S("时间"), S("数量"), S("启用"), S("金额"), S("备注")};
    }
};

// Values are converted by their column's type: dates from date cells, date
// serials and date texts; long numbers into text without ".0" or exponent;
// rich text as its plain text; booleans; the 1904 date system.
TEST_P(ImportTest, ValuesConvertedByColumnType)
{
    const QDate day(2024, 3, 15);
    const QDateTime moment(QDate(2024, 3, 15), QTime(8, 30, 5));
    // The heading row is followed by four data rows, one of them empty; the dialog counts four,
    // while only three are stored, so the empty row is counted but not imported.
    ASSERT_TRUE(writeXlsx(path("kinds.xlsx"),
                          {{S("数据"),
                            {headings(),
                             {S("A1"), 13800138000.0, day, moment, 12, true, 12.5, QStringList{S("粗"), S("细")}},
                             {S("A2"), S("长文本"), 45292, S("2024/1/2 3:04"), S("7"), S("否"), S("1,234.5"), 440300199001011234.0},
                             {},
                             {13579, QVariant(), S("2024年2月29日"), QVariant(), QVariant(), false, QVariant(), QVariant()}}}}));
    const int stored = runImport(9901, path("kinds.xlsx"), [](TfrmImport *f) {
        EXPECT_EQ(child<QLabel>(f, "lblCount")->text(), S("Excel中共有 4 条数据。"));
        // Identity columns and names the table lacks are not offered.
        QStringList fields;
        for (int i = 0; i < f->cds()->rowCount(); ++i)
            fields << f->cds()->value(i, QStringLiteral("FieldName")).toString();
        EXPECT_FALSE(fields.contains(QStringLiteral("ProbeID")));
        EXPECT_FALSE(fields.contains(QStringLiteral("ProbeShown")));
        // Ten DicGrids rows minus ProbeID and ProbeShown leave eight fields on offer.
        EXPECT_EQ(fields.size(), 8);
        clickImport(f);
    });
    EXPECT_EQ(messages.last(), S("导入数据：3条"));
    EXPECT_EQ(stored, 3);
    ASSERT_EQ(count(QStringLiteral("TImportProbe")), 3);

    const auto a1 = probe(QStringLiteral("A1"), "ProbeName,ProbeDate,ProbeTime,ProbeCount,ProbeOn,ProbeAmount,ProbeMemo");
    ASSERT_EQ(a1.size(), 7);
    // The name came from the number 13800138000.0, and it must come back as plain digits, with no
    // ".0" and no exponent.
    EXPECT_EQ(a1[0].toString(), QStringLiteral("13800138000"));
    EXPECT_EQ(dateOf(a1[1]), QStringLiteral("2024-03-15"));
    EXPECT_EQ(timeOf(a1[2]), QStringLiteral("2024-03-15 08:30:05"));
    EXPECT_EQ(a1[3].toInt(), 12);
    EXPECT_EQ(a1[4].toInt(), 1);
    EXPECT_DOUBLE_EQ(a1[5].toDouble(), 12.5);
    // The memo cell held rich text in two runs; only their plain text, joined, is stored.
    EXPECT_EQ(a1[6].toString(), S("粗细"));
    const auto a2 = probe(QStringLiteral("A2"), "ProbeDate,ProbeTime,ProbeCount,ProbeOn,ProbeAmount,ProbeMemo");
    ASSERT_EQ(a2.size(), 6);
    EXPECT_EQ(dateOf(a2[0]), QStringLiteral("2024-01-01"));  // a date serial shown as a number
    EXPECT_EQ(timeOf(a2[1]), QStringLiteral("2024-01-02 03:04:00"));
    EXPECT_EQ(a2[2].toInt(), 7);
    EXPECT_EQ(a2[3].toInt(), 0);
    EXPECT_DOUBLE_EQ(a2[4].toDouble(), 1234.5);
    // The value was written as a double, which cannot hold all eighteen digits, so only its
    // leading digits return, followed by zeros and written without an exponent.
    EXPECT_EQ(a2[5].toString(), QStringLiteral("440300199001011000"));
    // A number key is stored as typed; empty number cells get the column's default.
    const auto n = probe(QStringLiteral("13579"), "ProbeName,ProbeDate,ProbeAmount,ProbeTime");
    ASSERT_EQ(n.size(), 4);
    // The row keyed by the number 13579 is found by the text "13579"; its empty name stays empty,
    // the date comes from a Chinese date text, the empty amount takes the column default 0 and the
    // empty datetime stays null.
    EXPECT_EQ(n[0].toString(), QString());
    EXPECT_EQ(dateOf(n[1]), QStringLiteral("2024-02-29"));
    EXPECT_DOUBLE_EQ(n[2].toDouble(), 0);
    EXPECT_TRUE(n[3].isNull());

    // A 1904 workbook: its date cells and its plain serials both count from 1904.
    const QByteArray styles = "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
    const QByteArray sheet = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>日期</t></is></c>"
                             "<c r=\"C1\" t=\"inlineStr\"><is><t>时间</t></is></c></row>"
                             "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>M1</t></is></c><c r=\"B2\" s=\"1\"><v>43830</v></c>"
                             "<c r=\"C2\"><v>43830.5</v></c></row>";
    ASSERT_TRUE(writeZip(path("mac.xlsx"), package(sheet, {}, styles, "<workbookPr date1904=\"1\"/>")));
    runImport(9901, path("mac.xlsx"), [](TfrmImport *f) { clickImport(f); });
    EXPECT_EQ(messages.last(), S("导入数据：1条"));
    const auto m = probe(QStringLiteral("M1"), "ProbeDate,ProbeTime");
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(dateOf(m[0]), QStringLiteral("2024-01-01"));
    // The fraction .5 of serial 43830.5 is the time of day, twelve hours.
    EXPECT_EQ(timeOf(m[1]), QStringLiteral("2024-01-01 12:00:00"));
}

// A bad row stores nothing, not even the good rows before it, and the
// message names its row, column and reason (the same on both engines).
TEST_P(ImportTest, BadRowStoresNothingAndSaysWhere)
{
    // The OLD row is there before every case, so a count of 1 afterwards means nothing new was
    // stored, and the "stored" case hits a key that is already in the table.
    exec(QStringLiteral("insert into TImportProbe (ProbeCode,ProbeName) values ('OLD','旧')"));
    const struct {
        const char *name;
        QVariant column;  // the bad value
        // A 1-based column: at 7 puts the value in column G, the seventh heading, 金额.
        int at;           // 1: 编号, 2: 名称 ...
        const char *expected;
    } cases[] = {
        {"long", QString(21, QChar(0x4E2D)), 2, "第 4 行 B 列“名称”（名称）：内容有 21 个字符，超过了该字段允许的 20 个字符"},
        {"nan", S("十二"), 7, "第 4 行 G 列“金额”（金额）：“十二”不是数字"},
        {"fraction", 2.5, 5, "第 4 行 E 列“数量”（数量）：“2.5”不是整数"},
        {"date", S("明天"), 3, "第 4 行 C 列“日期”（日期）：“明天”不是日期"},
        {"bool", S("也许"), 6, "第 4 行 F 列“启用”（启用）：“也许”不是“是”或“否”"},
        {"emptykey", S(" "), 1, "第 4 行 A 列“编号”（编号）为空"},
        {"repeat", S("B1"), 1, "第 4 行的编号“B1”与第 2 行重复"},
        {"stored", S("OLD"), 1, "第 4 行的编号“OLD”已经存在"},
    };
    for (const auto &c : cases) {
        // The heading is sheet row 1, so the bad third data row B3 is sheet row 4, the row every
        // expected message names; the row is padded with empty cells until it reaches the chosen
        // column.
        QVector<Row> rows = {headings(), {S("B1"), S("好")}, {S("B2"), S("也好")}, {S("B3"), S("坏")}};
        while (rows[3].size() < c.at)
            rows[3] << QVariant();
        rows[3][c.at - 1] = c.column;
        const QString file = path(c.name) + QStringLiteral(".xlsx");
        ASSERT_TRUE(writeXlsx(file, {{S("Sheet1"), rows}}));
        messages.clear();
        runImport(9901, file, [](TfrmImport *f) { clickImport(f); });
        // Only OLD remains, so the valid rows B1 and B2 read before the bad row were not kept
        // either.
        EXPECT_EQ(count(QStringLiteral("TImportProbe")), 1) << c.name;
        ASSERT_FALSE(messages.log.empty()) << c.name;
        // Every failure message starts with the same general advice and is shown with the caption
        // 提示; the specific reason follows it.
        EXPECT_TRUE(messages.last().startsWith(S("导入操作失败，请尝试遵循一下步骤解决问题：\r\n\r\n1、"))) << c.name;
        EXPECT_TRUE(messages.last().contains(S(c.expected))) << c.name << ": " << messages.last().toStdString();
        EXPECT_EQ(messages.log.back().caption, S("提示"));
    }
}

// 取消 during the import stores nothing, though rows had gone in; the dialog
// stays for another try.
TEST_P(ImportTest, CancelStoresNothing)
{
    // With 1500 rows the progress bar passes 400 well before the end, leaving room to cancel
    // mid-import.
    QVector<Row> rows = {headings()};
    for (int i = 0; i < 1500; ++i)
        rows.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("名%1").arg(i)});
    ASSERT_TRUE(writeXlsx(path("many.xlsx"), {{S("Sheet1"), rows}}));
    runImport(9901, path("many.xlsx"), [this](TfrmImport *f) {
        auto *bar = child<QProgressBar>(f, "pbImport");
        auto *cancel = child<QPushButton>(f, "btnCancelImport");
        int seen = -1;
        // The handler clicks 取消 at the first value of 400 or more; seen ending at exactly 400
        // shows that progress reaches 400 and then stops changing once the import is cancelled.
        QObject::connect(bar, &QProgressBar::valueChanged, f, [&seen, bar, cancel, f](int v) {
            seen = v;
            EXPECT_TRUE(bar->isVisibleTo(f));
            EXPECT_TRUE(f->isImporting());
            if (v >= 400)
                cancel->click();
        });
        clickImport(f);
        EXPECT_EQ(seen, 400);
        EXPECT_EQ(messages.last(), S("导入已取消，没有存入任何数据。"));
        EXPECT_EQ(count(QStringLiteral("TImportProbe")), 0);
        EXPECT_FALSE(bar->isVisibleTo(f));
        // Another try runs to the end.
        QObject::disconnect(bar, nullptr, f, nullptr);
        clickImport(f);
        EXPECT_EQ(messages.last(), S("导入数据：1500条"));
    });
    // The count is checked after the dialog has closed, so the 1500 rows from the retry stay
    // stored.
    EXPECT_EQ(count(QStringLiteral("TImportProbe")), 1500);
}

// The mapping typed in the dialog is stored in DicGrids.XLSField and offered
// at the next import; a heading found twice maps its first column and the
// dialog says so; headings, count and data come from the chosen sheet.
TEST_P(ImportTest, MappingRememberedAndSheetChosen)
{
    // The first sheet, 说明, holds one line of text and no data, and is the one selected at first;
    // the second sheet has 品名 in both column B and column C.
    ASSERT_TRUE(writeXlsx(path("two.xlsx"), {{S("说明"), {{S("这一页不是数据")}}},
                                            {S("货品"),
                                             {{S("代码"), S("品名"), S("品名"), S("价格")},
                                              {S("D1"), S("第一列"), S("第二列"), 3},
                                              {S("D2"), S("甲"), S("乙"), 4}}}}));
    runImport(9901, path("two.xlsx"), [](TfrmImport *f) {
        auto *sheets = child<QComboBox>(f, "cbbSheet");
        EXPECT_EQ(sheets->currentText(), S("说明"));
        EXPECT_EQ(child<QLabel>(f, "lblCount")->text(), S("Excel中共有 0 条数据。"));
        sheets->setCurrentIndex(1);
        EXPECT_EQ(child<QLabel>(f, "lblCount")->text(), S("Excel中共有 2 条数据。"));
        // The empty first choice stands for leaving a field unmapped; the repeated 品名 is offered
        // once.
        EXPECT_EQ(f->headingChoices(), (QStringList{QString(), S("代码"), S("品名"), S("价格")}));
        auto *dup = child<QLabel>(f, "lblDuplicate");
        EXPECT_TRUE(dup->isVisibleTo(f));
        EXPECT_EQ(dup->text(), S("标题“品名”在第一行出现了 2 次（B、C 列），导入时只用第一次出现的 B 列。"));
        map(f, "ProbeCode", S("代码"));
        map(f, "ProbeName", S("品名"));
        map(f, "ProbeAmount", S("价格"));
        clickImport(f);
    });
    EXPECT_EQ(messages.last(), S("导入数据：2条"));
    // 第一列 is from column B, so the first of the two 品名 columns was used.
    EXPECT_EQ(probe(QStringLiteral("D1"), "ProbeName,ProbeAmount").value(0).toString(), S("第一列"));
    EXPECT_DOUBLE_EQ(probe(QStringLiteral("D2"), "ProbeName,ProbeAmount").value(1).toDouble(), 4);
    // The heading typed into the dialog has been written back to DicGrids.
    EXPECT_EQ(db().scalar(QStringLiteral("select XLSField from DicGrids where GridID=9901 and FieldName='ProbeCode'")).toString(), S("代码"));

    // The next opening proposes the stored mapping.
    runImport(9901, path("two.xlsx"), [](TfrmImport *f) {
        RecordSet *rs = f->cds();
        QStringList mapped;
        for (int i = 0; i < rs->rowCount(); ++i)
            mapped << rs->value(i, QStringLiteral("XLSField")).toString();
        // ShowID order puts ProbeCode and ProbeName first, and they carry the headings stored by
        // the previous import.
        EXPECT_EQ(mapped.mid(0, 2), (QStringList{S("代码"), S("品名")}));
        EXPECT_EQ(f->grid()->displayText(0, f->grid()->columnOf(QStringLiteral("XLSField"))), S("代码"));
        // No sheet chosen.
        child<QComboBox>(f, "cbbSheet")->setCurrentIndex(-1);
        clickImport(f);
    });
    EXPECT_EQ(messages.last(), S("请选择对应的数据表后再试"));
    EXPECT_EQ(count(QStringLiteral("TImportProbe")), 2);
}

// The program's own .xls files import like .xlsx ones; a file that is no
// workbook is refused before the mapping dialog; cancelling the open dialog
// ends the import quietly.
TEST_P(ImportTest, XlsFilesAndFilesThatAreNoWorkbook)
{
    ASSERT_TRUE(writeXls(path("old.xls"), {headings(), {S("X1"), S("旧格式"), QVariant(), QVariant(), 3}}));
    // A .xls file written by writeXls goes through the same mapping dialog and returns one stored
    // row.
    EXPECT_EQ(runImport(9901, path("old.xls"), [](TfrmImport *f) { clickImport(f); }), 1);
    EXPECT_EQ(messages.last(), S("导入数据：1条"));
    const auto x = probe(QStringLiteral("X1"), "ProbeName,ProbeCount");
    ASSERT_EQ(x.size(), 2);
    EXPECT_EQ(x[0].toString(), S("旧格式"));
    EXPECT_EQ(x[1].toInt(), 3);

    // The file is named .xlsx but holds comma-separated text, so it must be refused by its
    // content, not by its name.
    QFile text(path("list.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("a,b\n");
    text.close();
    bool dialogShown = false;
    // drive never runs, so the mapping dialog was not opened; the script's second step is left
    // unused.
    runImport(9901, path("list.xlsx"), [&dialogShown](TfrmImport *) { dialogShown = true; });
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(messages.last().contains(S("不是 Excel 工作簿"))) << messages.last().toStdString();

    messages.clear();
    // With no steps, the script cancels the open dialog; ImportFromExcel then returns 0 and shows
    // no message.
    ModalScript script;  // the open dialog cancelled
    EXPECT_EQ(ImportFromExcel(9901, nullptr), 0);
    EXPECT_TRUE(messages.log.empty());
}

// The suite is instantiated once for each engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, ImportTest, VOSSEL_ENGINES);

}  // namespace
