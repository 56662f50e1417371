/*
 * Tests how grid layouts stored in DicGrid, one header row per grid, and DicGrids, one row per
 * column, become DataGrid columns, footers and colours through ApplyGridStyle. It also tests the
 * grid-style window that edits those rows. registerSampleGrid writes a small layout over DicOther,
 * whose rows GridStyleFixture seeds. GridStyleWindow opens the window, and choose() picks a grid
 * through its drop-down picker as a person would. Modal::setRunner replaces the running of modal
 * dialogs with a test lambda, which FieldDialogs uses to drive the two-list dialogs. TearDown
 * resets the runner and the module registry after every test.
 */
#include "Fixture.h"

#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "gridsreports/ChooseGridIDFrm.h"
#include "gridsreports/Entries.h"
#include "gridsreports/FormStyleFrm.h"
#include "gridsreports/GridStyle.h"
#include "gridsreports/GridStyleFrm.h"
#include "gridsreports/SetFieldFrm.h"
#include "shell/EditWindows.h"
#include "shell/Modules.h"
#include "shell/Styles.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// A small registered grid over a test table: visible, hidden, summed and
// coloured columns.
void registerSampleGrid(int id, int sumList, const QString &footText)
{
    // The header row: ShowFlag 1, the sum-row column number, the label text, the sum colour as
    // hex, and no frozen columns. A column number of -1 means no sum row, as SumRowVariants
    // checks.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicGrid (GridID,ShowText,FormName,GridName,TableName,ShowFlag,EhSumList,EhFootText,EhSumListCol,FrozenCols) values (")
                          + Sql::number(id) + QStringLiteral(",'样例','TfrmSample','dbgrdhSample','DicOther',1,") + Sql::number(sumList) + QLatin1Char(',')
                          + Sql::quoted(footText) + QStringLiteral(",'#FFCC00',0)")))
        << db().lastError().toStdString();
    // Each member maps, in order, to one DicGrids column of the insert below. The flags are
    // written as 0 or 1 numbers, except dots and button, which are plain counts.
    struct Col {
        const char *field, *caption;
        int show, width, sum, titleButton, dots, button, readOnly, trueField;
        const char *color;
    };
    // Four columns. OtherType has a title button. OtherName is coloured, read-only and uses button
    // style 1. OtherID is summed, with two decimals, button style 2 and trueField 0. OtherMemo has
    // Show 0, so only the all-columns layout shows it.
    const Col cols[] = {
        {"OtherType", "列表名称", 1, 100, 0, 1, 0, 0, 0, 1, ""},
        {"OtherName", "名称", 1, 120, 0, 0, 0, 1, 1, 1, "#00FF00"},
        {"OtherID", "编号", 1, 60, 1, 0, 2, 2, 0, 0, ""},
        {"OtherMemo", "备注", 0, 150, 0, 0, 0, 0, 0, 1, ""},
    };
    // ShowID counts from 1 in array order, and that fixes the column order of the built grid.
    int showId = 1;
    for (const Col &c : cols)
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicGrids (GridID,ShowID,FieldName,Caption,Show,Width,SumField,TitleButton,DotSize,ButtonStyle,ReadOnly,TrueField,Color,GridUser) values (")
                              + Sql::number(id) + QLatin1Char(',') + Sql::number(showId++) + QLatin1Char(',') + Sql::quoted(QLatin1String(c.field)) + QLatin1Char(',')
                              + Sql::quoted(QString::fromUtf8(c.caption)) + QLatin1Char(',') + Sql::number(c.show) + QLatin1Char(',') + Sql::number(c.width) + QLatin1Char(',')
                              + Sql::number(c.sum) + QLatin1Char(',') + Sql::number(c.titleButton) + QLatin1Char(',') + Sql::number(c.dots) + QLatin1Char(',')
                              + Sql::number(c.button) + QLatin1Char(',') + Sql::number(c.readOnly) + QLatin1Char(',') + Sql::number(c.trueField) + QLatin1Char(',')
                              + Sql::quoted(QLatin1String(c.color)) + QStringLiteral(",'系统默认')")))
            << db().lastError().toStdString();
}

// Field names of the grid's columns in display order, for comparing against expected lists.
QStringList fieldsOf(const DataGrid &g)
{
    QStringList out;
    for (const GridColumn &c : g.columns())
        out << c.field;
    return out;
}
}  // namespace

class GridStyleFixture : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Two DicOther rows give each grid data to show, and give the sum row something to add.
        db().exec(QStringLiteral("insert into DicOther (OtherType,OtherName,OtherMemo) values ('单位','个','a'),('单位','箱','b')"));
    }
    void TearDown() override
    {
        // Lambdas handed to setRunner often capture a test's locals by reference. Clearing the
        // runner keeps a later dialog from calling into a finished test.
        Modal::setRunner(nullptr);
        Modules::resetForTests();
        ProgramFixture::TearDown();
    }
};

TEST_F(GridStyleFixture, LayoutBuildsColumnsFromRegistry)
{
    registerSampleGrid(900, 0, QStringLiteral("合计"));
    RecordSet rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from DicOther order by OtherID")));
    DataGrid grid;
    grid.setRecordSet(&rs);

    // Ordinary window: only visible rows become columns.
    ApplyGridStyle(&grid, 900);
    EXPECT_EQ(fieldsOf(grid), QStringList({"OtherType", "OtherName", "OtherID"}));
    const auto &c = grid.columns();
    EXPECT_EQ(grid.caption(0), QStringLiteral("列表名称"));
    QHeaderView *h = grid.view()->horizontalHeader();
    // Width 100 plus 10 for OtherType's title button gives 110. OtherName has no title button and
    // keeps its 120.
    EXPECT_EQ(h->sectionSize(0), 110);  // title button adds 10
    EXPECT_EQ(h->sectionSize(1), 120);
    // Two dots give the format 0.00, and the displayed OtherID values end in .00.
    EXPECT_EQ(c[2].format, QStringLiteral("0.00"));
    EXPECT_TRUE(c[2].format.size() && grid.displayText(0, 2).endsWith(QStringLiteral(".00")));
    EXPECT_EQ(c[1].buttonStyle, 1);
    EXPECT_EQ(c[2].buttonStyle, 2);
    EXPECT_TRUE(c[1].readOnly);
    EXPECT_FALSE(c[2].trueField);
    EXPECT_EQ(c[1].color, QColor(0, 255, 0));
    // An empty colour string leaves the column's colour invalid, meaning no colour of its own.
    EXPECT_FALSE(c[0].color.isValid());
    // Sum row: the label at column 0, the sum of column 2, the row's colour.
    EXPECT_TRUE(grid.hasFooter());
    EXPECT_EQ(grid.footerText(0), QStringLiteral("合计"));
    // The expected sum is added up from the record set itself and formatted with the same 0.00
    // format. The summed column OtherID is the third visible column, so its total sits in footer
    // column 2, and the label sits in column 0 as EhSumList says.
    double sum = 0;
    for (int r = 0; r < rs.rowCount(); ++r)
        sum += rs.value(r, QStringLiteral("OtherID")).toDouble();
    EXPECT_EQ(grid.footerText(2), FormatFloat(QStringLiteral("0.00"), sum));
    EXPECT_EQ(grid.options().sumColor, QColor(0xff, 0xcc, 0x00));
    EXPECT_TRUE(grid.view()->horizontalHeader()->defaultAlignment() & Qt::AlignHCenter);
    EXPECT_TRUE(grid.stripes().isValid());
    EXPECT_EQ(grid.stripes().odd, QColor(216, 233, 216));

    // All-columns record: the hidden row exists but is invisible.
    TDicGrid all;
    all.AllColumns = true;
    ApplyGridStyle(all, &grid, 900);
    ASSERT_EQ(grid.columns().size(), 4);
    EXPECT_FALSE(grid.columns()[3].visible);
    EXPECT_TRUE(grid.view()->isColumnHidden(3));
    EXPECT_EQ(all.ShowText, QStringLiteral("样例"));
    EXPECT_TRUE(all.AllColumns);
}

// Each case uses a new id, from 910 upwards, so its DicGrid and DicGrids rows do not collide with
// the previous case's.
TEST_F(GridStyleFixture, SumRowVariants)
{
    struct Case {
        int sumList;
        const char *foot;
        bool footer;
        bool label;
    };
    const Case cases[] = {
        {-1, "合计", false, false},  // no sum row
        {0, "合计", true, true},
        {3, "合计", true, false},    // column number past the last column
        {7, "合计", true, false},
        {0, "", true, false},       // no label text
    };
    int id = 910;
    for (const Case &k : cases) {
        registerSampleGrid(id, k.sumList, QString::fromUtf8(k.foot));
        RecordSet rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from DicOther")));
        DataGrid grid;
        grid.setRecordSet(&rs);
        ApplyGridStyle(&grid, id);
        EXPECT_EQ(grid.hasFooter(), k.footer) << k.sumList;
        // The label may land in any column, so every footer cell is searched for it.
        bool shown = false;
        for (int i = 0; i < grid.columns().size(); ++i)
            shown = shown || grid.footerText(i) == QStringLiteral("合计");
        // A footer with no label cell shows when the number points past the three visible columns,
        // or when the label text is empty.
        EXPECT_EQ(shown, k.label) << k.sumList << k.foot;
        ++id;
    }
}

TEST_F(GridStyleFixture, MinusOneOnlyStripes)
{
    RecordSet rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from DicOther")));
    DataGrid grid;
    grid.setRecordSet(&rs);
    grid.setColumns({{QStringLiteral("OtherName"), QStringLiteral("名称"), 80}});
    // Id -1 reads no layout: the column set by hand stays. Only the stripe background is applied,
    // to both the stripes and the view's Base palette colour.
    ApplyGridStyle(&grid, -1);
    EXPECT_EQ(fieldsOf(grid), QStringList({"OtherName"}));
    EXPECT_EQ(grid.stripes().background, QColor(247, 251, 255));
    EXPECT_EQ(grid.view()->palette().color(QPalette::Base), QColor(247, 251, 255));
}

TEST_F(GridStyleFixture, UnregisteredGridGetsColumnsAndDefaults)
{
    registerSampleGrid(920, 0, QStringLiteral("合计"));
    // Only the header row is removed. The column rows stay, and they still produce the three
    // visible columns, but with no footer, since the footer settings live in the header row.
    ASSERT_TRUE(db().exec(QStringLiteral("delete from DicGrid where GridID=920")));
    RecordSet rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from DicOther")));
    DataGrid grid;
    grid.setRecordSet(&rs);
    ApplyGridStyle(&grid, 920);
    EXPECT_EQ(grid.columns().size(), 3);
    EXPECT_FALSE(grid.hasFooter());
    TDicGrid rec;
    // The load fails, and the record reads GridID -1 afterwards.
    EXPECT_FALSE(LoadDicGrid(rec, 920));
    EXPECT_EQ(rec.GridID, -1);
}

// Grids 1, 7, 8 and 36 are checked against the built-in schema of their tables. n>0 makes sure an
// empty layout cannot pass by having nothing to check. No layout shows the operator password
// column. DicStyle holds six skins, each a name Styles knows.
TEST_F(GridStyleFixture, SeededLayoutsCarryTableColumns)
{
    // Every seeded column names a real column of its grid's table.
    struct G {
        int id;
        const char *table;
    };
    for (const G &g : {G{1, "DicGrids"}, G{7, "DicOperator"}, G{8, "DicOperator"}, G{36, "DicType"}}) {
        auto q = db().select(QStringLiteral("select FieldName from DicGrids where GridID=") + Sql::number(g.id));
        ASSERT_TRUE(q);
        int n = 0;
        while (q->next()) {
            ++n;
            EXPECT_NE(Schema::builtin().column(QLatin1String(g.table), q->value(0).toString()), nullptr) << g.id << " " << q->value(0).toString().toStdString();
        }
        EXPECT_GT(n, 0) << g.id;
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicGrids where FieldName='OperatorPassWord'")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicStyle")).toInt(), 6);
    auto q = db().select(QStringLiteral("select StyleName from DicStyle"));
    while (q->next())
        EXPECT_TRUE(Styles::names().contains(q->value(0).toString())) << q->value(0).toString().toStdString();
}

TEST_F(GridStyleFixture, GridCaptionOfRenamedColumn)
{
    ASSERT_TRUE(db().exec(QStringLiteral("update DicGrids set Caption='登录名' where GridID=7 and FieldName='OperatorName'")));
    // The caption comes from the row updated above. An unknown field gives an empty string.
    EXPECT_EQ(GetGridCaption(7, QStringLiteral("OperatorName")), QStringLiteral("登录名"));
    EXPECT_EQ(GetGridCaption(7, QStringLiteral("NoSuchField")), QString());
    // Rows of another owner are not the shared caption.
    ASSERT_TRUE(db().exec(QStringLiteral("update DicGrids set GridUser='张三' where GridID=8 and FieldName='OperatorRemark'")));
    EXPECT_EQ(GetGridCaption(8, QStringLiteral("OperatorRemark")), QString());
    // A field name containing a quote gives an empty caption, like any other field that is not
    // there.
    EXPECT_EQ(GetGridCaption(7, QStringLiteral("O'Name")), QString());
}

// HtmlToColor needs a leading # and six hex digits of either case. Spaces and double quotes are
// dropped first, so " \"#Ff Cc 00\" " reads as 255,204,0. A missing #, five digits or a non-hex
// digit gives an invalid colour. ColorToHtml writes lower case, with each channel padded to two
// digits: 1,2,3 gives #010203.
TEST(GridColours, ReadEitherCaseWithSpacesAndQuotes)
{
    struct Case {
        const char *text;
        QColor want;
    };
    const Case cases[] = {
        {"#ffcc00", QColor(255, 204, 0)},  {"#FFCC00", QColor(255, 204, 0)},
        {" \"#Ff Cc 00\" ", QColor(255, 204, 0)}, {"#000000", QColor(0, 0, 0)},
        {"", QColor()},                 {"ffcc00", QColor()},
        {"#ffcc0", QColor()},           {"#gggggg", QColor()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlToColor(QLatin1String(c.text)), c.want) << c.text;
    EXPECT_EQ(ColorToHtml(QColor(255, 204, 0)), QStringLiteral("#ffcc00"));
    EXPECT_EQ(ColorToHtml(QColor(1, 2, 3)), QStringLiteral("#010203"));
    EXPECT_EQ(HtmlToColor(ColorToHtml(QColor(18, 52, 86))), QColor(18, 52, 86));
}

// ---------------------------------------------------------------------------
class GridStyleWindow : public GridStyleFixture {
protected:
    void SetUp() override
    {
        GridStyleFixture::SetUp();
        // Entries are registered before the form exists. choose() later looks the grid picker up
        // through Modules.
        GridsReports::registerEntries();
        // The form is held in a QPointer, so the delete in TearDown does nothing if the form has
        // already been destroyed.
        form = new TfrmGridStyle;
        form->show();
    }
    void TearDown() override
    {
        delete form.data();
        GridStyleFixture::TearDown();
    }
    void click(const char *name)
    {
        // A failed ASSERT here returns only from this helper. The calling test carries on, and the
        // recorded failure still fails it.
        auto *b = form->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    bool enabled(const char *name) { return form->findChild<QToolButton *>(QLatin1String(name))->isEnabled(); }
    // Chooses a grid through the drop-down as a person would.
    void choose(int id)
    {
        // The popup opens the picker registered for Modules::GridID. Moving to the row and
        // pressing Return picks it, and the form must then report that grid as current.
        auto *combo = form->findChild<GridChooserCombo *>(QStringLiteral("cbbShowText"));
        ASSERT_NE(combo, nullptr);
        combo->showPopup();
        auto *picker = qobject_cast<TfrmChooseGridID *>(Modules::picker(Modules::GridID));
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->cds()->locate(QStringLiteral("GridID"), id));
        QTest::keyClick(picker, Qt::Key_Return);
        ASSERT_EQ(form->currentGrid(), id);
    }
    QStringList showOrder(int id)
    {
        QStringList out;
        // Reads the database, not the form, so it shows what moves in the dialogs have already
        // stored.
        auto q = db().select(QStringLiteral("select FieldName from DicGrids where GridID=") + Sql::number(id) + QStringLiteral(" order by ShowID"));
        while (q->next())
            out << q->value(0).toString();
        return out;
    }
    QPointer<TfrmGridStyle> form;
};

TEST_F(GridStyleWindow, NothingChosenAsksForTarget)
{
    // Save is disabled outside edit state, as the next test shows, so its slot and the field and
    // sum slots are invoked by name to reach the check itself. btnEdit is clicked. Each attempt
    // must give exactly one message, with no caption.
    for (const char *b : {"btnEdit", "btnSave", "btnField", "btnSum"}) {
        messages.clear();
        if (std::string(b) == "btnEdit") {
            click(b);
        } else {
            QMetaObject::invokeMethod(form, b == std::string("btnSave") ? "btnSaveClick" : b == std::string("btnField") ? "btnFieldClick" : "btnSumClick");
        }
        ASSERT_EQ(messages.log.size(), 1u) << b;
        EXPECT_EQ(messages.log[0].text, QStringLiteral("请先选择目标表。"));
        EXPECT_EQ(messages.log[0].caption, QString());
    }
    EXPECT_FALSE(form->isEditState());
}

TEST_F(GridStyleWindow, ChooseEditSaveAndPreview)
{
    choose(7);
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edtTableName"))->text(), QStringLiteral("DicOperator"));
    // Grid 7 lays out DicOperator with eleven column rows. The preview shows all eleven, including
    // the hidden ones.
    EXPECT_EQ(form->cdsDicGrids()->rowCount(), 11);
    // Preview: every layout row is a column, hidden ones invisible; the operators are its rows.
    DataGrid *pv = form->previewGrid();
    EXPECT_EQ(pv->columns().size(), 11);
    EXPECT_TRUE(pv->view()->isColumnHidden(9));
    EXPECT_GE(form->cdsPreview()->rowCount(), 1);
    // Before edit, saving, the foot text and the save-width action are all unavailable.
    EXPECT_FALSE(enabled("btnSave"));
    EXPECT_TRUE(form->findChild<QLineEdit *>(QStringLiteral("edtEhFootText"))->isReadOnly());
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("mniSaveWidth"))->isEnabled());

    click("btnEdit");
    EXPECT_TRUE(form->isEditState());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("网格风格[编辑中...]"));
    click("btnEdit");  // disabled now; the marker stays single
    EXPECT_EQ(form->windowTitle().count(QStringLiteral("[编辑中...]")), 1);
    EXPECT_TRUE(enabled("btnSave"));
    // The table name and the sum colour stay read-only even in edit. The colour changes only
    // through btnSumColor, below.
    EXPECT_TRUE(form->findChild<QLineEdit *>(QStringLiteral("edtTableName"))->isReadOnly());
    EXPECT_TRUE(form->findChild<QLineEdit *>(QStringLiteral("edtEhSumListCol"))->isReadOnly());

    // Rename a column in place, tick the sum row with a negative column number.
    RecordSet *cols = form->cdsDicGrids();
    ASSERT_TRUE(cols->locate(QStringLiteral("FieldName"), QStringLiteral("OperatorName")));
    cols->setValue(QStringLiteral("Caption"), QStringLiteral("登录名"));
    form->findChild<QCheckBox *>(QStringLiteral("chkSumList"))->setChecked(true);
    // Checking the sum row with -1 typed stores 1, as the record read after the save shows.
    form->findChild<QLineEdit *>(QStringLiteral("edtEhSumList"))->setText(QStringLiteral("-1"));
    form->findChild<QLineEdit *>(QStringLiteral("edtEhFootText"))->setText(QStringLiteral("小计"));
    form->findChild<QCheckBox *>(QStringLiteral("chkSTFilter"))->setChecked(true);
    // A colour dialog gets a fixed colour and is accepted. Any other dialog is rejected. The field
    // then shows the colour as lower-case hex.
    Modal::setRunner([](QDialog *d) {
        auto *cd = qobject_cast<QColorDialog *>(d);
        if (!cd)
            return int(QDialog::Rejected);
        cd->setCurrentColor(QColor(0x12, 0xAB, 0xEF));
        return int(QDialog::Accepted);
    });
    form->findChild<QPushButton *>(QStringLiteral("btnSumColor"))->click();
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edtEhSumListCol"))->text(), QStringLiteral("#12abef"));
    click("btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_FALSE(form->isEditState());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("网格风格"));
    EXPECT_EQ(GetGridCaption(7, QStringLiteral("OperatorName")), QStringLiteral("登录名"));
    TDicGrid rec;
    ASSERT_TRUE(LoadDicGrid(rec, 7));
    EXPECT_EQ(rec.EhSumList, 1);
    EXPECT_EQ(rec.EhFootText, QStringLiteral("小计"));
    EXPECT_EQ(rec.EhSumListCol, QStringLiteral("#12abef"));
    EXPECT_TRUE(rec.STFilter);
    // The rebuilt preview follows the stored style.
    EXPECT_EQ(pv->caption(1), QStringLiteral("登录名"));
    EXPECT_TRUE(pv->options().filterRow);
    EXPECT_EQ(pv->footerText(1), QStringLiteral("小计"));

    // Clearing the sum row stores -1.
    click("btnEdit");
    form->findChild<QCheckBox *>(QStringLiteral("chkSumList"))->setChecked(false);
    click("btnSave");
    ASSERT_TRUE(LoadDicGrid(rec, 7));
    EXPECT_EQ(rec.EhSumList, -1);
    EXPECT_FALSE(pv->hasFooter());
}

// A line formula the documents could not run is refused where it is typed,
// not at the next save of every quotation.
TEST_F(GridStyleWindow, AnInvalidLineFormulaIsRefusedAtItsOwnSave)
{
    // Grid 16 already stores a formula. Each bad one must leave it untouched.
    choose(16);
    const QString stored = db().scalar(QStringLiteral("select Formula from DicGrid where GridID=16")).toString();
    ASSERT_FALSE(stored.isEmpty());
    auto *memo = form->findChild<QPlainTextEdit *>(QStringLiteral("memFormula"));
    ASSERT_NE(memo, nullptr);
    const struct {
        const char *typed, *message;
    } cases[] = {
        {"QuosMoney=QuosPrice*", "表体计算公式无效：公式不完整。"},
        {"QuosMoney=QuosPrice; delete from TQuo", "表体计算公式无效：不能含有“;”。"},
        {"Nonsense=1", "表体计算公式无效：“Nonsense”不是明细表的字段。"},
        {"", "表体计算公式无效：公式为空。"},
    };
    // Each case shows exactly one message, stays in edit state and leaves the stored formula
    // unchanged. The btnEdit click in the loop does nothing after the first case, since the button
    // is disabled during edit.
    for (const auto &c : cases) {
        messages.clear();
        click("btnEdit");
        memo->setPlainText(QString::fromUtf8(c.typed));
        click("btnSave");
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
        EXPECT_TRUE(form->isEditState()) << c.typed;
        EXPECT_EQ(db().scalar(QStringLiteral("select Formula from DicGrid where GridID=16")).toString(), stored) << c.typed;
    }
    // A sound one is stored.
    messages.clear();
    // The last rejected case left the form editing, so this save needs no new edit.
    memo->setPlainText(QStringLiteral("QuosMoney=QuosNumber*QuosPrice"));
    click("btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_FALSE(form->isEditState());
    EXPECT_EQ(db().scalar(QStringLiteral("select Formula from DicGrid where GridID=16")).toString(), QStringLiteral("QuosMoney=QuosNumber*QuosPrice"));
}

TEST_F(GridStyleWindow, ChoosingRenumbersPositions)
{
    // Multiplying by ten leaves gaps in ShowID. Choosing the grid writes them back as 1 to n in
    // the database, in the same field order.
    ASSERT_TRUE(db().exec(QStringLiteral("update DicGrids set ShowID=ShowID*10 where GridID=8")));
    const QStringList before = showOrder(8);
    choose(8);
    auto q = db().select(QStringLiteral("select ShowID from DicGrids where GridID=8 order by ShowID"));
    int n = 0;
    while (q->next())
        EXPECT_EQ(q->value(0).toInt(), ++n);
    EXPECT_EQ(showOrder(8), before);
}

TEST_F(GridStyleWindow, RejectedSaveIsAConflict)
{
    choose(8);
    click("btnEdit");
    ASSERT_TRUE(form->cdsDicGrids()->locate(QStringLiteral("FieldName"), QStringLiteral("OperatorRemark")));
    form->cdsDicGrids()->setValue(QStringLiteral("Caption"), QStringLiteral("说明"));
    // Another workstation removed the layout meanwhile.
    ASSERT_TRUE(db().exec(QStringLiteral("delete from DicGrids where GridID=8")));
    click("btnSave");
    ASSERT_FALSE(messages.log.empty());
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("warning"));
    EXPECT_EQ(messages.log.back().caption, QStringLiteral("警告"));
    EXPECT_EQ(messages.log.back().text, QStringLiteral("编辑冲突，保存操作被终止！"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("网格风格[数据被保护，请关闭本窗体并重新加载后再试！]"));
}

// After the save, every ShowFlag=1 grid carries the chosen colour. ShowFlag=0 grids keep other
// colours, so unify does not reach grids the window does not offer.
TEST_F(GridStyleWindow, UnifyWritesColourIntoEveryOfferedGrid)
{
    choose(2);
    click("btnEdit");
    Modal::setRunner([](QDialog *d) {
        qobject_cast<QColorDialog *>(d)->setCurrentColor(QColor(1, 2, 3));
        return int(QDialog::Accepted);
    });
    form->findChild<QPushButton *>(QStringLiteral("btnSumColor"))->click();
    form->findChild<QPushButton *>(QStringLiteral("btnUnify"))->click();
    click("btnSave");
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicGrid where ShowFlag=1 and EhSumListCol<>'#010203'")).toInt(), 0);
    EXPECT_GT(db().scalar(QStringLiteral("select count(*) from DicGrid where ShowFlag=0 and EhSumListCol<>'#010203'")).toInt(), 0);
}

TEST_F(GridStyleWindow, SaveWidthFromPreview)
{
    choose(8);
    click("btnEdit");
    QHeaderView *h = form->previewGrid()->view()->horizontalHeader();
    h->resizeSection(2, 66);   // 启用, no title button
    h->resizeSection(0, 155);  // 角色编号, title button
    form->findChild<QAction *>(QStringLiteral("mniSaveWidth"))->trigger();
    click("btnSave");
    EXPECT_EQ(db().scalar(QStringLiteral("select Width from DicGrids where GridID=8 and FieldName='OperatorEnabled'")).toInt(), 66);
    // A column with a title button stores its section width minus 10: 155 becomes 145, the reverse
    // of the +10 checked when building. OperatorEnabled has none and stores 66.
    EXPECT_EQ(db().scalar(QStringLiteral("select Width from DicGrids where GridID=8 and FieldName='OperatorCode'")).toInt(), 145);
}

TEST_F(GridStyleWindow, F12TogglesBackstageButton)
{
    choose(7);
    auto *admin = form->findChild<QToolButton *>(QStringLiteral("btnAdmin"));
    QAction *adminAction = nullptr;
    // A tool button on a toolbar is shown and hidden through its QAction, so the action that owns
    // btnAdmin is looked up.
    for (QAction *a : form->bar()->actions())
        if (form->bar()->widgetForAction(a) == admin)
            adminAction = a;
    ASSERT_NE(adminAction, nullptr);
    EXPECT_FALSE(adminAction->isVisible());
    QTest::keyClick(form, Qt::Key_F12);
    EXPECT_TRUE(adminAction->isVisible());
    const int offered = form->cdsDicGrid()->rowCount();
    // The backstage button loads every DicGrid row, more than the window offered.
    admin->click();
    EXPECT_EQ(form->cdsDicGrid()->rowCount(), db().scalar(QStringLiteral("select count(*) from DicGrid")).toInt());
    EXPECT_GT(form->cdsDicGrid()->rowCount(), offered);
    click("btnEdit");
    // An edit in progress is not thrown away unasked: 取消 keeps it, 放弃 drops it.
    QTest::keyClick(form, Qt::Key_F12);
    EXPECT_TRUE(adminAction->isVisible());
    EXPECT_TRUE(form->isEditState());
    // The queued 放弃 answers the prompt from the next F12. That hides the button, goes back to the
    // offered list and ends the edit.
    messages.choices = {QStringLiteral("放弃")};
    QTest::keyClick(form, Qt::Key_F12);
    EXPECT_FALSE(adminAction->isVisible());
    EXPECT_EQ(form->cdsDicGrid()->rowCount(), offered);
    EXPECT_FALSE(form->isEditState());
}

// ---------------------------------------------------------------------------
class FieldDialogs : public GridStyleWindow {
protected:
    // Opens a dialog from the window and lets body drive it.
    void drive(const char *button, std::function<void(TwoListFieldDialog *)> body)
    {
        // A disabled button would make the click a no-op and body would never run, so that is
        // caught first.
        ASSERT_TRUE(form->findChild<QToolButton *>(QLatin1String(button))->isEnabled()) << button;
        // body is captured by reference. This holds because click() runs the dialog synchronously
        // before drive returns. The dialog's own result is returned, so the window sees OK or
        // Cancel.
        Modal::setRunner([&](QDialog *d) {
            auto *dlg = qobject_cast<TwoListFieldDialog *>(d);
            EXPECT_NE(dlg, nullptr);
            if (dlg)
                body(dlg);
            return int(dlg ? dlg->result() : 0);
        });
        click(button);
        // Flushes pending deferred deletions, so any dialog scheduled with deleteLater is gone
        // before the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void press(QDialog *d, const char *name) { d->findChild<QPushButton *>(QLatin1String(name))->click(); }
};

TEST_F(FieldDialogs, MovingAtTheEndsIsRefused)
{
    choose(8);
    click("btnEdit");
    const QStringList before = showOrder(8);
    drive("btnField", [&](TwoListFieldDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("设置字段显隐性"));
        RecordSet *on = d->onList();
        on->first();
        press(d, "btnUp");
        // At the first row, up is refused with a 提示 message, and at the last row, down is refused.
        // Neither changes the order.
        EXPECT_EQ(messages.last(), QStringLiteral("当前选择的字段已经显示在第一位！"));
        EXPECT_EQ(messages.log.back().caption, QStringLiteral("提示"));
        on->last();
        press(d, "btnDown");
        EXPECT_EQ(messages.last(), QStringLiteral("当前选择的字段已经显示在最后！"));
        // Down then up gives every column its former place; the moved one stays current.
        on->first();
        const QString moved = on->text(QStringLiteral("FieldName"));
        press(d, "btnDown");
        EXPECT_EQ(d->onList()->text(QStringLiteral("FieldName")), moved);
        // The move is already in the database while the dialog is open. showOrder reads it before
        // any OK.
        EXPECT_NE(showOrder(8), before);
        press(d, "btnUp");
        EXPECT_EQ(showOrder(8), before);
        press(d, "btnCancel");
    });
}

TEST_F(FieldDialogs, VisibilityMovesAreStoredAndOkRefreshes)
{
    choose(7);
    click("btnEdit");
    const int hiddenBefore = db().scalar(QStringLiteral("select count(*) from DicGrids where GridID=7 and Show=0")).toInt();
    drive("btnField", [&](TwoListFieldDialog *d) {
        // The off list starts with exactly the layout's hidden rows. A moved field joins it and
        // becomes its current row.
        EXPECT_EQ(d->offList()->rowCount(), hiddenBefore);
        ASSERT_TRUE(d->onList()->locate(QStringLiteral("FieldName"), QStringLiteral("OperatorTel")));
        press(d, "btnToOff");
        EXPECT_EQ(d->offList()->rowCount(), hiddenBefore + 1);
        EXPECT_EQ(d->offList()->text(QStringLiteral("FieldName")), QStringLiteral("OperatorTel"));
        press(d, "btnOK");
    });
    // OK stores Show=0, and the preview rebuilds with that column hidden.
    EXPECT_EQ(db().scalar(QStringLiteral("select Show from DicGrids where GridID=7 and FieldName='OperatorTel'")).toInt(), 0);
    const int col = form->previewGrid()->columnOf(QStringLiteral("OperatorTel"));
    ASSERT_GE(col, 0);
    EXPECT_TRUE(form->previewGrid()->view()->isColumnHidden(col));

    // Cancel keeps the moves stored.
    click("btnEdit");
    drive("btnField", [&](TwoListFieldDialog *d) {
        press(d, "btnAllToOn");
        EXPECT_EQ(d->offList()->rowCount(), 0);
        press(d, "btnCancel");
    });
    // Cancel does not undo moves made in the dialog: no hidden rows are left.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicGrids where GridID=7 and Show=0")).toInt(), 0);
}

TEST_F(FieldDialogs, SumDialogMovesSumFlags)
{
    choose(3);
    click("btnEdit");
    drive("btnSum", [&](TwoListFieldDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("设置合计字段[数字类型]"));
        // The sum dialog has no ordering buttons. Its lists move sum flags, not positions.
        EXPECT_EQ(d->findChild<QPushButton *>(QStringLiteral("btnUp")), nullptr);
        ASSERT_TRUE(d->offList()->locate(QStringLiteral("FieldName"), QStringLiteral("mniID")));
        press(d, "btnToOn");
        EXPECT_EQ(d->onList()->rowCount(), 1);
        press(d, "btnAllToOff");
        EXPECT_EQ(d->onList()->rowCount(), 0);
        press(d, "btnAllToOn");
        press(d, "btnCancel");
    });
    // After moving everything on and cancelling, no column of grid 3 has SumField 0, so cancelling
    // kept the flags here too.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicGrids where GridID=3 and SumField=0")).toInt(), 0);
}

// ---------------------------------------------------------------------------
TEST_F(GridStyleFixture, SkinDialogAppliesStyleAndStaysOpen)
{
    GridsReports::registerEntries();
    QPointer<TfrmFormStyle> dlg;
    // Returning 0 without running the dialog leaves it alive for the test, which shows it and
    // drives it directly.
    Modal::setRunner([&](QDialog *d) {
        dlg = qobject_cast<TfrmFormStyle *>(d);
        EXPECT_NE(dlg, nullptr);
        return 0;
    });
    ASSERT_TRUE(Modules::runAction(QStringLiteral("mniFormStyle")));
    ASSERT_TRUE(dlg);
    dlg->show();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("设置皮肤"));
    EXPECT_EQ(dlg->grid()->caption(0), QStringLiteral("皮肤列表"));
    RecordSet *rs = dlg->cds();
    ASSERT_EQ(rs->rowCount(), 6);
    for (const char *want : {"Silver", "Cyan Night"}) {
        int row = -1;
        for (int r = 0; r < rs->rowCount(); ++r)
            if (rs->value(r, QStringLiteral("StyleName")).toString() == QLatin1String(want))
                row = r;
        ASSERT_GE(row, 0) << want;
        QTableView *v = dlg->grid()->view();
        // Clicking the centre of a row's cell applies that skin straight away, and the dialog
        // stays visible for the next pick.
        const QRect cell = v->visualRect(dlg->grid()->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(Styles::current(), QLatin1String(want));
        EXPECT_TRUE(dlg->isVisible());
    }
    // The runner never ran the dialog's own loop, so the test deletes it. The QPointer makes this
    // a no-op if it is already gone.
    delete dlg.data();
}
