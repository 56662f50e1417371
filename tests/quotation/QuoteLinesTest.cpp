// The quotation lines in a small document window over TQuo, on each engine:
// items and components stored with the header or by the component toolbar,
// the line formula in the same transaction, moves, deletes, the item page.
#include "QuotationFixture.h"
#include "WindowDriver.h"
#include "core/DocumentSave.h"
#include "core/LineFormula.h"
#include "quotation/QuoteItemPage.h"
#include "quotation/QuoteLines.h"
#include "shell/CommandBar.h"
#include "shell/DocLines.h"
#include "shell/EditWindows.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OpenFile.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The header columns this window needs; the quotation window's own table has more.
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
  QuoTitle       text 100
  index idxTQuoACode QuoACode unique
)";
// The charge table, created only when the database lacks it. The deletion test inserts a row whose
// ItemID is a stored item's QuosItemID and expects the table to be empty after that item is
// deleted.
const char *const kCharges = R"(
store business
table TPlusCharge
  PcID       identity
  ItemID     int default 0
  QuosACode  text 30
  QuosCost   double default 0
)";

// A minimal document window over TQuo whose only body widget is the TQuoteLines pair of item and
// component lists. It lets the line behaviour be tested without the full quotation window.
class HostQuote : public TDocWindow {
public:
    // Tells TDocWindow which TQuo columns hold the number, date, maker and auditor. The select
    // shows only headers whose QuoFlag is 报价单, so a saved document stays listed only if presetNew
    // wrote that flag.
    static Config config()
    {
        Config c;
        c.table = QStringLiteral("TQuo");
        c.sql = QStringLiteral("select * from TQuo where QuoFlag='报价单' order by QuoID");
        c.numberField = QStringLiteral("QuoACode");
        c.dateField = QStringLiteral("QuoDate");
        c.makerField = QStringLiteral("QuoMaker");
        c.auditorField = QStringLiteral("Auditer");
        c.auditDateField = QStringLiteral("AuditDate");
        // The first test checks that new numbers start with "BJ-", which is how this rule is told
        // apart from the table's first one.
        c.numberingRule = 2;
        c.keepNumberIfFree = true;
        c.reportDataSet = QStringLiteral("报价列表");
        c.fields = {FieldDecl::text(QStringLiteral("QuoTitle"), QStringLiteral("edtQuoTitle"), QStringLiteral("报价主题"))};
        return c;
    }
    // The lines are built and added before warnEmptyFormulas runs, so any warning about a missing
    // line formula goes to messages. The first test expects that log to be empty.
    HostQuote() : TDocWindow(config())
    {
        lines = new TQuoteLines(this, QuoteLinesConfig(), this);
        addBodyWidget(lines);
        lines->warnEmptyFormulas();
    }
    // Fills QuoFlag on each new header from the record's bill caption. This is the value the
    // config's select filters on.
    void presetNew() override { cds()->setValue(QStringLiteral("QuoFlag"), recNo().billCaption); }
    TQuoteLines *lines;
};

// Builds on the quotation fixture: the two tables, the granted authority codes, two goods rows and
// a fixed business date. It also has helpers that drive the grids the way a user types into them.
class QuoteLinesTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The table is created when either the built-in schema or the database lacks it. Its
        // indexes, including the unique QuoACode one, are then built from the definition read back
        // from Schema::builtin().
        if (!Schema::builtin().table(QStringLiteral("TQuo")) || !hasTable(QStringLiteral("TQuo"))) {
            createTestTable(QString::fromUtf8(kHeader), QStringLiteral("TQuo"));
            const TableDef &t = *Schema::builtin().table(QStringLiteral("TQuo"));
            for (const IndexDef &i : t.indexes)
                db().exec(Schema::createIndexSql(t, i));
        }
        if (!hasTable(QStringLiteral("TPlusCharge")))
            createTestTable(QString::fromUtf8(kCharges), QStringLiteral("TPlusCharge"));
        // Each authority code the buttons below need is granted to the logged-in operator. The
        // moves test later deletes one of them to check that the move is refused.
        for (const char *code : {"Y01Y01A1B01", "Y01Y01A1B02", "Y01Y01A1B04", "Y01Y01A1B05", "Y01Y01A1B06", "Y02Y01A5B02",
                                 "Y02Y01A5B03", "Y02Y01A5B04"})
            grant(QLatin1String(code));
        setConfig("Y01QP001", true);
        setConfig("Y01QP002", true);
        // G02 has an empty spec and the unit 片. The saved-lines test checks both once they are
        // joined to a line by code.
        exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsType,GoodsSpec,GoodsUnits,GoodsQDPrice) values "
                            "('G01','螺丝','01','M3','个',1.5),('G02','垫片','01','','片',2)"));
        // Pins the business date so that each run starts from the same date.
        loginState().businessDate = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    }
    // Runs the query and returns its first column as strings, in row order. A select that returns
    // no query gives an empty list.
    static QStringList column(const QString &sql)
    {
        QStringList out;
        auto q = db().select(sql);
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    }
    // Finds the grid column by field name and types into the current row. The ASSERT leaves only
    // this helper when the field is missing, and the field name is printed.
    static void cell(TDocLines *l, const char *field, const QString &text)
    {
        const int col = l->grid()->columnOf(QLatin1String(field));
        ASSERT_GE(col, 0) << field;
        typeIntoCell(l->grid(), l->cds()->recNo(), col, text);
    }
    // 增行 and the line's name, quantity and price typed into the grid.
    static void addItem(HostQuote &w, const QString &name, const char *qty = "1", const char *price = "0")
    {
        // 增行 makes the new line current, so the three cells below are typed into that line.
        click(&w, "btnNewQuoItem");
        TDocLines *l = w.lines->itemLines();
        cell(l, "QuosGoodsName", name);
        cell(l, "QuosNumber", QLatin1String(qty));
        cell(l, "QuosPrice", QLatin1String(price));
    }
    // The component toolbar's add button, typed into the component grid under whichever item is
    // current.
    static void addComponent(HostQuote &w, const QString &name, const char *qty, const char *price)
    {
        click(&w, "btnNewQuoItems");
        TDocLines *l = w.lines->componentLines();
        cell(l, "QuosGoodsName", name);
        cell(l, "QuosNumber", QLatin1String(qty));
        cell(l, "QuosPrice", QLatin1String(price));
    }
    // Walks rowCount, the rows the list shows. Lines deleted in memory are therefore left out.
    static QStringList names(RecordSet *rs)
    {
        QStringList out;
        for (int r = 0; r < rs->rowCount(); ++r)
            out << rs->value(r, QStringLiteral("QuosGoodsName")).toString();
        return out;
    }
    // A stored quotation with items A, B, C.
    void storeSample(HostQuote &w)
    {
        w.show();
        click(&w, "btnNew");
        addItem(w, QStringLiteral("A"), "2", "10");
        addItem(w, QStringLiteral("B"), "1", "5");
        addItem(w, QStringLiteral("C"), "1", "1");
        click(&w, "btnSave");
        ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    }
    static QString number(HostQuote &w) { return w.cds()->text(QStringLiteral("QuoACode")); }
};

TEST_P(QuoteLinesTest, ANewDatabaseSavesItemsWithTheSeededFormula)
{
    HostQuote w;
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();  // both formulas are seeded
    w.show();
    // The goods column opens the goods picker; the list is read-only until 编辑.
    DataGrid *g = w.lines->itemGrid();
    // The picker registered by the fixture puts a drop-down on the goods code column.
    EXPECT_TRUE(g->hasDropDown(g->columnOf(QStringLiteral("BillGoodsCode"))));
    EXPECT_FALSE(g->isWritable());
    EXPECT_FALSE(w.lines->itemLines()->hintLabel()->isHidden());
    click(&w, "btnNew");
    EXPECT_TRUE(number(w).startsWith(QStringLiteral("BJ-"))) << number(w).toStdString();  // rule 2, not the table's first rule
    EXPECT_EQ(w.cds()->text(QStringLiteral("QuoFlag")), QStringLiteral("报价单"));
    addItem(w, QStringLiteral("A"), "2", "10");
    // A gets a discount of 0.5, so the seeded formula stores 2×10×0.5 = 10 for A and 3×1.5 = 4.5
    // for B.
    w.lines->items()->setValue(QStringLiteral("QuosDiscount"), 0.5);
    addItem(w, QStringLiteral("B"), "3", "1.5");
    click(&w, "btnSave");
    ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    const QString no = Sql::quoted(number(w));
    // ItemID=0 selects the items. Components carry their item's QuosItemID in ItemID instead.
    EXPECT_EQ(column(QStringLiteral("select QuosGoodsName from TQuos where QuosACode=") + no + QStringLiteral(" and ItemID=0 order by QuosShowID")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(column(QStringLiteral("select QuosMoney from TQuos where QuosACode=") + no + QStringLiteral(" order by QuosShowID")),
              (QStringList{QStringLiteral("10"), QStringLiteral("4.5")}));
    // The list is read back with the computed amounts.
    EXPECT_DOUBLE_EQ(w.lines->items()->value(0, QStringLiteral("QuosMoney")).toDouble(), 10);
}

// After 保存 the lists show what reading the document afresh shows: the
// formula's amounts, column defaults, the engine's identities, and the goods
// joined to lines whose code was typed, changed or cleared; without reading
// every line back.
TEST_P(QuoteLinesTest, SavedLinesShowWhatAFreshReadShows)
{
    HostQuote w;
    w.show();
    // Opens a fresh record set with the lines' own SQL for the current header. It then compares
    // every raw row with the shown list field by field, keyed by QuosItemID. Nulls are written as
    // "null", so a null and an empty string don't compare equal.
    auto expectAsStored = [&](TDocLines *l, const char *when) {
        RecordSet *shown = l->cds();
        RecordSet fresh;
        fresh.setTable(QStringLiteral("TQuos"));
        ASSERT_TRUE(fresh.open(l->config().sql(*w.cds()))) << fresh.lastError().toStdString();
        ASSERT_EQ(shown->fieldCount(), fresh.fieldCount());
        auto rows = [](RecordSet *rs) {
            QMap<qlonglong, QStringList> out;
            for (int raw = 0; raw < rs->rawCount(); ++raw) {
                QStringList v;
                for (int f = 0; f < rs->fieldCount(); ++f) {
                    const QVariant x = rs->rawValue(raw, f);
                    v << rs->fieldName(f) + QLatin1Char('=') + (x.isNull() ? QStringLiteral("null") : x.toString());
                }
                out.insert(rs->rawValue(raw, rs->fieldIndex(QStringLiteral("QuosItemID"))).toLongLong(), v);
            }
            return out;
        };
        QMap<qlonglong, QStringList> a = rows(shown);
        const QMap<qlonglong, QStringList> b = rows(&fresh);
        // Lines deleted in memory stay in the raw list until the set is read again.
        for (auto it = a.begin(); it != a.end();)
            it = b.contains(it.key()) ? std::next(it) : a.erase(it);
        EXPECT_EQ(a.keys(), b.keys()) << when;
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            EXPECT_EQ(a.value(it.key()), it.value()) << when << " line " << it.key();
        // Stops a check from passing because both sides read nothing.
        EXPECT_FALSE(b.isEmpty()) << when;
    };
    click(&w, "btnNew");
    addItem(w, QStringLiteral("A"), "2", "10");
    // Sets A's goods code after its cells are typed. The join after 保存 must then bring in G01's
    // goods columns.
    w.lines->items()->setValue(QStringLiteral("BillGoodsCode"), QStringLiteral("G01"));
    addItem(w, QStringLiteral("B"), "3", "1.5");
    addItem(w, QStringLiteral("C"), "1", "4");
    w.lines->items()->setValue(QStringLiteral("BillGoodsCode"), QStringLiteral("G02"));
    // Components typed under a new item go with the header's save.
    TDocLines *parts = w.lines->componentLines();
    // Editable is turned on only around addRow so a component can be added under the new item C.
    // That component is then stored by the header's save rather than by the component toolbar.
    parts->setEditable(true);
    ASSERT_TRUE(parts->addRow());
    parts->cds()->setValue(QStringLiteral("BillGoodsCode"), QStringLiteral("G01"));
    parts->cds()->setValue(QStringLiteral("QuosNumber"), 2);
    parts->setEditable(false);
    click(&w, "btnSave");
    ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    // The current item stays on C (row 2) after saving.
    EXPECT_EQ(w.lines->items()->recNo(), 2);
    EXPECT_EQ(w.lines->items()->text(QStringLiteral("GoodsSpec")), QString());  // G02 has no spec
    EXPECT_DOUBLE_EQ(w.lines->items()->value(QStringLiteral("QuosMoney")).toDouble(), 4);
    EXPECT_EQ(parts->cds()->rowCount(), 1);  // the components of C, the current item
    expectAsStored(w.lines->itemLines(), "new");
    expectAsStored(parts, "new");

    // An edit: a code changed, one cleared, one typed that names no goods,
    // an item deleted and one added.
    click(&w, "btnEdit");
    RecordSet *items = w.lines->items();
    // A gets G02 and quantity 5. B is deleted, which makes C row 1, and C gets a code that matches
    // no goods. D is added with G01.
    items->setRecNo(0);
    items->setValue(QStringLiteral("BillGoodsCode"), QStringLiteral("G02"));
    items->setValue(QStringLiteral("QuosNumber"), 5);
    items->setRecNo(1);
    click(&w, "btnDelQuoItem");
    items->setRecNo(1);
    items->setValue(QStringLiteral("BillGoodsCode"), QStringLiteral("NONE"));
    addItem(w, QStringLiteral("D"), "1", "7");
    items->setValue(QStringLiteral("BillGoodsCode"), QStringLiteral("G01"));
    click(&w, "btnSave");
    ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    EXPECT_EQ(names(items), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    expectAsStored(w.lines->itemLines(), "edited");
    expectAsStored(parts, "edited");
    items->setRecNo(0);
    // A now joins G02, whose unit is 片. C's code matches no goods row, so its unit reads empty.
    EXPECT_EQ(items->text(QStringLiteral("GoodsUnits")), QStringLiteral("片"));
    items->setRecNo(1);
    EXPECT_EQ(items->text(QStringLiteral("GoodsUnits")), QString());
}

TEST_P(QuoteLinesTest, AnInvalidFormulaLeavesTheDatabaseAsItWas)
{
    // Each formula in turn replaces the stored one. Every one of them must make 保存 fail without
    // changing any stored line.
    const char *const formulas[] = {
        "QuosMoney=QuosNumber*",                            // the database refuses it
        "QuosMoney=1; delete from TQuos",                   // never sent
        "QuosACode='X'",                                    // a link column
        "QuosMoney=(select max(QuosPrice) from TQuos)",     // not a line expression
        "",
    };
    HostQuote first;
    storeSample(first);
    const QString no = number(first);
    // A snapshot of every stored line's name, show order and amount, taken before any save is
    // tried.
    const QStringList before = column(QStringLiteral("select QuosGoodsName||QuosShowID||QuosMoney from TQuos order by QuosItemID"));
    for (const char *f : formulas) {
        SCOPED_TRACE(f);
        exec(QStringLiteral("update DicGrid set Formula=") + Sql::quoted(QLatin1String(f)) + QStringLiteral(" where GridID=16"));
        messages.clear();
        HostQuote w;
        w.show();
        ASSERT_TRUE(w.cds()->locate(QStringLiteral("QuoACode"), no));
        click(&w, "btnEdit");
        w.lines->items()->first();
        cell(w.lines->itemLines(), "QuosGoodsName", QStringLiteral("A改"));
        addItem(w, QStringLiteral("D"), "1", "1");
        click(&w, "btnSave");
        // A failed save keeps the window editing and ends with an error message. The database
        // matches the snapshot, while the in-memory list keeps the rename and the new line D.
        EXPECT_TRUE(w.isEditState());
        EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
        EXPECT_EQ(column(QStringLiteral("select QuosGoodsName||QuosShowID||QuosMoney from TQuos order by QuosItemID")), before);
        EXPECT_EQ(names(w.lines->items()), (QStringList{QStringLiteral("A改"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
        // Cancels so the next formula starts from the stored sample.
        click(&w, "btnCancel");
    }
    // A well-formed formula with two assignments passes the check. This shows the refusals above
    // come from the listed forms, not from every formula.
    EXPECT_TRUE(LineFormula::check(QStringLiteral("QuosMoney=QuosNumber*QuosPrice, QuosTax=round(QuosMoney*0.13,2)")));
}

TEST_P(QuoteLinesTest, DeletingAStoredItemTakesItsComponentsAndChargesAtOnce)
{
    HostQuote w;
    storeSample(w);
    w.lines->items()->first();
    addComponent(w, QStringLiteral("a1"), "1", "1");
    // Stores component a1 under A through the component toolbar before the header's edit begins.
    click(&w, "btnSaveQuoItems");
    const QString id = w.lines->items()->text(QStringLiteral("QuosItemID"));
    // A charge row tied to A's QuosItemID, to be removed with A.
    exec(QStringLiteral("insert into TPlusCharge (ItemID,QuosACode) values (") + id + QStringLiteral(",'x')"));
    click(&w, "btnEdit");
    addItem(w, QStringLiteral("D"));
    click(&w, "btnDelQuoItem");  // never stored: it only leaves the list
    EXPECT_EQ(names(w.lines->items()), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    w.lines->items()->first();
    // A is stored, so deleting it removes it from the database at once, not at 保存.
    click(&w, "btnDelQuoItem");
    EXPECT_EQ(names(w.lines->items()), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    click(&w, "btnCancel");  // the deletion stays
    // Neither A nor any line whose ItemID points at A is left.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TQuos where QuosItemID=") + id + QStringLiteral(" or ItemID=") + id),
              QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TPlusCharge")), QStringLiteral("0"));
    EXPECT_EQ(names(w.lines->items()), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_P(QuoteLinesTest, MovesAreStoredAtOnceAndStopAtTheEnds)
{
    HostQuote w;
    storeSample(w);
    const QString no = Sql::quoted(number(w));
    // Item names joined to their QuosShowID in show order, read from the database to confirm that
    // moves are stored at once.
    auto order = [&] {
        return column(QStringLiteral("select QuosGoodsName||QuosShowID from TQuos where ItemID=0 and QuosACode=") + no
                      + QStringLiteral(" order by QuosShowID"));
    };
    w.lines->items()->first();
    // Moving A down swaps its show order with B's, giving B1, A2, C3. The current line follows A.
    click(&w, "btnDownQuoItem");
    EXPECT_EQ(order(), (QStringList{QStringLiteral("B1"), QStringLiteral("A2"), QStringLiteral("C3")}));
    EXPECT_EQ(w.lines->items()->text(QStringLiteral("QuosGoodsName")), QStringLiteral("A"));
    // Up on the first row and down on the last row are each refused with a message, and the stored
    // order doesn't change.
    const struct {
        const char *button;
        int row;
        const char *message;
    } ends[] = {{"btnUpQuoItem", 0, "当前选择的行已经显示在首行！"}, {"btnDownQuoItem", 2, "当前选择的行已经显示在最后行！"}};
    for (const auto &e : ends) {
        w.lines->items()->setRecNo(e.row);
        click(&w, e.button);
        EXPECT_EQ(messages.last(), QString::fromUtf8(e.message));
    }
    EXPECT_EQ(order(), (QStringList{QStringLiteral("B1"), QStringLiteral("A2"), QStringLiteral("C3")}));
    // Moves belong to the browse state and to those who hold the code.
    exec(QStringLiteral("delete from DicAuthoritys where AuthorityCode='Y01Y01A1B05'"));
    w.lines->items()->setRecNo(1);
    click(&w, "btnUpQuoItem");
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    // In the document's edit state the move buttons are disabled.
    click(&w, "btnEdit");
    EXPECT_FALSE(child<QToolButton>(&w, "btnDownQuoItem")->isEnabled());
}

TEST_P(QuoteLinesTest, ComponentsAreEditedWithTheirOwnToolbarUnderTheirItem)
{
    HostQuote w;
    w.show();
    // With no items the component toolbar is disabled. The handler is called directly to reach its
    // own refusal message.
    EXPECT_FALSE(w.lines->componentBar()->isEnabled());  // no items yet
    w.lines->btnNewQuoItemsClick();
    EXPECT_EQ(messages.last(), QStringLiteral("当前单据没有项目明细，不能添加项目构件。"));
    storeSample(w);
    click(&w, "btnEditQuoItems");
    EXPECT_EQ(messages.last(), QStringLiteral("当前单据没项目构件，不能进行编辑操作。"));
    w.lines->items()->first();
    const QString itemA = w.lines->items()->text(QStringLiteral("QuosItemID"));
    addComponent(w, QStringLiteral("a1"), "2", "3");
    // While components are being edited, the document's toolbar is disabled.
    EXPECT_FALSE(w.bar()->isEnabled());  // the document's toolbar waits
    addComponent(w, QStringLiteral("a2"), "1", "1");
    click(&w, "btnSaveQuoItems");
    ASSERT_FALSE(w.lines->isComponentEditing()) << messages.last().toStdString();
    EXPECT_EQ(column(QStringLiteral("select QuosGoodsName||':'||QuosShowID from TQuos where ItemID=") + itemA
                     + QStringLiteral(" order by QuosShowID")),
              (QStringList{QStringLiteral("a1:1"), QStringLiteral("a2:2")}));
    // The line formula ran over the components.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select sum(QuosMoney) from TQuos where ItemID=") + itemA).toDouble(), 7);
    // B has no components, so the component list is empty and its hint label shows.
    w.lines->items()->setRecNo(1);
    EXPECT_EQ(w.lines->components()->rowCount(), 0);
    EXPECT_FALSE(w.lines->componentLines()->hintLabel()->isHidden());
    w.lines->items()->first();
    EXPECT_EQ(names(w.lines->components()), (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));
    // The last component of the item, though the document has more items.
    w.lines->components()->last();
    click(&w, "btnDownQuoItems");
    EXPECT_EQ(messages.last(), QStringLiteral("当前选择的行已经显示在最后行！"));
    // Up swaps a2 above a1 in the stored order.
    click(&w, "btnUpQuoItems");
    EXPECT_EQ(column(QStringLiteral("select QuosGoodsName from TQuos where ItemID=") + itemA + QStringLiteral(" order by QuosShowID")),
              (QStringList{QStringLiteral("a2"), QStringLiteral("a1")}));
    // 删除 removes a stored component at once; 保存 ends the edit.
    w.lines->components()->first();
    // Deleting a stored component removes it from the database at once. The component edit goes on
    // with Cancel disabled, and one component remains.
    click(&w, "btnDelQuoItems");
    EXPECT_TRUE(w.lines->isComponentEditing());
    EXPECT_FALSE(child<QToolButton>(&w, "btnCancelQuoItems")->isEnabled());
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TQuos where ItemID=") + itemA), QStringLiteral("1"));
    click(&w, "btnSaveQuoItems");
    EXPECT_FALSE(w.lines->isComponentEditing());
    // In the document's edit state the component toolbar is off.
    click(&w, "btnEdit");
    EXPECT_FALSE(w.lines->componentBar()->isEnabled());
}

TEST_P(QuoteLinesTest, TheItemPageStoresDetailsPicturesAndAttachmentsWithTheLine)
{
    // A temporary text attachment and a 4×4 red PNG give the item page real files to pick.
    QTemporaryDir files;
    const QString doc = files.filePath(QStringLiteral("图纸.txt")), pic = files.filePath(QStringLiteral("p.png"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(pic));
    QString chosen;
    QStringList opened;
    // Every file dialog is accepted with `chosen` selected. Any other dialog is rejected.
    Modal::setRunner([&](QDialog *d) {
        auto *f = qobject_cast<QFileDialog *>(d);
        if (!f)
            return int(QDialog::Rejected);
        f->selectFile(chosen);
        return int(QDialog::Accepted);
    });
    // Records the paths that would be opened, in place of starting the desktop's program.
    OpenFile::setOpenerForTests([&](const QString &p) {
        opened << p;
        return true;
    });
    HostQuote w;
    storeSample(w);
    click(&w, "btnEdit");
    w.lines->items()->first();
    auto *page = w.findChild<TQuoteItemPage *>();
    ASSERT_NE(page, nullptr);
    type(page, "edtProjPicNo", QStringLiteral("T-01"));
    type(page, "edtProjPinNo", QStringLiteral("P-9"));
    chosen = doc;
    click(page, "btnPickQuosFile01");
    chosen = pic;
    // Picture 1 is set. Picture 2 is set and then cleared, so QuosImage02 must be stored as null.
    page->pickPicture(1);
    page->pickPicture(2);
    page->clearPicture(2);
    click(&w, "btnSave");
    ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    const QString id = w.lines->items()->text(QStringLiteral("QuosItemID"));
    auto q = db().select(QStringLiteral("select ProjPicNo,ProjPinNo,QuosFileName01,QuosImage01,QuosImage02 from TQuos where QuosItemID=") + id);
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), QStringLiteral("T-01"));
    EXPECT_EQ(q->value(1).toString(), QStringLiteral("P-9"));
    EXPECT_EQ(q->value(2).toString(), doc);
    EXPECT_FALSE(q->value(3).toByteArray().isEmpty());
    EXPECT_TRUE(q->value(4).isNull());
    // 查看 opens the attachment with the desktop's program, also in browse state.
    click(page, "btnOpenQuosFile01");
    EXPECT_EQ(opened, QStringList{doc});
    // In browse state the pick button is off while 查看 still works.
    EXPECT_FALSE(child<QToolButton>(page, "btnPickQuosFile01")->isEnabled());
    // Resets both hooks so later tests get the default dialog runner and opener.
    Modal::setRunner(nullptr);
    OpenFile::setOpenerForTests(nullptr);
}

// Each test runs once per engine, and engineName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, QuoteLinesTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

}  // namespace
