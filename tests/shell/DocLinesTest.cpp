// Documents with lines on each engine: header, lines and sub-lines stored in
// one save or not at all, numbers that never repeat, line commands and the
// lines following their master.
#include "Fixture.h"
#include "WindowDriver.h"
#include "core/DocumentSave.h"
#include "core/LoginState.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/DocLines.h"
#include "shell/EditWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Extends the builtin schema with a header table TLineDoc, a line table TLineItem tied to it by
// document number, and a part table TLinePart tied to a line by id and to the header by number. It
// then drives a document window on these tables through its buttons, editors and grids, once for
// each engine. LineDoc chains one TDocLines under the header record set and a second under the
// lines, so moving the header or a line reloads the set below it. SetUp creates the tables and two
// numbering rules before each test. The tests check window state against rows read back with SQL.
const char *const kTables = R"(
store business
table TLineDoc
  DocID        identity
  DocNo        text 30
  DocDay       date
  DocMaker     text 50
  DocAuditor   text 50
  DocAuditDate date
  DocClient    text 20
  index idxTLineDocNo DocNo unique

table TLineItem
  LineID       identity
  LineDocNo    text 30
  LineShow     int default 0
  LineName     text 30 notnull
  LineQty      double default 0
  LineAmount   double default 0

table TLinePart
  PartID       identity
  PartDocNo    text 30
  PartLineID   int default 0
  PartShow     int default 0
  PartName     text 30 notnull
)";

// Window under test: config() sets up the header and the constructor chains lines to the header
// and parts to the lines. Tests set step to inject a save statement and hideTaken to make the
// number check answer free when the number is taken.
class LineDoc : public TDocWindow {
public:
    // keepNumber goes to keepNumberIfFree; the numbering test passes true and expects the number
    // shown after btnNew to survive only while it is free.
    static Config config(bool keepNumber)
    {
        Config c;
        c.table = QStringLiteral("TLineDoc");
        c.sql = QStringLiteral("select * from TLineDoc order by DocID");
        c.numberField = QStringLiteral("DocNo");
        c.dateField = QStringLiteral("DocDay");
        c.makerField = QStringLiteral("DocMaker");
        c.auditorField = QStringLiteral("DocAuditor");
        c.auditDateField = QStringLiteral("DocAuditDate");
        c.numberingRule = 906;  // the table's second rule: its first gives other numbers
        c.keepNumberIfFree = keepNumber;
        c.reportDataSet = QStringLiteral("单据");
        c.fields = {FieldDecl::text(QStringLiteral("DocClient"), QStringLiteral("edtDocClient"), QStringLiteral("客户"))};
        return c;
    }
    // Parts get lines as their master rather than cds(), and carry two links, line id and document
    // number. This lets their rows follow both a line and the number the header is finally saved
    // under.
    explicit LineDoc(bool keepNumber = false) : TDocWindow(config(keepNumber))
    {
        TDocLines::Config l;
        l.name = QStringLiteral("cdsTLineItem");
        l.gridName = QStringLiteral("dbgrdhTLineItem");
        l.table = QStringLiteral("TLineItem");
        l.idField = QStringLiteral("LineID");
        l.links = {{QStringLiteral("LineDocNo"), QStringLiteral("DocNo")}};
        l.numberField = QStringLiteral("LineDocNo");
        l.showOrderField = QStringLiteral("LineShow");
        // With no current header record (recNo below 0) the query is still built, but DocNo is not
        // read.
        l.sql = [](const RecordSet &h) {
            return QStringLiteral("select * from TLineItem where LineDocNo=") + Sql::quoted(h.recNo() < 0 ? QString() : h.text(QStringLiteral("DocNo")))
                + QStringLiteral(" order by LineShow,LineID");
        };
        l.emptyHint = QStringLiteral("暂无明细，编辑状态下按“↓”新建。");
        l.reportDataSet = QStringLiteral("明细");
        lines = new TDocLines(l, cds(), this, this);
        TDocLines::Config p;
        p.name = QStringLiteral("cdsTLinePart");
        p.gridName = QStringLiteral("dbgrdhTLinePart");
        p.table = QStringLiteral("TLinePart");
        p.idField = QStringLiteral("PartID");
        p.links = {{QStringLiteral("PartLineID"), QStringLiteral("LineID")}, {QStringLiteral("PartDocNo"), QStringLiteral("LineDocNo")}};
        p.numberField = QStringLiteral("PartDocNo");
        p.showOrderField = QStringLiteral("PartShow");
        // Parts are fetched by the header's DocNo, the same query for every line, so showing only
        // the current line's parts rests on the PartLineID link, not on this SQL.
        p.sql = [](const RecordSet &h) {
            return QStringLiteral("select * from TLinePart where PartDocNo=") + Sql::quoted(h.recNo() < 0 ? QString() : h.text(QStringLiteral("DocNo")))
                + QStringLiteral(" order by PartShow,PartID");
        };
        p.emptyHint = QStringLiteral("暂无子项");
        p.reportDataSet = QStringLiteral("子项");
        // This chain is what the print menu reports as 子项 under 明细 under 单据.
        parts = new TDocLines(p, lines, this, this);
        addLines(lines);
        addLines(parts);
        // Only the lines get buttons; tests add parts with addRow directly.
        addLineButtons(lines, {QStringLiteral("btnNewLine"), QStringLiteral("btnDelLine"), QStringLiteral("btnUpLine"),
                               QStringLiteral("btnDownLine")});
        addBodyWidget(lines->view());
        addBodyWidget(parts->view());
        // Runs inside the same DocumentSave as the header and lines. An empty step adds nothing,
        // while a false exec fails the whole save, which the failing-statement case relies on to
        // find no rows stored.
        addSaveStep([this](DocumentSave &save) {
            return step.isEmpty() || save.exec(step.arg(Sql::quoted(cds()->text(QStringLiteral("DocNo")))));
        });
    }
    // A number stored by another workstation the moment after this one looked.
    bool numberTaken(const QString &number) const override
    {
        // While hideTaken is positive, each check answers free once and counts down. With 1, the
        // first check misses the clash, so the unique index on DocNo must refuse the insert. The
        // const_cast is needed because the override is const.
        if (hideTaken > 0) {
            --const_cast<LineDoc *>(this)->hideTaken;
            return false;
        }
        return TDocWindow::numberTaken(number);
    }
    // Set once by the constructor; tests reach the grids and record sets through them.
    TDocLines *lines, *parts;
    QString step;  // a statement of the save (%1: the number)
    // Number of numberTaken calls still to answer free; zero lets the base check run.
    int hideTaken = 0;
};

// Each test runs once per engine listed in VOSSEL_ENGINES; PostgreSQL runs are skipped without a
// server.
class DocLinesTest : public ProgramFixture, public ::testing::WithParamInterface<Engine> {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        // The static local makes the schema extension happen once per process; later calls only
        // assert the stored result.
        static bool extended = Schema::extendBuiltin(QString::fromUtf8(kTables), &error);
        ASSERT_TRUE(extended) << error.toStdString();
    }
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // PostgreSQL gets a fresh database for each test, replacing the connection ProgramFixture
        // opened.
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            db().close();
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
        // A server database is made from a template that has them already.
        const QStringList have = db().handle().tables();
        // Each table is created only when missing, compared case-insensitively, and then gets its
        // indexes, including the unique index on DocNo.
        for (const char *t : {"TLineDoc", "TLineItem", "TLinePart"}) {
            const TableDef &def = *Schema::builtin().table(QLatin1String(t));
            if (have.contains(def.name, Qt::CaseInsensitive))
                continue;
            ASSERT_TRUE(db().exec(Schema::createTableSql(def, db().engine()))) << db().lastError().toStdString();
            for (const IndexDef &i : def.indexes)
                ASSERT_TRUE(db().exec(Schema::createIndexSql(def, i))) << db().lastError().toStdString();
        }
        // Two rules for the same table, 905 with prefix XX and 906 with LD. LineDoc asks for 906,
        // so the LD numbers the tests expect show that the configured rule was used, not the
        // table's first one.
        exec(QStringLiteral("insert into DicBill (BillID,BillCaption,BillTableName,BillRecNoField,BillPrefix1,BillPrefix2,BillDateLenght,BillNumLenght,BillDigital) "
                            "values (905,'别的单','TLineDoc','DocNo','XX','',0,4,0),(906,'明细单','TLineDoc','DocNo','LD','',0,4,0)"));
        // Login state is reset so the maker and business date do not carry over from another test.
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("Admin");
        loginState().operatorCode = QStringLiteral("001");
        loginState().businessDate = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    }
    // A failed ASSERT here only returns from this helper; the calling test goes on.
    static void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << db().lastError().toStdString() << "\n" << sql.toStdString(); }
    static QString stored(const QString &sql) { return db().scalar(sql).toString(); }
    static QStringList column(const QString &sql)
    {
        QStringList out;
        auto q = db().select(sql);
        // A null query from a failed select yields an empty list.
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    }
    static void click(QWidget *w, const char *name)
    {
        auto *b = child<QToolButton>(w, name);
        ASSERT_NE(b, nullptr);
        // A disabled QToolButton ignores click(), so this assertion turns a silently ignored click
        // into a failure.
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    static void type(QWidget *w, const char *name, const QString &text)
    {
        auto *e = child<QLineEdit>(w, name);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        // The whole text is selected first so the single key event carrying all of it replaces the
        // old content; Tab then leaves the field as a user would.
        e->selectAll();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // A new line typed into the grid: 增行, then the name cell.
    static void addLine(LineDoc &w, TDocLines *l, const QString &name)
    {
        // Lines go through btnNewLine so its enabled state is tested too; parts have no button and
        // use addRow. Either way the new row becomes current, and its recNo is the row typed into.
        if (l == w.lines)
            click(&w, "btnNewLine");
        else
            ASSERT_TRUE(l->addRow());
        const int col = l->grid()->columnOf(l == w.lines ? QStringLiteral("LineName") : QStringLiteral("PartName"));
        ASSERT_GE(col, 0);
        typeIntoCell(l->grid(), l->cds()->recNo(), col, name);
    }
    static QStringList names(TDocLines *l, const char *field)
    {
        QStringList out;
        // Reads every row in the record set's current order, so moves show up as reordered names.
        for (int r = 0; r < l->cds()->rowCount(); ++r)
            out << l->cds()->value(r, QLatin1String(field)).toString();
        return out;
    }
    // A stored document LD-0001 with lines A, B, C; A has parts a1, a2.
    void storeSample(LineDoc &w)
    {
        w.show();
        click(&w, "btnNew");
        type(&w, "edtDocClient", QStringLiteral("甲"));
        for (const char *n : {"A", "B", "C"})
            addLine(w, w.lines, QLatin1String(n));
        // Parts are added after moving to the first line, so a1 and a2 belong to A.
        w.lines->cds()->first();
        addLine(w, w.parts, QStringLiteral("a1"));
        addLine(w, w.parts, QStringLiteral("a2"));
        click(&w, "btnSave");
        // A save that stays in edit state failed; the last message explains why.
        ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    }
};

TEST_P(DocLinesTest, OneSaveStoresHeaderLinesAndSubLinesWithTheirIdentities)
{
    LineDoc w;
    w.show();
    auto *hint = w.lines->hintLabel();
    EXPECT_FALSE(hint->isHidden());  // empty list: the hint shows
    EXPECT_EQ(hint->text(), QStringLiteral("暂无明细，编辑状态下按“↓”新建。"));
    // Before btnNew the window is not editing, so the line button is disabled and the grid is
    // read-only.
    EXPECT_FALSE(child<QToolButton>(&w, "btnNewLine")->isEnabled());
    EXPECT_FALSE(w.lines->grid()->isWritable());
    click(&w, "btnNew");
    EXPECT_TRUE(w.lines->grid()->isWritable());
    type(&w, "edtDocClient", QStringLiteral("甲"));
    addLine(w, w.lines, QStringLiteral("A"));
    EXPECT_TRUE(hint->isHidden());
    // Down on the last line starts another one.
    QTest::keyClick(w.lines->grid()->view(), Qt::Key_Down);
    ASSERT_EQ(w.lines->cds()->rowCount(), 2);
    typeIntoCell(w.lines->grid(), 1, w.lines->grid()->columnOf(QStringLiteral("LineName")), QStringLiteral("B"));
    // Parts typed under both new lines are kept apart before anything is stored.
    w.lines->cds()->setRecNo(0);
    addLine(w, w.parts, QStringLiteral("a1"));
    w.lines->cds()->setRecNo(1);
    EXPECT_EQ(w.parts->cds()->rowCount(), 0);  // a line not stored yet shows its own parts
    addLine(w, w.parts, QStringLiteral("b1"));
    addLine(w, w.parts, QStringLiteral("b2"));
    w.lines->cds()->setRecNo(0);
    EXPECT_EQ(names(w.parts, "PartName"), QStringList{QStringLiteral("a1")});
    click(&w, "btnSave");
    ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    const QString no = stored(QStringLiteral("select DocNo from TLineDoc"));
    EXPECT_EQ(no, QStringLiteral("LD-0001"));  // the document's own rule
    // LineShow numbers the lines from 1 in list order, and each line carries the header's drawn
    // number.
    EXPECT_EQ(column(QStringLiteral("select LineName||':'||LineShow||':'||LineDocNo from TLineItem order by LineShow")),
              (QStringList{QStringLiteral("A:1:LD-0001"), QStringLiteral("B:2:LD-0001")}));
    // Joining on PartLineID shows each part received the stored identity of its own line; PartShow
    // restarts at 1 for each line.
    EXPECT_EQ(column(QStringLiteral("select PartName||':'||PartShow||':'||LineName||':'||PartDocNo from TLinePart join TLineItem "
                                    "on PartLineID=LineID order by PartName")),
              (QStringList{QStringLiteral("a1:1:A:LD-0001"), QStringLiteral("b1:1:B:LD-0001"), QStringLiteral("b2:2:B:LD-0001")}));
    // Read back: the lines follow the document, the parts their line.
    w.lines->cds()->setRecNo(1);
    EXPECT_EQ(names(w.parts, "PartName"), (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));
    // After a successful save the line set has nothing left pending.
    EXPECT_FALSE(w.lines->cds()->hasPending());
    // A line just added shows none of the parts of the line before it.
    click(&w, "btnEdit");
    addLine(w, w.lines, QStringLiteral("C"));
    EXPECT_EQ(w.parts->cds()->rowCount(), 0);
    click(&w, "btnCancel");
    // Another document shows its own (no) lines; the print menu knows all three sets.
    exec(QStringLiteral("insert into TLineDoc (DocNo,DocClient) values ('LD-0009','乙')"));
    w.cds()->refresh();
    w.cds()->last();
    EXPECT_EQ(w.lines->cds()->rowCount(), 0);
    w.cds()->first();
    EXPECT_EQ(w.lines->cds()->rowCount(), 2);
    // Each set is listed as name<master; the header set has an empty master.
    QStringList sets;
    for (const auto &d : w.printMenu()->dataSets())
        sets << d.name + QLatin1Char('<') + d.master;
    EXPECT_EQ(sets, (QStringList{QStringLiteral("单据<"), QStringLiteral("明细<单据"), QStringLiteral("子项<明细")}));
}

TEST_P(DocLinesTest, FailedSaveStoresNothingAndKeepsTheInput)
{
    // Each case spoils the input one way, checks that the save stores nothing, then mends the
    // input and saves again in the same window.
    const struct {
        const char *what;
        std::function<void(LineDoc &)> spoil, mend;
    } cases[] = {
        {"rejected line", [](LineDoc &w) { w.lines->cds()->setValue(QStringLiteral("LineName"), QVariant()); },
         [](LineDoc &w) { w.lines->cds()->setValue(QStringLiteral("LineName"), QStringLiteral("B")); }},
        {"failing statement", [](LineDoc &w) { w.step = QStringLiteral("update TLineItem set NoSuchColumn=1 where LineDocNo=%1"); },
         [](LineDoc &w) { w.step = QStringLiteral("update TLineItem set LineAmount=LineQty*2 where LineDocNo=%1"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Parts, lines and headers are cleared so each case starts empty, and messages are cleared
        // so last() belongs to this case.
        exec(QStringLiteral("delete from TLinePart"));
        exec(QStringLiteral("delete from TLineItem"));
        exec(QStringLiteral("delete from TLineDoc"));
        messages.clear();
        LineDoc w;
        w.show();
        click(&w, "btnNew");
        type(&w, "edtDocClient", QStringLiteral("甲"));
        addLine(w, w.lines, QStringLiteral("A"));
        addLine(w, w.parts, QStringLiteral("a1"));
        addLine(w, w.lines, QStringLiteral("B"));
        // The spoil acts on the current line, which is B, the last one added; LineName is notnull,
        // so clearing it rejects the line.
        c.spoil(w);
        click(&w, "btnSave");
        EXPECT_TRUE(w.isEditState());
        ASSERT_FALSE(messages.log.empty());
        EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("保存失败，数据没有写入数据库！"))) << messages.last().toStdString();
        for (const char *t : {"TLineDoc", "TLineItem", "TLinePart"})
            EXPECT_EQ(stored(QStringLiteral("select count(*) from ") + QLatin1String(t)), QStringLiteral("0")) << t;
        // The input is still there, provisional links and all.
        EXPECT_EQ(w.cds()->text(QStringLiteral("DocClient")), QStringLiteral("甲"));
        ASSERT_EQ(w.lines->cds()->rowCount(), 2);
        w.lines->cds()->first();
        EXPECT_EQ(names(w.parts, "PartName"), QStringList{QStringLiteral("a1")});
        // The mend also acts on the current line, so B is made current again; for the statement
        // case the position does not matter.
        w.lines->cds()->last();
        c.mend(w);
        click(&w, "btnSave");
        ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
        EXPECT_EQ(stored(QStringLiteral("select count(*) from TLineItem")), QStringLiteral("2"));
        EXPECT_EQ(stored(QStringLiteral("select PartName from TLinePart join TLineItem on PartLineID=LineID where LineName='A'")),
                  QStringLiteral("a1"));
    }
}

TEST_P(DocLinesTest, LostConnectionStoresNothingAndKeepsTheEditState)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "closing the connection is shown on the local engine";
    LineDoc w(true);
    w.show();
    click(&w, "btnNew");
    type(&w, "edtDocClient", QStringLiteral("甲"));
    addLine(w, w.lines, QStringLiteral("A"));
    // The path is kept so the same database can be reopened after the connection is closed under
    // the open window.
    const QString path = db().filePath();
    db().close();
    click(&w, "btnSave");
    EXPECT_TRUE(w.isEditState());
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
    EXPECT_EQ(w.lines->cds()->rowCount(), 1);
    // Reopening shows that nothing reached the file.
    ASSERT_TRUE(db().openSqliteFile(path));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TLineDoc")), QStringLiteral("0"));
}

TEST_P(DocLinesTest, TakenNumberIsDrawnAgainByTheDocumentsRuleAndCarriedIntoTheLines)
{
    const struct {
        const char *what;
        int hidden;  // answers "free" before the insert finds the number taken
    } cases[] = {{"found before the insert", 0}, {"refused by the unique index", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from TLinePart"));
        exec(QStringLiteral("delete from TLineItem"));
        exec(QStringLiteral("delete from TLineDoc"));
        // keepNumber is on, so LD-0001 is drawn at btnNew and kept only if still free at save.
        LineDoc w(true);
        w.show();
        click(&w, "btnNew");
        EXPECT_EQ(w.cds()->text(QStringLiteral("DocNo")), QStringLiteral("LD-0001"));
        type(&w, "edtDocClient", QStringLiteral("甲"));
        addLine(w, w.lines, QStringLiteral("A"));
        addLine(w, w.parts, QStringLiteral("a1"));
        // Another workstation stores LD-0001 meanwhile.
        exec(QStringLiteral("insert into TLineDoc (DocNo,DocClient) values ('LD-0001','乙')"));
        // With 0 the check finds LD-0001 taken before the insert; with 1 it answers free and the
        // insert runs into idxTLineDocNo.
        w.hideTaken = c.hidden;
        click(&w, "btnSave");
        ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
        // In both cases the rule draws LD-0002, and the lines and parts typed under the old number
        // are stored with the new one.
        EXPECT_EQ(w.cds()->text(QStringLiteral("DocNo")), QStringLiteral("LD-0002"));
        EXPECT_EQ(stored(QStringLiteral("select LineDocNo from TLineItem")), QStringLiteral("LD-0002"));
        EXPECT_EQ(stored(QStringLiteral("select PartDocNo from TLinePart")), QStringLiteral("LD-0002"));
        // The other workstation's row is left as it was.
        EXPECT_EQ(stored(QStringLiteral("select count(*) from TLineDoc where DocNo='LD-0001'")), QStringLiteral("1"));
    }
}

TEST_P(DocLinesTest, MovesAndDeletesAreStoredWithTheSaveInListOrder)
{
    LineDoc w;
    storeSample(w);
    click(&w, "btnEdit");
    w.lines->cds()->first();
    click(&w, "btnDownLine");  // A below B
    EXPECT_EQ(names(w.lines, "LineName"), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(w.lines->cds()->text(QStringLiteral("LineName")), QStringLiteral("A"));  // the moved line stays current
    w.lines->cds()->first();
    // moveUp refuses on the first row and moveDown on the last, returning false.
    EXPECT_FALSE(w.lines->moveUp());  // nothing above the first
    w.lines->cds()->last();
    EXPECT_FALSE(w.lines->moveDown());
    click(&w, "btnUpLine");  // C above A
    EXPECT_EQ(names(w.lines, "LineName"), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    w.lines->cds()->last();  // A, with its parts
    click(&w, "btnDelLine");
    click(&w, "btnSave");
    ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    // After A is deleted, LineShow is renumbered 1 and 2 in the list's final order.
    EXPECT_EQ(column(QStringLiteral("select LineName||LineShow from TLineItem order by LineShow")),
              (QStringList{QStringLiteral("B1"), QStringLiteral("C2")}));
    // Deleting A took its parts a1 and a2 along.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TLinePart")), QStringLiteral("0"));
}

TEST_P(DocLinesTest, CancelDropsTypedLinesAndDeleteTakesTheLinesAlong)
{
    LineDoc w;
    storeSample(w);
    click(&w, "btnEdit");
    addLine(w, w.lines, QStringLiteral("D"));
    w.lines->cds()->first();
    // Deletes stored line A while editing, next to the typed line D; cancel must undo both.
    w.lines->deleteRow();
    click(&w, "btnCancel");
    EXPECT_EQ(names(w.lines, "LineName"), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Cancel leaves nothing pending in either lines or parts.
    EXPECT_FALSE(w.lines->cds()->hasPending());
    EXPECT_FALSE(w.parts->cds()->hasPending());
    // Queues a yes for the question btnDel asks before deleting.
    messages.answers = {true};
    click(&w, "btnDel");
    for (const char *t : {"TLineDoc", "TLineItem", "TLinePart"})
        EXPECT_EQ(stored(QStringLiteral("select count(*) from ") + QLatin1String(t)), QStringLiteral("0")) << t;
    // The header, lines and parts are all gone, and the window shows no lines.
    EXPECT_EQ(w.lines->cds()->rowCount(), 0);
}

// Creates one instance of every test for each engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, DocLinesTest, VOSSEL_ENGINES);

}  // namespace
