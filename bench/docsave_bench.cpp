// A document of 1,000 lines with 2 parts each saved through DocumentSave
// (lines first, their new identities carried to the parts, one transaction)
// against the same rows inserted through the bare driver in one transaction.
#include "core/Database.h"
#include "core/DocumentSave.h"
#include "core/RecordSet.h"
#include "core/Schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Schema text added to the built-in schema and created in the benchdoc store: an item table with
// an identity key and a part table whose BPartItemID holds an item's identity.
const char *kSchema = R"(
store benchdoc
table TBItem
  BItemID      identity
  BItemDocNo   text 20
  BItemCode    text 20
  BItemName    text 100
  BItemQty     int
  BItemPrice   money
table TBPart
  BPartID      identity
  BPartItemID  int
  BPartName    text 50
  BPartQty     int
)";

constexpr int kLines = 1000;

// Built once on first use: extends the built-in schema, opens doc.db in a static temporary
// directory and creates the tables; the Database is never freed, so both benchmarks share the same
// open file.
Database &benchDb()
{
    static Database *d = [] {
        Schema::extendBuiltin(QString::fromUtf8(kSchema));
        static QTemporaryDir dir;
        auto *db = new Database(QStringLiteral("benchdoc"));
        db->openSqliteFile(dir.filePath(QStringLiteral("doc.db")), nullptr, false);
        db->createSchema(Schema::builtin(), QStringLiteral("benchdoc"));
        return db;
    }();
    return *d;
}

// Parts go first, then items; every iteration starts from empty tables, so each run stores the
// same 1,000 items and 2,000 parts.
void clearTables(Database &d)
{
    d.exec(QStringLiteral("delete from TBPart"));
    d.exec(QStringLiteral("delete from TBItem"));
}

void BM_DocumentSave1000Lines2Parts(benchmark::State &state)
{
    Database &d = benchDb();
    // Kept across iterations so that freeing them stays out of the timing.
    std::unique_ptr<RecordSet> itemsSet, partsSet;
    for (auto _ : state) {
        state.PauseTiming();
        clearTables(d);
        itemsSet = std::make_unique<RecordSet>();
        partsSet = std::make_unique<RecordSet>();
        RecordSet &items = *itemsSet, &parts = *partsSet;
        for (RecordSet *rs : {&items, &parts})
            rs->setDatabase(&d);
        items.setTable(QStringLiteral("TBItem"));
        parts.setTable(QStringLiteral("TBPart"));
        // The where 1=0 query returns no rows, giving each record set the table's fields with
        // nothing loaded.
        items.open(QStringLiteral("select * from TBItem where 1=0"));
        parts.open(QStringLiteral("select * from TBPart where 1=0"));
        for (int i = 1; i <= kLines; ++i) {
            items.append();
            // Negative placeholder keys, -1 to -1000; the same -i is set in BPartItemID below,
            // which is how the parts are matched to their item once it is stored.
            items.setValue(QStringLiteral("BItemID"), -i);
            items.setValue(QStringLiteral("BItemDocNo"), QStringLiteral("Q0001"));
            items.setValue(QStringLiteral("BItemCode"), QStringLiteral("P%1").arg(i));
            items.setValue(QStringLiteral("BItemName"), QStringLiteral("产品%1").arg(i));
            items.setValue(QStringLiteral("BItemQty"), i);
            items.setValue(QStringLiteral("BItemPrice"), i * 1.5);
            // Two parts per item, with quantities 1 and 2: 2,000 part rows in all.
            for (int k = 0; k < 2; ++k) {
                parts.append();
                parts.setValue(QStringLiteral("BPartItemID"), -i);
                parts.setValue(QStringLiteral("BPartName"), QStringLiteral("部件%1").arg(k));
                parts.setValue(QStringLiteral("BPartQty"), k + 1);
            }
        }
        // Only the save is timed; building the 3,000 pending rows above stays paused.
        state.ResumeTiming();
        DocumentSave s(d, {&items, &parts});
        // Items must be applied before carryIdentity so their new identities exist to carry into
        // the parts, and parts after that; commit ends the single transaction, and the chain stops
        // at the first step that fails.
        if (!(s.apply(items) && s.carryIdentity(items, parts, QStringLiteral("BPartItemID")) && s.apply(parts) && s.commit()))
            state.SkipWithError(qPrintable(s.lastError()));
    }
}
BENCHMARK(BM_DocumentSave1000Lines2Parts)->Unit(benchmark::kMillisecond);

void BM_BareInsert1000Lines2Parts(benchmark::State &state)
{
    Database &d = benchDb();
    for (auto _ : state) {
        state.PauseTiming();
        clearTables(d);
        state.ResumeTiming();
        // Same rows, same single transaction, with one prepared statement per table reused for
        // every row.
        d.transaction();
        QSqlQuery item(d.handle()), part(d.handle());
        item.prepare(QStringLiteral("insert into TBItem (BItemDocNo,BItemCode,BItemName,BItemQty,BItemPrice) values (?,?,?,?,?)"));
        part.prepare(QStringLiteral("insert into TBPart (BPartItemID,BPartName,BPartQty) values (?,?,?)"));
        for (int i = 1; i <= kLines; ++i) {
            item.bindValue(0, QStringLiteral("Q0001"));
            item.bindValue(1, QStringLiteral("P%1").arg(i));
            item.bindValue(2, QStringLiteral("产品%1").arg(i));
            item.bindValue(3, i);
            item.bindValue(4, i * 1.5);
            item.exec();
            // The identity the database gave the item just inserted becomes the BPartItemID of its
            // two parts.
            const QVariant id = item.lastInsertId();
            for (int k = 0; k < 2; ++k) {
                part.bindValue(0, id);
                part.bindValue(1, QStringLiteral("部件%1").arg(k));
                part.bindValue(2, k + 1);
                part.exec();
            }
        }
        d.commit();
    }
}
BENCHMARK(BM_BareInsert1000Lines2Parts)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
