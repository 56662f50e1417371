/*
 * Drives the child workstations of the reliability tests and checks what they leave in the
 * database. runChild reads the link and mode from the variables childEnvironment sets, opens the
 * database and prints a line protocol on standard output: "ready", then "B" before each save and
 * "S number" or "F error" after it in crash mode, or one "done" line in stations mode.
 * saveDocument draws a bill number and hands it to storeOnce, drawing again only while the failure
 * is explained by that number already being stored. checkDocuments reads every table inside one
 * transaction and lists each document whose counts or sums differ from the shape.
 */
#include "Workload.h"

#include "core/DocumentSave.h"
#include "core/KernelUnit.h"
#include "core/RecordSet.h"
#include "core/Schema.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <utility>

namespace Reliab {

namespace {
// The columns the workload writes, as the quotation tables carry them, for
// a table the program does not declare yet.
const char *kHeaderTable = R"(
store business
table TQuo
  QuoID           identity
  QuoFlag         text 20
  QuoACode        text 30
  QuoSCode        text 50
  QuoType         text 50
  QuoTitle        text 200
  BillClientCode  text 50
  QuoDate         date
  QuoMoney        double default 0
  QuoMaker        text 50
  QuoMemo         memo
  index IX_TQuo_QuoACode QuoACode unique
)";
// Items and components share this table: an item row has ItemID 0 and a component row carries its
// item's key in ItemID, which is how checkDocuments tells them apart.
const char *kLinesTable = R"(
store business
table TQuos
  QuosItemID      identity
  QuosACode       text 30
  ItemID          int default 0
  QuosShowID      int default 0
  BillGoodsCode   text 30
  QuosGoodsName   text 200
  QuosPrice       double default 0
  QuosNumber      double default 0
  QuosMoney       double default 0
  QuosMemo        memo
)";

// Flushes after each line so the parent, which reads the pipe while the child runs and may kill
// it, gets every line printed before the kill; arg fills the single %s, and a format without %s
// ignores it.
void line(const char *fmt, const QString &arg = QString())
{
    std::printf(fmt, qPrintable(arg));
    std::fflush(stdout);
}

// The query matches no rows, so the set holds the table's columns and no rows, and every row
// appended later is a new one.
bool openEmpty(RecordSet &rs, Database &d, const QString &table)
{
    rs.setDatabase(&d);
    rs.setTable(table);
    return rs.open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
}

// One attempt with a given number: header, items, components and each
// item's extra-charge sheet in one save.
bool storeOnce(Database &d, const DocShape &shape, int seq, const QString &no, QString *error)
{
    // Items and components are both TQuos rows, but they go in separate sets so that items can be
    // applied first and their keys carried into the components.
    RecordSet hdr, items, parts, charges;
    if (!openEmpty(hdr, d, QStringLiteral("TQuo")) || !openEmpty(items, d, QStringLiteral("TQuos"))
        || !openEmpty(parts, d, QStringLiteral("TQuos")) || !openEmpty(charges, d, QStringLiteral("TPlusCharge"))) {
        *error = hdr.lastError() + items.lastError() + parts.lastError() + charges.lastError();
        return false;
    }
    // total ends as 2.5 times the sum of 1 to items, e.g. 2.5 * 6 = 15 for three items;
    // checkDocuments expects that sum in the header, in the item money and in the charge costs.
    double total = 0;
    for (int i = 1; i <= shape.items; ++i) {
        items.append();
        // The placeholder -i links item i to its charge sheet and components, which hold -i in
        // ItemID until carryIdentity is called on that column.
        items.setValue(QStringLiteral("QuosItemID"), -i);
        items.setValue(QStringLiteral("QuosACode"), no);
        items.setValue(QStringLiteral("ItemID"), 0);
        items.setValue(QStringLiteral("QuosShowID"), i);
        items.setValue(QStringLiteral("BillGoodsCode"), QStringLiteral("G%1").arg(i));
        items.setValue(QStringLiteral("QuosGoodsName"), QStringLiteral("项目%1-%2").arg(seq).arg(i));
        items.setValue(QStringLiteral("QuosPrice"), 2.5);
        items.setValue(QStringLiteral("QuosNumber"), i);
        items.setValue(QStringLiteral("QuosMoney"), 2.5 * i);
        items.setValue(QStringLiteral("QuosMemo"), QStringLiteral("备注'%1").arg(i).repeated(8));
        total += 2.5 * i;
        charges.append();
        charges.setValue(QStringLiteral("ItemID"), -i);
        charges.setValue(QStringLiteral("QuosACode"), no);
        charges.setValue(QStringLiteral("QuosCost"), 2.5 * i);
        charges.setValue(QStringLiteral("PP2"), 10);
        // PP2Money is one tenth of QuosCost, e.g. 0.75 against 7.5 for item 3.
        charges.setValue(QStringLiteral("PP2Money"), 0.25 * i);
        for (int k = 1; k <= shape.partsPerItem; ++k) {
            parts.append();
            parts.setValue(QStringLiteral("QuosACode"), no);
            parts.setValue(QStringLiteral("ItemID"), -i);
            parts.setValue(QStringLiteral("QuosShowID"), k);
            parts.setValue(QStringLiteral("QuosGoodsName"), QStringLiteral("构件%1").arg(k));
            parts.setValue(QStringLiteral("QuosNumber"), k);
        }
    }
    hdr.append();
    hdr.setValue(QStringLiteral("QuoFlag"), QStringLiteral("报价单"));
    hdr.setValue(QStringLiteral("QuoACode"), no);
    hdr.setValue(QStringLiteral("QuoSCode"), no);
    hdr.setValue(QStringLiteral("QuoType"), QStringLiteral("工程"));
    hdr.setValue(QStringLiteral("QuoTitle"), QStringLiteral("主题 %1").arg(seq));
    hdr.setValue(QStringLiteral("QuoDate"), QDate::currentDate());
    hdr.setValue(QStringLiteral("QuoMoney"), total);
    hdr.setValue(QStringLiteral("QuoMaker"), QStringLiteral("Admin"));
    hdr.setValue(QStringLiteral("QuoMemo"), QStringLiteral("-- '); drop table TQuo;--").repeated(20));

    DocumentSave save(d, {&hdr, &items, &parts, &charges});
    // The steps run in this order and the && chain stops at the first that fails: header and items
    // are applied before their keys are carried into the components and charge sheets, and commit
    // comes last.
    const bool ok = save.apply(hdr) && save.apply(items) && save.carryIdentity(items, parts, QStringLiteral("ItemID"))
                    && save.apply(parts) && save.carryIdentity(items, charges, QStringLiteral("ItemID")) && save.apply(charges)
                    && save.commit();
    if (!ok)
        *error = save.lastError();
    return ok;
}

// After a failed save, a stored row with this number means another workstation took it first;
// saveDocument redraws only in that case.
bool numberTaken(Database &d, const QString &no)
{
    return d.scalar(QStringLiteral("select count(*) from TQuo where QuoACode=") + Sql::quoted(no)).toInt() > 0;
}
}  // namespace

// A table already in the built-in schema is left as it is; a definition that fails to extend the
// schema ends the process through qFatal.
void ensureDocumentTables()
{
    for (auto [name, text] : {std::pair{"TQuo", kHeaderTable}, std::pair{"TQuos", kLinesTable}}) {
        if (Schema::builtin().table(QLatin1String(name)))
            continue;
        QString error;
        if (!Schema::extendBuiltin(QString::fromUtf8(text), &error))
            qFatal("%s: %s", name, qPrintable(error));
    }
}

SaveResult saveDocument(const DocShape &shape, int seq)
{
    Database &d = db();
    SaveResult r;
    TgsRecNo holder;
    holder.billDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    // As the window does at save: a fresh number, and another one when a
    // second workstation stored the drawn number first.
    // A workstation that loses the race keeps losing while the other one
    // stores documents without a pause (the other draws and holds the next
    // number before this one has drawn again); each loss is another stored
    // document, so the other's whole run bounds the attempts.
    for (int attempt = 0; attempt < 5000; ++attempt) {
        // A failure to draw a number returns at once with ok false and the draw's error.
        if (!NewBillNo(holder, QStringLiteral("TQuo"), r.number, &r.error))
            return r;
        if (storeOnce(d, shape, seq, r.number, &r.error)) {
            r.ok = true;
            return r;
        }
        // A failure with the number not stored is a real error and is returned; only a taken
        // number counts as a redraw.
        if (!numberTaken(d, r.number))
            return r;
        ++r.redraws;
    }
    // After 5000 losses the result keeps ok false and the last save error.
    return r;
}

Check checkDocuments(Database &d, const DocShape &shape)
{
    Check c;
    if (d.engine() == Engine::PostgreSQL) {
        // A killed workstation's server process may still be finishing the
        // commit it was sent; wait for it so the check sees the outcome.
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms for up to 20 s while any other client connection to this database
        // exists, so a connection still open for any other reason also delays the check.
        while (t.elapsed() < 20000
               && d.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                          "and pid<>pg_backend_pid() and backend_type='client backend'"))
                          .toInt()
                      > 0)
            QThread::msleep(20);
    }
    // Every query below reads the same snapshot.
    if (!d.transaction()) {
        c.faults << d.lastError();
        return c;
    }
    // PostgreSQL takes the isolation level only before the transaction's first query, so it comes
    // right after the transaction opens; repeatable read makes every later query see one snapshot.
    if (d.engine() == Engine::PostgreSQL)
        d.exec(QStringLiteral("set transaction isolation level repeatable read"));
    // Rolls back on every return, the early fault returns included; the check writes nothing.
    struct Done {
        Database &d;
        ~Done() { d.rollback(); }
    } done{d};
    // Per document number: item rows, component rows and item money from TQuos, then charge-sheet
    // count and cost from TPlusCharge.
    struct Lines {
        int items = 0, parts = 0;
        double money = 0;
        int charges = 0;
        double cost = 0;
    };
    QHash<QString, Lines> lines;
    {
        auto q = d.select(QStringLiteral("select QuosACode, sum(case when ItemID=0 then 1 else 0 end), "
                                         "sum(case when ItemID<>0 then 1 else 0 end), "
                                         "sum(case when ItemID=0 then QuosMoney else 0 end) from TQuos group by QuosACode"));
        if (!q) {
            c.faults << d.lastError();
            return c;
        }
        while (q->next())
            lines.insert(q->value(0).toString(), {q->value(1).toInt(), q->value(2).toInt(), q->value(3).toDouble()});
    }
    {
        auto q = d.select(QStringLiteral("select QuosACode, count(*), sum(QuosCost) from TPlusCharge group by QuosACode"));
        if (!q) {
            c.faults << d.lastError();
            return c;
        }
        while (q->next()) {
            // operator[] adds an entry for charge sheets whose number has no lines, so the check
            // against stored numbers below reports them too.
            Lines &l = lines[q->value(0).toString()];
            l.charges = q->value(1).toInt();
            l.cost = q->value(2).toDouble();
        }
    }
    QSet<QString> numbers;
    {
        auto q = d.select(QStringLiteral("select QuoACode, QuoMoney from TQuo"));
        if (!q) {
            c.faults << d.lastError();
            return c;
        }
        double expected = 0;
        for (int i = 1; i <= shape.items; ++i)
            expected += 2.5 * i;
        while (q->next()) {
            ++c.documents;
            const QString no = q->value(0).toString();
            if (numbers.contains(no))
                c.faults << QStringLiteral("number stored twice: ") + no;
            numbers.insert(no);
            // value() gives zeros for a number without lines, so a header stored alone fails the
            // comparison.
            const Lines l = lines.value(no);
            // Exact comparison of doubles holds here because multiples of 2.5 and their sums are
            // exact binary values.
            if (l.items != shape.items || l.parts != shape.items * shape.partsPerItem || l.money != expected
                || q->value(1).toDouble() != expected || l.charges != shape.items || l.cost != expected)
                c.faults << QStringLiteral("%1: %2 items, %3 components, %4 charge sheets, lines %5, costs %6, header %7 (want %8 x %9, %10)")
                                .arg(no)
                                .arg(l.items)
                                .arg(l.parts)
                                .arg(l.charges)
                                .arg(l.money)
                                .arg(l.cost)
                                .arg(q->value(1).toDouble())
                                .arg(shape.items)
                                .arg(shape.partsPerItem)
                                .arg(expected);
        }
    }
    // documents counts header rows and distinctNumbers unique numbers; they differ only when a
    // number is stored twice.
    c.distinctNumbers = numbers.size();
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        if (!numbers.contains(it.key()))
            c.faults << QStringLiteral("lines without their document: ") + it.key();
    // Counts components whose ItemID matches no item row of the same document.
    const QVariant stray = d.scalar(QStringLiteral(
        "select count(*) from TQuos c where c.ItemID<>0 and not exists (select 1 from TQuos i "
        "where i.QuosItemID=c.ItemID and i.ItemID=0 and i.QuosACode=c.QuosACode)"));
    if (stray.toInt() != 0)
        c.faults << QStringLiteral("components without their item: ") + stray.toString();
    const QVariant loose = d.scalar(QStringLiteral(
        "select count(*) from TPlusCharge c where not exists (select 1 from TQuos i "
        "where i.QuosItemID=c.ItemID and i.ItemID=0 and i.QuosACode=c.QuosACode)"));
    if (loose.toInt() != 0)
        c.faults << QStringLiteral("charge sheets without their item: ") + loose.toString();
    // When it finds no problem, SQLite's integrity_check returns the single text "ok".
    if (d.engine() == Engine::SQLite) {
        const QVariant ok = d.scalar(QStringLiteral("pragma integrity_check"));
        if (ok.toString() != QLatin1String("ok"))
            c.faults << QStringLiteral("integrity_check: ") + ok.toString();
    }
    return c;
}

// The child inherits the parent's whole environment plus these variables, which runChild reads
// back; the link mode travels as its integer value.
QStringList childEnvironment(const LinkParams &link, const QString &mode, int count)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RELIAB_MODE"), mode);
    env.insert(QStringLiteral("RELIAB_COUNT"), QString::number(count));
    env.insert(QStringLiteral("RELIAB_LINK_MODE"), QString::number(int(link.mode)));
    env.insert(QStringLiteral("RELIAB_SERVER"), link.server);
    env.insert(QStringLiteral("RELIAB_DB"), link.database);
    env.insert(QStringLiteral("RELIAB_USER"), link.user);
    env.insert(QStringLiteral("RELIAB_PROGRAM_DIR"), Paths::programDir());
    return env.toStringList();
}

int runChild()
{
    // ensureDocumentTables skips tables the schema already has, so calling it again here is
    // harmless.
    ensureDocumentTables();
    const QString mode = qEnvironmentVariable("RELIAB_MODE");
    Paths::setProgramDir(qEnvironmentVariable("RELIAB_PROGRAM_DIR"));
    LinkParams link;
    link.mode = LinkMode(qEnvironmentVariableIntValue("RELIAB_LINK_MODE"));
    link.server = qEnvironmentVariable("RELIAB_SERVER");
    link.database = qEnvironmentVariable("RELIAB_DB");
    link.user = qEnvironmentVariable("RELIAB_USER");
    QString error;
    if (!db().open(link, &error)) {
        // The parent, waiting for "ready", sees this line and the process end instead.
        line("F %s\n", error);
        return 1;
    }
    line("ready\n");
    if (mode == QLatin1String("crash")) {
        const DocShape shape;
        // Crash mode never returns; only the parent's kill ends it, and a "B" without a following
        // "S" or "F" tells the parent the kill landed inside a save.
        for (int seq = 0;; ++seq) {
            line("B\n");
            const SaveResult r = saveDocument(shape, seq);
            line(r.ok ? "S %s\n" : "F %s\n", r.ok ? r.number : r.error);
        }
    }
    if (mode == QLatin1String("stations")) {
        // Three items with one component each, the shape the parent passes to checkDocuments for
        // this mode.
        const DocShape shape{3, 1};
        const int count = qEnvironmentVariableIntValue("RELIAB_COUNT");
        int redraws = 0;
        QElapsedTimer t;
        t.start();
        for (int seq = 0; seq < count; ++seq) {
            const SaveResult r = saveDocument(shape, seq);
            if (!r.ok) {
                line("F %s\n", r.error);
                return 1;
            }
            redraws += r.redraws;
        }
        // Prints "done count milliseconds redraws"; the parent reads the redraws from the fourth
        // field.
        line("done %s\n", QStringLiteral("%1 %2 %3").arg(count).arg(t.elapsed()).arg(redraws));
        return 0;
    }
    // Any other mode fails with an "F" line and exit code 1.
    line("F %s\n", QStringLiteral("unknown mode ") + mode);
    return 1;
}

}  // namespace Reliab
