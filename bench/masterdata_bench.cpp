// The goods list with 100,000 goods: opening its tab (query, record set,
// grid, category tree, side bar) against iterating the same query bare, and
// a keystroke in its search panel against a plain loop over the same texts.
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/RecordSet.h"
#include "masterdata/GoodsFrm.h"
#include "widgets/DataGrid.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Goods inserted once into the program database.
constexpr int kGoods = 100000;

void prepare()
{
    // Runs once per process: opens the program database and adds three goods types and 100,000
    // goods in one transaction; later calls only read the static.
    static bool done = [] {
        Bench::openProgramDatabase();
        db().exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values ('0101','五金','商品'),('0102','电子','商品'),"
                                 "('0103','包装','商品')"));
        db().transaction();
        QSqlQuery q(db().handle());
        q.prepare(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsType,GoodsSpec,GoodsModel,GoodsUnits,DefaultDepot,"
                                 "GoodsQDPrice,GoodsInPrice,GoodsOutPrice,GoodsSupplier,GoodsMemo) values (?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kGoods; ++i) {
            q.bindValue(0, QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')));
            q.bindValue(1, QStringLiteral("不锈钢螺丝%1号").arg(i % 977));
            // Type codes cycle 0101, 0102, 0103, matching the three DicType rows above, so the
            // categories hold 33,334, 33,333 and 33,333 goods.
            q.bindValue(2, QStringLiteral("010%1").arg(1 + i % 3));
            q.bindValue(3, QStringLiteral("M%1×%2").arg(3 + i % 8).arg(10 + i % 40));
            q.bindValue(4, QStringLiteral("XH-%1").arg(i % 5000));
            q.bindValue(5, QStringLiteral("个"));
            q.bindValue(6, QStringLiteral("一号仓库"));
            q.bindValue(7, 1.5 + i % 100);
            q.bindValue(8, 1.0 + i % 90);
            q.bindValue(9, 2.0 + i % 110);
            q.bindValue(10, QStringLiteral("宁波五金供应商%1").arg(i % 37));
            // A memo on every tenth row only.
            q.bindValue(11, i % 10 ? QString() : QStringLiteral("常用"));
            q.exec();
        }
        db().commit();
        return true;
    }();
    (void)done;
}

void BM_OpenGoodsTab(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        // A new window each iteration: construction and show are timed, the hide is not, and
        // destruction at the end of the loop body is timed again.
        TfrmGoods w;
        w.show();
        // Reads the grid's row count so the loaded model is used.
        benchmark::DoNotOptimize(w.grid()->model()->rowCount());
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenGoodsTab)->Unit(benchmark::kMillisecond)->UseRealTime();

// The record set alone over the same query, to tell its share from the window's.
void BM_GoodsRecordSetOnly(benchmark::State &state)
{
    prepare();
    // Built once outside the loop, so only opening and reading the result are timed.
    const QString sql = goodsListSql();
    for (auto _ : state) {
        RecordSet rs;
        rs.setTable(QStringLiteral("TGoods"));
        rs.open(sql);
        benchmark::DoNotOptimize(rs.rowCount());
    }
}
BENCHMARK(BM_GoodsRecordSetOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareGoodsQuery(benchmark::State &state)
{
    prepare();
    const QString sql = goodsListSql();
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::readEveryValue(db(), sql));
}
BENCHMARK(BM_BareGoodsQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

// A person types a goods name, then clears the box.
const QStringList kTyped = {QStringLiteral("螺"), QStringLiteral("螺丝"), QStringLiteral("螺丝9"), QStringLiteral("螺丝97"),
                            QStringLiteral("螺丝976"), QString()};

TfrmGoods &openTab()
{
    // One window for both search benchmarks, created, shown and warmed once, and never deleted.
    static TfrmGoods *w = [] {
        prepare();
        auto *g = new TfrmGoods;
        g->show();
        g->grid()->setSearchText(QStringLiteral("x"));  // search texts are built once per data change
        g->grid()->setSearchText(QString());
        return g;
    }();
    return *w;
}

void BM_GoodsSearchPerKeystroke(benchmark::State &state)
{
    TfrmGoods &w = openTab();
    qint64 shown = 0;
    for (auto _ : state)
        for (const QString &t : kTyped) {
            w.grid()->setSearchText(t);
            // Adds cds()->rowCount() after each keystroke into shown, so the result of the filter
            // is used.
            shown += w.cds()->rowCount();
        }
    benchmark::DoNotOptimize(shown);
    // Six keystrokes per iteration: five that filter and one that clears.
    state.SetItemsProcessed(state.iterations() * kTyped.size());
}
BENCHMARK(BM_GoodsSearchPerKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same texts (visible cells as shown, lower case, joined) filtered by a loop.
void BM_PlainLoopPerKeystroke(benchmark::State &state)
{
    TfrmGoods &w = openTab();
    DataGrid *g = w.grid();
    const QVector<int> cols = g->visibleColumns();
    // Built outside the timing, one text per record-set row from the visible columns' shown text,
    // joined by 0x1F and lower-cased; the typed terms are matched as they are.
    std::vector<QString> rows(size_t(w.cds()->rowCount()));
    for (int r = 0; r < w.cds()->rowCount(); ++r) {
        QString s;
        for (int i = 0; i < cols.size(); ++i) {
            if (i)
                s += QLatin1Char('\x1f');
            s += g->displayText(r, cols[i]);
        }
        rows[size_t(r)] = s.toLower();
    }
    std::vector<int> shown;
    shown.reserve(rows.size());
    for (auto _ : state)
        for (const QString &t : kTyped) {
            shown.clear();
            for (size_t r = 0; r < rows.size(); ++r)
                if (t.isEmpty() || rows[r].contains(t))
                    shown.push_back(int(r));
            benchmark::DoNotOptimize(shown.data());
        }
    state.SetItemsProcessed(state.iterations() * kTyped.size());
}
BENCHMARK(BM_PlainLoopPerKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char **argv) { return Bench::runWithWidgets(argc, argv); }
