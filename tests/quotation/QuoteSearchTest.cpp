// 报价查询 and 定位报价单 on each engine: one row per line, the date rule, the
// scope by department, goods text searched literally, 显示 into the
// quotation window, the locate dialog.
#include "QuotationFixture.h"
#include "WindowDriver.h"
#include "quotation/FilterQuoteFrm.h"
#include "quotation/QuoteFrm.h"
#include "quotation/SeachQuoteFrm.h"
#include "shell/MainFrm.h"
#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>

namespace {

// Shared setup for the search tests. SetUp seeds operators in two departments, two clients and
// goods whose texts hold quote, percent, underscore and hash characters; quote() and line() write
// rows straight into the tables; open() builds a search window and numbers() runs 查找 on it. The
// windows are held in QPointer so that TearDown can delete whatever a test left open, and a window
// a test already deleted is a null no-op there.
class QuoteSearchTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        // Nothing below can run without the base fixture's database, so a skipped or failed base
        // setup stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 测试员 and 同事 share this department and 外人 does not; the department scope cases tell the
        // three apart by exactly this.
        loginState().operatorDept = QStringLiteral("销售部");
        exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorDept) values "
                            "('T001','测试员','操作员','销售部'),('T002','同事','操作员','销售部'),('T003','外人','操作员','工程部')"));
        exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values ('K1','甲公司','客户'),('K2','乙公司','客户')"));
        // The doubled quote is SQL escaping, so G2's name holds single quotes. The pairs G3/G4,
        // G5/G6 and G7/G8 differ only where a LIKE wildcard or escape character would wrongly
        // match both, e.g. "50%" as a pattern would also match 折扣5000螺栓.
        exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsSpec) values "
                            "('G1','深沟球轴承','6204'),('G2','闸阀''DN50''','Z41'),('G3','折扣50%螺栓','M8'),('G4','折扣5000螺栓','M8'),"
                            "('G5','a_b垫片',''),('G6','axb垫片',''),('G7','#9法兰',''),('G8','9法兰','')"));
    }
    void TearDown() override
    {
        // Either pointer may already be null if the test deleted its window itself.
        delete search.data();
        delete main.data();
        QuotationTest::TearDown();
    }
    // Every header gets type 常规 and client K1. By default it is a 报价单 dated 2026-03-10, so only
    // the date tests pass other dates.
    static void quote(const QString &number, const QString &maker, const QString &date = QStringLiteral("2026-03-10"),
                      const QString &flag = QStringLiteral("报价单"), const QString &title = QStringLiteral("报价"))
    {
        exec(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoType,QuoTitle,BillClientCode,QuoDate,QuoMaker) values (")
             + Sql::quoted(flag) + QLatin1Char(',') + Sql::quoted(number) + QStringLiteral(",'常规',") + Sql::quoted(title)
             + QStringLiteral(",'K1',") + Sql::quoted(date) + QLatin1Char(',') + Sql::quoted(maker) + QLatin1Char(')'));
    }
    // A line of a document; returns its identity.
    static int line(const QString &number, const QString &goods, int itemId = 0)
    {
        // Each line is quantity 1 at price 10 with show order 1. A nonzero itemId stores another
        // line's identity in ItemID, which is how the tests make a component line.
        EXPECT_TRUE(db().exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,BillGoodsCode,QuosNumber,QuosPrice) values (")
                              + Sql::quoted(number) + QLatin1Char(',') + Sql::number(itemId) + QStringLiteral(",1,")
                              + Sql::quoted(goods) + QStringLiteral(",1,10)")))
            << db().lastError().toStdString();
        // The largest identity is the row just inserted, as long as identities only grow.
        return db().scalar(QStringLiteral("select max(QuosItemID) from TQuos")).toInt();
    }
    TfrmSeachQuote &open()
    {
        search = new TfrmSeachQuote;
        search->show();
        // Dates cleared: only the criteria under test count.
        click(search, "edtQuoBDateClear");
        click(search, "edtQuoEDateClear");
        return *search;
    }
    static void setText(TfrmSeachQuote &w, const char *control, const QString &text)
    {
        // A missing control fails the test, but ASSERT only leaves this helper, so the caller goes
        // on.
        QWidget *b = w.box(QLatin1String(control));
        ASSERT_NE(b, nullptr) << control;
        // Criteria are either plain line edits or editable combo boxes; any other widget is left
        // untouched.
        if (auto *e = qobject_cast<QLineEdit *>(b))
            e->setText(text);
        else if (auto *c = qobject_cast<QComboBox *>(b))
            c->setEditText(text);
    }
    static QStringList numbers(TfrmSeachQuote &w)
    {
        // Each call runs the search again with whatever the boxes hold now and returns the numbers
        // in the order the result set lists them, one per row.
        click(&w, "btnFind");
        QStringList out;
        for (int i = 0; i < w.cds()->rowCount(); ++i)
            out << w.cds()->value(i, QStringLiteral("QuoACode")).toString();
        return out;
    }
    void makeMain()
    {
        main = new TfrmMain;
        // Entries are registered after the main window exists and before it is shown.
        Quotation::registerEntries();
        main->show();  // module windows read their lists when shown
    }
    QPointer<TfrmSeachQuote> search;
    QPointer<TfrmMain> main;
};

// BJ1 has three item lines and two components of the first item. It must give five rows, BJ2 with
// no lines one row, and HT1 none.
TEST_P(QuoteSearchTest, OneRowPerLineAndOneForADocumentWithout)
{
    quote(QStringLiteral("BJ1"), QStringLiteral("测试员"));
    const int item = line(QStringLiteral("BJ1"), QStringLiteral("G1"));
    line(QStringLiteral("BJ1"), QStringLiteral("G2"));
    line(QStringLiteral("BJ1"), QStringLiteral("G3"));
    line(QStringLiteral("BJ1"), QStringLiteral("G5"), item);
    line(QStringLiteral("BJ1"), QStringLiteral("G7"), item);
    quote(QStringLiteral("BJ2"), QStringLiteral("测试员"));
    quote(QStringLiteral("HT1"), QStringLiteral("测试员"), QStringLiteral("2026-03-10"), QStringLiteral("合同"));
    line(QStringLiteral("HT1"), QStringLiteral("G1"));
    TfrmSeachQuote &w = open();
    const QStringList found = numbers(w);
    EXPECT_EQ(found.count(QStringLiteral("BJ1")), 5);
    EXPECT_EQ(found.count(QStringLiteral("BJ2")), 1);
    EXPECT_FALSE(found.contains(QStringLiteral("HT1")));  // contracts are not quotations
    // 5 rows for BJ1 plus 1 for BJ2 gives the count of 6.
    EXPECT_EQ(child<QLabel>(&w, "lblRecordCount")->text(), QStringLiteral("符合条件的记录数为：6"));
    // The lines in the order they were made; the document without lines has empty line columns.
    QStringList goods;
    // Any row not of BJ1 can only be BJ2's, the document without lines.
    for (int i = 0; i < w.cds()->rowCount(); ++i)
        if (w.cds()->value(i, QStringLiteral("QuoACode")).toString() == QStringLiteral("BJ1"))
            goods << w.cds()->value(i, QStringLiteral("GoodsCode")).toString();
        else
            EXPECT_TRUE(w.cds()->value(i, QStringLiteral("GoodsName")).toString().isEmpty());
    // Components G5 and G7 follow the three items, which is also the order of insertion.
    EXPECT_EQ(goods, (QStringList{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3"), QStringLiteral("G5"), QStringLiteral("G7")}));
    // Both documents use client K1, so the first row's name comes from TClient.
    EXPECT_EQ(w.cds()->value(0, QStringLiteral("ClientName")).toString(), QStringLiteral("甲公司"));
    // Every column the layout shows is one the statement returns.
    EXPECT_EQ(columnsWithoutField(w.grid(), w.cds()), QStringList());
}

TEST_P(QuoteSearchTest, GoodsTextIsSearchedLiterally)
{
    const char *goods[] = {"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8"};
    // BJn gets the single line with goods G(n), e.g. i = 2 gives BJ3 with G3.
    for (int i = 0; i < 8; ++i) {
        const QString number = QStringLiteral("BJ%1").arg(i + 1);
        quote(number, QStringLiteral("测试员"));
        line(number, QLatin1String(goods[i]));
    }
    quote(QStringLiteral("BJ9"), QStringLiteral("测试员"));  // no lines: never found by goods
    line(QStringLiteral("BJ9"), QStringLiteral("NOGOODS"));  // a line whose goods are gone
    TfrmSeachQuote &w = open();
    const struct {
        const char *control, *typed;
        QStringList found;
    } cases[] = {
        {"edtGoodsName", "轴承", {QStringLiteral("BJ1")}},
        {"edtGoodsName", "'DN50'", {QStringLiteral("BJ2")}},
        {"edtGoodsName", "50%", {QStringLiteral("BJ3")}},
        {"edtGoodsName", "_b", {QStringLiteral("BJ5")}},
        {"edtGoodsName", "#9", {QStringLiteral("BJ7")}},
        {"edtGoodsName", "9法兰", {QStringLiteral("BJ7"), QStringLiteral("BJ8")}},
        {"edtGoodsSpec", "M8", {QStringLiteral("BJ3"), QStringLiteral("BJ4")}},
        {"edtGoodsSpec", "m8", {QStringLiteral("BJ3"), QStringLiteral("BJ4")}},  // case does not matter on any engine
        {"edtGoodsCode", "G6", {QStringLiteral("BJ6")}},
        {"edtGoodsCode", "g6", {QStringLiteral("BJ6")}},
    };
    // All three goods boxes are cleared first so that only the case's one criterion applies. For
    // example "_b" must find only BJ5, since as a wildcard it would also match axb垫片 in BJ6.
    for (const auto &c : cases) {
        for (const char *box : {"edtGoodsName", "edtGoodsSpec", "edtGoodsCode"})
            setText(w, box, QString());
        setText(w, c.control, QString::fromUtf8(c.typed));
        EXPECT_EQ(numbers(w), c.found) << c.control << " " << c.typed;
    }
    // A header criterion beside a goods criterion narrows it.
    setText(w, "edtGoodsCode", QString());
    // Spec M8 alone matches BJ3 and BJ4; the number criterion then leaves BJ4.
    setText(w, "edtGoodsSpec", QStringLiteral("M8"));
    setText(w, "edtQuoACode", QStringLiteral("BJ4"));
    EXPECT_EQ(numbers(w), QStringList{QStringLiteral("BJ4")});
    // No message box came up during any search, so none of the typed texts caused an error.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

TEST_P(QuoteSearchTest, DateBoundariesAndScopeByDepartment)
{
    quote(QStringLiteral("D1"), QStringLiteral("测试员"), QStringLiteral("2026-02-28"));
    quote(QStringLiteral("D2"), QStringLiteral("测试员"), QStringLiteral("2026-03-01"));
    quote(QStringLiteral("D3"), QStringLiteral("同事"), QStringLiteral("2026-03-31"));
    quote(QStringLiteral("D4"), QStringLiteral("外人"), QStringLiteral("2026-03-31"));
    quote(QStringLiteral("D5"), QStringLiteral("测试员"), QStringLiteral("2026-04-01"));
    // The widest scope is granted first so that D4, made in another department, can appear in the
    // date cases.
    grant(QStringLiteral("Y02Y01A4B05"));
    {
        TfrmSeachQuote &w = open();
        const struct {
            QDate begin, end;
            QStringList found;
        } cases[] = {
            {QDate(2026, 3, 1), QDate(2026, 3, 31), {QStringLiteral("D2"), QStringLiteral("D3"), QStringLiteral("D4")}},
            {QDate(), QDate(2026, 3, 31), {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3"), QStringLiteral("D4")}},
            {QDate(2026, 3, 31), QDate(2026, 3, 31), {QStringLiteral("D3"), QStringLiteral("D4")}},
            {QDate(2026, 4, 1), QDate(), {QStringLiteral("D5")}},
        };
        for (const auto &c : cases) {
            w.setDate(QStringLiteral("edtQuoBDate"), c.begin);
            w.setDate(QStringLiteral("edtQuoEDate"), c.end);
            QStringList found = numbers(w);
            // Only membership is checked, so the order is normalised.
            found.sort();
            EXPECT_EQ(found, c.found) << c.begin.toString(Qt::ISODate).toStdString() << " " << c.end.toString(Qt::ISODate).toStdString();
        }
        // The same window serves every date case; it goes before the scope cases, which each open
        // their own.
        delete search.data();
    }
    // With no code only 测试员's own D1, D2 and D5 show. B04 adds D3 by a colleague in the same
    // department, and B05 adds D4 from the other department too.
    const struct {
        const char *code;
        QStringList found;
    } scopes[] = {
        {nullptr, {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D5")}},
        {"Y02Y01A4B04", {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3"), QStringLiteral("D5")}},
        {"Y02Y01A4B05", {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3"), QStringLiteral("D4"), QStringLiteral("D5")}},
    };
    for (const auto &s : scopes) {
        // This also drops the B05 granted for the date cases, so each scope starts from nothing.
        revokeAll();
        if (s.code)
            grant(QLatin1String(s.code));
        TfrmSeachQuote &w = open();
        QStringList found = numbers(w);
        found.sort();
        EXPECT_EQ(found, s.found) << (s.code ? s.code : "none");
        delete search.data();
    }
}

TEST_P(QuoteSearchTest, ShowPutsTheQuotationIntoTheQuotationWindow)
{
    quote(QStringLiteral("BJ-OWN"), QStringLiteral("测试员"), QStringLiteral("2026-03-10"), QStringLiteral("报价单"), QStringLiteral("自己的"));
    quote(QStringLiteral("BJ-OTHER"), QStringLiteral("外人"), QStringLiteral("2026-03-11"), QStringLiteral("报价单"), QStringLiteral("别人的"));
    // BJ-OTHER gets two lines, so the search lists it twice.
    line(QStringLiteral("BJ-OTHER"), QStringLiteral("G1"));
    line(QStringLiteral("BJ-OTHER"), QStringLiteral("G2"));
    grant(QStringLiteral("Y02Y01A4B05"));
    makeMain();
    TfrmSeachQuote &w = open();
    click(&w, "btnView");  // refused without its code, before anything else
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    // The refusal opened no quotation window.
    EXPECT_EQ(main->moduleWindow(QStringLiteral("TfrmQuote")), nullptr);
    grant(QStringLiteral("Y02Y01A4B01"));
    setText(w, "edtQuoACode", QStringLiteral("BJ-OTHER"));
    EXPECT_EQ(numbers(w).size(), 2);
    // Both rows belong to BJ-OTHER, so moving to the other row still shows that document.
    w.cds()->setRecNo(1);
    click(&w, "btnView");
    // Opened without the window's entry code, its tab made current.
    auto *q = qobject_cast<TfrmQuote *>(main->moduleWindow(QStringLiteral("TfrmQuote")));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(main->pgcMain()->tabText(main->pgcMain()->currentIndex()), QStringLiteral("报价管理"));
    EXPECT_EQ(q->cds()->text(QStringLiteral("QuoACode")), QStringLiteral("BJ-OTHER"));
    EXPECT_EQ(q->cds()->text(QStringLiteral("QuoTitle")), QStringLiteral("别人的"));
    // The window lists just this document, even though 外人 made it.
    EXPECT_EQ(q->cds()->rowCount(), 1) << "another operator's quotation is listed alone";

    // While the quotation window edits, 显示 asks first: 取消 keeps the edit,
    // 放弃 drops the unsaved header change.
    grant(QStringLiteral("Y01Y01A1B02"));
    // BJ-OWN is brought in first so that the edit below is on a document other than the one 显示
    // asks for.
    ASSERT_TRUE(q->showDocument(QStringLiteral("BJ-OWN")));
    EXPECT_EQ(q->cds()->rowCount(), 1);
    click(q, "btnEdit");
    ASSERT_TRUE(q->isEditState());
    type(q, "edtQuoTitle", QStringLiteral("改过的主题"));
    // The scripted answer is taken by the question that 显示 asks before it replaces the edited
    // document.
    messages.choices = {QStringLiteral("取消")};
    click(&w, "btnView");
    EXPECT_TRUE(q->isEditState());
    EXPECT_EQ(q->cds()->text(QStringLiteral("QuoACode")), QStringLiteral("BJ-OWN"));
    messages.choices = {QStringLiteral("放弃")};
    click(&w, "btnView");
    EXPECT_FALSE(q->isEditState());
    EXPECT_EQ(q->cds()->text(QStringLiteral("QuoACode")), QStringLiteral("BJ-OTHER"));
    // 放弃 wrote nothing: the stored title is still the one quote() gave.
    EXPECT_EQ(stored(QStringLiteral("select QuoTitle from TQuo where QuoACode='BJ-OWN'")), QStringLiteral("自己的"));
    ASSERT_TRUE(q->showDocument(QStringLiteral("BJ-OWN")));
    EXPECT_EQ(q->cds()->text(QStringLiteral("QuoTitle")), QStringLiteral("自己的"));
}

TEST_P(QuoteSearchTest, LocateDialogMovesTheQuotationWindow)
{
    quote(QStringLiteral("BJ-A"), QStringLiteral("测试员"), QStringLiteral("2026-03-10"), QStringLiteral("报价单"), QStringLiteral("阀门报价"));
    quote(QStringLiteral("BJ-B"), QStringLiteral("测试员"), QStringLiteral("2026-03-12"), QStringLiteral("报价单"), QStringLiteral("轴承报价"));
    quote(QStringLiteral("HT-C"), QStringLiteral("测试员"), QStringLiteral("2026-03-12"), QStringLiteral("合同"), QStringLiteral("轴承合同"));
    makeMain();
    // The window must come from the main window's module so that the locate dialog has a quotation
    // window to move.
    ASSERT_TRUE(main->openModule(QStringLiteral("TsQuote"), false));
    auto *q = qobject_cast<TfrmQuote *>(main->moduleWindow(QStringLiteral("TfrmQuote")));
    ASSERT_NE(q, nullptr);
    // It starts on BJ-A so that landing on BJ-B shows the dialog moved it.
    ASSERT_TRUE(q->cds()->locate(QStringLiteral("QuoACode"), QStringLiteral("BJ-A")));
    QStringList found;
    ModalScript script;
    // The script step runs on the dialog once run() shows it modally, and its return value becomes
    // the dialog's result.
    script.steps.push_back([&found](QDialog *d) {
        auto *f = qobject_cast<TfrmFilterQuote *>(d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return 0;
        // Dates are cleared so that only the title criterion selects.
        f->panel()->setDate(QStringLiteral("edtQuoBDate"), QDate());
        f->panel()->setDate(QStringLiteral("edtQuoEDate"), QDate());
        // "轴承" matches the titles of both BJ-B and HT-C; HT-C is a 合同 and must be filtered out.
        qobject_cast<QLineEdit *>(f->panel()->box(QStringLiteral("edtQuoTitle")))->setText(QStringLiteral("轴承"));
        f->btnFilterClick();
        for (int i = 0; i < f->cds()->rowCount(); ++i)
            found << f->cds()->value(i, QStringLiteral("QuoACode")).toString();
        // OK on the filtered row is what moves the quotation window to BJ-B.
        f->btnOkClick();
        return f->result();
    });
    TfrmFilterQuote::run();
    EXPECT_EQ(found, QStringList{QStringLiteral("BJ-B")});  // headers only, quotations only
    EXPECT_EQ(q->cds()->text(QStringLiteral("QuoACode")), QStringLiteral("BJ-B"));
}

// Every test above runs once for each engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, QuoteSearchTest, VOSSEL_ENGINES);

}  // namespace
