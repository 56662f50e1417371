// The casing window: its states, save and delete with their messages, the
// category picker, and the eight selection entries.
#include "QuotationFixture.h"
#include "core/RecordSet.h"
#include "quotation/KetiFrm.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace {

class KetiTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        seedCasingTypes();
    }
    void TearDown() override
    {
        // The runner is cleared again here, so a failed test cannot leave a runner that takes over
        // modal windows in later tests.
        Modal::setRunner(nullptr);
        QuotationTest::TearDown();
    }
    // Opens the window as its callers do and runs step in it.
    void maintain(const std::function<void(TfrmKeTi *)> &step)
    {
        bool ran = false;
        // The runner replaces the dialog's modal loop. It shows the window, runs the step inside
        // it, closes it and reports Rejected, so ShowKeTi returns without user input.
        Modal::setRunner([&](QDialog *d) {
            d->show();
            step(static_cast<TfrmKeTi *>(d));
            ran = true;
            d->close();
            return int(QDialog::Rejected);
        });
        ShowKeTi();
        Modal::setRunner(nullptr);
        // The flag proves that ShowKeTi really opened a dialog through the runner; if it did not,
        // the step's checks would silently never run.
        EXPECT_TRUE(ran);
    }
    static void addCasing(const char *code, const char *name, const char *spec, const char *model, double price, const char *type)
    {
        // Every text value goes through Sql::quoted and the price through Sql::number, so the same
        // statement works on each engine.
        exec(QStringLiteral("insert into TKeTi (KtCode,KtName,KtSpec,KtModel,KtPrice,KtType) values (") + Sql::quoted(QString::fromUtf8(code)) + ','
             + Sql::quoted(QString::fromUtf8(name)) + ',' + Sql::quoted(QString::fromUtf8(spec)) + ',' + Sql::quoted(QString::fromUtf8(model)) + ','
             + Sql::number(price) + ',' + Sql::quoted(QString::fromUtf8(type)) + ')');
    }
    // The category picker opened from the field's button; the node reached
    // with Home and Down presses is taken with Enter.
    static void pickCategory(TfrmKeTi *w, int downs)
    {
        QAction *button = w->findChild<QAction *>(QStringLiteral("btnTypeName"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        button->trigger();
        // The picker is a single shared instance. The tests reach its tree and dropped state
        // through instance(), not through the window.
        TfrmKeTiType *picker = TfrmKeTiType::instance();
        ASSERT_TRUE(picker->isDropped());
        // The tree is fully expanded first, so Down also walks into child nodes; that is how two
        // presses reach a second-level category.
        picker->tree()->expandAll();
        QTest::keyClick(picker->tree(), Qt::Key_Home);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(picker->tree(), Qt::Key_Down);
        QTest::keyClick(picker->tree(), Qt::Key_Return);
        // Accepting with Enter must close the picker; otherwise the next click in the window would
        // land while it is still open.
        EXPECT_FALSE(picker->isDropped());
    }
    static bool enabled(QWidget *w, const char *name) { return button(w, name)->isEnabled(); }
};

TEST_P(KetiTest, ANewCasingNeedsCategoryAndCodeAndIsStoredWithTheCategoryCode)
{
    // Only this one right is granted, and it is enough for New and Save in this test.
    grant(QStringLiteral("Y01Y02A3B02B1"));
    maintain([&](TfrmKeTi *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("壳体资料管理"));
        EXPECT_EQ(w->size(), QSize(743, 453));
        // The tree shows the casing group only and filters nothing.
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tvKeTiType"));
        ASSERT_NE(tree, nullptr);
        // Three top-level nodes are what seedCasingTypes puts in the casing group.
        EXPECT_EQ(tree->topLevelItemCount(), 3);
        click(w, "btnNew");
        type(w, "edtKtCode", QStringLiteral("KT-01"));
        type(w, "edtKtName", QStringLiteral("铝壳A"));
        type(w, "edtKtPrice", QStringLiteral("12.5"));
        // The category field cannot be typed into; only the picker fills it.
        EXPECT_TRUE(edit(w, "edtTypeName")->isReadOnly());
        click(w, "btnSave");
        EXPECT_EQ(messages.last(), QStringLiteral("“壳体类别”及“壳体编号”不能为空！"));
        EXPECT_TRUE(w->isEditState());
        // The refused save leaves the window in edit state and writes no row.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TKeTi")), 0);

        pickCategory(w, 2);  // from 01-所有壳体 over 02-铝壳 to 0201-小铝壳
        EXPECT_EQ(edit(w, "edtTypeName")->text(), QStringLiteral("小铝壳"));
        messages.clear();
        click(w, "btnSave");
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
        EXPECT_FALSE(w->isEditState());
        // After saving, the grid shows the category name rather than its code, and the count label
        // reads one record.
        EXPECT_EQ(w->grid()->displayText(0, w->grid()->columnOf(QStringLiteral("TypeName"))), QStringLiteral("小铝壳"));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("记录总数：1 条"));
    });
    // The row stores the category code 0201, while the field showed the name.
    EXPECT_EQ(stored(QStringLiteral("select KtType from TKeTi where KtCode='KT-01'")), QStringLiteral("0201"));
    EXPECT_EQ(stored(QStringLiteral("select KtName from TKeTi")), QStringLiteral("铝壳A"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select KtPrice from TKeTi")).toDouble(), 12.5);

    // Two casings may share a code; without a code the save is refused.
    maintain([&](TfrmKeTi *w) {
        click(w, "btnNew");
        // With no Down presses, Home takes the first node in the tree.
        pickCategory(w, 0);
        type(w, "edtKtCode", QStringLiteral("KT-01"));
        click(w, "btnSave");
        EXPECT_FALSE(w->isEditState());
        click(w, "btnNew");
        pickCategory(w, 0);
        click(w, "btnSave");
        EXPECT_EQ(messages.last(), QStringLiteral("“壳体类别”及“壳体编号”不能为空！"));
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKeTi where KtCode='KT-01'")), 2);
}

TEST_P(KetiTest, StatesFollowBrowseAndEditAndEditingAJoinedRowStoresIt)
{
    // The casing starts in category 03. Its price of 30 is expected to show as "30", with no
    // decimals.
    addCasing("K1", "铁壳", "100x50", "T-1", 30, "03");
    grant(QStringLiteral("Y01Y02A3B02B2"));
    maintain([&](TfrmKeTi *w) {
        auto *select = w->findChild<QToolButton *>(QStringLiteral("btnSelect"));
        ASSERT_NE(select, nullptr);
        // The select button stays hidden when the window is opened for maintenance through
        // ShowKeTi; ChooseKeTi is the entry that shows it.
        EXPECT_FALSE(select->isVisible());
        const char *browseOn[] = {"btnNew", "btnEdit", "btnPrint", "btnExport", "btnClose"};
        const char *editOn[] = {"btnDel", "btnSave", "btnClose"};
        for (const char *b : browseOn)
            EXPECT_TRUE(enabled(w, b)) << b;
        for (const char *b : {"btnDel", "btnSave"})
            EXPECT_FALSE(enabled(w, b)) << b;
        EXPECT_FALSE(w->findChild<QAction *>(QStringLiteral("btnTypeName"))->isVisible());
        for (const char *e : {"edtKtCode", "edtKtName", "edtKtSpec", "edtKtModel", "edtKtPrice", "edtTypeName"})
            EXPECT_TRUE(edit(w, e)->isReadOnly()) << e;
        EXPECT_EQ(edit(w, "edtTypeName")->text(), QStringLiteral("铁壳"));
        EXPECT_EQ(edit(w, "edtKtPrice")->text(), QStringLiteral("30"));

        click(w, "btnEdit");
        for (const char *b : editOn)
            EXPECT_TRUE(enabled(w, b)) << b;
        for (const char *b : {"btnNew", "btnEdit", "btnPrint", "btnExport"})
            EXPECT_FALSE(enabled(w, b)) << b;
        EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("btnTypeName"))->isVisible());
        for (const char *e : {"edtKtCode", "edtKtName", "edtKtSpec", "edtKtModel", "edtKtPrice"})
            EXPECT_FALSE(edit(w, e)->isReadOnly()) << e;
        // Even in edit state the category field stays read-only. The five plain fields become
        // editable and the grid stays read-only.
        EXPECT_TRUE(edit(w, "edtTypeName")->isReadOnly());
        EXPECT_TRUE(w->grid()->model()->flags(w->grid()->model()->index(0, 0)) & Qt::ItemIsEnabled);
        EXPECT_FALSE(w->grid()->model()->flags(w->grid()->model()->index(0, 0)) & Qt::ItemIsEditable);

        type(w, "edtKtSpec", QStringLiteral("120x60"));
        // One Down press from the first node reaches category 02, which is the value stored below.
        pickCategory(w, 1);
        click(w, "btnSave");
        EXPECT_FALSE(w->isEditState());
    });
    EXPECT_EQ(stored(QStringLiteral("select KtSpec from TKeTi")), QStringLiteral("120x60"));
    EXPECT_EQ(stored(QStringLiteral("select KtType from TKeTi")), QStringLiteral("02"));
}

TEST_P(KetiTest, RefusedCommandsAndClosingWithoutSavingChangeNothing)
{
    addCasing("K1", "铁壳", "S", "M", 30, "03");
    maintain([&](TfrmKeTi *w) {
        // With no rights granted, each of these commands shows the same refusal and does not enter
        // edit state.
        for (const char *b : {"btnNew", "btnEdit", "btnExport", "btnPrint"}) {
            messages.clear();
            click(w, b);
            EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！")) << b;
            EXPECT_FALSE(w->isEditState()) << b;
        }
    });
    grant(QStringLiteral("Y01Y02A3B02B2"));
    maintain([&](TfrmKeTi *w) {
        click(w, "btnEdit");
        type(w, "edtKtName", QStringLiteral("改了"));
        // Esc asks; 取消 keeps the edit with what was typed, 放弃 closes.
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(messages.last(), QStringLiteral("当前记录尚未保存，是否保存修改？"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isEditState());
        EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("edtKtName"))->text(), QStringLiteral("改了"));
        // The queued 放弃 answers the next question: the window closes and the change is never
        // stored.
        messages.choices.push_back(QStringLiteral("放弃"));
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(stored(QStringLiteral("select KtName from TKeTi")), QStringLiteral("铁壳"));
}

TEST_P(KetiTest, DeleteAsksAndNeedsACodeAndItsRight)
{
    addCasing("K1", "铁壳", "S", "M", 30, "03");
    grant(QStringLiteral("Y01Y02A3B02B1"));
    grant(QStringLiteral("Y01Y02A3B02B2"));
    maintain([&](TfrmKeTi *w) {
        // The new row has no code yet, so delete reports nothing to delete before it asks any
        // question.
        click(w, "btnNew");  // a new row has no code yet
        click(w, "btnDel");
        EXPECT_EQ(messages.last(), QStringLiteral("没有可删除的数据！"));
    });
    maintain([&](TfrmKeTi *w) {
        click(w, "btnEdit");
        click(w, "btnDel");
        EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
        // The right is granted while the window is open, and the next click already honours it. So
        // the right is checked on each click, not when the window opens.
        grant(QStringLiteral("Y01Y02A3B02B3"));
        // No answer is queued, so the question is answered with Cancel and the row is kept.
        click(w, "btnDel");  // the question answered with Cancel
        EXPECT_EQ(messages.log.back().kind, QStringLiteral("question"));
        EXPECT_EQ(messages.log.back().caption, QStringLiteral("询问"));
        EXPECT_EQ(messages.last(), QStringLiteral("删除操作不可恢复，您确定要删除当前记录吗？"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from TKeTi")), 1);
        // A queued yes lets the next delete remove the row and return the window to browse state.
        messages.answers.push_back(true);
        click(w, "btnDel");
        EXPECT_FALSE(w->isEditState());
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKeTi")), 0);
}

TEST_P(KetiTest, EachSelectionEntryWritesTheCasingIntoTheChargeSheet)
{
    addCasing("C1", "A", "B", "M", 50, "01");
    addCasing("C2", "无规格", "", "M2", 8.5, "01");
    // `casing` 0 selects C1 and 1 selects C2, whose spec is empty. Combined entries join the parts
    // with '/', as in A/B/M for name, spec and model.
    const struct {
        const char *entry, *caption;
        int casing;
        const char *keTi;
        double price;
    } cases[] = {
        {"mniN1", "只选择规格", 0, "B", 50},           {"mniN2", "只选择编号", 0, "C1", 50},
        {"mniN3", "只选择名称", 0, "A", 50},           {"mniN4", "只选择型号", 0, "M", 50},
        {"mniN5", "名称及规格", 0, "A/B", 50},         {"mniN6", "名称及编号", 0, "A/C1", 50},
        {"mniN7", "名称及型号", 0, "A/M", 50},         {"mniN8", "全部都填写", 0, "A/B/M", 50},
        {"mniN1", "只选择规格", 1, "", 8.5},
    };
    for (const auto &c : cases) {
        RecordSet charge;
        // The charge sheet is a one-row query holding 'old' and 1.0, so every change the entry
        // makes can be seen.
        ASSERT_TRUE(charge.open(QStringLiteral("select 'old' as KeTi, 1.0 as PP4Money")));
        bool selectShown = false;
        QString caption;
        Modal::setRunner([&](QDialog *d) {
            d->show();
            auto *w = static_cast<TfrmKeTi *>(d);
            selectShown = w->findChild<QToolButton *>(QStringLiteral("btnSelect"))->isVisible();
            EXPECT_FALSE(w->isEditState());
            EXPECT_TRUE(w->cds()->locate(QStringLiteral("KtCode"), c.casing == 0 ? QStringLiteral("C1") : QStringLiteral("C2")));
            QAction *a = w->findChild<QAction *>(QLatin1String(c.entry));
            caption = a->text();
            a->trigger();
            // The runner returns the dialog's own result after the entry fires, so ChooseKeTi
            // reports true only if the entry accepted the dialog.
            const int result = d->result();
            d->close();
            return result;
        });
        EXPECT_TRUE(ChooseKeTi(&charge)) << c.entry;
        Modal::setRunner(nullptr);
        EXPECT_TRUE(selectShown);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(charge.text(QStringLiteral("KeTi")), QString::fromUtf8(c.keTi)) << c.entry;
        EXPECT_DOUBLE_EQ(charge.value(QStringLiteral("PP4Money")).toDouble(), c.price) << c.entry;
    }
    // Closed without an entry, the sheet keeps its values.
    RecordSet charge;
    ASSERT_TRUE(charge.open(QStringLiteral("select 'old' as KeTi, 1.0 as PP4Money")));
    Modal::setRunner([](QDialog *d) {
        d->show();
        // Escape closes the window with no entry chosen, so ChooseKeTi returns false and KeTi
        // stays 'old'.
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    EXPECT_FALSE(ChooseKeTi(&charge));
    EXPECT_EQ(charge.text(QStringLiteral("KeTi")), QStringLiteral("old"));
}

TEST_P(KetiTest, TheCategoryPickerHandsBackNothingOnEscapeAndKeepsItsFirstTree)
{
    TfrmKeTiType *picker = TfrmKeTiType::instance();
    exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values ('04','新壳','壳体')"));
    // The picker is fetched first and the new category inserted afterwards, so the tree count
    // below shows that the tree is not reloaded on each drop-down.
    EXPECT_EQ(picker->size(), QSize(272, 287));
    QLineEdit field;
    field.show();
    DropDownValues got{{QStringLiteral("unset"), 1}};
    picker->dropDown(&field, {}, [&](const DropDownValues &v) { got = v; });
    // Loaded when the picker was made: the category added since is not offered.
    EXPECT_EQ(picker->tree()->topLevelItemCount(), 3);
    QTest::keyClick(picker->tree(), Qt::Key_Down);
    QTest::keyClick(picker->tree(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isDropped());
    // Escape never calls the callback, so got still holds its placeholder entry.
    EXPECT_EQ(got.firstKey(), QStringLiteral("unset"));

    picker->dropDown(&field, {}, [&](const DropDownValues &v) { got = v; });
    picker->tree()->setCurrentItem(picker->tree()->topLevelItem(1));
    // A double click on the second top-level node hands back its name and code, here 铝壳 and 02.
    emit picker->tree()->itemDoubleClicked(picker->tree()->topLevelItem(1), 0);
    EXPECT_EQ(got, (DropDownValues{{QStringLiteral("TypeName"), QStringLiteral("铝壳")}, {QStringLiteral("TypeCode"), QStringLiteral("02")}}));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, KetiTest, VOSSEL_ENGINES);
