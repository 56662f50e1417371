// A quotation of 1,000 items with 2 components each saved through the
// window's 保存 (header, items and components in one DocumentSave, the line
// formula, the lines read back) against the same rows written by one bulk
// insert in one transaction through the bare driver.
#include "BenchSupport.h"
#include "core/Database.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "quotation/QuoteLines.h"
#include "shell/DocLines.h"
#include "shell/DocWindow.h"

#include <QSqlQuery>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Count of items typed and saved; each item gets two components, so a full save leaves 3 * kItems
// lines, which the check in the window benchmark relies on.
constexpr int kItems = 1000;

// The header columns the save writes; the quotation window's table has more.
const char *const kHeader = R"(
store business
table TQuo
  QuoID          identity
  QuoFlag        text 20
  QuoACode       text 30
  QuoDate        date
  QuoMaker       text 50
  Auditer        text 50
  AuditDate      date
  index idxTQuoACode QuoACode unique
)";

// Quotation window reduced to the header table above, with one line editor that holds both the
// items and their components.
class BenchQuote : public TDocWindow {
public:
    // Tells the document window which header fields it fills in itself: number, date, maker,
    // auditor and audit date. The select with where 1=0 opens the header with its columns but no
    // rows.
    static Config config()
    {
        Config c;
        c.table = QStringLiteral("TQuo");
        c.sql = QStringLiteral("select * from TQuo where 1=0");
        c.numberField = QStringLiteral("QuoACode");
        c.dateField = QStringLiteral("QuoDate");
        c.makerField = QStringLiteral("QuoMaker");
        c.auditorField = QStringLiteral("Auditer");
        c.auditDateField = QStringLiteral("AuditDate");
        c.numberingRule = 2;
        c.keepNumberIfFree = true;
        return c;
    }
    // The line editor is made in the constructor, so it exists before btnNewClick and before the
    // benchmark reaches the item and component lines through it.
    BenchQuote() : TDocWindow(config()) { lines = new TQuoteLines(this, QuoteLinesConfig(), this); }
    // Each time the window starts a new record, QuoFlag is filled from recNo().billCaption.
    void presetNew() override { cds()->setValue(QStringLiteral("QuoFlag"), recNo().billCaption); }
    TQuoteLines *lines;
};

// The static initializer makes the body run once per process. TQuo's definition is added only when
// the schema does not know it yet. The table and its indexes are created only when sqlite_master
// has no TQuo, so a rerun against an existing database changes nothing.
void prepare()
{
    static bool done = [] {
        Bench::openProgramDatabase();
        if (!Schema::builtin().table(QStringLiteral("TQuo")))
            Schema::extendBuiltin(QString::fromUtf8(kHeader));
        const TableDef &t = *Schema::builtin().table(QStringLiteral("TQuo"));
        if (db().scalar(QStringLiteral("select count(*) from sqlite_master where name='TQuo'")).toInt() == 0) {
            db().exec(Schema::createTableSql(t, db().engine()));
            for (const IndexDef &i : t.indexes)
                db().exec(Schema::createIndexSql(t, i));
        }
        return true;
    }();
    (void)done;
}

// Lines are deleted before headers. Emptying both gives every iteration the same start, and the
// bulk benchmark needs it because it reuses one quotation number while idxTQuoACode is unique.
void clearTables()
{
    db().exec(QStringLiteral("delete from TQuos"));
    db().exec(QStringLiteral("delete from TQuo"));
}

// Only btnSaveClick is timed. Making the window, starting the record, typing 1,000 items and 2,000
// components, and the check afterwards all run with timing paused.
void BM_QuoteSave1000Items2Components(benchmark::State &state)
{
    prepare();
    std::unique_ptr<BenchQuote> w;
    for (auto _ : state) {
        state.PauseTiming();
        clearTables();
        // Assigning the new window destroys the one from the previous iteration, still while
        // timing is paused.
        w = std::make_unique<BenchQuote>();
        w->show();
        w->btnNewClick();
        TDocLines *items = w->lines->itemLines(), *parts = w->lines->componentLines();
        RecordSet *is = items->cds(), *ps = parts->cds();
        // Components typed under new items before the one save.
        parts->setEditable(true);
        for (int i = 1; i <= kItems; ++i) {
            items->addRow();
            is->setValue(QStringLiteral("BillGoodsCode"), QStringLiteral("P%1").arg(i));
            is->setValue(QStringLiteral("QuosGoodsName"), QStringLiteral("产品%1").arg(i));
            is->setValue(QStringLiteral("QuosNumber"), i);
            // Quantity and price grow with the item: item 3 has quantity 3 at price 4.5.
            is->setValue(QStringLiteral("QuosPrice"), i * 1.5);
            for (int k = 0; k < 2; ++k) {
                parts->addRow();
                ps->setValue(QStringLiteral("QuosGoodsName"), QStringLiteral("部件%1").arg(k));
                ps->setValue(QStringLiteral("QuosNumber"), k + 1);
                ps->setValue(QStringLiteral("QuosPrice"), 2.0);
            }
        }
        state.ResumeTiming();
        w->btnSaveClick();
        state.PauseTiming();
        // The run fails if the window is still in edit state, or if the line count differs from
        // 1,000 items plus 2,000 components, 3,000 rows.
        if (w->isEditState() || db().scalar(QStringLiteral("select count(*) from TQuos")).toInt() != 3 * kItems)
            state.SkipWithError("the quotation was not stored");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuoteSave1000Items2Components)->Unit(benchmark::kMillisecond);

// The same header and 3,000 lines written straight through prepared statements in one transaction.
// Only clearing the tables runs outside the timing.
void BM_BulkInsert1000Items2Components(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        state.PauseTiming();
        clearTables();
        state.ResumeTiming();
        db().transaction();
        QSqlQuery head(db().handle()), item(db().handle()), part(db().handle());
        // Only four header columns are written here; the audit columns stay empty.
        head.prepare(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoDate,QuoMaker) values (?,?,?,?)"));
        head.addBindValue(QStringLiteral("报价单"));
        head.addBindValue(QStringLiteral("BJ-20261201-0001"));
        head.addBindValue(QStringLiteral("2026-12-01"));
        head.addBindValue(QStringLiteral("Admin"));
        head.exec();
        // One statement serves both items and components. Two query objects prepare it, so each
        // keeps its own prepared state through the loop.
        const QString sql = QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,BillGoodsCode,QuosGoodsName,QuosNumber,"
                                           "QuosPrice,QuosMoney) values (?,?,?,?,?,?,?,?)");
        item.prepare(sql);
        part.prepare(sql);
        for (int i = 1; i <= kItems; ++i) {
            item.bindValue(0, QStringLiteral("BJ-20261201-0001"));
            // Items carry ItemID 0 and their position in QuosShowID. Each of an item's components
            // takes the item's lastInsertId as its ItemID.
            item.bindValue(1, 0);
            item.bindValue(2, i);
            item.bindValue(3, QStringLiteral("P%1").arg(i));
            item.bindValue(4, QStringLiteral("产品%1").arg(i));
            item.bindValue(5, i);
            item.bindValue(6, i * 1.5);
            // This path computes money itself as quantity times price: item 4 has quantity 4 at
            // 6.0, so 24.0; component k=1 has quantity 2 at 2.0, so 4.0.
            item.bindValue(7, i * i * 1.5);
            item.exec();
            const QVariant id = item.lastInsertId();
            for (int k = 0; k < 2; ++k) {
                part.bindValue(0, QStringLiteral("BJ-20261201-0001"));
                part.bindValue(1, id);
                part.bindValue(2, k + 1);
                part.bindValue(3, QString());
                part.bindValue(4, QStringLiteral("部件%1").arg(k));
                part.bindValue(5, k + 1);
                part.bindValue(6, 2.0);
                part.bindValue(7, (k + 1) * 2.0);
                part.exec();
            }
        }
        db().commit();
    }
}
BENCHMARK(BM_BulkInsert1000Items2Components)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char **argv) { return Bench::runWithWidgets(argc, argv); }
