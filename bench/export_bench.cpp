// Grid export and search against the bare work: a 100,000-row, 10-column grid
// exported through ExportGridToFile to .xlsx against libxlsxwriter writing the
// same cells directly, and to .xls against the same two yardsticks; typing in
// the search panel against a plain loop over the same row texts.
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/RecordSet.h"
#include "spreadsheet/GridExport.h"
#include "widgets/DataGrid.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>
#include <xlsxwriter.h>

namespace {
// Rows seeded into TBench; the grid below lists eleven columns, BenchID and the ten inserted
// fields.
constexpr int kRows = 100000;
constexpr int kCols = 10;

// Holds the database and every exported file; it is set inside benchDb, so benchDb (reached
// through grid() or cells()) must run before dir is used, as each benchmark here does.
QTemporaryDir *dir;

// Built once: creates TBench and inserts 100,000 rows in one transaction through a reused prepared
// insert; BenchID is left to the integer primary key, so on the fresh table the ids run from 1 to
// 100,000.
Database &benchDb()
{
    static Database *d = [] {
        dir = new QTemporaryDir;
        auto *db = new Database(QStringLiteral("bench_export"));
        db->openSqliteFile(dir->filePath(QStringLiteral("bench.db")), nullptr, false);
        db->exec(QStringLiteral("create table TBench (BenchID integer primary key, BenchCode varchar(20), "
                                "BenchName varchar(100), BenchQty integer, BenchPrice double precision, "
                                "BenchUnit varchar(10), BenchAmount double precision, BenchClient varchar(100), "
                                "BenchRate double precision, BenchState varchar(10), BenchMemo text)"));
        db->transaction();
        QSqlQuery q(db->handle());
        q.prepare(QStringLiteral("insert into TBench (BenchCode,BenchName,BenchQty,BenchPrice,BenchUnit,BenchAmount,"
                                 "BenchClient,BenchRate,BenchState,BenchMemo) values (?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kRows; ++i) {
            // Codes are zero padded to six digits, so i = 42 gives B000042 and codes sort in row
            // order.
            q.bindValue(0, QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')));
            q.bindValue(1, QStringLiteral("商品名称%1").arg(i));
            q.bindValue(2, i % 100);
            q.bindValue(3, i * 0.25);
            q.bindValue(4, i % 2 ? QStringLiteral("件") : QStringLiteral("箱"));
            // Amount is quantity times price: for i = 101, quantity 1 and price 25.25 give 25.25.
            q.bindValue(5, (i % 100) * i * 0.25);
            q.bindValue(6, QStringLiteral("客户%1有限公司").arg(i % 500));
            q.bindValue(7, 0.13);
            q.bindValue(8, i % 3 ? QStringLiteral("已审核") : QStringLiteral("未审核"));
            // Every memo holds a comma and double quotes inside its text.
            q.bindValue(9, QStringLiteral("备注 %1, \"引号\"").arg(i % 50));
            q.exec();
        }
        db->commit();
        return db;
    }();
    return *d;
}

// The record set and the grid over it, opened once and shared by every benchmark in the file; rs
// is declared first, so it is constructed before the grid that reads it.
struct Grid {
    RecordSet rs;
    DataGrid grid;
    Grid()
    {
        rs.setDatabase(&benchDb());
        rs.open(QStringLiteral("select * from TBench order by BenchID"));
        grid.setRecordSet(&rs);
        // Eleven columns in grid order; price and amount also carry number formats.
        grid.setColumns({
            {QStringLiteral("BenchID"), QStringLiteral("序号"), 60, false},
            {QStringLiteral("BenchCode"), QStringLiteral("编码")},
            {QStringLiteral("BenchName"), QStringLiteral("名称")},
            {QStringLiteral("BenchQty"), QStringLiteral("数量")},
            {QStringLiteral("BenchPrice"), QStringLiteral("单价"), 90, true, false, false, QStringLiteral("0.00")},
            {QStringLiteral("BenchUnit"), QStringLiteral("单位")},
            {QStringLiteral("BenchAmount"), QStringLiteral("金额"), 90, true, false, false, QStringLiteral("#,##0.00")},
            {QStringLiteral("BenchClient"), QStringLiteral("客户")},
            {QStringLiteral("BenchRate"), QStringLiteral("税率")},
            {QStringLiteral("BenchState"), QStringLiteral("状态")},
            {QStringLiteral("BenchMemo"), QStringLiteral("备注")},
        });
    }
};

Grid &grid()
{
    // Created on first use and never destroyed, so the widget is not torn down after the
    // QApplication of runWithWidgets has gone.
    static Grid *g = new Grid;
    return *g;
}

// The same cells, made ready for a direct writer: UTF-8 text or a number.
struct Cells {
    std::vector<std::string> captions;
    std::vector<std::string> text;  // kRows * kCols, empty for numbers
    std::vector<double> number;
    // One flag per cell; char rather than bool so the vector holds plain bytes instead of the
    // packed vector<bool>.
    std::vector<char> isNumber;
};

const Cells &cells()
{
    static Cells *c = [] {
        auto *out = new Cells;
        // Taken once from the grid, so the direct writers start from the same captions and cell
        // values as the grid export.
        const ExportTable t = ExportTableFromGrid(&grid().grid);
        for (const ExportColumn &col : t.columns)
            out->captions.push_back(col.caption.toStdString());
        const size_t n = size_t(t.rowCount()) * size_t(t.columnCount());
        out->text.resize(n);
        out->number.resize(n);
        out->isNumber.resize(n);
        for (int r = 0; r < t.rowCount(); ++r)
            for (int col = 0; col < t.columnCount(); ++col) {
                // Row-major index: with 11 columns, row 2, column 3 lands at 2*11+3 = 25.
                const size_t k = size_t(r) * size_t(t.columnCount()) + size_t(col);
                const QVariant &v = t.rows[size_t(r)][col];
                // Numbers keep their double and leave text empty; every other value becomes UTF-8
                // text, which can itself be empty.
                if (ExportTable::isNumber(v))
                    out->isNumber[k] = 1, out->number[k] = v.toDouble();
                else
                    out->text[k] = v.toString().toStdString();
            }
        return out;
    }();
    return *c;
}

void exportGrid(benchmark::State &state, int filter, const char *name)
{
    Grid &g = grid();
    const QString path = dir->filePath(QString::fromLatin1(name));
    // Every file request is answered with this fixed path and filter index and accepted, so each
    // iteration overwrites the same file.
    SetExportFileChooser([path, filter](const ExportFileRequest &, ExportFileChoice &c) {
        c.path = path;
        c.filterIndex = filter;
        return true;
    });
    for (auto _ : state) {
        if (!ExportGridToFile(&g.grid, QStringLiteral("商品明细表")))
            state.SkipWithError("export failed");
    }
    // Size of the file last written, reported next to the time.
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_ExportGridXlsx(benchmark::State &state) { exportGrid(state, 6, "grid.xlsx"); }
BENCHMARK(BM_ExportGridXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectXlsx(benchmark::State &state)
{
    const Cells &c = cells();
    const QByteArray path = QFile::encodeName(dir->filePath(QStringLiteral("direct.xlsx")));
    for (auto _ : state) {
        // A new workbook per iteration; workbook_close writes the file and frees the workbook, so
        // nothing carries over between iterations.
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Sheet1");
        lxw_format *bold = workbook_add_format(wb);
        format_set_bold(bold);
        // Row 0 holds the captions in bold, as in the grid export.
        for (size_t col = 0; col < c.captions.size(); ++col)
            worksheet_write_string(ws, 0, lxw_col_t(col), c.captions[col].c_str(), bold);
        const size_t cols = c.captions.size();
        for (size_t k = 0; k < c.text.size(); ++k) {
            // Data start on row 1 under the captions: with 11 columns, k = 25 lands on row 3,
            // column 3.
            const lxw_row_t row = lxw_row_t(k / cols + 1);
            const lxw_col_t col = lxw_col_t(k % cols);
            if (c.isNumber[k])
                worksheet_write_number(ws, row, col, c.number[k], nullptr);
            else if (!c.text[k].empty())
                worksheet_write_string(ws, row, col, c.text[k].c_str(), nullptr);
        }
        if (workbook_close(wb) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
    }
}
BENCHMARK(BM_DirectXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportGridXls(benchmark::State &state) { exportGrid(state, 1, "grid.xls"); }
BENCHMARK(BM_ExportGridXls)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for any file format: the cell data written out as it is.
void BM_RawDataWrite(benchmark::State &state)
{
    const Cells &c = cells();
    const QString path = dir->filePath(QStringLiteral("raw.bin"));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray buf;
        // Filled in 1 MiB steps: the buffer is written out whenever it reaches 1 << 20 bytes, and
        // the rest after the loop.
        buf.reserve(1 << 20);
        for (size_t k = 0; k < c.text.size(); ++k) {
            if (c.isNumber[k])
                buf.append(reinterpret_cast<const char *>(&c.number[k]), 8);
            else
                buf.append(c.text[k].data(), qsizetype(c.text[k].size())), buf.append('\0');
            if (buf.size() >= (1 << 20))
                f.write(buf), buf.clear();
        }
        f.write(buf);
        f.close();
    }
}
BENCHMARK(BM_RawDataWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing "b01234" into the search panel, then clearing it: six keystrokes
// that filter and one that shows every row again.
const QStringList kTyped = {QStringLiteral("b"), QStringLiteral("b0"), QStringLiteral("b01"), QStringLiteral("b012"),
                            QStringLiteral("b0123"), QStringLiteral("b01234"), QString()};

void BM_GridSearchPerKeystroke(benchmark::State &state)
{
    Grid &g = grid();
    g.grid.setSearchText(QStringLiteral("x"));  // the search texts are built once per data change
    g.grid.setSearchText(QString());
    qint64 shown = 0;
    for (auto _ : state) {
        for (const QString &t : kTyped) {
            g.grid.setSearchText(t);
            // Adds rs.rowCount() after each keystroke into shown, which DoNotOptimize keeps alive
            // so the work is not dropped.
            shown += g.rs.rowCount();
        }
    }
    benchmark::DoNotOptimize(shown);
    // Items are keystrokes, seven per iteration.
    state.SetItemsProcessed(state.iterations() * kTyped.size());
}
BENCHMARK(BM_GridSearchPerKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same strings (visible cells as shown, lower case, joined) in a vector,
// filtered by a loop that collects the matching rows.
void BM_PlainLoopPerKeystroke(benchmark::State &state)
{
    Grid &g = grid();
    const QVector<int> cols = g.grid.visibleColumns();
    // Built outside the timing, one text per row from the visible columns' shown text, joined by
    // the 0x1F separator so a term without that character cannot match across two cells.
    std::vector<QString> rows(size_t(g.rs.rowCount()));
    for (int r = 0; r < g.rs.rowCount(); ++r) {
        QString s;
        for (int i = 0; i < cols.size(); ++i) {
            if (i)
                s += QLatin1Char('\x1f');
            s += g.grid.displayText(r, cols[i]);
        }
        rows[size_t(r)] = s.toLower();
    }
    std::vector<int> shown;
    shown.reserve(rows.size());
    for (auto _ : state) {
        for (const QString &t : kTyped) {
            shown.clear();
            for (size_t r = 0; r < rows.size(); ++r)
                if (t.isEmpty() || rows[r].contains(t))
                    shown.push_back(int(r));
            benchmark::DoNotOptimize(shown.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTyped.size());
}
BENCHMARK(BM_PlainLoopPerKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first keystroke after the rows changed also builds the search texts.
void BM_GridSearchFirstKeystroke(benchmark::State &state)
{
    Grid &g = grid();
    const int code = g.rs.fieldIndex(QStringLiteral("BenchCode"));
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Outside the timing, the search is cleared and row 0's code toggles between B000000 and
        // B000000x, so every timed keystroke meets changed data.
        g.grid.setSearchText(QString());
        flip = !flip;  // any change makes the texts stale
        if (!g.rs.setValue(0, code, flip ? QStringLiteral("B000000x") : QStringLiteral("B000000")))
            state.SkipWithError("setValue refused");
        state.ResumeTiming();
        g.grid.setSearchText(QStringLiteral("b"));
    }
    // Leaves the shared grid unfiltered for any benchmark run after this one.
    g.grid.setSearchText(QString());
}
BENCHMARK(BM_GridSearchFirstKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char **argv) { return Bench::runWithWidgets(argc, argv); }
