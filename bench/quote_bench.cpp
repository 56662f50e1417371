// The quotation window over 100,000 quotations of the operator: opening it
// (header list with the counterparties joined, header pages, lines of the
// first document, print set) against iterating the same list query bare.
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "quotation/QuoteFrm.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
// Quotations inserted once, every one made by Admin, the operator that openProgramDatabase logs
// in.
constexpr int kQuotes = 100000;

void prepare()
{
    static bool done = [] {
        Bench::openProgramDatabase();
        // Fixes the business date of the login state before any window is built.
        loginState().businessDate = QDateTime(QDate(2026, 3, 9), QTime(9, 0));
        db().transaction();
        QSqlQuery c(db().handle());
        c.prepare(QStringLiteral("insert into TClient (ClientCode,ClientFlag,ClientName,ClientTel,ClientAddress) values (?,?,?,?,?)"));
        // 500 clients, KH0000 to KH0499; each quotation's BillClientCode is KH plus i % 500 padded
        // the same way, so the list's left join always finds a client.
        for (int i = 0; i < 500; ++i) {
            c.bindValue(0, QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0')));
            c.bindValue(1, QStringLiteral("客户"));
            c.bindValue(2, QStringLiteral("华东电器第%1分公司").arg(i));
            c.bindValue(3, QStringLiteral("021-6%1").arg(i, 6, 10, QLatin1Char('0')));
            c.bindValue(4, QStringLiteral("上海市浦东新区张江路%1号").arg(i));
            c.exec();
        }
        QSqlQuery q(db().handle());
        q.prepare(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoType,QuoTitle,BillClientCode,QuoDate,QuoVDate,QuoDeliverMode,"
                                 "QuoPayMode,QuoCoin,QuoMoney,QuoBalance,QuoOperation,Quoter,QuoMaker,QuoEstate,QuoMemo) "
                                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        const QDate start(2014, 1, 1);
        for (int i = 0; i < kQuotes; ++i) {
            q.bindValue(0, QStringLiteral("报价单"));
            // Number from the day and a six-digit sequence; 30 quotations share each day, so i =
            // 59 falls on the second day with sequence 000060.
            q.bindValue(1, QStringLiteral("BJ-%1-%2").arg(start.addDays(i / 30).toString(QStringLiteral("yyyyMMdd"))).arg(i + 1, 6, 10, QLatin1Char('0')));
            q.bindValue(2, i % 3 ? QStringLiteral("常规报价") : QStringLiteral("工程报价"));
            q.bindValue(3, QStringLiteral("配电柜改造项目%1期").arg(i % 50));
            q.bindValue(4, QStringLiteral("KH%1").arg(i % 500, 4, 10, QLatin1Char('0')));
            q.bindValue(5, start.addDays(i / 30).toString(Qt::ISODate));
            // Valid-until date is 30 days after the quotation date.
            q.bindValue(6, start.addDays(i / 30 + 30).toString(Qt::ISODate));
            q.bindValue(7, QStringLiteral("送货上门"));
            q.bindValue(8, QStringLiteral("月结30天"));
            q.bindValue(9, QStringLiteral("人民币"));
            q.bindValue(10, 1000.0 + i % 9000);
            q.bindValue(11, 100.0 + i % 900);
            q.bindValue(12, QStringLiteral("张三"));
            q.bindValue(13, QStringLiteral("李四"));
            // QuoMaker is Admin on every row, so the maker filter in listSql keeps all 100,000.
            q.bindValue(14, QStringLiteral("Admin"));
            q.bindValue(15, QStringLiteral("跟进中"));
            q.bindValue(16, i % 10 ? QString() : QStringLiteral("老客户，注意账期"));
            q.exec();
        }
        db().commit();
        // Once-per-process costs (fonts, styles, the schema) stay out of the timing.
        TfrmQuote warm;
        warm.show();
        return true;
    }();
    (void)done;
}

QString listSql()
{
    // Quotations of Admin only, joined to their client, newest date first and by QuoID within a
    // date.
    return QStringLiteral("select * from TQuo  Left join TClient on TClient.ClientCode=TQuo.BillClientCode  where QuoFlag=")
           + Sql::quoted(QStringLiteral("报价单")) + QStringLiteral(" and TQuo.QuoMaker=") + Sql::quoted(QStringLiteral("Admin"))
           + QStringLiteral(" order by QuoDate desc,QuoID desc");
}

void BM_OpenQuoteWindow(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        // Each iteration builds, sizes and shows a new window; only the hide is paused, so the
        // destructor at the end of the body is timed.
        TfrmQuote w;
        w.resize(1400, 900);
        w.show();
        // Row count read after show, so the loaded header list is used.
        benchmark::DoNotOptimize(w.cds()->rowCount());
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenQuoteWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuoteRecordSetOnly(benchmark::State &state)
{
    prepare();
    const QString sql = listSql();
    for (auto _ : state) {
        RecordSet rs;
        rs.setTable(QStringLiteral("TQuo"));
        rs.open(sql);
        benchmark::DoNotOptimize(rs.rowCount());
    }
}
BENCHMARK(BM_QuoteRecordSetOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareQuoteQuery(benchmark::State &state)
{
    prepare();
    const QString sql = listSql();
    // The same SQL read bare through readEveryValue, every value of every row.
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::readEveryValue(db(), sql));
}
BENCHMARK(BM_BareQuoteQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char **argv) { return Bench::runWithWidgets(argc, argv); }
