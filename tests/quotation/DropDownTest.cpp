// The general drop-down: where it opens, the keys, and a grid cell handing
// named values back into its row.
#include "QuotationFixture.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"
#include "widgets/DropDownButton.h"
#include "widgets/DropDownForm.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(DropDownPlacement, StaysUnderTheAnchorOnScreenAndInsideTheMainWindow)
{
    // The seven cases share one 1600×1000 screen; each expected rectangle comes from the rule its
    // label names. For "above when no room below", the anchor's bottom is at 821, so a 200-high
    // form below would end at 1022, past 849; it goes above at 800 − 200 = 600. For "too tall for
    // either side", a 500-high form fits neither below 422 nor above 400 with the window's top at
    // 50, so it sits on the window's bottom at 850 − 500 = 350.
    const QRect screen(0, 0, 1600, 1000);
    const QRect main(100, 50, 1200, 800);  // right edge 1299, bottom 849
    const struct {
        const char *what;
        QSize size;
        QRect anchor, window, expected;
    } cases[] = {
        {"under the anchor", {300, 200}, {200, 100, 120, 22}, main, {200, 122, 300, 200}},
        {"above when no room below", {300, 200}, {200, 800, 120, 22}, main, {200, 600, 300, 200}},
        {"pulled left at the window's right edge", {300, 200}, {1200, 100, 80, 22}, main, {1000, 122, 300, 200}},
        {"no main window: the screen's edge", {300, 200}, {1500, 100, 80, 22}, {}, {1300, 122, 300, 200}},
        {"too tall for either side: bottom of the window", {300, 500}, {200, 400, 120, 22}, main, {200, 350, 300, 500}},
        {"larger than the window: shrunk to it", {1400, 300}, {200, 100, 120, 22}, main, {100, 122, 1200, 300}},
        {"window partly off screen: the visible part", {300, 200}, {1500, 100, 80, 22}, {1000, 0, 900, 800}, {1300, 122, 300, 200}},
    };
    // The last case's window reaches x 1899, past the screen, so only 1000..1599 counts and x
    // becomes 1600 − 300 = 1300. In the shrink case a width of 1400 exceeds the window's 1200, so
    // the form is cut to 1200 and starts at the window's left edge, 100.
    for (const auto &c : cases)
        EXPECT_EQ(TDropDownForm::placement(c.size, c.anchor, screen, c.window), c.expected) << c.what;
}

// A form that hands back fixed values and remembers what it was given.
class EchoForm : public TDropDownForm {
public:
    // The key "quosprice" is lower case on purpose: the write-back test relies on case-blind
    // matching of names. QuosNumber is left out so that the test can check that a field not handed
    // back keeps its value.
    DropDownValues passed, answer{{QStringLiteral("GoodsName"), QStringLiteral("螺丝")}, {QStringLiteral("quosprice"), 2.5}};
    int shown = 0;

protected:
    // Each hook only records its input or counts the call, so the tests can check what the
    // drop-down passed in, and how often it was shown.
    void CustomDropDownFormEhInitForm(const DropDownValues &p) override { passed = p; }
    void CustomDropDownFormEhShow() override { ++shown; }
    DropDownValues CustomDropDownFormEhReturnParams() override { return answer; }
};

class CellDropDownTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        // Two rows, so the tests can check that a drop-down on row 0 or row 1 leaves the other row
        // alone.
        exec(QStringLiteral("create table TLineTest (LineID integer primary key, BillGoodsCode text, GoodsName text, QuosPrice double precision, "
                            "QuosNumber double precision)"));
        exec(QStringLiteral("insert into TLineTest values (1,'G01','旧名',9,5),(2,'G02','别的',1,1)"));
        rs.setTable(QStringLiteral("TLineTest"));
        rs.setKeyFields({QStringLiteral("LineID")});
        ASSERT_TRUE(rs.open(QStringLiteral("select * from TLineTest order by LineID")));
        grid = new DataGrid(&window);
        auto *lay = new QVBoxLayout(&window);
        lay->addWidget(grid);
        grid->setRecordSet(&rs);
        QVector<GridColumn> cols(4);
        const char *fields[] = {"BillGoodsCode", "GoodsName", "QuosPrice", "QuosNumber"};
        for (int i = 0; i < 4; ++i)
            cols[i].field = QLatin1String(fields[i]);
        // Only the first column, BillGoodsCode, gets a button style; the drop-down registered
        // below is tied to that same field.
        cols[0].buttonStyle = 18;
        grid->setColumns(cols);
        GridOptions o = grid->options();
        // Editing must be on and read-only off for the cell button to open anything; the keyboard
        // test switches each one off in turn to show this.
        o.editing = true;
        grid->setOptions(o);
        grid->setReadOnly(false);
        // The pass list names NoSuchField, which is not a column; the first test expects only
        // BillGoodsCode to reach the form. The assign list mixes ';' and ',' as separators and
        // still yields three field names.
        grid->setDropDown(QStringLiteral("BillGoodsCode"), {[this] { return &form; }, {QStringLiteral("BillGoodsCode"), QStringLiteral("NoSuchField")},
                                                            dropDownFieldList(QStringLiteral("GoodsName; QuosPrice,QuosNumber"))});
        form.resize(200, 100);
        window.resize(500, 300);
        window.show();
    }
    // A click on the button at the right end of the goods cell of a row.
    void clickButton(int row)
    {
        QTableView *v = grid->view();
        // The point 5 pixels in from the cell's right edge is where the cell's button is clicked.
        const QRect cell = v->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 5, cell.center().y()));
    }
    QWidget window;
    DataGrid *grid = nullptr;
    RecordSet rs;
    EchoForm form;
};

TEST_P(CellDropDownTest, TheCellButtonOpensUnderTheCellAndWritesBackTheNamedValues)
{
    clickButton(0);
    ASSERT_TRUE(form.isDropped());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.shown, 1);
    // Only the row's fields named to pass reach the form.
    EXPECT_EQ(form.passed, (DropDownValues{{QStringLiteral("BillGoodsCode"), QStringLiteral("G01")}}));
    const QRect cell = grid->view()->visualRect(grid->model()->index(0, 0));
    // The form opens one pixel under the cell's bottom edge in screen coordinates. This is the
    // same rule as the first placement case, where an anchor ending at 121 gives a top of 122.
    EXPECT_EQ(form.geometry().top(), grid->view()->viewport()->mapToGlobal(cell.bottomLeft()).y() + 1);

    QStringList written;
    // The signal reports the fields actually written, so the list is captured before Return
    // accepts the form.
    QObject::connect(grid, &DataGrid::dropDownAssigned, grid, [&](int, const QStringList &f) { written = f; });
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    // Names match without regard to case; QuosNumber was not handed back and stays.
    EXPECT_EQ(rs.value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("螺丝"));
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("QuosPrice")).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("QuosNumber")).toDouble(), 5);
    EXPECT_EQ(rs.value(0, QStringLiteral("BillGoodsCode")).toString(), QStringLiteral("G01"));
    // Only the two fields that the form handed back appear. QuosNumber is in the assign list but
    // not in the answer, so it is not written.
    EXPECT_EQ(written, (QStringList{QStringLiteral("GoodsName"), QStringLiteral("QuosPrice")}));
    EXPECT_EQ(rs.value(1, QStringLiteral("GoodsName")).toString(), QStringLiteral("别的"));
    // The change is the grid's like any typed one: stored with the record set.
    EXPECT_EQ(rs.apply(), 0);
    EXPECT_EQ(stored(QStringLiteral("select GoodsName from TLineTest where LineID=1")), QStringLiteral("螺丝"));
}

TEST_P(CellDropDownTest, EscapeAndAClickElsewhereHandNothingBack)
{
    // Pass 0 closes with Escape, and pass 1 hides the form the way a click outside the popup does.
    // Row 1 is used both times and must end with no pending change.
    for (int way = 0; way < 2; ++way) {
        clickButton(1);
        ASSERT_TRUE(form.isDropped());
        if (way == 0)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.hide();  // what a click outside a popup does
        EXPECT_FALSE(form.isDropped());
        EXPECT_EQ(rs.value(1, QStringLiteral("GoodsName")).toString(), QStringLiteral("别的"));
        EXPECT_FALSE(rs.hasPending());
    }
}

TEST_P(CellDropDownTest, TheKeyboardOpensItAndAReadOnlyGridDoesNot)
{
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid->view(), Qt::Key_F4);
    ASSERT_TRUE(form.isDropped());
    EXPECT_EQ(form.passed.value(QStringLiteral("BillGoodsCode")).toString(), QStringLiteral("G02"));
    form.closeCancel();
    // Alt+Down is a second key that opens the same drop-down as F4.
    QTest::keyClick(grid->view(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(form.isDropped());
    form.closeCancel();

    // A grid in browse state, or one whose layout does not edit, opens nothing.
    for (int way = 0; way < 2; ++way) {
        // Pass 0 makes the grid read-only with editing on, and pass 1 leaves it writable with
        // editing off. Either one alone is enough to block opening.
        grid->setReadOnly(way == 0);
        GridOptions o = grid->options();
        o.editing = way != 0 ? false : true;
        grid->setOptions(o);
        clickButton(0);
        QTest::keyClick(grid->view(), Qt::Key_F4);
        EXPECT_FALSE(form.isDropped()) << way;
        // The count stays at 2, from the F4 and Alt+Down openings above. Neither the click nor F4
        // in this loop shows the form again.
        EXPECT_EQ(form.shown, 2);
    }
}

TEST_P(CellDropDownTest, AFieldsButtonOpensItUnderTheFieldAndOnlyWhenAvailable)
{
    QLineEdit edit(&window);
    // The field sits near the bottom of the 300-high window, at 260..281. A 100-high form cannot
    // fit below it, so the containment check below proves the form moved above the field.
    edit.setGeometry(10, 260, 120, 22);
    edit.show();
    QString got;
    DropDownButton button(&edit, [this] { return &form; }, QStringLiteral("btnGoods"));
    button.pass = [] { return DropDownValues{{QStringLiteral("BillGoodsCode"), QStringLiteral("G09")}}; };
    // Looking up "GOODSNAME" in upper case shows that the value lookup ignores case.
    button.assign = [&](const DropDownValues &v) { got = dropDownValue(v, QStringLiteral("GOODSNAME")).toString(); };
    // The button's action is a child of the line edit and carries the given object name, so
    // callers can find it by name.
    ASSERT_EQ(edit.findChild<QAction *>(QStringLiteral("btnGoods")), button.action());
    button.action()->trigger();
    ASSERT_TRUE(form.isDropped());
    EXPECT_EQ(form.passed.value(QStringLiteral("BillGoodsCode")).toString(), QStringLiteral("G09"));
    // Inside the window although the field is at its bottom edge.
    EXPECT_TRUE(window.geometry().contains(form.geometry())) << form.geometry().y();
    form.closeOk();
    EXPECT_EQ(got, QStringLiteral("螺丝"));

    got.clear();
    button.setAvailable(false);
    // When not available, the action is hidden and F4 in the field does nothing. Switching it back
    // on restores both.
    EXPECT_FALSE(button.action()->isVisible());
    QTest::keyClick(&edit, Qt::Key_F4);
    EXPECT_FALSE(form.isDropped());
    button.setAvailable(true);
    QTest::keyClick(&edit, Qt::Key_F4);
    EXPECT_TRUE(form.isDropped());
    QTest::keyClick(&form, Qt::Key_Escape);
    // Escape cancels, so the assign callback is never called and got stays empty.
    EXPECT_TRUE(got.isEmpty());
}

}  // namespace

// Each parameterised test runs once for every value in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, CellDropDownTest, VOSSEL_ENGINES);
