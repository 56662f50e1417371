// 报价查询 over 100,000 quotations with 1,000,000 lines, searching a
// fragment of a goods name: 查询 in the search window (statement built from
// the criteria, record set, grid) against the same statement run bare
// through the driver, every value of every row read.
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/LoginState.h"
#include "core/RecordSet.h"
#include "quotation/SeachQuoteFrm.h"
#include "widgets/DataGrid.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {
// Sizes of the generated data: 100,000 quotations of 10 lines each, so 1,000,000 lines, drawing
// goods from 5,000 and clients from 2,000.
constexpr int kQuotes = 100000;
constexpr int kLinesPerQuote = 10;
constexpr int kGoods = 5000;
constexpr int kClients = 2000;
// Matches 11 of the 5,000 goods names (轴承77, 轴承770 … 轴承779): about
// 2,200 lines, four in five of them on quotations.
const QString kFragment = QStringLiteral("轴承77");

// The static initializer makes this run once per process; all inserts share one transaction.
void prepare()
{
    static bool done = [] {
        Bench::openProgramDatabase();
        loginState().operatorDept = QStringLiteral("销售部");
        db().transaction();
        QSqlQuery q(db().handle());
        q.prepare(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values (?,?,?)"));
        for (int i = 0; i < kClients; ++i) {
            q.bindValue(0, QStringLiteral("KH%1").arg(i, 5, 10, QLatin1Char('0')));
            q.bindValue(1, QStringLiteral("宁波客户%1有限公司").arg(i));
            q.bindValue(2, QStringLiteral("客户"));
            q.exec();
        }
        q.prepare(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsSpec,GoodsModel,GoodsUnits,GoodsSupplier) values (?,?,?,?,?,?)"));
        const QStringList kinds{QStringLiteral("螺栓"), QStringLiteral("轴承"), QStringLiteral("阀门"), QStringLiteral("电机"), QStringLiteral("钢板")};
        for (int i = 0; i < kGoods; ++i) {
            q.bindValue(0, QStringLiteral("SP%1").arg(i, 5, 10, QLatin1Char('0')));
            // Names cycle through the five kinds plus a counter: goods 6 is kinds.at(1) followed
            // by "1", since 6 % 5 = 1 and 6 / 5 = 1.
            q.bindValue(1, kinds.at(i % kinds.size()) + QString::number(i / kinds.size()));
            q.bindValue(2, QStringLiteral("M%1").arg(3 + i % 20));
            q.bindValue(3, QStringLiteral("XH-%1").arg(i % 300));
            q.bindValue(4, QStringLiteral("个"));
            q.bindValue(5, QStringLiteral("供应商%1").arg(i % 40));
            q.exec();
        }
        const QStringList makers{QStringLiteral("Admin"), QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
        QSqlQuery l(db().handle());
        q.prepare(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoType,QuoTitle,BillClientCode,QuoDate,QuoMaker,QuoOperation) "
                                 "values (?,?,?,?,?,?,?,?)"));
        l.prepare(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,BillGoodsCode,QuosGoodsName,QuosPrice,QuosNumber,QuosMoney) "
                                 "values (?,?,?,?,?,?,?,?)"));
        const QDate first(2024, 1, 1);
        quint32 seed = 12345;
        // Linear congruential generator with a fixed seed, so every run draws the same clients and
        // goods. It returns the 24 bits above the low 8.
        auto rnd = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xffffff; };
        for (int i = 0; i < kQuotes; ++i) {
            const QString number = QStringLiteral("BJ-%1").arg(i, 7, 10, QLatin1Char('0'));
            // Every quotation whose i is divisible by 5 gets the other flag.
            q.bindValue(0, i % 5 ? QStringLiteral("报价单") : QStringLiteral("合同"));
            q.bindValue(1, number);
            q.bindValue(2, QStringLiteral("常规"));
            q.bindValue(3, QStringLiteral("项目报价%1").arg(i));
            q.bindValue(4, QStringLiteral("KH%1").arg(int(rnd() % kClients), 5, 10, QLatin1Char('0')));
            // Quotation dates cycle over 700 days from the first one.
            q.bindValue(5, first.addDays(i % 700).toString(Qt::ISODate));
            q.bindValue(6, makers.at(i % makers.size()));
            q.bindValue(7, QStringLiteral("业务员%1").arg(i % 12));
            q.exec();
            for (int k = 0; k < kLinesPerQuote; ++k) {
                l.bindValue(0, number);
                // Lines carry ItemID 0 and an empty QuosGoodsName. Their goods code is drawn at
                // random from the 5,000 goods.
                l.bindValue(1, 0);
                l.bindValue(2, k + 1);
                l.bindValue(3, QStringLiteral("SP%1").arg(int(rnd() % kGoods), 5, 10, QLatin1Char('0')));
                l.bindValue(4, QString());
                l.bindValue(5, 10.5 + k);
                l.bindValue(6, 1 + k);
                l.bindValue(7, (10.5 + k) * (1 + k));
                l.exec();
            }
        }
        db().commit();
        // The authority row for user code 001 is inserted after the commit.
        db().exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) "
                                 "values ('001','Y02Y01A4B05',2,'Y02Y01A4B05','查询')"));
        // analyze gathers table statistics, so the query planner knows the million rows before any
        // search is timed.
        db().exec(QStringLiteral("analyze"));
        return true;
    }();
    (void)done;
}

// Creates and shows the search window once. It clicks the two date clear buttons and types the
// fragment, and both benchmarks share the window, so both search with the same criteria.
TfrmSeachQuote &window()
{
    static TfrmSeachQuote *w = [] {
        prepare();
        auto *s = new TfrmSeachQuote;
        s->show();
        s->findChild<QToolButton *>(QStringLiteral("edtQuoBDateClear"))->click();
        s->findChild<QToolButton *>(QStringLiteral("edtQuoEDateClear"))->click();
        s->findChild<QLineEdit *>(QStringLiteral("edtGoodsName"))->setText(kFragment);
        return s;
    }();
    return *w;
}

// Each iteration clicks the find button, so building the statement, opening the record set and
// filling the grid are all timed.
void BM_SearchWindowGoodsName(benchmark::State &state)
{
    TfrmSeachQuote &w = window();
    QToolButton *find = w.findChild<QToolButton *>(QStringLiteral("btnFind"));
    for (auto _ : state) {
        find->click();
        benchmark::DoNotOptimize(w.grid()->model()->rowCount());
    }
    // Reports the row count left by the last click.
    state.counters["rows"] = w.cds()->rowCount();
}
// UseRealTime measures wall-clock time rather than the CPU time of the benchmark thread.
BENCHMARK(BM_SearchWindowGoodsName)->Unit(benchmark::kMillisecond)->UseRealTime();

// Builds the statement once from the window's criteria and rewrites it for the engine before
// timing starts. Each iteration then runs it through the driver alone.
void BM_BareStatementGoodsName(benchmark::State &state)
{
    TfrmSeachQuote &w = window();
    QString sql;
    w.buildSql(sql);
    sql = db().translate(sql);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = Bench::readEveryValue(db(), sql);
    }
    // Reports the rows read in the last iteration.
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_BareStatementGoodsName)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char **argv) { return Bench::runWithWidgets(argc, argv); }
