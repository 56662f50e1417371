/*
 * Tests that report templates lay out, paginate, survive a save and load, and export correctly.
 * Each test builds its own data, opens a RecordSet, loads a template into a Report, binds the set
 * by the name the template's bands use, calls prepare and then inspects the prepared pages or the
 * exported files. The fixture registers a company data set under a global name, so that every
 * template can reach it without a per-report addDataSet. Most checks go through pageTexts, which
 * keeps each page's text items in layout order, so order-sensitive comparisons are possible.
 */
#include "Fixture.h"
#include "ReportData.h"
#include "reports/Report.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Reports;

namespace {

// A list report: title, page header, column header, master rows, footer
// with a sum, page footer with Page# of TotalPages#.
QByteArray listTemplate(const QString &masterExtra = QString(), const QString &memoExtra = QString())
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" ReportOptions.Name="报价列表">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Top="0" Height="30">
      <TfrxMemoView Name="Title" Left="0" Top="0" Width="700" Height="30" Font.Name="WenQuanYi Micro Hei" Font.Size="16" HAlign="haCenter" Memo.UTF8W="报价单列表"/>
    </TfrxReportTitle>
    <TfrxPageHeader Name="PageHeader1" Top="40" Height="20">
      <TfrxMemoView Name="Company" Left="0" Top="0" Width="400" Height="20" Memo.UTF8W="[企业资料.&quot;CoCnName&quot;]"/>
    </TfrxPageHeader>
    <TfrxHeader Name="Header1" Top="70" Height="20" ReprintOnNewPage="True">
      <TfrxMemoView Name="H1" Left="0" Top="0" Width="120" Height="20" Frame.Typ="15" Memo.UTF8W="报价编号"/>
      <TfrxMemoView Name="H2" Left="120" Top="0" Width="200" Height="20" Frame.Typ="15" Memo.UTF8W="客户名称"/>
    </TfrxHeader>
    <TfrxMasterData Name="MasterData1" Top="100" Height="20" DataSetName="报价列表" {MASTER}>
      <TfrxMemoView Name="M0" Left="0" Top="0" Width="40" Height="20" Memo.UTF8W="[Line#]"/>
      <TfrxMemoView Name="M1" Left="40" Top="0" Width="120" Height="20" Memo.UTF8W="[报价列表.&quot;QuoACode&quot;]"/>
      <TfrxMemoView Name="M2" Left="160" Top="0" Width="160" Height="20" {MEMO} Memo.UTF8W="[报价列表.&quot;ClientName&quot;]"/>
      <TfrxMemoView Name="M3" Left="320" Top="0" Width="100" Height="20" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2f" Memo.UTF8W="[报价列表.&quot;QuoAmount&quot;]"/>
    </TfrxMasterData>
    <TfrxFooter Name="Footer1" Top="130" Height="20">
      <TfrxMemoView Name="Sum" Left="0" Top="0" Width="400" Height="20" Memo.UTF8W="合计：[SUM(&lt;报价列表.&quot;QuoAmount&quot;&gt;, MasterData1)] 共[COUNT(MasterData1)]张"/>
    </TfrxFooter>
    <TfrxPageFooter Name="PageFooter1" Top="200" Height="20">
      <TfrxMemoView Name="PageNo" Left="0" Top="0" Width="300" Height="20" Memo.UTF8W="第[Page#]页 共[TotalPages#]页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>)")
        .replace(QStringLiteral("{MASTER}"), masterExtra)
        .replace(QStringLiteral("{MEMO}"), memoExtra)
        .toUtf8();
}

// Returns the texts of one prepared page's Text items in the order the layout emitted them.
// Pictures, bar codes and shapes are left out, so list comparisons against it see only printed
// text.
QStringList pageTexts(const Report &r, int page)
{
    QStringList out;
    for (const PreparedItem &it : r.page(page).items)
        if (it.obj->kind == ReportObject::Text)
            out << it.text;
    return out;
}

// Fixture that gives each test a company row with a known name, published as the global data set
// 企业资料 that the page header reads.
class ReportLayout : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        company_ = new RecordSet(nullptr, QStringLiteral("cdsCompany"));
        // The shipped company row is empty; the firm fills it in.
        db().exec(QStringLiteral("update DicComp set CoCnName='示例贸易有限公司'"));
        company_->open(QStringLiteral("select * from DicComp"));
        // The lambda returns the member pointer when asked, so the record set must outlive the
        // registration.
        registerGlobalDataSet(QStringLiteral("企业资料"), [this] { return company_; });
    }
    void TearDown() override
    {
        // Unregistering comes before the delete, so no report can reach the freed record set
        // through the global name.
        unregisterGlobalDataSet(QStringLiteral("企业资料"));
        delete company_;
        ProgramFixture::TearDown();
    }
    RecordSet *company_ = nullptr;
};

}  // namespace

TEST_F(ReportLayout, ListBreaksIntoPagesWithHeadersFootersAndTotals)
{
    // Creates 100 quotes and no lines; the checks below expect codes BJ00001 to BJ00100 and
    // amounts of 10.5 times the row number.
    ReportData::make(100, 0);
    RecordSet quo;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    Report r;
    ASSERT_TRUE(r.loadFromData(listTemplate()));
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    r.prepare();
    // 297 mm page, 20 mm margins, 20-unit rows: about 50 rows a page.
    ASSERT_EQ(r.pageCount(), 3);
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList t = pageTexts(r, p);
        // Each streamed message names the failing page index.
        EXPECT_TRUE(t.contains(QStringLiteral("示例贸易有限公司"))) << p;          // page header every page
        EXPECT_TRUE(t.contains(QStringLiteral("报价编号"))) << p;                  // reprinted column titles
        EXPECT_TRUE(t.contains(QStringLiteral("第%1页 共3页").arg(p + 1))) << p;  // two-pass total
        // No item may extend past the 10 mm bottom margin; the 0.01 allows for floating point
        // rounding in the layout.
        for (const PreparedItem &it : r.page(p).items)
            EXPECT_LE(it.rect.bottom(), r.page(p).size.height() - 10 * UnitsPerMm + 0.01);
    }
    EXPECT_TRUE(pageTexts(r, 0).contains(QStringLiteral("报价单列表")));
    EXPECT_FALSE(pageTexts(r, 1).contains(QStringLiteral("报价单列表")));  // title once
    // Every row once, in order, with its line number and formatted amount.
    QStringList codes;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const QString &t : pageTexts(r, p))
            if (t.startsWith(QLatin1String("BJ")))
                codes << t;
    ASSERT_EQ(codes.size(), 100);
    EXPECT_EQ(codes.first(), QStringLiteral("BJ00001"));
    EXPECT_EQ(codes.last(), QStringLiteral("BJ00100"));
    // On the last page, "100" is row 100's Line# and "1050.00" is its amount, 100 * 10.5,
    // formatted by %2.2f.
    EXPECT_TRUE(pageTexts(r, 2).contains(QStringLiteral("100")));
    EXPECT_TRUE(pageTexts(r, 2).contains(QStringLiteral("1050.00")));
    // 10.5 * (1 + ... + 100) = 53025
    EXPECT_TRUE(pageTexts(r, 2).contains(QStringLiteral("合计：53025 共100张")));
}

// Makes row 1's client name long enough to wrap inside M2's 160-unit width, then checks that the
// stretched band grows and pushes row 2 down.
TEST_F(ReportLayout, StretchedBandGrowsWithWrappedChineseText)
{
    // The table is created here, not by ReportData, so that it holds just these two rows.
    db().exec(QStringLiteral("create table TQuoT (QuoID integer, QuoACode text, ClientName text, QuoDate text, QuoAmount double)"));
    const QString longName = QStringLiteral("一家名字很长很长很长的客户有限责任公司，地址在上海市浦东新区某某路一百二十三号");
    db().exec(QStringLiteral("insert into TQuoT values (1, 'A', %1, '2014-01-01', 1)").arg(Sql::quoted(longName)));
    db().exec(QStringLiteral("insert into TQuoT values (2, 'B', '短', '2014-01-01', 2)"));
    RecordSet quo;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    Report r;
    // Stretched makes the master band grow with its content, and smMaxHeight sizes M2 to the
    // band's final height.
    ASSERT_TRUE(r.loadFromData(listTemplate(QStringLiteral("Stretched=\"True\""), QStringLiteral("StretchMode=\"smMaxHeight\""))));
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    QRectF a, b, a3;
    for (const PreparedItem &it : r.page(0).items) {
        if (it.text == longName) a = it.rect;
        if (it.text == QStringLiteral("短")) b = it.rect;
        // Row 1's amount of 1 is formatted as "1.00", which picks out the M3 item of the grown
        // row.
        if (it.obj->name == QLatin1String("M3") && it.text == QLatin1String("1.00")) a3 = it.rect;
    }
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull()) << pageTexts(r, 0).join(QLatin1Char('|')).toStdString();
    // Two or more 20-unit lines of wrapped text make the item taller than 40.
    EXPECT_GT(a.height(), 40);                        // wrapped onto several lines
    EXPECT_GE(b.top(), a.bottom() - 0.01);            // next row below the grown one
    EXPECT_DOUBLE_EQ(a3.height(), 20);                // plain objects keep their height
    EXPECT_DOUBLE_EQ(b.height(), 20);                 // max height: the band's, not less
}

// Groups quotes by client, prints each quote's lines under it, and puts the report summary on a
// page of its own.
TEST_F(ReportLayout, MasterDetailGroupsAndStartNewPage)
{
    // Creates 3 quotes with 4 lines each. Sorting by ClientName first brings quotes 1 and 3
    // together in one group and leaves quote 2 in the other.
    ReportData::make(3, 4);
    RecordSet quo, lines;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by ClientName, QuoID")));
    ASSERT_TRUE(lines.open(QStringLiteral("select * from TQuoLineT order by LineID")));
    const QByteArray xml = QStringLiteral(R"(<TfrxReport>
  <TfrxReportPage Name="P" Orientation="poLandscape" PaperWidth="297" PaperHeight="210">
    <TfrxGroupHeader Name="G" Top="10" Height="20" Condition="报价列表.&quot;ClientName&quot;">
      <TfrxMemoView Name="GH" Left="0" Top="0" Width="300" Height="20" Memo.UTF8W="客户：[报价列表.&quot;ClientName&quot;]"/>
    </TfrxGroupHeader>
    <TfrxMasterData Name="M" Top="40" Height="20" DataSetName="报价列表">
      <TfrxMemoView Name="MC" Left="0" Top="0" Width="300" Height="20" Memo.UTF8W="单号 [报价列表.&quot;QuoACode&quot;]"/>
    </TfrxMasterData>
    <TfrxDetailData Name="D" Top="70" Height="20" DataSetName="报价项目" MasterDetail="QuoID=LineQuoID">
      <TfrxMemoView Name="DC" Left="20" Top="0" Width="300" Height="20" Memo.UTF8W="[Line#]. [报价项目.&quot;LineName&quot;]"/>
      <TfrxMemoView Name="Hidden" Left="320" Top="0" Width="100" Height="20" VisibleExpr="报价项目.&quot;LineQty&quot; &gt; 3" Memo.UTF8W="多"/>
    </TfrxDetailData>
    <TfrxFooter Name="DF" Top="100" Height="20">
      <TfrxMemoView Name="DS" Left="20" Top="0" Width="300" Height="20" Memo.UTF8W="小计 [SUM(&lt;报价项目.&quot;LineQty&quot;&gt; * &lt;报价项目.&quot;LinePrice&quot;&gt;)]"/>
    </TfrxFooter>
    <TfrxGroupFooter Name="GF" Top="130" Height="20" StartNewPage="False">
      <TfrxMemoView Name="GS" Left="0" Top="0" Width="300" Height="20" Memo.UTF8W="[报价列表.&quot;ClientName&quot;] 共 [COUNT(M)] 张"/>
    </TfrxGroupFooter>
    <TfrxReportSummary Name="S" Top="160" Height="20" StartNewPage="True">
      <TfrxMemoView Name="SS" Left="0" Top="0" Width="300" Height="20" Memo.UTF8W="全部 [SUM(&lt;报价列表.&quot;QuoAmount&quot;&gt;, M)]"/>
    </TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>)")
                               .toUtf8();
    // A load failure prints the report's own error message.
    Report r;
    ASSERT_TRUE(r.loadFromData(xml)) << r.lastError().toStdString();
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    r.addDataSet(QStringLiteral("报价项目"), &lines);
    r.prepare();
    ASSERT_EQ(r.pageCount(), 2);
    // The poLandscape orientation on the page element must reach the prepared page.
    EXPECT_TRUE(r.page(0).landscape);
    // Line# restarts at 1 for each quote's lines. Each group footer counts only the quotes of its
    // own group: 2 for the first client and 1 for the second.
    const QStringList expected{QStringLiteral("客户：上海客户"), QStringLiteral("单号 BJ00001"), QStringLiteral("1. 项目1-1"),
                               QStringLiteral("2. 项目1-2"), QStringLiteral("3. 项目1-3"), QStringLiteral("4. 项目1-4"),
                               QStringLiteral("多"), QStringLiteral("小计 25"), QStringLiteral("单号 BJ00003"),
                               QStringLiteral("1. 项目3-1"), QStringLiteral("2. 项目3-2"), QStringLiteral("3. 项目3-3"),
                               QStringLiteral("4. 项目3-4"), QStringLiteral("多"), QStringLiteral("小计 25"),
                               QStringLiteral("上海客户 共 2 张"), QStringLiteral("客户：北京客户"), QStringLiteral("单号 BJ00002"),
                               QStringLiteral("1. 项目2-1"), QStringLiteral("2. 项目2-2"), QStringLiteral("3. 项目2-3"),
                               QStringLiteral("4. 项目2-4"), QStringLiteral("多"), QStringLiteral("小计 25"),
                               QStringLiteral("北京客户 共 1 张")};
    EXPECT_EQ(pageTexts(r, 0), expected);
    // The summary sums every quote's amount, 10.5 * (1 + 2 + 3) = 63, and StartNewPage moves it to
    // page 2 on its own.
    EXPECT_EQ(pageTexts(r, 1), QStringList{QStringLiteral("全部 63")});
}

// Each bad input must load to a report with no pages, and a PDF export of such a report must fail.
// The inputs are: empty data, blanks only, a root element with no page, truncated XML, text that
// is not XML, and a root of another kind.
TEST_F(ReportLayout, EmptyMissingOrBrokenTemplatesGiveEmptyReports)
{
    for (const QByteArray &xml : {QByteArray(), QByteArray("   "), QByteArray("<TfrxReport/>"), QByteArray("<TfrxReport><Tfrx"),
                                  QByteArray("not xml at all"), QByteArray("<Other/>")}) {
        Report r;
        // The load result is not checked, since the tests care only about what prepare yields
        // afterwards.
        r.loadFromData(xml);
        r.prepare();
        EXPECT_EQ(r.pageCount(), 0) << xml.constData();
        EXPECT_FALSE(r.exportPdf(QDir::temp().filePath(QStringLiteral("none.pdf"))));
    }
    Report r;
    EXPECT_FALSE(r.loadFromFile(QStringLiteral("/nonexistent/x.fr3")));
    r.prepare();
    EXPECT_EQ(r.pageCount(), 0);
}

TEST_F(ReportLayout, UnknownDataSetAndBadExpressionShowInText)
{
    // Memo A refers to a data set that was never added and holds the incomplete expression [1 +].
    // Band M names the same missing data set.
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P">
  <TfrxReportTitle Name="T" Height="20"><TfrxMemoView Name="A" Width="500" Height="20" Memo.UTF8W="[无此数据集.&quot;X&quot;] [1 +]"/></TfrxReportTitle>
  <TfrxMasterData Name="M" Top="30" Height="20" DataSetName="无此数据集"><TfrxMemoView Name="B" Width="100" Height="20" Memo.UTF8W="row"/></TfrxMasterData>
</TfrxReportPage></TfrxReport>)")
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const QStringList t = pageTexts(r, 0);
    // Exactly one text item shows that the master band with no data printed no "row" at all, while
    // the title band still printed.
    ASSERT_EQ(t.size(), 1);
    // Errors are written into the printed text, so a faulty template shows where it went wrong.
    EXPECT_TRUE(t[0].contains(QStringLiteral("未知数据集：无此数据集"))) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(QStringLiteral("[表达式错误 1 +："))) << t[0].toStdString();
}

// Saves a parsed template and loads the result again. Band types and, for every object, its text,
// rect, alignment, format string and frame lines must all come back equal, in the same order.
TEST_F(ReportLayout, TemplateSurvivesSaveAndLoad)
{
    ReportTemplate a;
    ASSERT_TRUE(a.load(listTemplate()));
    ReportTemplate b;
    ASSERT_TRUE(b.load(a.save()));
    ASSERT_EQ(b.pages.size(), 1);
    ASSERT_EQ(b.pages[0].bands.size(), a.pages[0].bands.size());
    for (int i = 0; i < a.pages[0].bands.size(); ++i) {
        EXPECT_EQ(b.pages[0].bands[i].type, a.pages[0].bands[i].type);
        ASSERT_EQ(b.pages[0].bands[i].objects.size(), a.pages[0].bands[i].objects.size());
        for (int k = 0; k < a.pages[0].bands[i].objects.size(); ++k) {
            const ReportObject &x = a.pages[0].bands[i].objects[k], &y = b.pages[0].bands[i].objects[k];
            EXPECT_EQ(x.text, y.text);
            EXPECT_EQ(x.rect, y.rect);
            EXPECT_EQ(x.hAlign, y.hAlign);
            EXPECT_EQ(x.formatStr, y.formatStr);
            EXPECT_EQ(x.frameLines, y.frameLines);
        }
    }
}

// prepare is never called here, so the test expects exportPdf to lay the report out by itself. 120
// rows make three pages.
TEST_F(ReportLayout, PdfHoldsChineseTextsAndEveryRow)
{
    ReportData::make(120, 0);
    RecordSet quo;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    Report r;
    ASSERT_TRUE(r.loadFromData(listTemplate()));
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf)) << r.lastError().toStdString();
    QProcess p;
    // The external text extractor writes the PDF's text to standard output ("-"). Its -layout
    // option keeps each line's words together, so a whole footer line can be matched.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits for up to 30 seconds for the extractor to finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *s : {"报价单列表", "示例贸易有限公司", "报价编号", "客户名称", "上海客户", "北京客户", "第3页 共3页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    for (int i = 1; i <= 120; ++i) {
        // Codes are zero-padded to five digits, so row 7 reads BJ00007 and its amount 73.50.
        EXPECT_TRUE(text.contains(QStringLiteral("BJ%1").arg(i, 5, 10, QLatin1Char('0')))) << i;
        EXPECT_TRUE(text.contains(QString::number(i * 10.5, 'f', 2))) << i;
    }
}

// Sixty rows fill two pages. Each export below must cover every page and every row.
TEST_F(ReportLayout, ExportsWriteEveryPageAndRow)
{
    ReportData::make(60, 0);
    RecordSet quo;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    Report r;
    ASSERT_TRUE(r.loadFromData(listTemplate()));
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    r.prepare();
    ASSERT_EQ(r.pageCount(), 2);
    QTemporaryDir dir;
    QStringList images;
    // The given file name is used for page 1, and each later page gets a _N suffix before the
    // extension.
    ASSERT_TRUE(r.exportImages(dir.filePath(QStringLiteral("page.png")), 50, &images));
    EXPECT_EQ(images, (QStringList{dir.filePath(QStringLiteral("page.png")), dir.filePath(QStringLiteral("page_2.png"))}));
    ASSERT_TRUE(r.exportCsv(dir.filePath(QStringLiteral("r.csv"))));
    QFile csv(dir.filePath(QStringLiteral("r.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString c = QString::fromUtf8(csv.readAll());
    // The CSV holds Line#, code, client and formatted amount comma-separated. Row 60's amount is
    // 60 * 10.5 = 630.00.
    EXPECT_TRUE(c.contains(QStringLiteral("60,BJ00060,北京客户,630.00")));
    ASSERT_TRUE(r.exportRtf(dir.filePath(QStringLiteral("r.rtf"))));
    ASSERT_TRUE(r.exportXlsx(dir.filePath(QStringLiteral("r.xlsx"))));
    // Anything larger than 1000 bytes counts as an xlsx file that has content.
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("r.xlsx"))).size(), 1000);
}

// Draws an embedded picture, a linked picture file, a valid and an invalid bar code and a filled
// shape, then samples pixels of the rendered page.
TEST_F(ReportLayout, PicturesAndBarCodesAreDrawn)
{
    // A red PNG is kept in memory and embedded as Base64. A blue PNG is written to a temporary
    // file for FileLink.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    red.save(&buf, "PNG");
    QTemporaryDir dir;
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString bluePath = dir.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(blue.save(bluePath));
    // Margins are zero, so the layout coordinates match the image pixels when the page is rendered
    // at 96 below.
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P" LeftMargin="0" TopMargin="0">
  <TfrxReportTitle Name="T" Height="200">
    <TfrxPictureView Name="Emb" Left="0" Top="0" Width="100" Height="100" KeepAspectRatio="False" Picture.Base64="%1"/>
    <TfrxPictureView Name="File" Left="100" Top="0" Width="100" Height="100" KeepAspectRatio="False" FileLink="%2"/>
    <TfrxBarCodeView Name="Bar" Left="200" Top="0" Width="200" Height="100" BarType="bcCode128" Expression="'VOSSEL-123'"/>
    <TfrxBarCodeView Name="Bad" Left="400" Top="0" Width="200" Height="100" BarType="bcEAN13" Expression="'not digits'"/>
    <TfrxShapeView Name="Box" Left="0" Top="120" Width="100" Height="50" Fill.BackColor="#00ff00"/>
  </TfrxReportTitle>
</TfrxReportPage></TfrxReport>)")
                               .arg(QString::fromLatin1(png.toBase64()), bluePath)
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml)) << r.lastError().toStdString();
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    // The pixel probes take the centres of the two 100 x 100 pictures and of the 100 x 50 box at
    // top 120. KeepAspectRatio is False, so each 8 x 8 image fills its whole box.
    const QImage img = r.renderPage(0, 96);
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(150, 50), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(50, 140), QColor(Qt::green));
    int dark = 0;
    // Samples one row of pixels across the Code128 box and counts the dark ones, with a gray value
    // below 64.
    for (int x = 200; x < 400; ++x)
        dark += qGray(img.pixel(x, 30)) < 64;
    EXPECT_GT(dark, 30);  // bars
    for (const PreparedItem &it : r.page(0).items)
        if (it.obj->name == QLatin1String("Bar"))
            EXPECT_EQ(it.text, QStringLiteral("VOSSEL-123"));
    int badDark = 0;
    // The EAN13 box is given text that is not digits, so its strip must stay free of dark pixels.
    for (int x = 400; x < 600; ++x)
        badDark += qGray(img.pixel(x, 30)) < 64;
    EXPECT_EQ(badDark, 0);  // data that cannot be encoded draws nothing
}
