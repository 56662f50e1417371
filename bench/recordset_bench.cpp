// Record set against the bare driver: opening 100,000 rows, and applying
// 1,000 new rows against one bulk insert in a transaction.
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/RecordSet.h"
#include "core/Schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// One table with an identity key plus text, integer, money, date-time and memo columns.
const char *kSchema = R"(
store bench
table TBench
  BenchID     identity
  BenchCode   text 20
  BenchName   text 100
  BenchQty    int
  BenchPrice  money
  BenchDate   datetime
  BenchMemo   memo
)";

// Holds the database file for the whole run; benchDb creates it once and never frees it, so the
// file outlives every benchmark.
QTemporaryDir *dir;

// Builds the database on the first call only. It extends the built-in schema, opens a SQLite file
// in a temporary directory, creates the schema, and fills TBench with 100,000 rows in one
// transaction. Later calls return the same object.
Database &benchDb()
{
    static Database *d = [] {
        Schema::extendBuiltin(QString::fromUtf8(kSchema));
        dir = new QTemporaryDir;
        auto *db = new Database(QStringLiteral("bench"));
        db->openSqliteFile(dir->filePath(QStringLiteral("bench.db")), nullptr, false);
        db->createSchema(Schema::builtin(), QStringLiteral("bench"));
        // With where 0, TBig copies TBench's columns but no rows.
        db->exec(QStringLiteral("create table TBig as select * from TBench where 0"));
        db->transaction();
        QSqlQuery q(db->handle());
        q.prepare(QStringLiteral("insert into TBench (BenchCode,BenchName,BenchQty,BenchPrice,BenchDate,BenchMemo) values (?,?,?,?,?,?)"));
        for (int i = 0; i < 100000; ++i) {
            // Codes are padded to six digits, so row 42 gets B000042. Quantities cycle through
            // 0–99 and days through 1–28, so row 30 falls on day 03.
            q.bindValue(0, QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')));
            q.bindValue(1, QStringLiteral("商品名称%1").arg(i));
            q.bindValue(2, i % 100);
            q.bindValue(3, i * 0.25);
            q.bindValue(4, QStringLiteral("2026-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
            q.bindValue(5, QStringLiteral("备注"));
            q.exec();
        }
        db->commit();
        return db;
    }();
    return *d;
}

// Times opening all 100,000 rows into a fresh record set and building a model on it. DoNotOptimize
// keeps the row count from being dropped.
void BM_OpenRecordSetAndModel(benchmark::State &state)
{
    Database &d = benchDb();
    for (auto _ : state) {
        RecordSet rs;
        rs.setDatabase(&d);
        rs.setTable(QStringLiteral("TBench"));
        rs.open(QStringLiteral("select * from TBench"));
        RecordSetModel m(&rs);
        benchmark::DoNotOptimize(m.rowCount());
    }
}
BENCHMARK(BM_OpenRecordSetAndModel)->Unit(benchmark::kMillisecond);

// The driver alone reading the same rows, as the baseline for the open above.
void BM_BareQueryIteration(benchmark::State &state)
{
    Database &d = benchDb();
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::readEveryValue(d, QStringLiteral("select * from TBench")));
}
BENCHMARK(BM_BareQueryIteration)->Unit(benchmark::kMillisecond);

void BM_Apply1000Inserts(benchmark::State &state)
{
    Database &d = benchDb();
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the rows added by the previous iteration, the only ones whose code starts with
        // N, so TBench holds the 100,000 seeded rows before each apply.
        d.exec(QStringLiteral("delete from TBench where BenchCode like 'N%'"));
        RecordSet rs;
        rs.setDatabase(&d);
        rs.setTable(QStringLiteral("TBench"));
        // The false condition opens the table's columns with no rows, so every appended row is
        // new.
        rs.open(QStringLiteral("select * from TBench where 1=0"));
        for (int i = 0; i < 1000; ++i) {
            rs.append();
            rs.setValue(QStringLiteral("BenchCode"), QStringLiteral("N%1").arg(i));
            rs.setValue(QStringLiteral("BenchName"), QStringLiteral("新商品%1").arg(i));
            rs.setValue(QStringLiteral("BenchQty"), i);
            rs.setValue(QStringLiteral("BenchPrice"), i * 1.5);
            rs.setValue(QStringLiteral("BenchDate"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
            rs.setValue(QStringLiteral("BenchMemo"), QStringLiteral("备注"));
        }
        state.ResumeTiming();
        // Only apply is timed; a nonzero result stops the benchmark with an error.
        if (rs.apply() != 0)
            state.SkipWithError("apply failed");
    }
}
BENCHMARK(BM_Apply1000Inserts)->Unit(benchmark::kMillisecond);

// The same 1,000 rows through one prepared insert in one transaction, with the dates bound as
// text.
void BM_BulkInsert1000(benchmark::State &state)
{
    Database &d = benchDb();
    for (auto _ : state) {
        state.PauseTiming();
        d.exec(QStringLiteral("delete from TBench where BenchCode like 'N%'"));
        state.ResumeTiming();
        d.transaction();
        QSqlQuery q(d.handle());
        q.prepare(QStringLiteral("insert into TBench (BenchCode,BenchName,BenchQty,BenchPrice,BenchDate,BenchMemo) values (?,?,?,?,?,?)"));
        for (int i = 0; i < 1000; ++i) {
            q.bindValue(0, QStringLiteral("N%1").arg(i));
            q.bindValue(1, QStringLiteral("新商品%1").arg(i));
            q.bindValue(2, i);
            q.bindValue(3, i * 1.5);
            q.bindValue(4, QStringLiteral("2026-01-01"));
            q.bindValue(5, QStringLiteral("备注"));
            q.exec();
        }
        d.commit();
    }
}
BENCHMARK(BM_BulkInsert1000)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char **argv)
{
    // The application object exists before any benchmark opens the database.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
