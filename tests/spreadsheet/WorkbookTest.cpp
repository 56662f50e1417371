/*
 * Tests the Workbook reader on both workbook formats. Number text and date serials are checked on
 * their own first. Then come .xlsx and .xls files written by test helpers or the program's own
 * writer, packages assembled part by part to imitate other programs, fixture files, deliberately
 * broken files, and parts large enough to pass the expansion limit. Files go into a temporary
 * directory owned by the fixture, and each read calls open and then readSheet by index.
 */
#include "Fixture.h"
#include "TestWorkbooks.h"

#include "spreadsheet/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

using namespace TestWorkbooks;

namespace {

class WorkbookTest : public ::testing::Test {
protected:
    // Names are taken as UTF-8 and placed in the fixture's temporary directory, which is removed
    // with the fixture, so every test writes fresh files.
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // The first sheet of the file, read; fails the test when it cannot be.
    WorkbookSheet read(const QString &file, Workbook &wb)
    {
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a void function; a failed
        // open or read still returns the empty sheet, and the checks that follow report the
        // mismatch.
        WorkbookSheet s;
        QString error;
        EXPECT_TRUE(wb.open(file, &error)) << error.toStdString();
        EXPECT_TRUE(wb.readSheet(0, s, &error)) << error.toStdString();
        return s;
    }
    // For tests that check only cells, not the Workbook's own state: the Workbook lives just for
    // the call.
    WorkbookSheet read(const QString &file)
    {
        Workbook wb;
        return read(file, wb);
    }
    QTemporaryDir dir;
};

// Indexes names by the cell's kind, so the list has to follow the kind values in order. A null
// pointer, a cell the sheet does not hold, reads as none, which keeps it apart from an empty cell.
QString kindText(const WorkbookCell *c)
{
    static const char *names[] = {"empty", "text", "number", "boolean", "error", "date", "datetime", "time"};
    return c ? QString::fromLatin1(names[c->kind]) : QStringLiteral("none");
}

// Whole numbers print as integers with no point or exponent, even 1e20. Results are rounded to 15
// significant digits, so 0.1 + 0.2 shows as 0.3 and 123456789012345678 as 123456789012346000;
// negative zero prints as 0.
TEST(WorkbookNumbers, WholeNumbersReadAsTypedWithoutPointOrExponent)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {13800138000.0, "13800138000"}, {-42, "-42"}, {0, "0"}, {1.5, "1.5"}, {0.1 + 0.2, "0.3"},
        {123456789012345678.0, "123456789012346000"}, {1e20, "100000000000000000000"}, {440300199001011234.0, "440300199001011000"},
        {2.675, "2.675"}, {-0.0, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WorkbookNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

// The 1900 system puts 1 January 1900 at serial 1. Serials 59 and 61 land on 28 February and 1
// March, one serial more apart than the calendar, and 60 is not tested. In the 1904 system serial
// 0 is 1 January 1904, and the same 2024 date sits 45292 − 43830 = 1462 serials lower.
TEST(WorkbookNumbers, DateSerialsOfBothSystems)
{
    const struct {
        double serial;
        bool date1904;
        QDate date;
    } cases[] = {
        {1, false, QDate(1900, 1, 1)},     {59, false, QDate(1900, 2, 28)},  {61, false, QDate(1900, 3, 1)},
        {45292, false, QDate(2024, 1, 1)}, {0, true, QDate(1904, 1, 1)},     {43830, true, QDate(2024, 1, 1)},
    };
    for (const auto &c : cases) {
        WorkbookCell cell;
        cell.kind = WorkbookCell::Date;
        cell.number = WorkbookSerialToDays(c.serial, c.date1904);
        EXPECT_EQ(cell.date(), c.date) << c.serial << (c.date1904 ? " 1904" : " 1900");
    }
}

// A workbook as Excel's writer library makes it: shared strings, rich text,
// dates by their cell format, booleans, formulas with their results, a gap.
TEST_F(WorkbookTest, XlsxValuesByKind)
{
    // Two sheets: the first holds captions, a full row, an empty row written as {} and a row of
    // gaps; the second holds one cell. A QStringList cell is written as rich-text runs and must
    // read back joined.
    const QDate day(2024, 3, 15);
    const QDateTime moment(QDate(2023, 12, 31), QTime(23, 59, 58));
    ASSERT_TRUE(writeXlsx(path("kinds.xlsx"),
                          {{QStringLiteral("客户"),
                            {{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("电话"), QStringLiteral("日期"),
                              QStringLiteral("时间"), QStringLiteral("启用"), QStringLiteral("单价")},
                             {QStringLiteral("K001"), QStringList{QStringLiteral("粗体"), QStringLiteral("普通")}, 13800138000.0, day,
                              moment, true, 12.5},
                             {},
                             {QStringLiteral("K002"), QVariant(), QVariant(), QVariant(), QVariant(), false, 0}}},
                           {QStringLiteral("第二页"), {{QStringLiteral("A")}}}}));
    Workbook wb;
    const WorkbookSheet s = read(path("kinds.xlsx"), wb);
    EXPECT_TRUE(wb.isXlsx());
    EXPECT_FALSE(wb.date1904());
    EXPECT_EQ(wb.sheetNames(), (QStringList{QStringLiteral("客户"), QStringLiteral("第二页")}));
    EXPECT_EQ(s.name, QStringLiteral("客户"));
    // The empty row still counts among the four rows. The null QVariants of the last row produce
    // no cells, so cell(3, 1) is null while the boolean and the 0 in that row are present.
    ASSERT_EQ(s.rowCount(), 4);
    EXPECT_EQ(s.columnCount, 7);
    EXPECT_EQ(s.text(0, 2), QStringLiteral("电话"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("粗体普通"));
    EXPECT_EQ(kindText(s.cell(1, 2)), QStringLiteral("number"));
    // A number above the 32-bit range still reads without an exponent, as in the number test
    // above.
    EXPECT_EQ(s.text(1, 2), QStringLiteral("13800138000"));
    EXPECT_EQ(kindText(s.cell(1, 3)), QStringLiteral("date"));
    EXPECT_EQ(s.cell(1, 3)->date(), day);
    EXPECT_EQ(kindText(s.cell(1, 4)), QStringLiteral("datetime"));
    EXPECT_EQ(s.cell(1, 4)->dateTime(), moment);
    EXPECT_EQ(kindText(s.cell(1, 5)), QStringLiteral("boolean"));
    EXPECT_EQ(s.text(1, 5), QStringLiteral("TRUE"));
    EXPECT_EQ(s.text(3, 5), QStringLiteral("FALSE"));
    EXPECT_EQ(s.cell(1, 6)->number, 12.5);
    EXPECT_TRUE(s.rowIsEmpty(2));
    EXPECT_EQ(s.cell(3, 1), nullptr);
    EXPECT_EQ(s.text(3, 6), QStringLiteral("0"));

    WorkbookSheet second;
    ASSERT_TRUE(wb.readSheet(1, second));
    EXPECT_EQ(second.text(0, 0), QStringLiteral("A"));
    // Reading a sheet again gives the same cells (the parts' budget is per sheet).
    for (int i = 0; i < 3; ++i) {
        WorkbookSheet again;
        ASSERT_TRUE(wb.readSheet(0, again));
        EXPECT_EQ(again.text(1, 1), QStringLiteral("粗体普通"));
    }
}

// The program's own .xls writer read back: texts, numbers, long numbers.
TEST_F(WorkbookTest, XlsFromOurWriter)
{
    // Quote, apostrophe and mark-up characters, a 300-character string and a long number go
    // through the writer; 13800138000 must come back as text without an exponent.
    ASSERT_TRUE(writeXls(path("own.xls"), {{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量")},
                                           {QStringLiteral("SP-1"), QStringLiteral("螺丝'\"<>&"), 13800138000.0},
                                           {QStringLiteral("SP-2"), QString(300, QChar(0x4E2D)), -2.25}}));
    Workbook wb;
    const WorkbookSheet s = read(path("own.xls"), wb);
    EXPECT_FALSE(wb.isXlsx());
    ASSERT_EQ(wb.sheetNames().size(), 1);
    ASSERT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.text(0, 1), QStringLiteral("名称"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("螺丝'\"<>&"));
    EXPECT_EQ(s.text(1, 2), QStringLiteral("13800138000"));
    EXPECT_EQ(s.text(2, 1), QString(300, QChar(0x4E2D)));
    EXPECT_EQ(s.cell(2, 2)->number, -2.25);

    // The same bytes given from memory.
    QFile f(path("own.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Workbook mem;
    WorkbookSheet m;
    // openData works without a path, and the 300-character text must match what the file read
    // gave.
    ASSERT_TRUE(mem.openData(f.readAll()));
    ASSERT_TRUE(mem.readSheet(0, m));
    EXPECT_EQ(m.text(2, 1), s.text(2, 1));
}

// What other programs write: inline strings, cells and rows without their
// reference, prefixed element names, phonetic runs, escaped characters, the
// 1904 date system, ISO dates, errors, and date formats of their own.
TEST_F(WorkbookTest, XlsxPartsWrittenByOtherPrograms)
{
    // Cell styles are looked up by position in cellXfs: s=1 is built-in format 14, s=2 the
    // quoted-literal date format 164, s=3 the elapsed-time format 165, and s=4 the number format
    // 166 with a locale tag and colour. The one cellStyleXfs entry also names 14, yet the unstyled
    // A2 reads as the number 1, so only cellXfs decides a cell's kind.
    const QByteArray styles =
        "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm\"/><numFmt numFmtId=\"166\" formatCode=\"[$-804]#,##0.00;[Red]-#,##0.00\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>";
    // The second entry joins two runs, the second with preserved spacing, into 富 文本 and drops the
    // phonetic rPh run. The third checks _xHHHH_ escapes: _x005F_ is an escaped underscore, which
    // leaves x0041_ as literal text.
    const QByteArray shared =
        "<si><t>编号</t></si><si><r><rPr><b/></rPr><t>富</t></r><r><t xml:space=\"preserve\"> 文本</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>フ</t></rPh></si><si><t>A_x000D_B_x005F_x0041_</t></si>";
    // Row 1 gives a reference only on its first cell, so the next two fall in B1 and C1. Row 2 has
    // no r and follows row 1. Row 5 gives its cells out of order and ends with an empty G5. Rows 3
    // and 4 are never written and read as empty, and since G5 holds nothing the column count stops
    // at 6.
    const QByteArray sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>内联</t></is></c></row>"
        "<row><c><v>1</v></c><c s=\"1\"><v>0</v></c><c s=\"2\"><v>43830</v></c><c s=\"3\"><v>1.5</v></c><c s=\"4\"><v>3.5</v></c></row>"
        "<row r=\"5\"><c r=\"C5\" t=\"b\"><v>1</v></c><c r=\"B5\" t=\"e\"><v>#N/A</v></c><c r=\"D5\" t=\"d\"><v>2024-02-29T00:00:00</v></c>"
        "<c r=\"E5\" t=\"str\"><f>A1&amp;\"x\"</f><v>编号x</v></c><c r=\"F5\" t=\"s\"><v>2</v></c><c r=\"G5\"/></row>";
    // date1904 in workbookPr shifts every serial: 0 under s=1 is 1 January 1904, and 43830 under
    // s=2 is 1 January 2024, the pair from the date-serial test.
    auto parts = package(sheet, shared, styles, "<workbookPr date1904=\"1\"/>", QStringLiteral("数据"));
    ASSERT_TRUE(writeZip(path("other.xlsx"), parts));
    Workbook wb;
    const WorkbookSheet s = read(path("other.xlsx"), wb);
    EXPECT_TRUE(wb.date1904());
    EXPECT_EQ(wb.sheetNames(), QStringList{QStringLiteral("数据")});
    ASSERT_EQ(s.rowCount(), 5);
    EXPECT_EQ(s.text(0, 1), QStringLiteral("富 文本"));
    EXPECT_EQ(s.text(0, 2), QStringLiteral("内联"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("1"));
    EXPECT_EQ(s.cell(1, 1)->date(), QDate(1904, 1, 1));
    EXPECT_EQ(s.cell(1, 2)->date(), QDate(2024, 1, 1));
    EXPECT_EQ(kindText(s.cell(1, 3)), QStringLiteral("time"));
    // 1.5 under [h]:mm is a time whose text shows only the half-day fraction.
    EXPECT_EQ(s.text(1, 3), QStringLiteral("12:00:00"));
    EXPECT_EQ(kindText(s.cell(1, 4)), QStringLiteral("number"));
    EXPECT_TRUE(s.rowIsEmpty(2));
    EXPECT_TRUE(s.rowIsEmpty(3));
    EXPECT_EQ(s.text(4, 1), QStringLiteral("#N/A"));
    EXPECT_EQ(kindText(s.cell(4, 1)), QStringLiteral("error"));
    EXPECT_EQ(s.text(4, 2), QStringLiteral("TRUE"));
    EXPECT_EQ(s.cell(4, 3)->date(), QDate(2024, 2, 29));
    // A t="str" formula cell gives its cached value, not the formula.
    EXPECT_EQ(s.text(4, 4), QStringLiteral("编号x"));
    EXPECT_EQ(s.text(4, 5), QStringLiteral("A\rB_x0041_"));
    EXPECT_EQ(s.cell(4, 6), nullptr);
    EXPECT_EQ(s.columnCount, 6);

    // Prefixed names and a workbook found through its relations only.
    QVector<QPair<QString, QByteArray>> prefixed;
    // Copies the parts but moves the sheet to a name with a space, written with an x: namespace
    // prefix, and rewrites the relation target as an absolute path with %20. The reader has to
    // find the sheet through the relations, resolving both the slash and the escape.
    for (auto p : parts) {
        if (p.first.endsWith(QLatin1String("sheet1.xml")))
            p = {QStringLiteral("xl/worksheets/Data Sheet.xml"),
                 "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
                 "<x:row><x:c t=\"inlineStr\"><x:is><x:t>甲</x:t></x:is></x:c><x:c><x:v>2</x:v></x:c></x:row></x:sheetData></x:worksheet>"};
        if (p.first.endsWith(QLatin1String("workbook.xml.rels")))
            p.second.replace("worksheets/sheet1.xml", "/xl/worksheets/Data%20Sheet.xml");
        prefixed << p;
    }
    ASSERT_TRUE(writeZip(path("prefixed.xlsx"), prefixed));
    const WorkbookSheet p = read(path("prefixed.xlsx"));
    EXPECT_EQ(p.text(0, 0), QStringLiteral("甲"));
    EXPECT_EQ(p.text(0, 1), QStringLiteral("2"));
}

// Files saved by another spreadsheet program (Gnumeric): inline strings
// spread over indented XML, its own styles, and its .xls.
TEST_F(WorkbookTest, FilesSavedByAnotherProgram)
{
    // Both fixture files must meet the same expectations; VOSSEL_TEST_FIXTURES is the directory in
    // front of each name.
    for (const char *name : {"gnumeric.xlsx", "gnumeric.xls"}) {
        const WorkbookSheet s = read(QStringLiteral(VOSSEL_TEST_FIXTURES "/") + QLatin1String(name));
        ASSERT_EQ(s.rowCount(), 3) << name;
        EXPECT_EQ(s.columnCount, 6) << name;
        EXPECT_EQ(s.text(0, 0), QStringLiteral("编号")) << name;
        EXPECT_EQ(s.text(1, 1), QStringLiteral("螺丝 M3")) << name;
        EXPECT_EQ(s.text(2, 1), QStringLiteral("带,逗号")) << name;
        ASSERT_NE(s.cell(1, 2), nullptr) << name;
        EXPECT_EQ(kindText(s.cell(1, 2)), QStringLiteral("date")) << name;
        EXPECT_EQ(s.cell(1, 2)->date(), QDate(2024, 3, 15)) << name;
        EXPECT_EQ(s.cell(2, 2)->date(), QDate(2023, 12, 31)) << name;
        EXPECT_EQ(s.text(1, 3), QStringLiteral("12")) << name;
        EXPECT_EQ(s.text(2, 3), QStringLiteral("2.5")) << name;
        EXPECT_EQ(s.text(1, 5), QStringLiteral("13800138000")) << name;
        ASSERT_NE(s.cell(1, 4), nullptr) << name;
        EXPECT_EQ(s.cell(1, 4)->number, 1) << name;  // TRUE: a boolean, or 1 in the old format
        EXPECT_EQ(s.cell(2, 4)->number, 0) << name;
    }
}

// Files that are not workbooks, or broken ones, are refused with a message.
TEST_F(WorkbookTest, BrokenFilesRefusedWithAMessage)
{
    // One well-formed sheet shared by several cases; broken differs from it by an unclosed c
    // element, so its XML does not parse.
    const QByteArray sheet = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    auto broken = package("<row r=\"1\"><c r=\"A1\"><v>1</v></row>");
    auto noWorkbook = package(sheet);
    // The part at index 2 is dropped, and the case below expects the message for a missing
    // workbook part.
    noWorkbook.remove(2);
    // XFE is one column past XFD, and row 1048577 is one past 1,048,576, the last ones the format
    // allows; both files open and then fail at readSheet.
    auto outside = package("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>");
    auto badRow = package("<row r=\"1048577\"><c><v>1</v></c></row>");
    ASSERT_TRUE(writeZip(path("broken.xlsx"), broken));
    ASSERT_TRUE(writeZip(path("noworkbook.xlsx"), noWorkbook));
    ASSERT_TRUE(writeZip(path("outside.xlsx"), outside));
    ASSERT_TRUE(writeZip(path("badrow.xlsx"), badRow));
    // Comma-separated text saved under a .xls name.
    QFile text(path("text.xls"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("编号,名称\n1,2\n");
    text.close();
    ASSERT_TRUE(writeZip(path("ok.xlsx"), package(sheet)));
    QFile ok(path("ok.xlsx"));
    ASSERT_TRUE(ok.open(QIODevice::ReadOnly));
    QFile cut(path("cut.xlsx"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Only the first 200 bytes of a valid package, so the archive is cut off.
    cut.write(ok.readAll().left(200));
    cut.close();
    // A file made by the fuzz target, on which libfreexl writes outside a buffer.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOSSEL_TEST_FIXTURES "/crafted.xls"), path("crafted.xls")));
    QFile cfb(path("notbiff.xls"));
    ASSERT_TRUE(cfb.open(QIODevice::WriteOnly));
    cfb.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
    cfb.close();

    // opens says whether open succeeds; when it does, readSheet(0) must fail instead. missing.xlsx
    // is never created.
    const struct {
        const char *file;
        bool opens;  // the failure comes with the sheet
        const char *message;
    } cases[] = {
        {"text.xls", false, "不是 Excel 工作簿"},   {"cut.xlsx", false, "已损坏"},
        {"noworkbook.xlsx", false, "找不到工作簿部分"}, {"notbiff.xls", false, "无法作为 Excel 97-2003 工作簿"},
        {"missing.xlsx", false, "无法打开文件"},   {"broken.xlsx", true, "已损坏"},
        {"outside.xlsx", true, "范围之外"},          {"badrow.xlsx", true, "范围之外"},
        {"crafted.xls", false, "无法作为 Excel 97-2003 工作簿"},
    };
    // Each case must leave a message containing the listed text and a sheet with no rows,
    // whichever call failed.
    for (const auto &c : cases) {
        Workbook wb;
        QString error;
        WorkbookSheet s;
        const bool opened = wb.open(path(c.file), &error);
        EXPECT_EQ(opened, c.opens) << c.file << " " << error.toStdString();
        if (opened) {
            EXPECT_FALSE(wb.readSheet(0, s, &error)) << c.file;
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.file << ": " << error.toStdString();
        EXPECT_EQ(s.rowCount(), 0) << c.file;
    }
}

// A part that would expand past the limit is refused before it is all in
// memory; the same file reads under a limit that holds it.
TEST_F(WorkbookTest, PartsExpandingPastTheLimitRefused)
{
    // 20000 rows, each a number and a 40-character inline string, plus one 200000-character shared
    // string; the content repeats, so it compresses well, as the size check confirms.
    QByteArray rows;
    for (int r = 1; r <= 20000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r)
                + "</v></c><c r=\"B" + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>" + QByteArray(40, 'x') + "</t></is></c></row>";
    ASSERT_TRUE(writeZip(path("big.xlsx"), package(rows, "<si><t>" + QByteArray(200000, 'y') + "</t></si>")));
    EXPECT_LT(QFile(path("big.xlsx")).size(), 300000);  // 2.4 MB of parts, compressed

    Workbook small;
    // With a 1 MiB limit, open succeeds but readSheet refuses the sheet part.
    small.setExpansionLimit(1024 * 1024);
    QString error;
    ASSERT_TRUE(small.open(path("big.xlsx"), &error)) << error.toStdString();
    WorkbookSheet s;
    EXPECT_FALSE(small.readSheet(0, s, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();

    Workbook tiny;
    // 100000 bytes is less than the 200000-character shared string, so open itself refuses.
    tiny.setExpansionLimit(100000);
    EXPECT_FALSE(tiny.open(path("big.xlsx"), &error));  // the shared strings alone
    EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();

    Workbook fits;
    // 4 MiB holds every part, and all 20000 rows then read back.
    fits.setExpansionLimit(4 * 1024 * 1024);
    ASSERT_TRUE(fits.open(path("big.xlsx"), &error));
    ASSERT_TRUE(fits.readSheet(0, s, &error)) << error.toStdString();
    EXPECT_EQ(s.rowCount(), 20000);
    EXPECT_EQ(s.text(19999, 0), QStringLiteral("20000"));
}

}  // namespace
