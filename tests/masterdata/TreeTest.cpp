// Category trees: loading, reading the selection, filtering, code proposals
// and the category dialog's commands.
#include "MasterFixture.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "masterdata/TypeFrm.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

namespace {

// Schema text for a helper table used to check grid filtering by category. It is added to the
// built-in schema once per run.
const char *const kTables = R"(
store business
table TTestItem
  ItemID    identity
  ItemType  text 20
  ItemName  text 50
)";

// Runs on SQLite only: SetUp looks in sqlite_master and creates the table with Engine::SQLite.
class TreeTest : public MasterDataTest {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        // The static makes extendBuiltin run once per process, so a repeated suite set-up does not
        // add the table a second time.
        static bool extended = Schema::extendBuiltin(QString::fromUtf8(kTables), &error);
        ASSERT_TRUE(extended) << error.toStdString();
    }
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // The table is created only when it is missing from the open database.
        if (count(QStringLiteral("select count(*) from sqlite_master where name='TTestItem'")) == 0)
            ASSERT_TRUE(db().exec(Schema::createTableSql(*Schema::builtin().table(QStringLiteral("TTestItem")), Engine::SQLite)));
    }
    void TearDown() override
    {
        // delete on a null QPointer does nothing, which covers dialogs that were already closed
        // and deleted during the test.
        delete dialog.data();
        MasterDataTest::TearDown();
    }
    static void addNodes(const QString &group, const QStringList &codeNames)
    {
        for (const QString &cn : codeNames) {
            // Splits at the first '-', so "0301-螺丝-M3" stores code 0301 and name 螺丝-M3.
            const int i = int(cn.indexOf(QLatin1Char('-')));
            ASSERT_TRUE(db().exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values (") + Sql::quoted(cn.left(i))
                                  + QLatin1Char(',') + Sql::quoted(cn.mid(i + 1)) + QLatin1Char(',') + Sql::quoted(group) + QLatin1Char(')')));
        }
    }
    // The tree as indented lines, two blanks per level.
    static QStringList outline(const QTreeWidget *tv)
    {
        QStringList out;
        for (QTreeWidgetItem *n : TgsTV::nodesInOrder(tv)) {
            int depth = 0;
            // Depth counts the ancestors: 030101 under 0301 under 03 gets depth 2 and four leading
            // blanks.
            for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth * 2, QLatin1Char(' ')) + n->text(0);
        }
        return out;
    }
    TfrmType *open(const QString &group)
    {
        // Kept in a QPointer, so TearDown and the tests can tell when close has deleted it.
        dialog = new TfrmType(group);
        dialog->show();
        return dialog;
    }
    void select(const QString &text)
    {
        // Looks the node up by its full "code-name" text.
        QTreeWidgetItem *n = TgsTV::findNode(dialog->tree(), text);
        ASSERT_NE(n, nullptr) << text.toStdString();
        dialog->tree()->setCurrentItem(n);
    }
    void newLower()
    {
        // Found by object name and triggered as a menu pick would be.
        auto *a = dialog->findChild<QAction *>(QStringLiteral("mniNewLower"));
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
    QString code() const { return dialog->findChild<QLineEdit *>(QStringLiteral("edtTypeCode"))->text(); }
    QString name() const { return dialog->findChild<QLineEdit *>(QStringLiteral("edtTypeName"))->text(); }
    QStringList groupRows(const QString &group)
    {
        QStringList out;
        // Ordered by TypeCode so that comparisons against expected lists do not depend on
        // insertion order.
        auto q = db().select(QStringLiteral("select TypeCode,TypeName from DicType where TypeGroup=") + Sql::quoted(group)
                             + QStringLiteral(" order by TypeCode"));
        while (q && q->next())
            out << q->value(0).toString() + QLatin1Char('-') + q->value(1).toString();
        return out;
    }
    QPointer<TfrmType> dialog;
};

TEST_F(TreeTest, LoadTreeHangsEachCodeUnderItsParentWithinTheGroup)
{
    // Stored out of order; the same codes in another group stay out.
    addNodes(QStringLiteral("测试"), {QStringLiteral("03-五金"), QStringLiteral("04-电子"), QStringLiteral("0301-螺丝-M3"),
                                       QStringLiteral("030101-不锈钢"), QStringLiteral("0302-螺母"), QStringLiteral("0401-电阻")});
    // The 别组 rows reuse code 03. Loading group 测试 must ignore them.
    addNodes(QStringLiteral("别组"), {QStringLiteral("03-别的"), QStringLiteral("0303-别的下级")});
    QTreeWidget tv;
    TgsTV gs;
    ASSERT_TRUE(gs.LoadTree(&tv, QStringLiteral("测试")));
    EXPECT_EQ(outline(&tv), (QStringList{QStringLiteral("03-五金"), QStringLiteral("  0301-螺丝-M3"), QStringLiteral("    030101-不锈钢"),
                                          QStringLiteral("  0302-螺母"), QStringLiteral("04-电子"), QStringLiteral("  0401-电阻")}));
    // Node text cannot be edited in place; renames go through the dialog.
    EXPECT_EQ(tv.editTriggers(), QAbstractItemView::NoEditTriggers);

    // A name may itself hold "-": the code is the text before the first one.
    tv.setCurrentItem(TgsTV::findNode(&tv, QStringLiteral("0301-螺丝-M3")));
    EXPECT_EQ(TgsTV::SelectedCode(&tv), QStringLiteral("0301"));
    EXPECT_EQ(TgsTV::SelectedName(&tv), QStringLiteral("螺丝-M3"));
    tv.setCurrentItem(nullptr);
    // With no current item, the code reads as an empty string.
    EXPECT_EQ(TgsTV::SelectedCode(&tv), QString());

    // Loading again replaces the nodes.
    ASSERT_TRUE(gs.LoadTree(&tv, QStringLiteral("别组")));
    EXPECT_EQ(outline(&tv), (QStringList{QStringLiteral("03-别的"), QStringLiteral("  0303-别的下级")}));
}

TEST_F(TreeTest, FilterGridKeepsRowsStartingWithTheSelectedNode)
{
    addNodes(QStringLiteral("测试"), {QStringLiteral("03-五金"), QStringLiteral("0301-螺丝"), QStringLiteral("04-电子")});
    // '0', '30' and NULL are the edge rows. Under node 03, only values that start with "03" are
    // kept: '03', '0301' and '030101', but not '30', which only contains it.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTestItem (ItemType,ItemName) values ('03','锤子'),('0301','螺丝钉'),"
                                         "('030101','小螺丝'),('04','电阻'),('0','零'),('30','三十'),(NULL,'无类别')")));
    RecordSet rs(nullptr, QStringLiteral("cdsTTestItem"));
    rs.setTable(QStringLiteral("TTestItem"));
    ASSERT_TRUE(rs.open(QStringLiteral("select * from TTestItem order by ItemID")));
    DataGrid grid;
    grid.setRecordSet(&rs);
    QTreeWidget tv;
    TgsTV gs;
    ASSERT_TRUE(gs.LoadTree(&tv, QStringLiteral("测试")));
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, QStringLiteral("ItemName")).toString();
        return out;
    };
    const struct {
        const char *node;
        bool byCode;
        const char *field;
        QStringList expected;
    } cases[] = {
        {"03-五金", true, "ItemType", {QStringLiteral("锤子"), QStringLiteral("螺丝钉"), QStringLiteral("小螺丝")}},
        {"0301-螺丝", true, "ItemType", {QStringLiteral("螺丝钉"), QStringLiteral("小螺丝")}},
        {"04-电子", true, "ItemType", {QStringLiteral("电阻")}},
        // By name: the field is compared with the node's name.
        {"0301-螺丝", false, "ItemName", {QStringLiteral("螺丝钉")}},
    };
    for (const auto &c : cases) {
        tv.setCurrentItem(TgsTV::findNode(&tv, QString::fromUtf8(c.node)));
        gs.FilterGrid(&tv, &grid, c.byCode, QLatin1String(c.field));
        EXPECT_EQ(names(), c.expected) << c.node;
    }
    // Rows added meanwhile by another window are read with the next filter.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTestItem (ItemType,ItemName) values ('0302','垫片')")));
    tv.setCurrentItem(TgsTV::findNode(&tv, QStringLiteral("03-五金")));
    gs.FilterGrid(&tv, &grid, true, QStringLiteral("ItemType"));
    // FilterGrid reads the table again instead of filtering rows already loaded, so a row inserted
    // after the last filter shows up.
    EXPECT_TRUE(names().contains(QStringLiteral("垫片")));
    // Nothing selected: every row again.
    tv.setCurrentItem(nullptr);
    gs.FilterGrid(&tv, &grid, true, QStringLiteral("ItemType"));
    // With nothing selected, all eight rows come back: the seven inserted above plus 垫片.
    EXPECT_EQ(rs.rowCount(), 8);
}

TEST(TypeCodes, NextCodeOfALevel)
{
    const QStringList nine{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
                           QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09")};
    const struct {
        QStringList codes;
        const char *prefix;
        const char *expected;
        bool full;
    } cases[] = {
        {{}, "", "01", false},
        {nine, "", "10", false},
        {{QStringLiteral("01"), QStringLiteral("0109"), QStringLiteral("0105")}, "01", "0110", false},
        {{QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("0301")}, "03", "0302", false},
        {{QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("0301")}, "04", "0401", false},
        {{QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("010101")}, "0101", "010102", false},
        // A grandchild does not count as a child.
        {{QStringLiteral("01"), QStringLiteral("010199")}, "01", "0101", false},
        {{QStringLiteral("01"), QStringLiteral("0199")}, "01", "", true},
        {{QStringLiteral("98"), QStringLiteral("99")}, "", "", true},
        // Deeper than a number holds: the last level is counted as text.
        {{QStringLiteral("0101010101010101010101")}, "01010101010101010101", "0101010101010101010102", false},
    };
    for (const auto &c : cases) {
        bool full = false;
        // The proposal is the highest existing child at the prefix's level plus one, not the first
        // gap: with 0105 and 0109 it gives 0110. full turns true, with an empty code, once the
        // level already holds 99.
        EXPECT_EQ(TfrmType::nextCode(c.codes, QLatin1String(c.prefix), &full), QLatin1String(c.expected)) << c.prefix;
        EXPECT_EQ(full, c.full) << c.prefix;
    }
}

TEST_F(TreeTest, EmptyGroupProposesTheFirstCodeAndRefusesChildren)
{
    open(QStringLiteral("测试组"));
    // The title is the group name followed by 类别管理. btnSelect stays hidden unless the dialog is
    // built with the second argument true.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("测试组类别管理"));
    EXPECT_FALSE(button(dialog, "btnSelect")->isVisible());
    // With no nodes, both 新建下级 and 编辑 are refused with a message, and the dialog stays out of edit
    // state.
    newLower();
    EXPECT_EQ(messages.last(), QStringLiteral("没有任何可以作为父节点的节点，不能创建下级节点。"));
    EXPECT_FALSE(dialog->isEditState());
    click(dialog, "btnEdit");
    EXPECT_EQ(messages.last(), QStringLiteral("没有任何节点可供编辑。"));
    EXPECT_FALSE(dialog->isEditState());

    click(dialog, "btnNew");
    EXPECT_TRUE(dialog->isEditState());
    // In an empty group the first proposed code is 01.
    EXPECT_EQ(code(), QStringLiteral("01"));
    EXPECT_FALSE(button(dialog, "btnDel")->isEnabled());
    type(dialog, "edtTypeName", QStringLiteral("五金"));
    click(dialog, "btnSave");
    EXPECT_FALSE(dialog->isEditState());
    EXPECT_EQ(groupRows(QStringLiteral("测试组")), QStringList{QStringLiteral("01-五金")});
    // The saved node becomes the current node of the tree.
    EXPECT_EQ(TgsTV::SelectedCode(dialog->tree()), QStringLiteral("01"));
}

// While a node is edited the tree is shut, so the typed name cannot land on
// another node; closing asks.
TEST_F(TreeTest, AnEditedNodeKeepsTheTreeShutAndClosingAsks)
{
    addNodes(QStringLiteral("测试组"), {QStringLiteral("01-五金"), QStringLiteral("02-电子")});
    open(QStringLiteral("测试组"));
    select(QStringLiteral("01-五金"));
    click(dialog, "btnEdit");
    // The tree is disabled while a node is edited.
    EXPECT_FALSE(dialog->tree()->isEnabled());
    type(dialog, "edtTypeName", QStringLiteral("五金件"));
    // No answer is queued, so the save question gets the default 取消. The dialog stays open and
    // keeps the typed name.
    QTest::keyClick(dialog, Qt::Key_Escape);  // answered 取消
    EXPECT_EQ(messages.last(), QStringLiteral("当前记录尚未保存，是否保存修改？"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(name(), QStringLiteral("五金件"));
    messages.choices.push_back(QStringLiteral("放弃"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The dialog may already have been deleted, or only hidden, by the close.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(groupRows(QStringLiteral("测试组")), (QStringList{QStringLiteral("01-五金"), QStringLiteral("02-电子")}));

    open(QStringLiteral("测试组"));
    select(QStringLiteral("02-电子"));
    click(dialog, "btnEdit");
    type(dialog, "edtTypeName", QStringLiteral("电器"));
    // Answering 保存 on close stores the rename before the dialog goes.
    messages.choices.push_back(QStringLiteral("保存"));
    click(dialog, "btnClose");
    EXPECT_EQ(groupRows(QStringLiteral("测试组")), (QStringList{QStringLiteral("01-五金"), QStringLiteral("02-电器")}));
}

TEST_F(TreeTest, NewNodesSaveDuplicatesAndRenames)
{
    addNodes(QStringLiteral("测试组"), {QStringLiteral("01-五金"), QStringLiteral("02-电子")});
    addNodes(QStringLiteral("别组"), {QStringLiteral("03-别组的")});
    open(QStringLiteral("测试组"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("记录总数：2 条"));

    // A child of 01: the code is proposed and locked.
    select(QStringLiteral("01-五金"));
    EXPECT_EQ(name(), QStringLiteral("五金"));
    newLower();
    // A child of 01 gets the first free code on the next level, 0101, in a read-only field.
    EXPECT_EQ(code(), QStringLiteral("0101"));
    EXPECT_TRUE(edit(dialog, "edtTypeCode")->isReadOnly());
    EXPECT_TRUE(button(dialog, "btnDel")->isEnabled());
    type(dialog, "edtTypeName", QStringLiteral("螺丝"));
    click(dialog, "btnSave");
    // The new node is placed under its parent and becomes current, and the record count rises to
    // 3.
    EXPECT_EQ(outline(dialog->tree()), (QStringList{QStringLiteral("01-五金"), QStringLiteral("  0101-螺丝"), QStringLiteral("02-电子")}));
    EXPECT_EQ(dialog->tree()->currentItem()->text(0), QStringLiteral("0101-螺丝"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("记录总数：3 条"));

    // A sibling whose proposed code is overwritten with one in use: refused,
    // the dialog stays in edit state. A code used only in another group is free.
    select(QStringLiteral("02-电子"));
    click(dialog, "btnNew");
    // The next free code after 01 and 02 in this group is 03. The 03 in 别组 does not count.
    EXPECT_EQ(code(), QStringLiteral("03"));
    type(dialog, "edtTypeCode", QStringLiteral("02"));
    type(dialog, "edtTypeName", QStringLiteral("别的名字"));
    click(dialog, "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("您期望新建的节点的编号或名称已经存在！"));
    EXPECT_TRUE(dialog->isEditState());
    type(dialog, "edtTypeCode", QStringLiteral("03"));
    click(dialog, "btnSave");
    EXPECT_FALSE(dialog->isEditState());

    // Only the code is compared: a new name equal to a stored one is taken.
    click(dialog, "btnNew");
    // 04 follows 03. The name 五金 is already in use but is accepted.
    EXPECT_EQ(code(), QStringLiteral("04"));
    type(dialog, "edtTypeName", QStringLiteral("五金"));
    click(dialog, "btnSave");
    EXPECT_EQ(groupRows(QStringLiteral("测试组")),
              (QStringList{QStringLiteral("01-五金"), QStringLiteral("0101-螺丝"), QStringLiteral("02-电子"), QStringLiteral("03-别的名字"),
                           QStringLiteral("04-五金")}));

    // 编辑 renames the node whose code is in the code field.
    select(QStringLiteral("02-电子"));
    click(dialog, "btnEdit");
    type(dialog, "edtTypeName", QStringLiteral("电子元件"));
    click(dialog, "btnSave");
    EXPECT_EQ(stored(QStringLiteral("select TypeName from DicType where TypeGroup='测试组' and TypeCode='02'")), QStringLiteral("电子元件"));
    EXPECT_EQ(dialog->tree()->currentItem()->text(0), QStringLiteral("02-电子元件"));
    // The rename touched only its own group: the 别组 row keeps its name.
    EXPECT_EQ(stored(QStringLiteral("select TypeName from DicType where TypeGroup='别组'")), QStringLiteral("别组的"));
}

TEST_F(TreeTest, CodesThatBreakTheLevelsAreRefused)
{
    addNodes(QStringLiteral("测试组"), {QStringLiteral("01-五金")});
    open(QStringLiteral("测试组"));
    const struct {
        const char *code, *name, *message;
    } cases[] = {
        {"", "空编号", "类别编号和类别名称都不能为空！"},
        {"02", "", "类别编号和类别名称都不能为空！"},
        {"2", "单个数字", "类别编号每级两位数字（01～99），例如 01、0101。"},
        {"0a", "字母", "类别编号每级两位数字（01～99），例如 01、0101。"},
        {"0100", "零级", "类别编号每级两位数字（01～99），例如 01、0101。"},
        {"0301", "无上级", "上级类别“03”不存在，请先建立上级类别！"},
    };
    for (const auto &c : cases) {
        messages.clear();
        click(dialog, "btnNew");
        QLineEdit *e = edit(dialog, "edtTypeCode");
        // setText bypasses the key-by-key typing of type(), so the messages come from the save's
        // own checks. For example, "0100" fails because its second level 00 is outside 01 to 99,
        // and "0301" fails because parent 03 is missing.
        e->setText(QString::fromUtf8(c.code));
        edit(dialog, "edtTypeName")->setText(QString::fromUtf8(c.name));
        click(dialog, "btnSave");
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message)) << c.code;
        EXPECT_TRUE(dialog->isEditState());
        // Leave without storing: a fresh dialog for the next case.
        dialog->close();
        // Flushes the deferred delete so the closed dialog is really gone before a fresh one is
        // opened into the same QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open(QStringLiteral("测试组"));
    }
    EXPECT_EQ(groupRows(QStringLiteral("测试组")), QStringList{QStringLiteral("01-五金")});
}

// The name box takes what its column holds: a pasted 100,000-character name
// is cut as typed and stored as shown, without a database error.
TEST_F(TreeTest, TheNameBoxTakesTheColumnsLength)
{
    open(QStringLiteral("测试组"));
    click(dialog, "btnNew");
    // The length is read from the schema, so the expected maximum follows the column definition.
    const int size = Schema::builtin().column(QStringLiteral("DicType"), QStringLiteral("TypeName"))->size;
    ASSERT_GT(size, 0);
    EXPECT_EQ(edit(dialog, "edtTypeName")->maxLength(), size);
    // A 100,000-character paste is cut to maxLength as it is typed. The stored name is exactly
    // size characters under code 01.
    type(dialog, "edtTypeName", QString(100000, QChar(0x94A2)));
    EXPECT_EQ(name().size(), size);
    click(dialog, "btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(groupRows(QStringLiteral("测试组")), QStringList{QStringLiteral("01-") + QString(size, QChar(0x94A2))});
}

TEST_F(TreeTest, NinetyNineSiblingsOrChildrenAtMost)
{
    // The 01 level already holds 0199. A new sibling of 0199, or a new child of 01, has no code
    // left.
    addNodes(QStringLiteral("测试组"), {QStringLiteral("01-五金"), QStringLiteral("0199-最后")});
    open(QStringLiteral("测试组"));
    select(QStringLiteral("0199-最后"));
    click(dialog, "btnNew");
    EXPECT_EQ(messages.last(), QStringLiteral("每级类别不能超过99个。"));
    EXPECT_EQ(code(), QString());
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    messages.clear();
    open(QStringLiteral("测试组"));
    select(QStringLiteral("01-五金"));
    newLower();
    EXPECT_EQ(messages.last(), QStringLiteral("每级类别不能超过99个。"));
    EXPECT_EQ(code(), QString());
}

TEST_F(TreeTest, DeleteRefusesParentsAndSelectsTheNodeBefore)
{
    addNodes(QStringLiteral("测试组"), {QStringLiteral("01-五金"), QStringLiteral("0101-螺丝"), QStringLiteral("0102-螺母"),
                                         QStringLiteral("02-电子")});
    open(QStringLiteral("测试组"));
    // 删除 only in edit state.
    EXPECT_FALSE(button(dialog, "btnDel")->isEnabled());
    select(QStringLiteral("01-五金"));
    click(dialog, "btnEdit");
    click(dialog, "btnDel");
    // 01 has children, so the delete is refused and all four rows stay.
    EXPECT_EQ(messages.last(), QStringLiteral("包含子类的节点不允许删除！"));
    EXPECT_EQ(groupRows(QStringLiteral("测试组")).size(), 4);

    select(QStringLiteral("0102-螺母"));
    click(dialog, "btnDel");
    EXPECT_FALSE(dialog->isEditState());
    EXPECT_EQ(groupRows(QStringLiteral("测试组")),
              (QStringList{QStringLiteral("01-五金"), QStringLiteral("0101-螺丝"), QStringLiteral("02-电子")}));
    // After deleting 0102, the node before it in tree order, 0101, becomes current, and the fields
    // show its code and name.
    EXPECT_EQ(dialog->tree()->currentItem()->text(0), QStringLiteral("0101-螺丝"));
    EXPECT_EQ(code(), QStringLiteral("0101"));
    EXPECT_EQ(name(), QStringLiteral("螺丝"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("记录总数：3 条"));

    // With no node selected nothing happens.
    dialog->tree()->setCurrentItem(nullptr);
    click(dialog, "btnEdit");
    messages.clear();
    click(dialog, "btnDel");
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(groupRows(QStringLiteral("测试组")).size(), 3);
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Deleting the first node (a leaf now) leaves nothing selected.
    ASSERT_TRUE(db().exec(QStringLiteral("delete from DicType where TypeCode='0101'")));
    open(QStringLiteral("测试组"));
    select(QStringLiteral("01-五金"));
    click(dialog, "btnEdit");
    click(dialog, "btnDel");
    EXPECT_EQ(dialog->tree()->currentItem(), nullptr);
    EXPECT_EQ(code(), QString());
    EXPECT_EQ(groupRows(QStringLiteral("测试组")), QStringList{QStringLiteral("02-电子")});
}

TEST_F(TreeTest, SelectButtonShowsThePositionWhenAsked)
{
    addNodes(QStringLiteral("测试组"), {QStringLiteral("01-五金"), QStringLiteral("0101-螺丝"), QStringLiteral("02-电子")});
    // The second argument true makes btnSelect visible.
    dialog = new TfrmType(QStringLiteral("测试组"), true);
    dialog->show();
    ASSERT_TRUE(button(dialog, "btnSelect")->isVisible());
    select(QStringLiteral("02-电子"));
    click(dialog, "btnSelect");
    // For 02-电子 the shown position is expected to read "2".
    EXPECT_EQ(messages.last(), QStringLiteral("2"));
}

}  // namespace
