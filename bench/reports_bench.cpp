// Report layout and PDF output against drawing the same texts straight onto
// a QPdfWriter: a 1,000-row list, a master with 1,000 detail lines, and a
// quotation with 1,000 items of 3 components each.
#include "core/Database.h"
#include "core/RecordSet.h"
#include "reports/Report.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Temporary directory for the SQLite file and every PDF; makeData creates it and it lasts the
// whole run.
QTemporaryDir *dir;
// Record sets opened once in makeData and shared by all benchmarks.
RecordSet *heads, *lines, *comps;

// Writes 1,000 heads, 1,000 lines and 3,000 components in one transaction. It then opens each
// table ordered by its id, so a row's index follows its id.
void makeData()
{
    dir = new QTemporaryDir;
    auto *d = new Database(QStringLiteral("bench"));
    d->openSqliteFile(dir->filePath(QStringLiteral("bench.db")), nullptr, false);
    d->exec(QStringLiteral("create table H (HID integer, HCode text, HName text, HAmount double)"));
    d->exec(QStringLiteral("create table L (LID integer, LHID integer, LName text, LQty double, LPrice double)"));
    d->exec(QStringLiteral("create table C (CID integer, CLID integer, CName text, CQty double, CSpec text)"));
    d->transaction();
    for (int i = 1; i <= 1000; ++i) {
        // Head codes pad the id to five digits, so head 7 gets BJ00007 with amount 73.5.
        d->exec(QStringLiteral("insert into H values (%1, 'BJ%2', '客户名称%1', %3)").arg(i).arg(i, 5, 10, QLatin1Char('0')).arg(i * 10.5));
        // Every line points at head 1, so the master-detail reports print all 1,000 lines under
        // one head; quantities run from 1 to 7.
        d->exec(QStringLiteral("insert into L values (%1, 1, '项目名称%1', %2, 2.5)").arg(i).arg(i % 7 + 1));
        for (int k = 1; k <= 3; ++k)
            d->exec(QStringLiteral("insert into C values (%1, %2, '构件%2-%3', %3, '规格%3')").arg((i - 1) * 3 + k).arg(i).arg(k));
    }
    d->commit();
    heads = new RecordSet(nullptr, QStringLiteral("H"));
    heads->setDatabase(d);
    heads->open(QStringLiteral("select * from H order by HID"));
    lines = new RecordSet(nullptr, QStringLiteral("L"));
    lines->setDatabase(d);
    lines->open(QStringLiteral("select * from L order by LID"));
    comps = new RecordSet(nullptr, QStringLiteral("C"));
    comps->setDatabase(d);
    comps->open(QStringLiteral("select * from C order by CID"));
}

// One template cell. %1 is the name, %2 the left edge, %3 the width and %4 the text, with top 0
// and height 20. Each arg call fills the lowest marker still left, so the four calls must come in
// that order.
const char *kMemo = R"(<TfrxMemoView Name="%1" Left="%2" Top="0" Width="%3" Height="20" Font.Name="WenQuanYi Micro Hei" Font.Size="9" Frame.Typ="15" Memo.UTF8W="%4"/>)";

// Four cells side by side, each left edge the previous edge plus its width: 0, 60, 180, 480 for
// widths 60, 120, 300, 200, the same widths drawDirect uses. Quotes in field names are written as
// &quot; because the text sits inside an XML attribute.
QByteArray listTemplate()
{
    QString m;
    m += QString::fromUtf8(kMemo).arg(QStringLiteral("A")).arg(0).arg(60).arg(QStringLiteral("[Line#]"));
    m += QString::fromUtf8(kMemo).arg(QStringLiteral("B")).arg(60).arg(120).arg(QStringLiteral("[H.&quot;HCode&quot;]"));
    m += QString::fromUtf8(kMemo).arg(QStringLiteral("C")).arg(180).arg(300).arg(QStringLiteral("[H.&quot;HName&quot;]"));
    m += QString::fromUtf8(kMemo).arg(QStringLiteral("D")).arg(480).arg(200).arg(QStringLiteral("[FormatFloat('#,##0.00', H.&quot;HAmount&quot;)]"));
    // A page header with title and page number, above a master band repeated for every row of H.
    return (QStringLiteral("<TfrxReport><TfrxReportPage Name=\"P\"><TfrxPageHeader Name=\"PH\" Height=\"20\">")
            + QString::fromUtf8(kMemo).arg(QStringLiteral("T")).arg(0).arg(300).arg(QStringLiteral("报价列表 第[Page#]页"))
            + QStringLiteral("</TfrxPageHeader><TfrxMasterData Name=\"M\" Top=\"30\" Height=\"20\" DataSetName=\"H\">") + m
            + QStringLiteral("</TfrxMasterData></TfrxReportPage></TfrxReport>"))
        .toUtf8();
}

// A one-row master on H1 with a detail band on L, joined by HID=LHID. The last cell multiplies
// quantity by price for each line.
QByteArray masterDetailTemplate()
{
    QString d;
    d += QString::fromUtf8(kMemo).arg(QStringLiteral("A")).arg(0).arg(60).arg(QStringLiteral("[Line#]"));
    d += QString::fromUtf8(kMemo).arg(QStringLiteral("B")).arg(60).arg(300).arg(QStringLiteral("[L.&quot;LName&quot;]"));
    d += QString::fromUtf8(kMemo).arg(QStringLiteral("C")).arg(360).arg(120).arg(QStringLiteral("[L.&quot;LQty&quot;]"));
    d += QString::fromUtf8(kMemo).arg(QStringLiteral("D")).arg(480).arg(200).arg(QStringLiteral("[L.&quot;LQty&quot; * L.&quot;LPrice&quot;]"));
    return (QStringLiteral("<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMasterData Name=\"M\" Height=\"20\" DataSetName=\"H1\">")
            + QString::fromUtf8(kMemo).arg(QStringLiteral("H")).arg(0).arg(300).arg(QStringLiteral("单号 [H1.&quot;HCode&quot;]"))
            + QStringLiteral("</TfrxMasterData><TfrxDetailData Name=\"D\" Top=\"30\" Height=\"20\" DataSetName=\"L\" MasterDetail=\"HID=LHID\">")
            + d + QStringLiteral("</TfrxDetailData></TfrxReportPage></TfrxReport>"))
        .toUtf8();
}

// Adds a subdetail band on C, linked by LID=CLID, to the master-detail template by inserting it
// before the closing page tag. The first component cell has empty text.
QByteArray threeLevelTemplate()
{
    QString c;
    c += QString::fromUtf8(kMemo).arg(QStringLiteral("E")).arg(0).arg(60).arg(QString());
    c += QString::fromUtf8(kMemo).arg(QStringLiteral("F")).arg(60).arg(300).arg(QStringLiteral("[C.&quot;CName&quot;]"));
    c += QString::fromUtf8(kMemo).arg(QStringLiteral("G")).arg(360).arg(120).arg(QStringLiteral("[C.&quot;CQty&quot;]"));
    c += QString::fromUtf8(kMemo).arg(QStringLiteral("K")).arg(480).arg(200).arg(QStringLiteral("[C.&quot;CSpec&quot;]"));
    return QByteArray(masterDetailTemplate())
        .replace("</TfrxReportPage>", (QStringLiteral("<TfrxSubdetailData Name=\"S\" Top=\"60\" Height=\"20\" DataSetName=\"C\" "
                                                      "MasterDetail=\"LID=CLID\">")
                                       + c + QStringLiteral("</TfrxSubdetailData></TfrxReportPage>"))
                                          .toUtf8());
}

// Each iteration loads the template into a new report, binds H and writes the PDF, so loading,
// layout and writing are all timed. The file is overwritten each time.
void BM_ListReportToPdf(benchmark::State &state)
{
    const QByteArray xml = listTemplate();
    for (auto _ : state) {
        Reports::Report r;
        r.loadFromData(xml);
        r.addDataSet(QStringLiteral("H"), heads);
        r.exportPdf(dir->filePath(QStringLiteral("list.pdf")));
        benchmark::DoNotOptimize(r.pageCount());
    }
}

void BM_MasterDetailReportToPdf(benchmark::State &state)
{
    const QByteArray xml = masterDetailTemplate();
    for (auto _ : state) {
        // The master is the first head only.
        heads->setRecNo(0);
        Reports::Report r;
        r.loadFromData(xml);
        // The one-row master is queried inside the loop, so that query counts in the measured
        // time.
        RecordSet one;
        one.setDatabase(heads->database());
        one.open(QStringLiteral("select * from H where HID=1"));
        r.addDataSet(QStringLiteral("H1"), &one);
        r.addDataSet(QStringLiteral("L"), lines);
        r.exportPdf(dir->filePath(QStringLiteral("md.pdf")));
        benchmark::DoNotOptimize(r.pageCount());
    }
}

// As the master-detail benchmark, with the 3,000 components bound as C under the lines.
void BM_ThreeLevelReportToPdf(benchmark::State &state)
{
    const QByteArray xml = threeLevelTemplate();
    for (auto _ : state) {
        Reports::Report r;
        r.loadFromData(xml);
        RecordSet one;
        one.setDatabase(heads->database());
        one.open(QStringLiteral("select * from H where HID=1"));
        r.addDataSet(QStringLiteral("H1"), &one);
        r.addDataSet(QStringLiteral("L"), lines);
        r.addDataSet(QStringLiteral("C"), comps);
        r.exportPdf(dir->filePath(QStringLiteral("three.pdf")));
        benchmark::DoNotOptimize(r.pageCount());
    }
}

// The same rows drawn straight onto the writer, 46 rows a page, 4 cells a row.
void drawDirect(RecordSet *rs, const QStringList &fields, const QString &file, RecordSet *sub = nullptr,
                const QStringList &subFields = {})
{
    // Each call writes a new file at 300 dots per inch.
    QPdfWriter w(file);
    w.setResolution(300);
    QPainter p(&w);
    // Scaling by 300/96 puts every coordinate below in 96-per-inch units, the units the templates
    // use.
    p.scale(300 / 96.0, 300 / 96.0);
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    // The point size is shrunk by the factor the painter scales up, so text comes out at 9 points:
    // 9 × 96 / 300 = 2.88.
    f.setPointSizeF(9 * 96.0 / 300);
    p.setFont(f);
    const double widths[] = {60, 120, 300, 200};
    // Rows start 38 units from the top, and y goes back to 38 on each new page.
    double y = 38;
    // Draws one row of four framed cells. The first cell shows the given text; the others show
    // names[0..2] from row i of set. A new page starts before any row whose top would lie past
    // 1080.
    auto row = [&](RecordSet *set, const QStringList &names, int i, const QString &first) {
        if (y > 1080) {
            w.newPage();
            y = 38;
        }
        double x = 38;
        for (int c = 0; c < 4; ++c) {
            const QString t = c == 0 ? first : set->value(i, names[c - 1]).toString();
            const QRectF r(x, y, widths[c], 20);
            p.drawRect(r);
            // Text is inset 2 units left and right and 1 unit top and bottom, and wraps inside the
            // 20-unit cell.
            p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::TextWordWrap, t);
            x += widths[c];
        }
        y += 20;
    };
    for (int i = 0; i < rs->rowCount(); ++i) {
        row(rs, fields, i, QString::number(i + 1));
        // Components are stored three per item, in item order.
        for (int k = 0; sub && k < 3; ++k)
            row(sub, subFields, i * 3 + k, QString());
    }
}

// Direct drawing for the list report: the code, name and amount of every head.
void BM_ListDirectPdf(benchmark::State &state)
{
    for (auto _ : state)
        drawDirect(heads, {QStringLiteral("HCode"), QStringLiteral("HName"), QStringLiteral("HAmount")}, dir->filePath(QStringLiteral("d1.pdf")));
}

// Direct drawing for the master-detail report: all 1,000 lines with name, quantity and price.
void BM_DetailDirectPdf(benchmark::State &state)
{
    for (auto _ : state)
        drawDirect(lines, {QStringLiteral("LName"), QStringLiteral("LQty"), QStringLiteral("LPrice")}, dir->filePath(QStringLiteral("d2.pdf")));
}

// Direct drawing for the three-level report: each line followed by its three components, 4,000
// rows in all.
void BM_ThreeLevelDirectPdf(benchmark::State &state)
{
    for (auto _ : state)
        drawDirect(lines, {QStringLiteral("LName"), QStringLiteral("LQty"), QStringLiteral("LPrice")}, dir->filePath(QStringLiteral("d3.pdf")),
                   comps, {QStringLiteral("CName"), QStringLiteral("CQty"), QStringLiteral("CSpec")});
}

}  // namespace

BENCHMARK(BM_ListReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListDirectPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MasterDetailReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailDirectPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeLevelReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeLevelDirectPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Offscreen is set only when no platform is chosen, so a caller's own setting wins and no
    // display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The data is built after the application exists and before any benchmark runs, since every
    // benchmark reads the shared record sets.
    makeData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
