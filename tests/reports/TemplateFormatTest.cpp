/*
 * Tests that report templates in the report tool's XML format load into ReportTemplate, save back
 * with every element and attribute kept, and print where they were placed. The elements helper
 * flattens a document into one line per element or text node, so two documents compare by content
 * regardless of indentation; most tests compare such lists before and after a save. HandWritten is
 * the shared input, mixing parts the engine models, such as pages, bands, memos and a gradient,
 * with parts it only carries through, and writing its numbers with comma decimals. Further tests
 * check the alternate spellings of numbers, colours and text attributes, and that a template built
 * in code writes only what differs from the defaults.
 */
#include "Fixture.h"
#include "reports/Report.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Reports;

namespace {

// Every element of a document as "path tag attr=value ..." lines, attributes
// in file order: two documents with the same lines hold the same content.
QStringList elements(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    // Stack of open element names: each start pushes and each end pops, so a line names its
    // element by ancestry, e.g. TfrxReport/TfrxReportPage/TfrxMasterData.
    QStringList path;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            QString line = path.join(QLatin1Char('/'));
            // Attributes keep file order, so a save that reorders attributes makes the lists
            // differ.
            for (const QXmlStreamAttribute &a : r.attributes())
                line += QLatin1Char(' ') + a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            out << line;
        } else if (r.isEndElement()) {
            path.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            // Non-blank text is recorded under its element's path; whitespace between elements is
            // skipped, so indentation never affects the comparison.
            out << path.join(QLatin1Char('/')) + QStringLiteral(" text=") + r.text().toString();
        }
    }
    // A parse error fails the calling test, yet the lines read so far are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// Written by hand in the shape of the report tool's files, with parts the
// engine does not model: data sets, variables, a script, a dialog page, an
// unknown band and object, unknown attributes and child elements.
const char *const HandWritten = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9.72" DotMatrixReport="False" IniFile="\Software\Fast Reports" PreviewOptions.Buttons="4095" ReportOptions.CreateDate="41000,5" ReportOptions.Name="报价单" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;  Set('税率', 0.17);&#13;&#10;end.">
  <Datasets>
    <item DataSet="frxDBQuo" DataSetName="报价列表"/>
    <item DataSet="frxDBItems" DataSetName="报价项目"/>
  </Datasets>
  <Variables>
    <item Name=" 常用"/>
    <item Name="税率" Value="0.17"/>
  </Variables>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" ColumnWidth="0" ColumnPositions.Text="" HGuides.Text="" VGuides.Text="" Frame.Typ="0">
    <TfrxMasterData Name="MasterData1" Height="18,89765" Left="0" Top="105,82684" Width="718,1107" ColumnWidth="0" ColumnGap="0" DataSet="frxDBQuo" DataSetName="报价列表" RowCount="0">
      <TfrxMemoView Name="Memo1" Left="3,77953" Top="0" Width="94,48825" Height="18,89765" GroupIndex="1" ShowHint="False" CharSpacing="2" Font.Charset="134" Font.Color="-16777208" Font.Height="-13" Font.Name="宋体" Font.Style="0" Frame.Typ="15" Frame.Width="0,5" ParentFont="False" Text="[报价列表.&quot;QuoACode&quot;]">
        <Formats>
          <item/>
        </Formats>
      </TfrxMemoView>
      <TfrxRichView Name="Rich1" Left="100" Top="0" Width="200" Height="18" RichEdit="7B5C727466317D">
        <Note Text="kept"/>
      </TfrxRichView>
      <TfrxMemoView Name="Memo2" Left="300" Top="0" Width="100" Height="18,89765" DisplayFormat.DecimalSeparator="." DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric" HAlign="haRight" Memo.UTF8W="[报价列表.&quot;QuoAmount&quot;]"/>
    </TfrxMasterData>
    <TfrxPageHeader Name="PageHeader1" Height="60" Top="18,89765" Width="718,1107">
      <TfrxSysMemoView Name="SysMemo1" Left="600" Top="0" Width="100" Height="18" Text="[PAGE#]"/>
    </TfrxPageHeader>
    <TfrxVerticalBand Name="Vertical1" Left="800" Width="50" Top="0"/>
    <TfrxGradientView Name="Gradient1" Left="0" Top="900" Width="200" Height="40" BeginColor="16777215" EndColor="16711680" Style="gsHorizontal" ColorCount="64"/>
  </TfrxReportPage>
  <TfrxDialogPage Name="Dialog1" Height="200" Width="300" Caption="选择">
    <TfrxButtonControl Name="OK" Caption="确定" ModalResult="1"/>
  </TfrxDialogPage>
</TfrxReport>
)";

}  // namespace

TEST(TemplateFormat, OpenSaveOpenKeepsEveryElementAndAttribute)
{
    const QByteArray original(HandWritten);
    ReportTemplate t;
    QString error;
    ASSERT_TRUE(t.load(original, &error)) << error.toStdString();
    const QByteArray saved = t.save();
    // The saved document must hold exactly the original's elements, attributes and texts, in the
    // same order.
    EXPECT_EQ(elements(saved), elements(original));
    ReportTemplate again;
    ASSERT_TRUE(again.load(saved));
    // A second round must give identical bytes, so saving is stable and not merely equivalent.
    EXPECT_EQ(again.save(), saved);
}

TEST(TemplateFormat, AChangedPropertyChangesOnlyItsAttribute)
{
    ReportTemplate t;
    ASSERT_TRUE(t.load(QByteArray(HandWritten)));
    ReportObject *memo = nullptr;
    // Memo1 is looked up by name across the bands of the first page.
    for (ReportBand &b : t.pages[0].bands)
        for (ReportObject &o : b.objects)
            if (o.name == QLatin1String("Memo1"))
                memo = &o;
    ASSERT_TRUE(memo);
    // Three edits of different kinds: a modelled position, a modelled font flag and a raw
    // attribute kept in src.
    memo->rect.moveLeft(20);
    memo->bold = true;
    memo->src.setAttr(QStringLiteral("GroupIndex"), QStringLiteral("2"));
    // The edits add and remove no elements, so the flattened lists align line by line.
    QStringList before = elements(QByteArray(HandWritten)), after = elements(t.save());
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (int i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        ++changed;
        QString expected = before[i];
        // The spaces on both sides make each replacement match a whole attribute, e.g.
        // Left=3,77953 becomes Left=20; every other attribute of the line, comma spellings
        // included, must come out as read.
        expected.replace(QStringLiteral(" Left=3,77953 "), QStringLiteral(" Left=20 "))
            .replace(QStringLiteral(" GroupIndex=1 "), QStringLiteral(" GroupIndex=2 "))
            .replace(QStringLiteral(" Font.Style=0 "), QStringLiteral(" Font.Style=1 "));
        EXPECT_EQ(after[i], expected);
    }
    // Only Memo1's line may differ.
    EXPECT_EQ(changed, 1);
}

TEST(TemplateFormat, FilesOfTheReportToolImportWithTheirSizesColoursAndParts)
{
    QByteArray bytes(HandWritten);
    // A stray Latin-1 byte in a file labelled UTF-8.
    bytes.replace("Caption=\"选择\"", "Caption=\"Auswahl f\xFCr\"");
    ReportTemplate t;
    QString error;
    // Loading must accept the byte that is not valid UTF-8.
    ASSERT_TRUE(t.load(bytes, &error)) << error.toStdString();
    // The data page and the dialog page are not modelled as report pages, leaving one.
    ASSERT_EQ(t.pages.size(), 1);
    const ReportPage &p = t.pages[0];
    // The vertical band is not among the modelled bands, so two remain, ordered by Top: the page
    // header at 18.9 comes before the master data at 105.8 although the file lists it second.
    ASSERT_EQ(p.bands.size(), 2);
    EXPECT_EQ(p.bands[0].type, ReportBand::PageHeader);  // in the order of Top
    const ReportBand &m = p.bands[1];
    EXPECT_EQ(m.type, ReportBand::MasterData);
    // Comma decimals such as 18,89765 read as 18.89765.
    EXPECT_NEAR(m.height, 18.89765, 1e-9);
    EXPECT_NEAR(m.top, 105.82684, 1e-9);
    ASSERT_EQ(m.objects.size(), 2);  // the rich text is kept, not drawn
    const ReportObject &memo = m.objects[0];
    EXPECT_NEAR(memo.rect.left(), 3.77953, 1e-9);
    EXPECT_NEAR(memo.rect.width(), 94.48825, 1e-9);
    EXPECT_NEAR(memo.frameWidth, 0.5, 1e-9);
    EXPECT_EQ(memo.text, QStringLiteral("[报价列表.\"QuoACode\"]"));
    EXPECT_EQ(memo.color, QColor(Qt::black));  // clWindowText
    // The expected 9.75 equals 13 * 72 / 96, Font.Height=-13 taken at 96 per inch and turned into
    // points.
    EXPECT_NEAR(memo.fontSize, 9.75, 1e-9);
    // Attributes with no modelled field stay readable through src.
    EXPECT_EQ(memo.src.attr(QStringLiteral("GroupIndex")), QStringLiteral("1"));
    EXPECT_EQ(p.bands[0].objects[0].text, QStringLiteral("[PAGE#]"));  // system memo
    // The gradient sits on the page outside every band, so it is a page-level object.
    ASSERT_EQ(p.objects.size(), 1);                                     // the gradient outside the bands
    EXPECT_TRUE(p.objects[0].gradient);
    EXPECT_EQ(p.objects[0].gradientEnd, QColor(Qt::blue));
    EXPECT_FALSE(p.objects[0].gradientVertical);
    EXPECT_EQ(t.src.attr(QStringLiteral("Version")), QStringLiteral("4.9.72"));
    // It survives open, save, open unchanged, the Latin-1 text included.
    const QByteArray saved = t.save();
    // The stray byte is written back as the character ü in valid UTF-8.
    EXPECT_TRUE(QString::fromUtf8(saved).contains(QStringLiteral("Auswahl für")));
    ReportTemplate again;
    ASSERT_TRUE(again.load(saved));
    EXPECT_EQ(again.save(), saved);
    // And it prints where it was placed: the page number in the header, the
    // gradient outside the bands from white on the left to blue on the right.
    Report r;
    // Printing loads the same altered bytes through Report rather than ReportTemplate.
    ASSERT_TRUE(r.loadFromData(bytes));
    EXPECT_TRUE(r.lastError().isEmpty()) << r.lastError().toStdString();
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    bool pageNo = false;
    for (const PreparedItem &it : r.page(0).items)
        if (it.obj->name == QLatin1String("SysMemo1")) {
            pageNo = it.text == QLatin1String("1");
            // Objects print offset by the 10 mm left margin, so SysMemo1 at Left=600 lands at 10 *
            // UnitsPerMm + 600.
            EXPECT_NEAR(it.rect.left(), 10 * UnitsPerMm + 600, 1e-6);
        }
    EXPECT_TRUE(pageNo);
    const QImage img = r.renderPage(0, 96);
    // Row 920 is the middle of the gradient's 900 to 940 span, shifted by the top margin; x0 at 5
    // and x1 at 195 sit near the two ends of its 200 width.
    const int y = qRound(10 * UnitsPerMm + 920), x0 = qRound(10 * UnitsPerMm + 5), x1 = qRound(10 * UnitsPerMm + 195);
    // Near the right end blue is high and red low; near the left end red is high, as white has.
    EXPECT_GT(qBlue(img.pixel(x1, y)), 200);
    EXPECT_LT(qRed(img.pixel(x1, y)), 60);
    EXPECT_GT(qRed(img.pixel(x0, y)), 200);
}

TEST(TemplateFormat, NumbersColoursAndTextsInTheirSeveralSpellings)
{
    // One memo's attributes and the left, width, font colour and text they must load as.
    struct Case {
        const char *attrs;
        double left, width;
        QColor font;
        QString text;
    } cases[] = {
        {R"(Left="1.5" Width="10" Memo.UTF8W="a")", 1.5, 10, Qt::black, QStringLiteral("a")},
        {R"(Left="1,5" Width="10,25" Text="b")", 1.5, 10.25, Qt::black, QStringLiteral("b")},
        {R"(Left="2" Width="3" Memo.Text="c" Font.Color="255")", 2, 3, Qt::red, QStringLiteral("c")},
        {R"(Left="2" Width="3" Memo="d" Font.Color="-16777201")", 2, 3, QColor(0xF0, 0xF0, 0xF0), QStringLiteral("d")},
        {R"(Left="2" Width="3" Text="e" Font.Color="clRed")", 2, 3, Qt::red, QStringLiteral("e")},
        {R"(Left="2" Width="3" Text="f" Font.Color="#00ff00")", 2, 3, Qt::green, QStringLiteral("f")},
    };
    // The cases cover dot and comma decimals, the text spellings Memo.UTF8W, Text, Memo.Text and
    // Memo, and colours as a plain integer, a negative integer, a cl name and a #rrggbb string.
    for (const Case &c : cases) {
        // Each case is wrapped in a minimal report with one title band holding memo M.
        const QByteArray xml = QStringLiteral(R"(<TfrxReport><TfrxReportPage Name="P"><TfrxReportTitle Name="T" Height="20">
<TfrxMemoView Name="M" Top="0" Height="20" %1/></TfrxReportTitle></TfrxReportPage></TfrxReport>)")
                                   .arg(QString::fromUtf8(c.attrs))
                                   .toUtf8();
        ReportTemplate t;
        ASSERT_TRUE(t.load(xml)) << c.attrs;
        const ReportObject &o = t.pages[0].bands[0].objects[0];
        EXPECT_DOUBLE_EQ(o.rect.left(), c.left) << c.attrs;
        EXPECT_DOUBLE_EQ(o.rect.width(), c.width) << c.attrs;
        EXPECT_EQ(o.color, c.font) << c.attrs;
        EXPECT_EQ(o.text, c.text) << c.attrs;
        // Whichever spelling was read is written back the same way.
        EXPECT_EQ(elements(t.save()), elements(xml).mid(0)) << c.attrs;
    }
}

TEST(TemplateFormat, NewTemplatesWriteOnlyWhatDiffersFromTheDefaults)
{
    ReportTemplate t;
    t.name = QStringLiteral("新报表");
    t.pages.append(ReportPage());
    ReportBand b;
    b.type = ReportBand::MasterData;
    b.name = QStringLiteral("MasterData1");
    b.height = 20;
    b.rowCount = 8;
    ReportObject o;
    o.name = QStringLiteral("Memo1");
    o.rect = QRectF(0, 0, 100, 20);
    o.text = QStringLiteral("[Line#]");
    o.highlightCondition = QStringLiteral("<Line#> > 3");
    o.highlightColor = Qt::red;
    b.objects.append(o);
    t.pages[0].bands.append(b);
    // Four element lines are expected: report, page, band and memo; defaults such as Left=0 and
    // Top=0 are left out.
    const QStringList e = elements(t.save());
    ASSERT_EQ(e.size(), 4);
    // Version=4.0 is written although the code set no version.
    EXPECT_EQ(e[0], QStringLiteral("TfrxReport Version=4.0 ReportOptions.Name=新报表"));
    // The page line e[1] is not checked; the band line lists only its name, height and the
    // non-default RowCount.
    EXPECT_EQ(e[2], QStringLiteral("TfrxReport/TfrxReportPage/TfrxMasterData Name=MasterData1 Height=20 RowCount=8"));
    // Highlight.Font.Color=255 is how red is written, the same integer the colour cases read as
    // red.
    EXPECT_EQ(e[3], QStringLiteral("TfrxReport/TfrxReportPage/TfrxMasterData/TfrxMemoView Name=Memo1 Width=100 Height=20 "
                                   "Memo.UTF8W=[Line#] Highlight.Condition=<Line#> > 3 Highlight.Font.Color=255"));
    ReportTemplate back;
    // Reloading the saved bytes restores RowCount and the highlight colour.
    ASSERT_TRUE(back.load(t.save()));
    EXPECT_EQ(back.pages[0].bands[0].rowCount, 8);
    EXPECT_EQ(back.pages[0].bands[0].objects[0].highlightColor, QColor(Qt::red));
}
