// Flat lists, postal areas and bank accounts, and the starting content of
// the lists.
#include "MasterFixture.h"
#include "masterdata/BankAccountFrm.h"
#include "masterdata/OtherFrm.h"
#include "masterdata/PostalAreaFrm.h"
#include "shell/DictDialog.h"
#include "widgets/DataGrid.h"
#include "widgets/Bindings.h"
#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QFocusEvent>
#include <functional>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// The shared fixture clears the modal runner at TearDown so no test's runner answers dialogs of
// the next one.
class DictionaryTest : public MasterDataTest {
protected:
    void TearDown() override
    {
        Modal::setRunner(nullptr);
        MasterDataTest::TearDown();
    }
    // The combo box receives the focus, as when a person tabs into it.
    static void focus(QComboBox *c)
    {
        // A FocusIn with TabFocusReason is sent straight to the box; the refill attached by
        // RefillOnFocus runs before this returns.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(c, &in);
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // The names of one list come back in OtherID order, which follows insertion order; a failed
    // select gives an empty list.
    static QStringList list(const QString &name)
    {
        QStringList out;
        auto q = db().select(QStringLiteral("select OtherName from DicOther where OtherType=") + Sql::quoted(name) + QStringLiteral(" order by OtherID"));
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    }
    // Every list dialog shows its record count in a label named lblRecordCount; this reads its
    // text.
    static QString countLine(QWidget *w) { return w->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(); }
};

// A restricted drop-down keeps showing a stored value that has since left its
// list (a currency taken off, an operator disabled) when its list is refilled.
TEST_F(DictionaryTest, ARestrictedListKeepsAStoredValueNoLongerInIt)
{
    // The test list gets one entry so the refill has something to offer beside the stored value.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOther (OtherType,OtherName,OtherMemo) values ('测试列表','人民币','')")));
    const struct {
        const char *stored;
        std::function<void(QComboBox *)> fill;
    } cases[] = {
        {"英镑", [](QComboBox *c) { FillOtherList(QStringLiteral("测试列表"), false, c); }},
        {"已停用的人", [](QComboBox *c) { FillOperatorList(false, c); }},
    };
    // Each box starts holding only the stored value as its current item; after the refill on focus
    // that value must still be current while the refilled list is offered beside it.
    for (const auto &c : cases) {
        QComboBox combo;
        combo.addItem(QString::fromUtf8(c.stored));
        combo.setCurrentIndex(0);
        RefillOnFocus(&combo, c.fill);
        focus(&combo);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.stored));
        EXPECT_GT(combo.count(), 1);  // the list itself is offered beside it
    }
}

TEST_F(DictionaryTest, AnEntryEditedInTheListIsOfferedAtTheNextFocus)
{
    // A row in another list shows that only the named list's entries reach the box.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOther (OtherType,OtherName,OtherMemo) values ('测试列表','甲',''),('别的列表','乙','')")));
    QComboBox combo;
    RefillOnFocus(&combo, [](QComboBox *c) { FillOtherList(QStringLiteral("测试列表"), false, c); });
    focus(&combo);
    // The refilled box starts with an empty item, then the list in OtherID order.
    EXPECT_EQ(items(&combo), (QStringList{QString(), QStringLiteral("甲")}));

    // A person adds one entry and renames the first.
    QString caption;
    // The runner plays the person: it shows the dialog, adds one entry, renames the first and
    // closes, returning 0 instead of running a modal loop.
    Modal::setRunner([&](QDialog *d) {
        caption = d->windowTitle();
        d->show();
        EXPECT_EQ(countLine(d), QStringLiteral("记录总数：1 条"));
        EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("lblTips"))->text(), QString());
        click(d, "btnNew");
        type(d, "edtOtherName", QStringLiteral("丙"));
        type(d, "edtOtherMemo", QStringLiteral("新加的"));
        click(d, "btnSave");
        EXPECT_EQ(countLine(d), QStringLiteral("记录总数：2 条"));
        // Moving to the first record makes the following edit rename 甲 rather than the entry just
        // added.
        static_cast<TDictDialog *>(d)->cds()->first();
        click(d, "btnEdit");
        type(d, "edtOtherName", QStringLiteral("甲甲"));
        click(d, "btnSave");
        d->close();
        return 0;
    });
    ShowDicOther(QStringLiteral("测试列表"), QStringLiteral("测试资料管理 - [测试列表]"));
    EXPECT_EQ(caption, QStringLiteral("测试资料管理 - [测试列表]"));
    // The rename keeps 甲甲 at its OtherID position, ahead of the newer 丙.
    EXPECT_EQ(list(QStringLiteral("测试列表")), (QStringList{QStringLiteral("甲甲"), QStringLiteral("丙")}));
    EXPECT_EQ(stored(QStringLiteral("select OtherMemo from DicOther where OtherName='丙'")), QStringLiteral("新加的"));
    focus(&combo);
    EXPECT_EQ(items(&combo), (QStringList{QString(), QStringLiteral("甲甲"), QStringLiteral("丙")}));

    // Deleting (编辑 first, no question) takes it out of the box at the next focus.
    Modal::setRunner([&](QDialog *d) {
        d->show();
        // In browse state the delete button is disabled, so deleting needs the edit state first.
        EXPECT_FALSE(button(d, "btnDel")->isEnabled());
        // last() selects 丙, the newest entry, as the one to delete.
        static_cast<TDictDialog *>(d)->cds()->last();
        click(d, "btnEdit");
        click(d, "btnDel");
        EXPECT_EQ(countLine(d), QStringLiteral("记录总数：1 条"));
        d->close();
        return 0;
    });
    ShowDicOther(QStringLiteral("测试列表"), QStringLiteral("测试资料管理 - [测试列表]"));
    // An empty message log shows the delete asked no question.
    EXPECT_TRUE(messages.log.empty());
    focus(&combo);
    EXPECT_EQ(items(&combo), (QStringList{QString(), QStringLiteral("甲甲")}));
    // The other list keeps its entry, so the delete touched only the current row.
    EXPECT_EQ(list(QStringLiteral("别的列表")), QStringList{QStringLiteral("乙")});
}

// The edit stays on its entry: a click on another row of the grid is refused,
// and closing asks (an untouched edit closes without a question).
TEST_F(DictionaryTest, AnEditedEntryStaysOnItsRowAndClosingAsks)
{
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOther (OtherType,OtherName,OtherMemo) values ('测试列表','甲',''),('测试列表','乙','')")));
    Modal::setRunner([&](QDialog *d) {
        d->show();
        auto *w = static_cast<TDictDialog *>(d);
        w->cds()->first();
        click(d, "btnEdit");
        type(d, "edtOtherName", QStringLiteral("甲改"));
        // Moving the grid's current index to row 1 is refused: the record stays at recNo 0 and the
        // typed name stays in the box.
        QTableView *v = w->grid()->view();
        v->setCurrentIndex(v->model()->index(1, 0));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->cds()->recNo(), 0);
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("edtOtherName"))->text(), QStringLiteral("甲改"));
        // With no choice queued, the question is not answered with save, and the dialog stays open
        // and in edit state.
        QTest::keyClick(d, Qt::Key_Escape);  // answered 取消
        EXPECT_EQ(messages.last(), QStringLiteral("当前记录尚未保存，是否保存修改？"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(w->isEditState());
        // With 保存 queued, the next close saves the change and hides the dialog.
        messages.choices.push_back(QStringLiteral("保存"));
        d->close();
        EXPECT_FALSE(d->isVisible());
        return 0;
    });
    ShowDicOther(QStringLiteral("测试列表"), QStringLiteral("测试资料管理 - [测试列表]"));
    EXPECT_EQ(list(QStringLiteral("测试列表")), (QStringList{QStringLiteral("甲改"), QStringLiteral("乙")}));

    // The log is cleared so the second run can prove an untouched edit closes without a question.
    messages.clear();
    Modal::setRunner([&](QDialog *d) {
        d->show();
        click(d, "btnEdit");
        d->close();
        EXPECT_FALSE(d->isVisible());
        return 0;
    });
    ShowDicOther(QStringLiteral("测试列表"), QStringLiteral("测试资料管理 - [测试列表]"));
    EXPECT_TRUE(messages.log.empty());
}

TEST_F(DictionaryTest, ListDialogTakesEmptyAndRepeatedEntries)
{
    // No required field and no duplicate test in a flat list.
    QPointer<TfrmOther> d = new TfrmOther(QStringLiteral("测试列表"));
    d->show();
    click(d, "btnNew");
    click(d, "btnSave");
    click(d, "btnNew");
    type(d, "edtOtherName", QStringLiteral("重复"));
    click(d, "btnSave");
    click(d, "btnNew");
    type(d, "edtOtherName", QStringLiteral("重复"));
    click(d, "btnSave");
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicOther where OtherType='测试列表'")), 3);
    EXPECT_EQ(countLine(d), QStringLiteral("记录总数：3 条"));
    delete d.data();
}

TEST_F(DictionaryTest, PostalAreasUseTheirAuthorityCodes)
{
    // Without granted codes, New is refused with a message and leaves the dialog in browse state
    // with nothing stored.
    QPointer<TfrmPostalArea> d = new TfrmPostalArea;
    d->show();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("邮件区域管理"));
    click(d, "btnNew");
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    EXPECT_FALSE(d->isEditState());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPostalArea")), 0);

    // After these two grants a new area can be made and saved, even with every field empty.
    grant(QStringLiteral("S02M04B01"));
    grant(QStringLiteral("S02M04B03"));
    // A new area with every field empty is stored.
    click(d, "btnNew");
    EXPECT_TRUE(d->isEditState());
    click(d, "btnSave");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPostalArea")), 1);
    click(d, "btnNew");
    type(d, "edtPaProvince", QStringLiteral("广东省"));
    type(d, "edtPaCity", QStringLiteral("东莞市"));
    type(d, "edtPaTown", QStringLiteral("长安镇"));
    type(d, "edtPaAreaCode", QStringLiteral("523850"));
    type(d, "edtPaZip", QStringLiteral("0769"));
    click(d, "btnSave");
    // The fields are joined into one string so a single query checks all five values of the stored
    // row.
    EXPECT_EQ(stored(QStringLiteral("select PaProvince||PaCity||PaTown||'/'||PaAreaCode||'/'||PaZip from TPostalArea where PaTown='长安镇'")),
              QStringLiteral("广东省东莞市长安镇/523850/0769"));
    EXPECT_EQ(countLine(d), QStringLiteral("记录总数：2 条"));

    // 编辑 is refused without its code; 删除 goes back to browse first.
    messages.clear();
    click(d, "btnEdit");
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    grant(QStringLiteral("S02M04B02"));
    click(d, "btnEdit");
    // Deleting from edit state removes the current row and returns to browse: two rows become one.
    click(d, "btnDel");
    EXPECT_FALSE(d->isEditState());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPostalArea")), 1);
    EXPECT_EQ(countLine(d), QStringLiteral("记录总数：1 条"));
    // The captions follow the values typed above: PaAreaCode holds the six-digit postal code and
    // PaZip the area code.
    EXPECT_EQ(d->grid()->caption(d->grid()->columnOf(QStringLiteral("PaAreaCode"))), QStringLiteral("邮编"));
    EXPECT_EQ(d->grid()->caption(d->grid()->columnOf(QStringLiteral("PaZip"))), QStringLiteral("区号"));
    delete d.data();
}

TEST_F(DictionaryTest, BankAccountKindsComeOnlyFromTheirList)
{
    // The three codes are granted up front so New, Save and Edit work; the kind list needs a
    // fourth code, granted later.
    for (const char *c : {"S02M04B01", "S02M04B02", "S02M04B03"})
        grant(QLatin1String(c));
    QPointer<TfrmBankAccount> d = new TfrmBankAccount;
    d->show();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("银行账号管理"));
    auto *kind = d->findChild<QComboBox *>(QStringLiteral("cbbBaType"));
    ASSERT_NE(kind, nullptr);
    // The kind box takes no typed text, and in browse state it is disabled until New or Edit.
    EXPECT_FALSE(kind->isEditable());
    EXPECT_FALSE(kind->isEnabled());

    click(d, "btnNew");
    EXPECT_TRUE(kind->isEnabled());
    focus(kind);
    // After the refill on focus the box holds an empty item followed by every entry of the kind
    // list.
    EXPECT_EQ(items(kind), QStringList{QString()} + list(QStringLiteral("账户类别")));
    // A kind is chosen with the arrow keys; the box takes no typed text.
    while (kind->currentText() != QStringLiteral("基本存款账户") && kind->currentIndex() < kind->count() - 1)
        QTest::keyClick(kind, Qt::Key_Down);
    type(d, "edtBaBankAccount", QStringLiteral("某某有限公司"));
    type(d, "edtBaBankName", QStringLiteral("某银行某支行"));
    type(d, "edtBaBankNo", QStringLiteral("6222 0000 1111"));
    click(d, "btnSave");
    EXPECT_EQ(stored(QStringLiteral("select BaType||'/'||BaBankAccount||'/'||BaBankName||'/'||BaBankNo from TBankAccount")),
              QStringLiteral("基本存款账户/某某有限公司/某银行某支行/6222 0000 1111"));

    // 类别 needs its own code, then opens the kind list with its caption; a
    // kind added there is offered at the next focus.
    click(d, "btnType");
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    grant(QStringLiteral("S02M04B04"));
    QString caption;
    // The runner adds 外币账户 in the kind list that the button opens, then closes it.
    Modal::setRunner([&](QDialog *o) {
        caption = o->windowTitle();
        o->show();
        click(o, "btnNew");
        type(o, "edtOtherName", QStringLiteral("外币账户"));
        click(o, "btnSave");
        o->close();
        return 0;
    });
    click(d, "btnType");
    EXPECT_EQ(caption, QStringLiteral("银行账户管理 - [账户类别]"));
    // Edit enables the kind box again, and the next focus refills it with the new kind.
    click(d, "btnEdit");
    focus(kind);
    EXPECT_TRUE(items(kind).contains(QStringLiteral("外币账户")));
    // The first visible column of the grid is the kind.
    EXPECT_EQ(d->grid()->caption(d->grid()->visibleColumns().first()), QStringLiteral("类别"));
    delete d.data();
}

TEST_F(DictionaryTest, NewDatabaseStartsWithTheCommonListsAndOneRootPerGroup)
{
    // Lists with natural content start filled; the firm's own people and places start empty.
    for (const char *l : {"商品单位", "交易货币", "货币符号", "付款方式", "假期类别", "出差类别", "账户类别", "单据核销单据状态", "性别资料"})
        EXPECT_FALSE(list(QString::fromUtf8(l)).isEmpty()) << l;
    for (const char *l : {"部门资料", "雇员资料", "仓库资料", "交货地点", "付款地点"})
        EXPECT_TRUE(list(QString::fromUtf8(l)).isEmpty()) << l;
    EXPECT_TRUE(list(QStringLiteral("交易货币")).contains(QStringLiteral("人民币")));
    EXPECT_TRUE(list(QStringLiteral("单据核销单据状态")).contains(QStringLiteral("单据未回")));
    // Each of the four groups starts with one root whose TypeCode is 01.
    for (const char *g : {"商品", "客户", "供应商", "壳体"})
        EXPECT_EQ(stored(QStringLiteral("select TypeCode from DicType where TypeGroup=") + Sql::quoted(QString::fromUtf8(g))), QStringLiteral("01"))
            << g;
    // The company row is there, with nothing made up in it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicComp")), 1);
    // coalesce turns NULL columns into empty text, so the joined result is empty only when all
    // three fields are NULL or empty.
    EXPECT_EQ(stored(QStringLiteral("select coalesce(CoCnName,'')||coalesce(CoEnName,'')||coalesce(CoTel,'') from DicComp")), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPostalArea")) + count(QStringLiteral("select count(*) from TBankAccount")), 0);
}

// Bound text boxes take their maximum length from the schema on every engine:
// an over-long name is held to the column instead of failing on the server or
// being stored whole on SQLite.
class DictionaryLengthTest : public DictionaryTest, public ::testing::WithParamInterface<Engine> {
protected:
    // For PostgreSQL the test is skipped when no server is set up; otherwise db() is reopened on a
    // fresh database, while SQLite keeps the one from the base fixture.
    void SetUp() override
    {
        DictionaryTest::SetUp();
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
    }
};

TEST_P(DictionaryLengthTest, LongNamesAreHeldToTheColumn)
{
    // left(100) keeps all 60 wide characters and the first 40 of the 'n' characters, so the check
    // also shows that the cut counts characters, not bytes.
    const QString name = QString(60, QChar(0x957F)) + QString(60, QLatin1Char('n'));  // 120 characters, column of 100
    const QString memo = QString(300, QChar(0x5907));                                  // column of 255
    QPointer<TfrmOther> d = new TfrmOther(QStringLiteral("测试列表"));
    d->show();
    click(d, "btnNew");
    type(d, "edtOtherName", name);
    type(d, "edtOtherMemo", memo);
    // The box is cut to the column length as the text is typed, before anything reaches the
    // database.
    EXPECT_EQ(edit(d, "edtOtherName")->text(), name.left(100));
    click(d, "btnSave");
    // An empty log shows neither engine reported an error on save.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("select OtherName from DicOther where OtherType='测试列表'")), name.left(100));
    EXPECT_EQ(stored(QStringLiteral("select OtherMemo from DicOther where OtherType='测试列表'")), memo.left(255));
    delete d.data();
}

// Each engine in VOSSEL_ENGINES runs the test once; the PostgreSQL run skips itself when no server
// is available.
INSTANTIATE_TEST_SUITE_P(Engines, DictionaryLengthTest, VOSSEL_ENGINES);

}  // namespace
