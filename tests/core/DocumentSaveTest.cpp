/*
 * Tests, on every engine, that a document spread over four tables (a header, its lines, the lines'
 * parts and its charges) is stored whole in one DocumentSave or not at all. openDoc opens the four
 * record sets the way a document window does, and newDoc fills them with provisional negative line
 * keys. save runs the steps in a fixed order: it redraws a taken number, applies the header and
 * then the lines, carries the lines' new identities into the parts, applies the parts and the
 * charges, runs the line formula and commits. dump and state take snapshots of the stored rows and
 * of the record sets, so each failure case can show that nothing changed and that a retry stores
 * the document exactly once.
 */
#include "Fixture.h"

#include "core/DocumentSave.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "core/SqlLit.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <memory>

namespace {
// A document in small: a header, its lines, the lines' parts and charges.
const char *kDocSchema = R"(
store docsave
table TSaveHead
  SHeadID      identity
  SHeadNo      text 20 notnull
  SHeadTotal   money
table TSaveItem
  SItemID      identity
  SItemHeadNo  text 20 notnull
  SItemCode    text 20 notnull
  SItemQty     int
  SItemPrice   money
  SItemAmount  money
table TSavePart
  SPartID      identity
  SPartItemID  int notnull
  SPartName    text 50 notnull
table TSaveCharge
  SChargeID     identity
  SChargeHeadNo text 20 notnull
  SChargeName   text 50
  SChargeAmount money
)";

// The order dump walks the tables in, so two dumps of the same data compare equal line by line.
const QStringList kTables{QStringLiteral("TSaveHead"), QStringLiteral("TSaveItem"), QStringLiteral("TSavePart"),
                          QStringLiteral("TSaveCharge")};

// The line formula of a document, with the number as a literal.
QString lineFormula(const QString &no)
{
    // Sql::quoted makes the number a literal, so the update touches only this document's lines.
    // For a line with quantity 3 at price 2.5 it stores 7.5. It runs as the last step before
    // commit, so it sees lines inserted earlier in the same save.
    return QStringLiteral("update TSaveItem set SItemAmount=SItemQty*SItemPrice where SItemHeadNo=") + Sql::quoted(no);
}
}  // namespace

class DocumentSaveTest : public EngineFixture {
protected:
    // The four record sets of one document. formula is a member so that a test can swap in a
    // statement that fails at the last step before commit and then put lineFormula back for the
    // retry.
    struct Doc {
        std::unique_ptr<RecordSet> head, items, parts, charges;
        std::function<QString(const QString &no)> formula = lineFormula;
    };

    // Builds the document tables afresh for each test on the engine under test. The unique indexes
    // give the duplicate-code case and a taken document number a failure raised by the database
    // itself.
    void SetUp() override
    {
        EngineFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The static guard runs the schema extension once per process, while createSchema below
        // runs for every test's database.
        static const bool extended = Schema::extendBuiltin(QString::fromUtf8(kDocSchema));
        ASSERT_TRUE(extended);
        Database &d = database();
        ASSERT_TRUE(d.createSchema(Schema::builtin(), QStringLiteral("docsave"))) << d.lastError().toStdString();
        ASSERT_TRUE(d.exec(QStringLiteral("create unique index ix_savehead_no on TSaveHead (SHeadNo)")));
        ASSERT_TRUE(d.exec(QStringLiteral("create unique index ix_saveitem_code on TSaveItem (SItemHeadNo, SItemCode)")));
    }

    // Errors are reported with EXPECT because a fatal assertion cannot return from a function that
    // yields a value. The object name "cds"+table is what the pending-count messages print.
    std::unique_ptr<RecordSet> openSet(const QString &table, const QString &sql)
    {
        auto rs = std::make_unique<RecordSet>(nullptr, QStringLiteral("cds") + table);
        rs->setDatabase(&database());
        rs->setTable(table);
        EXPECT_TRUE(rs->open(sql)) << rs->lastError().toStdString();
        return rs;
    }

    // The record sets of document no as a window opens them.
    Doc openDoc(const QString &no)
    {
        const QString q = Sql::quoted(no);
        Doc d;
        d.head = openSet(QStringLiteral("TSaveHead"), QStringLiteral("select * from TSaveHead where SHeadNo=") + q);
        d.items = openSet(QStringLiteral("TSaveItem"),
                          QStringLiteral("select * from TSaveItem where SItemHeadNo=") + q + QStringLiteral(" order by SItemID"));
        // Parts have no document number of their own, so they are selected through the lines that
        // carry it. For a number that is not stored yet, this and the other queries return no
        // rows.
        d.parts = openSet(QStringLiteral("TSavePart"),
                          QStringLiteral("select * from TSavePart where SPartItemID in (select SItemID from TSaveItem where SItemHeadNo=")
                              + q + QStringLiteral(") order by SPartID"));
        d.charges = openSet(QStringLiteral("TSaveCharge"),
                            QStringLiteral("select * from TSaveCharge where SChargeHeadNo=") + q + QStringLiteral(" order by SChargeID"));
        return d;
    }

    // A new document: three lines with provisional keys, two parts each, one charge.
    Doc newDoc(const QString &no)
    {
        // Opens the sets for a number that is not stored yet, so they start empty, and then
        // appends. Lines get SItemID -1, -2, -3, and their parts point at these keys until
        // carryIdentity replaces them with the identities the engine gives. After the formula
        // runs, the amounts are 2.5, 5 and 7.5.
        Doc d = openDoc(no);
        d.head->append();
        d.head->setValue(QStringLiteral("SHeadNo"), no);
        for (int i = 1; i <= 3; ++i) {
            d.items->append();
            d.items->setValue(QStringLiteral("SItemID"), -i);
            d.items->setValue(QStringLiteral("SItemHeadNo"), no);
            d.items->setValue(QStringLiteral("SItemCode"), QStringLiteral("P%1").arg(i));
            d.items->setValue(QStringLiteral("SItemQty"), i);
            d.items->setValue(QStringLiteral("SItemPrice"), 2.5);
            for (int k = 1; k <= 2; ++k) {
                d.parts->append();
                d.parts->setValue(QStringLiteral("SPartItemID"), -i);
                d.parts->setValue(QStringLiteral("SPartName"), QStringLiteral("部件%1-%2").arg(i).arg(k));
            }
        }
        d.charges->append();
        d.charges->setValue(QStringLiteral("SChargeHeadNo"), no);
        d.charges->setValue(QStringLiteral("SChargeName"), QStringLiteral("运费"));
        d.charges->setValue(QStringLiteral("SChargeAmount"), 30);
        return d;
    }

    // What the document window does on 保存: a number taken meanwhile is
    // redrawn and carried into the lines, all in the one save.
    bool save(Doc &d, QString *error = nullptr)
    {
        DocumentSave s(database(), {d.head.get(), d.items.get(), d.parts.get(), d.charges.get()});
        QString no = d.head->text(QStringLiteral("SHeadNo"));
        bool ok = true;
        // Only a header row that is still Inserted gets a new number. For example, if Q001 is
        // already stored, the header becomes Q001-1, and carryValue rewrites every Q001 in the
        // lines' and charges' number fields to Q001-1.
        if (d.head->rowState(0) == RecordSet::Inserted
            && database().scalar(QStringLiteral("select count(*) from TSaveHead where SHeadNo=") + Sql::quoted(no)).toInt() > 0) {
            const QString redrawn = no + QStringLiteral("-1");
            d.head->setValue(QStringLiteral("SHeadNo"), redrawn);
            ok = s.carryValue(*d.items, QStringLiteral("SItemHeadNo"), no, redrawn)
                 && s.carryValue(*d.charges, QStringLiteral("SChargeHeadNo"), no, redrawn);
            // From here the formula is built with the redrawn number, so it updates the lines that
            // were just stored.
            no = redrawn;
        }
        // The && chain stops at the first failing step, so commit is reached only when every step
        // before it succeeded.
        ok = ok && s.apply(*d.head) && s.apply(*d.items) && s.carryIdentity(*d.items, *d.parts, QStringLiteral("SPartItemID"))
             && s.apply(*d.parts) && s.apply(*d.charges) && s.exec(d.formula(no)) && s.commit();
        if (error)
            *error = s.lastError();
        EXPECT_EQ(ok, s.committed());
        EXPECT_EQ(!ok, s.failed());
        return ok;
    }

    // Every stored row of the four tables, as text.
    QStringList dump()
    {
        QStringList out;
        for (const QString &t : kTables) {
            // Ordering by the first column, the identity, gives a stable order. A null prints as
            // <null>, so it cannot be mistaken for an empty string.
            auto q = database().select(QStringLiteral("select * from ") + t + QStringLiteral(" order by 1"));
            EXPECT_TRUE(q);
            if (!q)
                continue;
            while (q->next()) {
                QStringList vals;
                for (int i = 0; i < q->record().count(); ++i)
                    vals << (q->value(i).isNull() ? QStringLiteral("<null>") : q->value(i).toString());
                out << t + QLatin1Char(':') + vals.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // Every row a record set holds, with its state, and its pending count.
    static QStringList state(const RecordSet &rs)
    {
        // Each row is listed with its state as an int and every field value, under the pending
        // count. Equal snapshots therefore also mean that identities, carried keys and row states
        // came back.
        QStringList out{QStringLiteral("pending %1").arg(rs.pendingCount())};
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList vals{QString::number(int(rs.rowState(r)))};
            for (int f = 0; f < rs.fieldCount(); ++f)
                vals << (rs.value(r, f).isNull() ? QStringLiteral("<null>") : rs.value(r, f).toString());
            out << vals.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList state(const Doc &d)
    {
        return state(*d.head) + state(*d.items) + state(*d.parts) + state(*d.charges);
    }

    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        // The default condition counts every row. table may carry an alias, as in "TSavePart p".
        return database().scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where).toInt();
    }

    // The stored document no is whole: 3 lines with amounts, 6 parts on them, 1 charge.
    void expectStoredOnce(const QString &no)
    {
        // The table totals are checked as well as the per-document counts, so a duplicate or a
        // leftover from an earlier failed attempt shows up. The amount condition confirms the
        // formula ran on every line.
        const QString q = Sql::quoted(no);
        EXPECT_EQ(count(QStringLiteral("TSaveHead")), 1);
        EXPECT_EQ(count(QStringLiteral("TSaveHead"), QStringLiteral("SHeadNo=") + q), 1);
        EXPECT_EQ(count(QStringLiteral("TSaveItem"), QStringLiteral("SItemHeadNo=") + q), 3);
        EXPECT_EQ(count(QStringLiteral("TSaveItem")), 3);
        EXPECT_EQ(count(QStringLiteral("TSaveItem"), QStringLiteral("SItemAmount=SItemQty*2.5")), 3);
        EXPECT_EQ(count(QStringLiteral("TSavePart")), 6);
        EXPECT_EQ(count(QStringLiteral("TSavePart"), QStringLiteral("SPartItemID in (select SItemID from TSaveItem)")), 6);
        EXPECT_EQ(count(QStringLiteral("TSaveCharge"), QStringLiteral("SChargeHeadNo=") + q), 1);
        EXPECT_EQ(count(QStringLiteral("TSaveCharge")), 1);
    }
};

TEST_P(DocumentSaveTest, StoresHeaderLinesPartsChargesAndFormulaTogether)
{
    Doc d = newDoc(QStringLiteral("Q001"));
    QString error;
    ASSERT_TRUE(save(d, &error)) << error.toStdString();
    expectStoredOnce(QStringLiteral("Q001"));
    // Parts hang on the line they were entered under.
    EXPECT_EQ(count(QStringLiteral("TSavePart p"),
                    QStringLiteral("p.SPartName like '部件2-%' and p.SPartItemID=(select SItemID from TSaveItem where SItemCode='P2')")),
              2);
    // The record sets hold nothing pending and show the identities the engine gave.
    for (RecordSet *rs : {d.head.get(), d.items.get(), d.parts.get(), d.charges.get()})
        EXPECT_EQ(rs->pendingCount(), 0) << rs->objectName().toStdString();
    // After the save the record set holds the engine's identity in place of the provisional -3.
    ASSERT_TRUE(d.items->locate(QStringLiteral("SItemCode"), QStringLiteral("P3")));
    const int id3 = d.items->value(QStringLiteral("SItemID")).toInt();
    EXPECT_GT(id3, 0);
    // Parts were appended two per line, so row 4 is the first part of line P3.
    EXPECT_EQ(d.parts->value(4, QStringLiteral("SPartItemID")).toInt(), id3);
    EXPECT_EQ(database().scalar(QStringLiteral("select SItemID from TSaveItem where SItemCode='P3'")).toInt(), id3);

    // Editing the stored document: a changed line, a deleted part, a new part
    // on a stored line and a new line with its own part, again in one save.
    Doc e = openDoc(QStringLiteral("Q001"));
    ASSERT_EQ(e.items->rowCount(), 3);
    ASSERT_EQ(e.parts->rowCount(), 6);
    ASSERT_TRUE(e.items->locate(QStringLiteral("SItemCode"), QStringLiteral("P1")));
    const int id1 = e.items->value(QStringLiteral("SItemID")).toInt();
    // Quantity 10 at price 2.5 should give the amount 25 checked after the save.
    e.items->setValue(QStringLiteral("SItemQty"), 10);
    e.parts->first();
    // The first part by SPartID is 部件1-1, which the last check expects to be gone.
    e.parts->remove();
    e.parts->append();
    e.parts->setValue(QStringLiteral("SPartItemID"), id1);
    e.parts->setValue(QStringLiteral("SPartName"), QStringLiteral("新部件"));
    e.items->append();
    // -1 can be used again as a provisional key, because the stored lines already hold positive
    // identities.
    e.items->setValue(QStringLiteral("SItemID"), -1);
    e.items->setValue(QStringLiteral("SItemHeadNo"), QStringLiteral("Q001"));
    e.items->setValue(QStringLiteral("SItemCode"), QStringLiteral("P4"));
    e.items->setValue(QStringLiteral("SItemQty"), 4);
    e.items->setValue(QStringLiteral("SItemPrice"), 1);
    e.parts->append();
    e.parts->setValue(QStringLiteral("SPartItemID"), -1);
    e.parts->setValue(QStringLiteral("SPartName"), QStringLiteral("P4部件"));
    ASSERT_TRUE(save(e, &error)) << error.toStdString();
    EXPECT_EQ(database().scalar(QStringLiteral("select SItemAmount from TSaveItem where SItemCode='P1'")).toDouble(), 25.0);
    EXPECT_EQ(database().scalar(QStringLiteral("select SItemAmount from TSaveItem where SItemCode='P4'")).toDouble(), 4.0);
    // 6 stored parts, minus the removed one, plus the two new ones, gives 7.
    EXPECT_EQ(count(QStringLiteral("TSavePart")), 7);
    EXPECT_EQ(count(QStringLiteral("TSavePart"), QStringLiteral("SPartName='新部件' and SPartItemID=") + Sql::number(id1)), 1);
    EXPECT_EQ(count(QStringLiteral("TSavePart"),
                    QStringLiteral("SPartName='P4部件' and SPartItemID=(select SItemID from TSaveItem where SItemCode='P4')")),
              1);
    EXPECT_EQ(count(QStringLiteral("TSavePart"), QStringLiteral("SPartName='部件1-1'")), 0);
}

// Each case spoils one part of a new document: the save stores nothing and
// leaves every record set as it was; once mended, a second save stores it once.
TEST_P(DocumentSaveTest, AFaultAnywhereStoresNothingAndTheRetryStoresOnce)
{
    using Spoil = std::function<void(Doc &)>;
    // setValue works on the current row, so the row is selected first.
    auto setAt = [](RecordSet &rs, int row, const char *field, const QVariant &v) {
        rs.setRecNo(row);
        rs.setValue(QString::fromLatin1(field), v);
    };
    const struct {
        const char *name;
        Spoil spoil, mend;
    } cases[] = {
        {"line without code (not null)", [&](Doc &d) { setAt(*d.items, 1, "SItemCode", QVariant()); },
         [&](Doc &d) { setAt(*d.items, 1, "SItemCode", QStringLiteral("P2")); }},
        {"two lines with one code (unique)", [&](Doc &d) { setAt(*d.items, 2, "SItemCode", QStringLiteral("P1")); },
         [&](Doc &d) { setAt(*d.items, 2, "SItemCode", QStringLiteral("P3")); }},
        // Fails after the lines got their identities and the parts their keys.
        {"part without name, the last row sent", [&](Doc &d) { setAt(*d.parts, 5, "SPartName", QVariant()); },
         [&](Doc &d) { setAt(*d.parts, 5, "SPartName", QStringLiteral("部件3-2")); }},
        {"part of a line that is not in the document", [&](Doc &d) { setAt(*d.parts, 3, "SPartItemID", -9); },
         [&](Doc &d) { setAt(*d.parts, 3, "SPartItemID", -2); }},
        {"charge without its document number", [&](Doc &d) { setAt(*d.charges, 0, "SChargeHeadNo", QVariant()); },
         [&](Doc &d) { setAt(*d.charges, 0, "SChargeHeadNo", QStringLiteral("Q001")); }},
        {"invalid line formula",
         [&](Doc &d) { d.formula = [](const QString &) { return QStringLiteral("update TSaveItem set NoSuchColumn=1"); }; },
         [&](Doc &d) { d.formula = lineFormula; }},
    };
    // Each case starts from empty tables plus a stored header Q000 that belongs to no open
    // document. The delete order removes parts before lines, and lines and charges before headers.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Another stored document shows the save leaves what it does not own alone.
        ASSERT_TRUE(database().exec(QStringLiteral("delete from TSavePart")) && database().exec(QStringLiteral("delete from TSaveItem"))
                    && database().exec(QStringLiteral("delete from TSaveCharge")) && database().exec(QStringLiteral("delete from TSaveHead")));
        ASSERT_TRUE(database().exec(QStringLiteral("insert into TSaveHead (SHeadNo, SHeadTotal) values ('Q000', 5)")));
        Doc d = newDoc(QStringLiteral("Q001"));
        c.spoil(d);
        // Snapshots are taken after the spoil, so the comparisons show that the failed save
        // changed neither the database nor the record sets.
        const QStringList storedBefore = dump(), setsBefore = state(d);
        QString error;
        EXPECT_FALSE(save(d, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(dump(), storedBefore);
        EXPECT_EQ(state(d), setsBefore);
        // The retry reuses the same Doc, which proves that the failed save left it in a state
        // ready to save again. The header count of 2 is Q000 plus Q001.
        c.mend(d);
        ASSERT_TRUE(save(d, &error)) << error.toStdString();
        EXPECT_EQ(count(QStringLiteral("TSaveHead")), 2);
        EXPECT_EQ(count(QStringLiteral("TSaveItem")), 3);
        EXPECT_EQ(count(QStringLiteral("TSavePart"), QStringLiteral("SPartItemID in (select SItemID from TSaveItem)")), 6);
        EXPECT_EQ(count(QStringLiteral("TSaveItem"), QStringLiteral("SItemAmount=SItemQty*2.5")), 3);
        EXPECT_EQ(count(QStringLiteral("TSaveCharge"), QStringLiteral("SChargeHeadNo='Q001'")), 1);
        EXPECT_EQ(d.items->pendingCount() + d.parts->pendingCount(), 0);
    }
}

TEST_P(DocumentSaveTest, AFailedEditKeepsItsDeletesChangesAndNewRowsPending)
{
    Doc d = newDoc(QStringLiteral("Q001"));
    ASSERT_TRUE(save(d));
    Doc e = openDoc(QStringLiteral("Q001"));
    ASSERT_TRUE(e.items->locate(QStringLiteral("SItemCode"), QStringLiteral("P2")));
    const int id2 = e.items->value(QStringLiteral("SItemID")).toInt();
    // Line P2 has quantity 2, so price 4 should give the amount 8 checked after the retry.
    e.items->setValue(QStringLiteral("SItemPrice"), 4);
    e.parts->first();
    ASSERT_TRUE(e.parts->remove());
    e.charges->first();
    ASSERT_TRUE(e.charges->remove());
    e.parts->append();
    e.parts->setValue(QStringLiteral("SPartItemID"), id2);
    e.parts->setValue(QStringLiteral("SPartName"), QStringLiteral("新部件"));
    // The statement cannot be parsed, so the failure comes at the formula step, after every record
    // set has been applied.
    e.formula = [](const QString &) { return QStringLiteral("update TSaveItem set SItemAmount='x' || "); };
    const QStringList stored = dump(), sets = state(e);
    EXPECT_FALSE(save(e));
    EXPECT_EQ(dump(), stored);
    EXPECT_EQ(state(e), sets);
    // Four pending rows: the changed line, the removed part, the removed charge and the new part.
    EXPECT_EQ(e.parts->pendingCount() + e.items->pendingCount() + e.charges->pendingCount(), 4);
    e.formula = lineFormula;
    QString error;
    ASSERT_TRUE(save(e, &error)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("TSaveItem"), QStringLiteral("SItemAmount=8 and SItemID=") + Sql::number(id2)), 1);
    // 6 parts, minus the removed one, plus the new one, is 6 again. The charge count of 0 shows
    // that the removed charge was deleted.
    EXPECT_EQ(count(QStringLiteral("TSavePart")), 6);
    EXPECT_EQ(count(QStringLiteral("TSavePart"), QStringLiteral("SPartName='部件1-1'")), 0);
    EXPECT_EQ(count(QStringLiteral("TSaveCharge")), 0);
}

TEST_P(DocumentSaveTest, ANumberRedrawnAtSaveReachesTheLinesAndGoesBackOnFailure)
{
    Doc d = newDoc(QStringLiteral("Q001"));
    // Another workstation stored Q001 meanwhile.
    ASSERT_TRUE(database().exec(QStringLiteral("insert into TSaveHead (SHeadNo) values ('Q001')")));
    d.formula = [](const QString &) { return QStringLiteral("update NoSuchTable set x=1"); };
    const QStringList before = state(d);
    EXPECT_FALSE(save(d));
    EXPECT_EQ(state(d), before);
    // The failure puts the original number back into the header, and the carried number back into
    // the lines and charges.
    EXPECT_EQ(d.head->text(QStringLiteral("SHeadNo")), "Q001");
    d.formula = lineFormula;
    QString error;
    ASSERT_TRUE(save(d, &error)) << error.toStdString();
    // The retry redraws again from Q001, giving Q001-1 and not Q001-1-1.
    EXPECT_EQ(d.head->text(QStringLiteral("SHeadNo")), "Q001-1");
    EXPECT_EQ(count(QStringLiteral("TSaveItem"), QStringLiteral("SItemHeadNo='Q001-1' and SItemAmount=SItemQty*2.5")), 3);
    EXPECT_EQ(count(QStringLiteral("TSaveCharge"), QStringLiteral("SChargeHeadNo='Q001-1'")), 1);
    // The number Q001 stays with the inserted header only: no line is stored under it.
    EXPECT_EQ(count(QStringLiteral("TSaveItem"), QStringLiteral("SItemHeadNo='Q001'")), 0);
}

// Steps of a save change values cell by cell (identities, defaults, carried
// keys); a caller may also add or remove rows meanwhile. A failure after both
// puts every row back as the save found it, and the retry stores it once.
TEST_P(DocumentSaveTest, AFailureAfterRowsWereAddedMidSaveRestoresEveryRow)
{
    Doc d = newDoc(QStringLiteral("Q001"));
    const QStringList before = state(d), stored = dump();
    {
        // The steps are run by hand in an inner scope so that the record sets can be edited
        // between them, and so the DocumentSave is destroyed before the checks below.
        DocumentSave s(database(), {d.head.get(), d.items.get(), d.parts.get(), d.charges.get()});
        ASSERT_TRUE(s.apply(*d.head) && s.apply(*d.items));
        ASSERT_TRUE(s.carryIdentity(*d.items, *d.parts, QStringLiteral("SPartItemID")));
        // Rows changed before and after a row is added and one removed.
        d.items->setRecNo(0);
        d.items->setValue(QStringLiteral("SItemPrice"), 9);
        // The appended part has no line key. It exists only to show that rows added mid-save are
        // dropped again.
        d.parts->append();
        d.parts->setValue(QStringLiteral("SPartName"), QStringLiteral("多出的部件"));
        d.parts->setRecNo(0);
        ASSERT_TRUE(d.parts->remove());
        d.items->setRecNo(1);
        d.items->setValue(QStringLiteral("SItemPrice"), 7);
        // The failing statement fails the save, and state and dump then match the snapshots taken
        // before any step.
        EXPECT_FALSE(s.exec(QStringLiteral("update NoSuchTable set x=1")));
    }
    // The comparison includes the provisional keys, which carryIdentity had replaced with real
    // identities.
    EXPECT_EQ(state(d), before);
    EXPECT_EQ(dump(), stored);
    QString error;
    ASSERT_TRUE(save(d, &error)) << error.toStdString();
    expectStoredOnce(QStringLiteral("Q001"));
}

TEST_P(DocumentSaveTest, AnUnfinishedSaveRollsBackAndHoldsOffOtherApplies)
{
    Doc d = newDoc(QStringLiteral("Q001"));
    const QStringList before = state(d);
    {
        // The save covers only the header and the lines, so the charges set is outside it.
        DocumentSave s(database(), {d.head.get(), d.items.get()});
        ASSERT_TRUE(s.apply(*d.head));
        ASSERT_TRUE(s.apply(*d.items));
        // A stand-alone apply would commit the save's transaction halfway.
        EXPECT_EQ(d.charges->apply(), -1);
        EXPECT_EQ(d.charges->pendingCount(), 1);
        // A second save on the connection cannot begin inside this one.
        DocumentSave inner(database());
        EXPECT_TRUE(inner.failed());
        EXPECT_FALSE(inner.commit());
    }  // left without commit
    // Leaving the scope without commit stores nothing, restores the sets and ends the saving
    // state, after which the charge applies on its own.
    EXPECT_EQ(state(d), before);
    EXPECT_EQ(count(QStringLiteral("TSaveHead")) + count(QStringLiteral("TSaveItem")), 0);
    EXPECT_FALSE(database().isSaving());
    EXPECT_EQ(d.charges->apply(), 0);
    EXPECT_EQ(count(QStringLiteral("TSaveCharge")), 1);
}

TEST_P(DocumentSaveTest, ALostConnectionStoresNothingAndKeepsTheInput)
{
    // Only PostgreSQL can end the session from inside a statement.
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "the server ends the session; a SQLite file cannot be lost that way";
    LinkParams link;
    {
        // Host, port, database and user are copied while the handle is still usable, so the
        // connection can be reopened after the server ends it.
        const QSqlDatabase h = database().handle();
        link.mode = LinkMode::PostgreSQL;
        link.server = h.hostName() + QLatin1Char(':') + QString::number(h.port());
        link.database = h.databaseName();
        link.user = h.userName();
    }
    Doc d = newDoc(QStringLiteral("Q001"));
    // The formula makes the server end this session, so the save fails at its last step with the
    // connection gone.
    d.formula = [](const QString &) { return QStringLiteral("select pg_terminate_backend(pg_backend_pid())"); };
    const QStringList before = state(d);
    EXPECT_FALSE(save(d));
    EXPECT_EQ(state(d), before);
    QString error;
    ASSERT_TRUE(database().open(link, &error)) << error.toStdString();
    // After reconnecting, none of the rows applied before the session ended are stored.
    EXPECT_EQ(count(QStringLiteral("TSaveHead")) + count(QStringLiteral("TSaveItem")) + count(QStringLiteral("TSavePart")), 0);
    d.formula = lineFormula;
    ASSERT_TRUE(save(d, &error)) << error.toStdString();
    expectStoredOnce(QStringLiteral("Q001"));
}

// Runs every test once for each engine in VOSSEL_ENGINES, and GetParam() names that engine.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentSaveTest, VOSSEL_ENGINES);
