// Excel import of 50,000 goods × 10 columns from .xlsx: the mapping dialog's
// 导入 (read the sheet, map by the remembered headings, convert and check
// every value, insert in one transaction) against the yardstick of the
// reader alone plus one plain insert per row in one transaction.
#include "BenchSupport.h"
#include "core/Database.h"
#include "spreadsheet/ImportFrm.h"
#include "spreadsheet/Workbook.h"

#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {
// Data rows in the sheet; the heading row sits above them, so the sheet holds kRows + 1 rows.
constexpr int kRows = 50000;

// Headings as the goods layout (import number 4) remembers them.
const char *kHeadings[] = {"商品编号", "商品名称", "商品规格", "商品型号", "商品单位", "入库价", "出库价", "供应商", "备注", "条形码"};
// TGoods fields in the order of kHeadings: column c of the sheet goes to kFields[c] in the bare
// insert.
const char *kFields[] = {"GoodsCode", "GoodsName", "GoodsSpec", "GoodsModel", "GoodsUnits",
                         "GoodsInPrice", "GoodsOutPrice", "GoodsSupplier", "GoodsMemo", "GoodsBarcode"};

// Built once: opens the program database first, then writes goods.xlsx, headings in row 0 and
// 50,000 rows below, into a temporary directory that is never removed.
const QString &workbookPath()
{
    static const QString path = [] {
        Bench::openProgramDatabase();
        auto *dir = new QTemporaryDir;
        const QString p = dir->filePath(QStringLiteral("goods.xlsx"));
        lxw_workbook *wb = workbook_new(QFile::encodeName(p).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "商品");
        for (int c = 0; c < 10; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), kHeadings[c], nullptr);
        for (int i = 0; i < kRows; ++i) {
            const lxw_row_t r = lxw_row_t(i + 1);
            // Codes zero padded to six digits: i = 7 gives SP000007.
            worksheet_write_string(ws, r, 0, QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 1, QStringLiteral("不锈钢螺丝%1号").arg(i % 977).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 2, QStringLiteral("M%1×%2").arg(3 + i % 8).arg(10 + i % 40).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 3, QStringLiteral("XH-%1").arg(i % 5000).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 4, "个", nullptr);
            worksheet_write_number(ws, r, 5, 1.0 + i % 90, nullptr);
            worksheet_write_number(ws, r, 6, 2.5 + i % 110, nullptr);
            worksheet_write_string(ws, r, 7, QStringLiteral("宁波五金供应商%1").arg(i % 37).toUtf8().constData(), nullptr);
            // Only every tenth row gets a memo; on the others that cell is never written.
            if (i % 10 == 0)
                worksheet_write_string(ws, r, 8, "常用", nullptr);
            worksheet_write_number(ws, r, 9, 6900000000000.0 + i, nullptr);  // a bar code typed as a number
        }
        if (workbook_close(wb) != LXW_NO_ERROR)
            qFatal("cannot write the workbook");
        return p;
    }();
    return path;
}

// Empties TGoods outside the timing, so each iteration inserts into an empty table and the row
// check below counts only that iteration's rows.
void clearGoods(benchmark::State &state)
{
    state.PauseTiming();
    db().exec(QStringLiteral("delete from TGoods"));
    state.ResumeTiming();
}

void BM_ImportGoodsXlsx(benchmark::State &state)
{
    const QString path = workbookPath();
    for (auto _ : state) {
        clearGoods(state);
        Workbook wb;
        if (!wb.open(path)) {
            state.SkipWithError("open failed");
            break;
        }
        // Import layout 4 into TGoods from wb; the check right after the click expects the whole
        // import to have finished by then.
        TfrmImport frm(4, QStringLiteral("TGoods"), &wb);
        frm.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
        // Any count other than 50,000 stops the run, since a failed or partial import would time
        // different work.
        if (frm.storedRows() != kRows) {
            state.SkipWithError("import failed");
            break;
        }
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_ImportGoodsXlsx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReaderPlusBulkInsert(benchmark::State &state)
{
    const QString path = workbookPath();
    QStringList marks;
    QStringList fields;
    for (const char *f : kFields)
        fields << QLatin1String(f), marks << QStringLiteral("?");
    const QString sql = QStringLiteral("insert into TGoods (%1) values (%2)").arg(fields.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    for (auto _ : state) {
        clearGoods(state);
        Workbook wb;
        WorkbookSheet s;
        if (!wb.open(path) || !wb.readSheet(0, s)) {
            state.SkipWithError("read failed");
            break;
        }
        db().transaction();
        QSqlQuery q(db().handle());
        q.prepare(sql);
        // Row 0 holds the headings, so data start at row 1.
        for (int r = 1; r < s.rowCount(); ++r) {
            for (int c = 0; c < 10; ++c) {
                const WorkbookCell *cell = s.cell(r, c);
                // Missing cells bind an empty string; numeric cells in columns 5 and 6, the two
                // prices, bind as numbers; every other cell, the numeric bar code included, binds
                // its displayed text.
                q.bindValue(c, !cell ? QVariant(QString())
                                     : cell->kind == WorkbookCell::Number && (c == 5 || c == 6) ? QVariant(cell->number)
                                                                                                 : QVariant(cell->displayText()));
            }
            q.exec();
        }
        // Tells the driver no more results are wanted from q before the transaction is committed.
        q.finish();
        db().commit();
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_ReaderPlusBulkInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reader alone: unzip, shared strings, the sheet's cells.
void BM_ReadXlsx(benchmark::State &state)
{
    const QString path = workbookPath();
    for (auto _ : state) {
        Workbook wb;
        WorkbookSheet s;
        if (!wb.open(path) || !wb.readSheet(0, s))
            state.SkipWithError("read failed");
        // Keeps the read from being dropped; a failed read only marks the run and the loop goes
        // on.
        benchmark::DoNotOptimize(s.rowCount());
    }
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char **argv) { return Bench::runWithWidgets(argc, argv); }
