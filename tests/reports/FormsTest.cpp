/*
 * Tests that prepare report templates against RecordSets and check the prepared pages. They cover
 * page totals and carried sums, three-level master/detail/subdetail bands, blank filler rows,
 * stretched and overflowing bands, per-page titles, watermarks, columns, highlights, display
 * formats, Excel export, and the drawing of shapes and rotated or justified text. Each test builds
 * tables through db() or ReportData::make, opens RecordSets and adds them to a Report under the
 * dataset names its template uses, then calls prepare(). The helpers at the top then find
 * PreparedItems by object name. The Forms fixture removes the Tax function after every test, so
 * one test's registration never reaches another.
 */
#include "Fixture.h"
#include "ReportData.h"
#include "reports/Report.h"
#include "reports/ReportExpr.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Reports;

namespace {

// Converts the UTF-8 byte literals used throughout, so the Chinese captions compare equal to the
// QStrings the report produces.
QString S(const char *s) { return QString::fromUtf8(s); }

// Texts of the Text objects on one prepared page, in item order, so whole pages can be compared.
// Pictures and shapes are skipped. Empty texts from blank rows or suppressed values stay in as
// empty strings, and the SuppressRepeated and blank-row checks rely on that.
QStringList pageTexts(const Report &r, int page)
{
    QStringList out;
    for (const PreparedItem &it : r.page(page).items)
        if (it.obj->kind == ReportObject::Text)
            out << it.text;
    return out;
}

// Every item on the page whose template object has this name, in page order, so a band printed n
// times gives n entries. The pointers refer into r's page, so r must outlive them.
std::vector<const PreparedItem *> itemsNamed(const Report &r, int page, const QString &name)
{
    std::vector<const PreparedItem *> out;
    for (const PreparedItem &it : r.page(page).items)
        if (it.obj->name == name)
            out.push_back(&it);
    return out;
}

// The number after a caption in a page's texts ("本页 52.5" -> 52.5); NaN when absent.
double numberAfter(const Report &r, int page, const QString &caption)
{
    // The caption includes its trailing space, and the first text that starts with it wins. For
    // example "过次页 21" with caption "过次页 " leaves "21", which gives 21.
    for (const QString &t : pageTexts(r, page))
        if (t.startsWith(caption))
            return t.mid(caption.size()).trimmed().toDouble();
    // NaN rather than 0, so a test can tell a hidden memo from one that printed zero.
    return std::nan("");
}

// Runs the external pdftotext with -layout and reads its standard output. If the tool is missing,
// the text is empty and the contains checks fail instead of the test crashing.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Components under the quotation lines of ReportData: three per line.
void makeComponents()
{
    // ReportData does not make TCompT. Its CompLineID refers to TQuoLineT.LineID, which the Comps
    // band joins through MasterDetail="LineID=CompLineID".
    db().exec(QStringLiteral("create table TCompT (CompID integer, CompLineID integer, CompName text, CompQty double)"));
    RecordSet lines;
    lines.open(QStringLiteral("select LineID from TQuoLineT order by LineID"));
    int id = 0;
    db().transaction();
    for (int i = 0; i < lines.rowCount(); ++i)
        for (int k = 1; k <= 3; ++k)
            db().exec(QStringLiteral("insert into TCompT values (%1, %2, %3, %4)")
                          .arg(++id)
                          .arg(lines.value(i, 0).toInt())
                          .arg(Sql::quoted(QStringLiteral("构件%1-%2").arg(lines.value(i, 0).toInt()).arg(k)))
                          .arg(k));
    db().commit();
}

// ProgramFixture plus removal of Tax. Doing it in TearDown means it also runs when an ASSERT ends
// the registering test early.
class Forms : public ProgramFixture {
protected:
    void TearDown() override
    {
        unregisterFunction(QStringLiteral("Tax"));
        ProgramFixture::TearDown();
    }
};

// A page that holds the page header and exactly ten 20-unit rows above a
// 40-unit page footer; row 10 has a long name that wraps, so it moves on.
const char *const PagedTotals = R"(<TfrxReport><TfrxReportPage Name="P" Orientation="poLandscape" PaperWidth="100" PaperHeight="71.44" LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">
  <TfrxPageHeader Name="PH" Top="0" Height="20">
    <TfrxMemoView Name="Carried" Width="200" Height="20" VisibleExpr="[Page#] &gt; 1" Memo.UTF8W="承前页 [SUM(&lt;T.&quot;Amount&quot;&gt;, M, 2)]"/>
  </TfrxPageHeader>
  <TfrxMasterData Name="M" Top="30" Height="20" DataSetName="T" Stretched="True">
    <TfrxMemoView Name="Nm" Width="60" Height="20" StretchMode="smActualHeight" Memo.UTF8W="[T.&quot;Name&quot;]"/>
    <TfrxMemoView Name="Amt" Left="100" Width="60" Height="20" Memo.UTF8W="[T.&quot;Amount&quot;]"/>
  </TfrxMasterData>
  <TfrxReportSummary Name="S" Top="60" Height="20">
    <TfrxMemoView Name="All" Width="200" Height="20" Memo.UTF8W="总计 [SUM(&lt;T.&quot;Amount&quot;&gt;, M)]"/>
  </TfrxReportSummary>
  <TfrxPageFooter Name="PF" Top="90" Height="40">
    <TfrxMemoView Name="PageSum" Width="200" Height="20" Memo.UTF8W="本页 [SUM(&lt;T.&quot;Amount&quot;&gt;, M)]"/>
    <TfrxMemoView Name="Forward" Top="20" Width="200" Height="20" Memo.UTF8W="过次页 [SUM(&lt;T.&quot;Amount&quot;&gt;, M, 2)]"/>
  </TfrxPageFooter>
</TfrxReportPage></TfrxReport>)";

}  // namespace

TEST_F(Forms, PageTotalsCountExactlyTheRowsPrintedOnTheirPage)
{
    db().exec(QStringLiteral("create table T (ID integer, Name text, Amount double)"));
    // Amounts are 1.5 × ID. Row 10 alone gets a long name, so its stretched row is taller than 20
    // units and no longer fits on page 1.
    for (int i = 1; i <= 25; ++i)
        db().exec(QStringLiteral("insert into T values (%1, %2, %3)")
                      .arg(i)
                      .arg(Sql::quoted(i == 10 ? QStringLiteral("很长的名称会折成好几行才放得下") : QStringLiteral("N%1").arg(i)))
                      .arg(i * 1.5));
    RecordSet t;
    ASSERT_TRUE(t.open(QStringLiteral("select * from T order by ID")));
    Report r;
    ASSERT_TRUE(r.loadFromData(PagedTotals)) << r.lastError().toStdString();
    r.addDataSet(QStringLiteral("T"), &t);
    r.prepare();
    // 25 rows at about nine to ten per page need three pages.
    ASSERT_EQ(r.pageCount(), 3);
    EXPECT_EQ(itemsNamed(r, 0, QStringLiteral("Amt")).size(), 9u);  // the wrapped row 10 did not fit
    double carried = 0;
    int rows = 0;
    // For each page, sum the printed Amt texts and compare that sum with three captions. The
    // footer's page sum must equal it, and the header's carried sum must equal everything before
    // this page. The footer's forward sum must include this page, so page p's 承前页 equals page
    // p-1's 过次页.
    for (int p = 0; p < r.pageCount(); ++p) {
        double onPage = 0;
        for (const PreparedItem *it : itemsNamed(r, p, QStringLiteral("Amt"))) {
            onPage += it->text.toDouble();
            ++rows;
        }
        EXPECT_DOUBLE_EQ(numberAfter(r, p, S("本页 ")), onPage) << p;
        // The header's VisibleExpr hides it on page 1, so the caption is absent there.
        if (p == 0)
            EXPECT_TRUE(std::isnan(numberAfter(r, p, S("承前页 "))));
        else
            EXPECT_DOUBLE_EQ(numberAfter(r, p, S("承前页 ")), carried) << p;
        carried += onPage;
        EXPECT_DOUBLE_EQ(numberAfter(r, p, S("过次页 ")), carried) << p;
        // No item may reach past the page bottom; the 0.01 absorbs floating rounding.
        for (const PreparedItem &it : r.page(p).items)
            EXPECT_LE(it.rect.bottom(), r.page(p).size.height() + 0.01);
    }
    EXPECT_EQ(rows, 25);
    // The summary prints once, on the last page: 1.5 × (1+…+25) = 1.5 × 325 = 487.5.
    EXPECT_DOUBLE_EQ(numberAfter(r, 2, S("总计 ")), 1.5 * 25 * 26 / 2);
}

TEST_F(Forms, ThreeLevelsPrintComponentsUnderTheirItemsWithTheirTotals)
{
    // The expected texts below assume two quotations with two lines each.
    ReportData::make(2, 2);
    makeComponents();
    RecordSet quo, lines, comps;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    ASSERT_TRUE(lines.open(QStringLiteral("select * from TQuoLineT order by LineID")));
    ASSERT_TRUE(comps.open(QStringLiteral("select * from TCompT order by CompID")));
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P">
  <TfrxMasterData Name="Quo" Top="10" Height="20" DataSetName="报价列表">
    <TfrxMemoView Name="Q" Width="300" Height="20" Memo.UTF8W="报价 [报价列表.&quot;QuoACode&quot;]"/>
  </TfrxMasterData>
  <TfrxDetailData Name="Items" Top="40" Height="20" DataSetName="报价项目" MasterDetail="QuoID=LineQuoID">
    <TfrxMemoView Name="I" Left="20" Width="300" Height="20" Memo.UTF8W="[Line#] [报价项目.&quot;LineName&quot;]"/>
  </TfrxDetailData>
  <TfrxSubdetailData Name="Comps" Top="70" Height="20" DataSetName="报价项目构件" MasterDetail="LineID=CompLineID">
    <TfrxMemoView Name="C" Left="40" Width="300" Height="20" Memo.UTF8W="[Line#]) [报价项目构件.&quot;CompName&quot;]"/>
  </TfrxSubdetailData>
  <TfrxFooter Name="CompFoot" Top="100" Height="20">
    <TfrxMemoView Name="CF" Left="40" Width="300" Height="20" Memo.UTF8W="构件数量 [SUM(&lt;报价项目构件.&quot;CompQty&quot;&gt;)]"/>
  </TfrxFooter>
  <TfrxFooter Name="ItemFoot" Top="130" Height="20">
    <TfrxMemoView Name="IF" Left="20" Width="300" Height="20" Memo.UTF8W="项目 [COUNT(Items)] 个"/>
  </TfrxFooter>
  <TfrxReportSummary Name="S" Top="160" Height="20">
    <TfrxMemoView Name="SS" Width="300" Height="20" Memo.UTF8W="构件共 [COUNT(Comps)] 个"/>
  </TfrxReportSummary>
</TfrxReportPage></TfrxReport>)")
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml)) << r.lastError().toStdString();
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    r.addDataSet(QStringLiteral("报价项目"), &lines);
    r.addDataSet(QStringLiteral("报价项目构件"), &comps);
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    // Expected order: each quotation, and under each of its items the three components numbered
    // 1–3. Each item's components are followed by their quantity footer, 1+2+3 = 6. Each quotation
    // ends with its item count of 2. [Line#] restarts under each parent, and the summary counts
    // all 2 × 2 × 3 = 12 components.
    QStringList expected;
    for (int q = 1; q <= 2; ++q) {
        // The code is BJ followed by the number padded to five digits, e.g. BJ00002.
        expected << QStringLiteral("报价 BJ%1").arg(q, 5, 10, QLatin1Char('0'));
        for (int i = 1; i <= 2; ++i) {
            const int line = (q - 1) * 2 + i;
            expected << QStringLiteral("%1 项目%2-%3").arg(i).arg(q).arg(i);
            for (int c = 1; c <= 3; ++c)
                expected << QStringLiteral("%1) 构件%2-%3").arg(c).arg(line).arg(c);
            expected << S("构件数量 6");
        }
        expected << S("项目 2 个");
    }
    expected << S("构件共 12 个");
    EXPECT_EQ(pageTexts(r, 0), expected);

    // The same prepared report is exported to PDF, and its text must hold samples from every
    // level.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("three.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf)) << r.lastError().toStdString();
    const QString text = pdfText(pdf);
    for (const char *s : {"报价 BJ00002", "2 项目2-2", "3) 构件4-3", "构件共 12 个"})
        EXPECT_TRUE(text.contains(S(s))) << s;
    EXPECT_LT(text.indexOf(S("1) 构件3-1")), text.indexOf(S("2 项目2-2")));
}

TEST_F(Forms, BlankRowsFillTheFormToRowCount)
{
    ReportData::make(2, 4);
    RecordSet quo, lines;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    ASSERT_TRUE(lines.open(QStringLiteral("select * from TQuoLineT where LineID <> 8 order by LineID")));
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P">
  <TfrxMasterData Name="Quo" Top="10" Height="20" DataSetName="报价列表" StartNewPage="True">
    <TfrxMemoView Name="Q" Width="300" Height="20" Memo.UTF8W="[报价列表.&quot;QuoACode&quot;]"/>
  </TfrxMasterData>
  <TfrxDetailData Name="Items" Top="40" Height="20" DataSetName="报价项目" MasterDetail="QuoID=LineQuoID" RowCount="6">
    <TfrxMemoView Name="No" Width="30" Height="20" Frame.Typ="15" Memo.UTF8W="[Line#]"/>
    <TfrxMemoView Name="Nm" Left="30" Width="200" Height="20" Frame.Typ="15" Memo.UTF8W="[报价项目.&quot;LineName&quot;]"/>
  </TfrxDetailData>
  <TfrxFooter Name="F" Top="70" Height="20">
    <TfrxMemoView Name="Cnt" Width="300" Height="20" Memo.UTF8W="[COUNT(Items)] 项 [SUM(&lt;报价项目.&quot;LineQty&quot;&gt;)]"/>
  </TfrxFooter>
  <TfrxReportSummary Name="S" Top="100" Height="20">
    <TfrxMemoView Name="Sign" Width="300" Height="20" Memo.UTF8W="签字"/>
  </TfrxReportSummary>
  <TfrxChild Name="Never" Top="130" Height="20"><TfrxMemoView Name="X" Width="30" Height="20" Memo.UTF8W="x"/></TfrxChild>
</TfrxReportPage></TfrxReport>)")
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    r.addDataSet(QStringLiteral("报价项目"), &lines);
    r.prepare();
    // StartNewPage on the master band gives each quotation its own page.
    ASSERT_EQ(r.pageCount(), 2);
    // Per page: how many of the six rows carry data, and the footer text. The footer counts only
    // real rows, not the blank fillers.
    const struct { int page, filled; const char *footer; } cases[] = {{0, 4, "4 项 10"}, {1, 3, "3 项 6"}};
    for (const auto &c : cases) {
        const auto names = itemsNamed(r, c.page, QStringLiteral("Nm"));
        const auto numbers = itemsNamed(r, c.page, QStringLiteral("No"));
        ASSERT_EQ(names.size(), 6u) << c.page;
        for (int i = 0; i < 6; ++i) {
            // Filler rows are still printed as band rows, but their memos, [Line#] included, come
            // out empty.
            EXPECT_EQ(names[size_t(i)]->text.isEmpty(), i >= c.filled) << c.page << " " << i;
            EXPECT_EQ(numbers[size_t(i)]->text, i < c.filled ? QString::number(i + 1) : QString()) << c.page << " " << i;
            if (i > 0)
                EXPECT_DOUBLE_EQ(names[size_t(i)]->rect.top(), names[size_t(i - 1)]->rect.bottom());  // one under another
        }
        EXPECT_TRUE(pageTexts(r, c.page).contains(S(c.footer))) << c.page;
    }
    EXPECT_FALSE(pageTexts(r, 1).contains(QStringLiteral("x")));  // a child band nobody names
}

TEST_F(Forms, AStretchedMemoPushesTheObjectsBelowIt)
{
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P">
  <TfrxReportTitle Name="T" Top="0" Height="60" Stretched="True" Child="C1">
    <TfrxMemoView Name="Long" Left="0" Top="0" Width="80" Height="20" StretchMode="smActualHeight" Memo.UTF8W="这是一段很长的说明文字，需要折成好几行才能放下"/>
    <TfrxMemoView Name="Below" Left="10" Top="25" Width="80" Height="20" Memo.UTF8W="下面"/>
    <TfrxMemoView Name="Fixed" Left="10" Top="25" Width="40" Height="20" ShiftMode="smDontShift" Memo.UTF8W="不动"/>
    <TfrxMemoView Name="Beside" Left="200" Top="25" Width="80" Height="20" Memo.UTF8W="旁边"/>
    <TfrxMemoView Name="Lower" Left="0" Top="40" Width="80" Height="20" Memo.UTF8W="更下"/>
  </TfrxReportTitle>
  <TfrxChild Name="C1" Top="100" Height="20"><TfrxMemoView Name="Kid" Width="80" Height="20" Memo.UTF8W="子带"/></TfrxChild>
</TfrxReportPage></TfrxReport>)")
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const QRectF longR = itemsNamed(r, 0, QStringLiteral("Long"))[0]->rect, below = itemsNamed(r, 0, QStringLiteral("Below"))[0]->rect,
                 lower = itemsNamed(r, 0, QStringLiteral("Lower"))[0]->rect, kid = itemsNamed(r, 0, QStringLiteral("Kid"))[0]->rect;
    // How much Long grew beyond its 20-unit design height. It must exceed 20 so that the objects
    // at Top 25 and Top 40 really lie under its grown area.
    const double grew = longR.height() - 20;
    ASSERT_GT(grew, 20);
    // Below and Lower start under Long and overlap its horizontal span, so each moves down by
    // exactly the growth: 25 + grew and 40 + grew.
    EXPECT_DOUBLE_EQ(below.top() - longR.top(), 25 + grew);
    EXPECT_DOUBLE_EQ(lower.top() - longR.top(), 40 + grew);
    // Fixed has smDontShift, and Beside (Left 200) lies outside Long's span of 0–80, so both keep
    // their design offset of 25.
    EXPECT_DOUBLE_EQ(itemsNamed(r, 0, QStringLiteral("Fixed"))[0]->rect.top() - longR.top(), 25);
    EXPECT_DOUBLE_EQ(itemsNamed(r, 0, QStringLiteral("Beside"))[0]->rect.top() - longR.top(), 25);
    EXPECT_DOUBLE_EQ(kid.top(), lower.bottom());  // the child band right after its grown parent
}

TEST_F(Forms, ABandTallerThanThePageContinuesOnTheNextPages)
{
    QString text;
    // 150 numbered lines, each ending in a newline, are far more than one page holds.
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("第%1行\n").arg(i);
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P">
  <TfrxReportTitle Name="T" Top="0" Height="20" Stretched="True">
    <TfrxMemoView Name="Big" Width="300" Height="20" StretchMode="smActualHeight" Memo.UTF8W="%1"/>
  </TfrxReportTitle>
  <TfrxReportSummary Name="S" Top="30" Height="20"><TfrxMemoView Name="End" Width="300" Height="20" Memo.UTF8W="完"/></TfrxReportSummary>
</TfrxReportPage></TfrxReport>)")
                               .arg(text.toHtmlEscaped().replace(QLatin1String("\n"), QLatin1String("&#10;")))
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.prepare();
    // The single title band has to continue over at least one more page.
    ASSERT_GE(r.pageCount(), 2);
    QString joined;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const PreparedItem &it : r.page(p).items) {
            // Each item must end above the bottom margin, which this check takes to be 10 mm,
            // converted with UnitsPerMm.
            EXPECT_LE(it.rect.bottom(), r.page(p).size.height() - 10 * UnitsPerMm + 0.01) << p;
            if (it.obj->name == QLatin1String("Big"))
                joined += it.text;
        }
    // Joining Big's pieces from all pages must give back the text exactly, so no line is lost or
    // doubled at a break.
    EXPECT_EQ(joined, text);
    // The summary follows the overflowing title and so lands on the last page.
    EXPECT_TRUE(pageTexts(r, r.pageCount() - 1).contains(S("完")));
}

TEST_F(Forms, EveryTemplatePageStartsWithItsTitle)
{
    const QByteArray xml = QStringLiteral(R"(<TfrxReport>
  <TfrxReportPage Name="P1"><TfrxReportTitle Name="T1" Height="20"><TfrxMemoView Name="A" Width="100" Height="20" Memo.UTF8W="报价单"/></TfrxReportTitle></TfrxReportPage>
  <TfrxReportPage Name="P2"><TfrxReportTitle Name="T2" Height="20"><TfrxMemoView Name="B" Width="100" Height="20" Memo.UTF8W="附页"/></TfrxReportTitle></TfrxReportPage>
</TfrxReport>)")
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.prepare();
    // Each template page starts its own prepared page, and each page shows only its own title.
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(pageTexts(r, 0), QStringList{S("报价单")});
    EXPECT_EQ(pageTexts(r, 1), QStringList{S("附页")});
}

TEST_F(Forms, WatermarkBackgroundColumnsHighlightsAndFormats)
{
    // Seven quotations and no lines.
    ReportData::make(7, 0);
    RecordSet quo;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    // Tax multiplies its two arguments. The Forms TearDown unregisters it.
    registerFunction({QStringLiteral("Tax"), QStringLiteral("function Tax(A: Double; R: Double): Double"), S("Quelmar函数"), S("税额"), 2,
                      [](const QVariantList &a, QVariant &out, QString *) {
                          out = a.at(0).toDouble() * a.at(1).toDouble();
                          return true;
                      }});
    QImage cheque(20, 20, QImage::Format_RGB32);
    cheque.fill(Qt::yellow);
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        cheque.save(&buf, "PNG");
    }
    // The cheque image in the standard embedded form: class name, size, bytes.
    QByteArray prop;
    // The length byte is 9, the length of "TPngImage", which follows it. After the name come a
    // 4-byte PNG size copied in host byte order and then the PNG bytes; the whole is hex-encoded
    // into Picture.PropData.
    prop += char(9);
    prop += "TPngImage";
    const quint32 n = quint32(png.size());
    prop += QByteArray(reinterpret_cast<const char *>(&n), 4);
    prop += png;
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P" LeftMargin="0" TopMargin="0">
  <TfrxPictureView Name="Cheque" Left="0" Top="0" Width="700" Height="40" KeepAspectRatio="False" Printable="False" Picture.PropData="%1"/>
  <TfrxPageHeader Name="PH" Top="0" Height="50" PrintOnFirstPage="False"><TfrxMemoView Name="H" Width="100" Height="20" Memo.UTF8W="续页"/></TfrxPageHeader>
  <TfrxMasterData Name="M" Top="60" Height="30" DataSetName="报价列表" Columns="3" ColumnWidth="200" ColumnGap="10">
    <TfrxMemoView Name="Code" Width="100" Height="15" SuppressRepeated="True" Memo.UTF8W="[报价列表.&quot;ClientName&quot;]"/>
    <TfrxMemoView Name="Amt" Top="15" Width="100" Height="15" HideZeros="True" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Highlight.Condition="&lt;报价列表.&quot;QuoAmount&quot;&gt; &gt; 50" Highlight.Font.Color="255" Memo.UTF8W="[报价列表.&quot;QuoAmount&quot;- 10.5]"/>
    <TfrxMemoView Name="Tx" Left="100" Width="90" Height="15" Memo.UTF8W="[Tax(&lt;报价列表.&quot;QuoAmount&quot;&gt;, 0.1)]"/>
  </TfrxMasterData>
  <TfrxColumnFooter Name="CF" Top="100" Height="20"><TfrxMemoView Name="CFM" Width="100" Height="20" Memo.UTF8W="栏尾"/></TfrxColumnFooter>
  <TfrxOverlay Name="O" Top="200" Height="100"><TfrxMemoView Name="Void" Left="200" Top="300" Width="300" Height="100" Rotation="30" Font.Size="48" Font.Color="12632256" Memo.UTF8W="作废"/></TfrxOverlay>
</TfrxReportPage></TfrxReport>)")
                               .arg(QString::fromLatin1(prop.toHex()))
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml)) << r.lastError().toStdString();
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const PreparedPage &pg = r.page(0);
    EXPECT_EQ(pg.items.front().obj->name, QStringLiteral("Void"));  // the watermark lies beneath
    EXPECT_FALSE(pageTexts(r, 0).contains(S("续页")));               // page header not on the first page
    // Labels: three across, then down.
    const auto codes = itemsNamed(r, 0, QStringLiteral("Code"));
    ASSERT_EQ(codes.size(), 7u);
    // Columns="3", ColumnWidth 200 and ColumnGap 10 put the column lefts at 0, 210 and 420, and
    // the seventh label returns to column one. Rows are one band height, 30, apart, so label i
    // sits at 30 × (i / 3) in integer division: 0, 0, 0, 30, 30, 30, 60.
    const double lefts[] = {0, 210, 420, 0, 210, 420, 0};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(codes[i]->rect.left(), lefts[i]) << i;
        EXPECT_DOUBLE_EQ(codes[i]->rect.top(), 30 * double(i / 3)) << i;
    }
    // Client names alternate, so none repeats; amounts less 10.5: zero hidden.
    EXPECT_EQ(codes[1]->text, S("北京客户"));
    const auto amts = itemsNamed(r, 0, QStringLiteral("Amt"));
    EXPECT_EQ(amts[0]->text, QString());
    // The second row shows 10.50, formatted by %2.2n to two decimals, so its amount is 21.
    EXPECT_EQ(amts[1]->text, QStringLiteral("10.50"));
    EXPECT_FALSE(amts[3]->highlight);  // 42 - 10.5 shown; the condition reads 42
    EXPECT_TRUE(amts[4]->highlight);
    // The second row's Tax is 21 × 0.1 = 2.1.
    EXPECT_EQ(itemsNamed(r, 0, QStringLiteral("Tx"))[1]->text, QStringLiteral("2.1"));
    // Three label rows of 30 end at 90, where the column footer begins.
    EXPECT_DOUBLE_EQ(itemsNamed(r, 0, QStringLiteral("CFM"))[0]->rect.top(), 90);  // column footer under the rows
    // The cheque image shows in the preview, never on paper.
    const QImage screen = r.renderPage(0, 96);
    // (650, 5) lies inside the 700 × 40 picture at the page's top-left corner, with both margins
    // 0.
    EXPECT_EQ(screen.pixelColor(650, 5), QColor(Qt::yellow));
    QImage paper(screen.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter p(&paper);
        r.paintPage(0, p, true);
    }
    EXPECT_EQ(paper.pixelColor(650, 5), QColor(Qt::white));
}

TEST_F(Forms, SuppressRepeatedLeavesOutAValueEqualToTheRowAbove)
{
    db().exec(QStringLiteral("create table T (Grp text, Item text)"));
    for (const char *v : {"('甲','1')", "('甲','2')", "('乙','3')", "('乙','4')", "('甲','5')"})
        db().exec(QStringLiteral("insert into T values ") + S(v));
    RecordSet t;
    ASSERT_TRUE(t.open(QStringLiteral("select * from T")));
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P"><TfrxMasterData Name="M" Top="0" Height="20" DataSetName="T">
  <TfrxMemoView Name="G" Width="100" Height="20" SuppressRepeated="True" Memo.UTF8W="[T.&quot;Grp&quot;]"/>
</TfrxMasterData></TfrxReportPage></TfrxReport>)")
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.addDataSet(QStringLiteral("T"), &t);
    r.prepare();
    // Suppression compares only with the row directly above, so 甲 prints again after 乙.
    EXPECT_EQ(pageTexts(r, 0), (QStringList{S("甲"), QString(), S("乙"), QString(), S("甲")}));
}

TEST_F(Forms, ExcelCellsHoldNumbersAsNumbers)
{
    ReportData::make(100, 0);
    RecordSet quo;
    ASSERT_TRUE(quo.open(QStringLiteral("select * from TQuoT order by QuoID")));
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P"><TfrxMasterData Name="M" Top="0" Height="20" DataSetName="报价列表">
  <TfrxMemoView Name="C" Width="100" Height="20" Memo.UTF8W="[报价列表.&quot;QuoACode&quot;]"/>
  <TfrxMemoView Name="A" Left="100" Width="100" Height="20" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Memo.UTF8W="[报价列表.&quot;QuoAmount&quot; * 10]"/>
  <TfrxMemoView Name="L" Left="200" Width="100" Height="20" Memo.UTF8W="金额 [报价列表.&quot;QuoAmount&quot;]"/>
</TfrxMasterData></TfrxReportPage></TfrxReport>)")
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.addDataSet(QStringLiteral("报价列表"), &quo);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    // No prepare() call is made here; the test expects exportXlsx to produce the rows by itself.
    ASSERT_TRUE(r.exportXlsx(file)) << r.lastError().toStdString();
    QProcess unzip;
    // unzip -p writes the sheet, shared-strings and styles parts one after another, so a single
    // string is searched for all three.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml"),
                                          QStringLiteral("xl/styles.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString x = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(x.contains(QStringLiteral("<v>10500</v>"))) << "row 100: 1,050.00 * 10 as a number";
    EXPECT_FALSE(x.contains(QStringLiteral("10,500.00")));
    EXPECT_TRUE(x.contains(QStringLiteral("#,##0.00")));  // shown as the report showed it
    EXPECT_TRUE(x.contains(S("金额 1050")));              // text with a number stays text
    EXPECT_TRUE(x.contains(QStringLiteral("BJ00100")));
}

TEST_F(Forms, ShapesRotatedAndJustifiedTextsAreDrawn)
{
    const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P" LeftMargin="0" TopMargin="0">
  <TfrxReportTitle Name="T" Height="400">
    <TfrxShapeView Name="Ellipse" Left="0" Top="0" Width="100" Height="100" Shape="skEllipse" Fill.BackColor="255" Frame.Color="255"/>
    <TfrxShapeView Name="Round" Left="120" Top="0" Width="100" Height="100" Shape="skRoundRectangle" Fill.BackColor="16711680" Frame.Color="16711680"/>
    <TfrxMemoView Name="Turned" Left="240" Top="0" Width="30" Height="200" Rotation="90" Font.Size="14" Memo.UTF8W="竖排的文字竖排的文字"/>
    <TfrxMemoView Name="Block" Left="0" Top="220" Width="300" Height="100" HAlign="haBlock" Font.Size="12" Memo.UTF8W="两端对齐的一段文字 它的每一行 除了最后一行 都应该铺满整个宽度 这样 right edge 才会整齐 the last one is not"/>
    <TfrxMemoView Name="Left" Left="320" Top="220" Width="300" Height="100" Font.Size="12" Memo.UTF8W="两端对齐的一段文字 它的每一行 除了最后一行 都应该铺满整个宽度 这样 right edge 才会整齐 the last one is not"/>
  </TfrxReportTitle>
</TfrxReportPage></TfrxReport>)")
                               .toUtf8();
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    r.prepare();
    const QImage img = r.renderPage(0, 96);
    // The test expects colour 255 to draw red and 16711680 blue. The fill shows in the middle of
    // each shape, while the bounding-box corners stay white.
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::red));     // the ellipse's middle
    EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::white));     // not its corner
    EXPECT_EQ(img.pixelColor(170, 50), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(121, 1), QColor(Qt::white));   // rounded corner
    // The turned text runs down the narrow object: ink far below its first line.
    auto ink = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    // Rotated by 90, the 14-point text in the 30-wide, 200-tall object must leave ink in its lower
    // part, 120–200.
    EXPECT_GT(ink(240, 120, 270, 200), 20);
    // Justified lines reach the right edge; left-aligned ones stop short.
    const int rightBlock = ink(280, 222, 298, 250), rightLeft = ink(600, 222, 618, 250);
    EXPECT_GT(rightBlock, rightLeft);
}
