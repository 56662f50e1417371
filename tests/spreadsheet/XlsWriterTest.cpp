#include "Fixture.h"
#include "ReadBack.h"

#include "spreadsheet/TableWriters.h"

#include <QTemporaryDir>

namespace {

ExportTable table(const QStringList &captions)
{
    ExportTable t;
    for (const QString &c : captions)
        t.columns.push_back({c, QString(), 90});
    return t;
}

class XlsWriterTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(XlsWriterTest, CaptionsOnlyWorkbookOpens)
{
    ExportTable t = table({QStringLiteral("编号"), QStringLiteral("名称")});
    ASSERT_TRUE(WriteXls(t, path("empty.xls")));
    const QVector<ReadSheet> s = readXls(path("empty.xls"));
    ASSERT_EQ(s.size(), 1);
    ASSERT_TRUE(s[0].error.isEmpty()) << s[0].error.toStdString();
    ASSERT_EQ(s[0].rows.size(), 1);
    EXPECT_EQ(s[0].rows[0], (QVector<QVariant>{QStringLiteral("编号"), QStringLiteral("名称")}));
}

// Strings longer than a record, and many strings whose ends fall at every
// position of a record boundary, go through CONTINUE records.
TEST_F(XlsWriterTest, SharedStringsAcrossContinueRecords)
{
    ExportTable t = table({QStringLiteral("文本")});
    QStringList texts;
    texts << QString(10000, QChar(0x4E2D)) << QString(9000, QLatin1Char('a'))
          << QString(4100, QLatin1Char('b')) + QString(4100, QChar(0x6587)) << QString(20000, QChar(0xE9))
          << QString(7990, QLatin1Char('x')) << QString(17000, QLatin1Char('y')) << QString(8221, QChar(0x5B57))
          << QString(16444, QLatin1Char('z')) << QString(32767, QChar(0x4E2D)) << QString(32767, QLatin1Char('q'))
          << QString(33000, QChar(0x6587));
    for (int i = 0; i < 3000; ++i)
        texts << (i % 3 == 0 ? QStringLiteral("中文%1").arg(i) : QStringLiteral("text-%1-").arg(i).repeated(1 + i % 7));
    texts << texts[5];  // a repeated string is stored once
    for (const QString &s : texts)
        t.rows.push_back({s});
    ExportNotes notes;
    ASSERT_TRUE(WriteXls(t, path("sst.xls"), nullptr, {}, &notes));
    EXPECT_EQ(notes.cutCells, 1);
    EXPECT_EQ(notes.firstRow, 10);
    EXPECT_EQ(notes.limit, 32767);
    QString error;
    const auto cells = readXlsTexts(path("sst.xls"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(cells.size(), texts.size() + 1);
    // Up to Excel's own 32,767 characters a text runs on through as many
    // CONTINUE records as it needs; longer ones are cut and noted.
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_EQ(cells.value({i + 1, 0}), texts[i].left(32767)) << "row " << i;
}

// Texts of at most two records are also read by libfreexl.
TEST_F(XlsWriterTest, TextsWithinTwoRecordsReadByAnotherReader)
{
    ExportTable t = table({QStringLiteral("文本")});
    const QStringList texts = {QString(8000, QChar(0x4E2D)), QString(16000, QLatin1Char('a')), QStringLiteral("短")};
    for (const QString &s : texts)
        t.rows.push_back({s});
    ASSERT_TRUE(WriteXls(t, path("two.xls")));
    const QVector<ReadSheet> s = readXls(path("two.xls"));
    ASSERT_EQ(s.size(), 1);
    ASSERT_TRUE(s[0].error.isEmpty()) << s[0].error.toStdString();
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(s[0].rows[i + 1][0].toString(), texts[i]);
}

// More rows than a BIFF8 sheet holds continue on a second sheet under the
// same captions.
TEST_F(XlsWriterTest, LongTablesContinueOnNextSheet)
{
    ExportTable t = table({QStringLiteral("编码"), QStringLiteral("数量")});
    const int n = 70000;
    for (int i = 0; i < n; ++i)
        t.rows.push_back({QStringLiteral("C%1").arg(i), qlonglong(i)});
    ASSERT_TRUE(WriteXls(t, path("long.xls")));
    const QVector<ReadSheet> s = readXls(path("long.xls"));
    ASSERT_EQ(s.size(), 2);
    ASSERT_EQ(s[0].rows.size(), 65536);
    ASSERT_EQ(s[1].rows.size(), n - 65535 + 1);
    EXPECT_EQ(s[1].rows[0][0].toString(), "编码");
    EXPECT_EQ(s[0].rows[65535][0].toString(), "C65534");
    EXPECT_EQ(s[0].rows[65535][1].toDouble(), 65534.0);
    EXPECT_EQ(s[1].rows[1][0].toString(), "C65535");
    EXPECT_EQ(s[1].rows.back()[1].toDouble(), double(n - 1));
}

// A Workbook stream past 109 FAT sectors needs DIFAT sectors.
TEST_F(XlsWriterTest, LargeStreamUsesDifat)
{
    QStringList caps;
    for (int c = 0; c < 8; ++c)
        caps << QStringLiteral("列%1").arg(c);
    ExportTable t = table(caps);
    const int n = 60000;  // 480,000 NUMBER records, about 8.6 MB
    for (int i = 0; i < n; ++i) {
        QVector<QVariant> row;
        for (int c = 0; c < 8; ++c)
            row << double(i) + c / 8.0;
        t.rows.push_back(row);
    }
    ASSERT_TRUE(WriteXls(t, path("big.xls")));
    const QByteArray head = fileBytes(path("big.xls")).left(512);
    const quint32 difatSectors = quint8(head[72]) | quint8(head[73]) << 8;
    EXPECT_GT(difatSectors, 0u);
    const QVector<ReadSheet> s = readXls(path("big.xls"));
    ASSERT_EQ(s.size(), 1);
    ASSERT_EQ(s[0].rows.size(), n + 1);
    for (int i : {0, 1, 12345, n - 1})
        for (int c = 0; c < 8; ++c)
            ASSERT_DOUBLE_EQ(s[0].rows[i + 1][c].toDouble(), double(i) + c / 8.0) << i << "," << c;
}

}  // namespace
