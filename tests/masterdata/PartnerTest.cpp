// Clients and suppliers: the two list windows and their record dialogs, and
// the partner lookup of the document windows.
#include "MasterFixture.h"
#include "masterdata/GoodsFrm.h"
#include "WindowDriver.h"
#include "masterdata/Entries.h"
#include "masterdata/PartnerFrm.h"
#include "shell/Modules.h"
#include "widgets/TreeUnit.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QFocusEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <memory>

namespace {

// Expected text when a new partner's code is already taken by a row of either kind; clients and
// suppliers share TClient, so the same message comes in both directions.
const char *const kDupCode = "客户编号或供应商编号不能重复：\r\n\r\n\u30001、请重新编辑客户编号或供应商编号，并重试；\r\n\u30002、建议客户编号及供应商编号前分别增加不同的前缀。";

// Each TEST_P here runs once per engine listed in VOSSEL_ENGINES. SetUp seeds two categories that
// share a code in different groups, grants eight operation codes to the operator, and registers
// the module entries.
class PartnerTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        // The base SetUp may already have skipped the test when no PostgreSQL server is set.
        // Returning here keeps the seeding from running for a skipped test.
        if (IsSkipped())
            return;
        // Code 0101 appears in both the client and the supplier group. Category lookups must
        // therefore filter by group: the client list is expected to show 华东客户 for 0101, never
        // 原料供应商.
        exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values ('0101','华东客户','客户'),('0101','原料供应商','供应商')"));
        // S03B02B05 and S03B02B08 are left out on purpose. Later tests grant them to check the
        // print button and the own-partners filter.
        for (const char *c : {"S03B02B01", "S03B02B02", "S03B02B03", "S03B02B04", "S03B03B01", "S03B03B02", "S03B03B03", "S03B03B04"})
            grant(QLatin1String(c));
        // The side bars open their dictionaries through the module's entries.
        MasterData::registerEntries();
    }
    void TearDown() override
    {
        // Runner lambdas set by the tests capture test locals by reference. Clearing the runner
        // first keeps a later modal from calling into a finished test's stack.
        Modal::setRunner(nullptr);
        // Pairs with MasterData::registerEntries in SetUp, so the next test registers its entries
        // again from the start.
        Modules::resetForTests();
        MasterEngineTest::TearDown();
    }
    // Writes straight into TClient, with no dialog involved. The flag text 客户 or 供应商 decides which
    // list shows the row. Code and category are Latin-1, while flag, name and salesman go through
    // UTF-8 because they hold Chinese.
    static void addPartner(const char *flag, const char *code, const char *name, const char *salesman = "", const char *type = "0101")
    {
        exec(QStringLiteral("insert into TClient (ClientCode,ClientFlag,ClientName,ClientType,ClientSalesman) values (%1,%2,%3,%4,%5)")
                 .arg(Sql::quoted(QLatin1String(code)), Sql::quoted(QString::fromUtf8(flag)), Sql::quoted(QString::fromUtf8(name)),
                      Sql::quoted(QLatin1String(type)), Sql::quoted(QString::fromUtf8(salesman))));
    }
    static std::unique_ptr<TPartnerList> openList(bool client)
    {
        // Both window classes derive from TPartnerList. The static_cast gives the conditional one
        // common type, and unique_ptr deletes the window at the end of the scope.
        std::unique_ptr<TPartnerList> w(client ? static_cast<TPartnerList *>(new TfrmClient) : new TfrmSupplier);
        // Shown so that visibility checks on child widgets, such as the category drop-down, behave
        // as they would on screen.
        w->show();
        return w;
    }
    static QStringList codes(TPartnerList *w)
    {
        QStringList out;
        // Reads every row in record-set order. Comparisons against a QStringList therefore also
        // check the order and that each row appears only once.
        for (int i = 0; i < w->cds()->rowCount(); ++i)
            out << w->cds()->value(i, QStringLiteral("ClientCode")).toString();
        return out;
    }
    // The person picks the category by double-clicking its node in the drop-down tree.
    static void chooseCategory(QDialog *d, const QString &code)
    {
        // click asserts that btnType exists and is enabled. The tree is expected to become visible
        // only through this button.
        click(d, "btnType");
        auto *tree = child<QTreeWidget>(d, "tvType");
        ASSERT_TRUE(tree->isVisible());
        QTreeWidgetItem *node = nullptr;
        // Node text has the form "0101-华东客户", so the match goes through codeOf. If several nodes
        // share the code, the last one in order wins.
        for (QTreeWidgetItem *n : TgsTV::nodesInOrder(tree))
            if (TgsTV::codeOf(n) == code)
                node = n;
        ASSERT_NE(node, nullptr) << code.toStdString();
        // Emits the signal directly instead of synthesising a mouse double-click. The dialog's
        // handler must take the category and shut the drop-down, which the next line checks.
        emit tree->itemDoubleClicked(node, 0);
        EXPECT_FALSE(tree->isVisible());
    }
    // 新建 in the list, the dialog filled and saved; the dialog is left open for checks.
    void newPartner(TPartnerList *w, const QString &code, const QString &name, std::function<void(QDialog *)> more = {})
    {
        // The runner stands in for the dialog's modal exec, and its return value is the exec
        // result. code and name are copied, because the stored lambda can run again after
        // newPartner has returned. this is captured so the lambda can set last.
        Modal::setRunner([=, this](QDialog *d) {
            d->show();
            chooseCategory(d, QStringLiteral("0101"));
            type(d, "edtClientCode", code);
            type(d, "edtClientName", name);
            if (more)
                more(d);
            // After the save, the dialog stays alive for inspection because the runner returns
            // without closing it.
            click(d, "btnSave");
            last = d;
            return 0;
        });
        // Everything in the runner happens inside this call, since 新建 opens the record dialog
        // through Modal.
        click(w, "btnNew");
    }
    // A QPointer, so it reads as null if the dialog has been deleted. Tests assert it before use.
    QPointer<QDialog> last;
};

TEST_P(PartnerTest, NewClientIsStoredWithItsFlagAndCategoryAndEmptyNumbersAsZero)
{
    auto w = openList(true);
    newPartner(w.get(), QStringLiteral("C001"), QStringLiteral("甲公司"), [](QDialog *d) {
        type(d, "edtClientNumber02", QStringLiteral("12.5"));
        type(d, "edtClientText01", QStringLiteral("O'Neil"));
    });
    ASSERT_TRUE(last);
    // A successful save switches the dialog to browse state, which shows the 查看 title.
    EXPECT_EQ(last->windowTitle(), QStringLiteral("查看客户资料"));
    EXPECT_FALSE(static_cast<TRecordDialog *>(last.data())->isEditState());
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("select ClientFlag from TClient where ClientCode='C001'")), QStringLiteral("客户"));
    EXPECT_EQ(stored(QStringLiteral("select ClientType from TClient where ClientCode='C001'")), QStringLiteral("0101"));
    // The text holds an apostrophe. Reading back exactly what was typed shows the save quoted the
    // value.
    EXPECT_EQ(stored(QStringLiteral("select ClientText01 from TClient where ClientCode='C001'")), QStringLiteral("O'Neil"));
    // Number fields that were not typed are stored as 0, not NULL. The typed 12.5 is stored as a
    // number and compares equal to 12.5.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TClient where ClientCode='C001' and ClientNumber01=0 and ClientNumber06=0 "
                                   "and ClientNumber02=12.5")),
              1);
    // The check runs over the whole table, so no number column from any save path may be left
    // NULL.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TClient where ClientNumber01 is null")), 0);
    // The list shows the row once, with its category's name.
    EXPECT_EQ(codes(w.get()), QStringList{QStringLiteral("C001")});
    // Shows that the category name joins on the client group: 0101 also exists as a supplier
    // category.
    EXPECT_EQ(w->cds()->text(QStringLiteral("TypeName")), QStringLiteral("华东客户"));
    // Once the dialog has saved, the list's record set holds no unsaved changes.
    EXPECT_EQ(w->cds()->pendingCount(), 0);
    EXPECT_EQ(child<QLabel>(w.get(), "lblRecordCount")->text(), QStringLiteral("记录总数：1 条"));
}

TEST_P(PartnerTest, CodesAndNamesAreUniqueAcrossClientsAndSuppliers)
{
    addPartner("客户", "C001", "甲公司");
    addPartner("供应商", "S001", "乙工厂");
    // Each case makes a new partner of one kind that clashes with the seeded partner of the other
    // kind. A code clash gives kDupCode; a name clash gives the name message.
    const struct {
        bool client;
        const char *code, *name, *message;
    } cases[] = {
        {false, "C001", "新供应商", kDupCode},
        {false, "S009", "甲公司", "客户名称或供应商名称不能重复！"},
        {true, "S001", "新客户", kDupCode},
        {true, "C009", "乙工厂", "客户名称或供应商名称不能重复！"},
    };
    for (const auto &c : cases) {
        // Cleared for each case so that texts() holds only this case's messages.
        messages.clear();
        auto w = openList(c.client);
        newPartner(w.get(), QLatin1String(c.code), QString::fromUtf8(c.name));
        // ASSERT rather than EXPECT, because the following lines read last, which is set only
        // after the runner reaches btnSave.
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.code;
        // Nothing stored, the dialog still in edit state with what was typed.
        EXPECT_TRUE(static_cast<TRecordDialog *>(last.data())->isEditState());
        // Still only the two seeded rows, so a refused new partner stores nothing.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TClient")), 2);
    }
    // Renaming an existing partner to a taken name is accepted (new partners only are tested).
    auto w = openList(false);
    // The supplier list holds only S001, so 编辑 opens it. The runner changes just the contact and
    // saves, and no duplicate message may appear.
    Modal::setRunner([&](QDialog *d) {
        d->show();
        type(d, "edtClientContact", QStringLiteral("王五"));
        click(d, "btnSave");
        return 0;
    });
    messages.clear();
    click(w.get(), "btnEdit");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("select ClientContact from TClient where ClientCode='S001'")), QStringLiteral("王五"));
    // An edit in the supplier dialog keeps the row a supplier.
    EXPECT_EQ(stored(QStringLiteral("select ClientFlag from TClient where ClientCode='S001'")), QStringLiteral("供应商"));
}

TEST_P(PartnerTest, RequiredFieldsAndTheHandlerRule)
{
    auto w = openList(true);
    // Without a category.
    Modal::setRunner([&](QDialog *d) {
        d->show();
        type(d, "edtClientCode", QStringLiteral("C001"));
        type(d, "edtClientName", QStringLiteral("甲公司"));
        click(d, "btnSave");
        EXPECT_TRUE(static_cast<TRecordDialog *>(d)->isEditState());
        return 0;
    });
    click(w.get(), "btnNew");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("编号、名称、类别为必填项目！")});

    // With C01QP002 on, a partner saved without a handler is refused. The count check below shows
    // nothing reached the table.
    setConfig("C01QP002", true);
    messages.clear();
    newPartner(w.get(), QStringLiteral("C002"), QStringLiteral("乙公司"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("系统已经启动专管检测，请为当前往来分配专管操作员！")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from TClient")), 0);

    messages.clear();
    newPartner(w.get(), QStringLiteral("C003"), QStringLiteral("丙公司"), [](QDialog *d) {
        auto *handler = child<QComboBox>(d, "cbbClientSalesman");
        // Sends a focus-in as a person entering the box would. The combo must list Admin by then.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(handler, &in);
        ASSERT_GE(handler->findText(QStringLiteral("Admin")), 0);
        // The person picks the name from the drop-down.
        handler->setCurrentIndex(handler->findText(QStringLiteral("Admin")));
        // setCurrentIndex does not emit activated. The signal is emitted by hand so the dialog's
        // handling of a user pick runs.
        emit handler->activated(handler->currentIndex());
    });
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("select ClientSalesman from TClient where ClientCode='C003'")), QStringLiteral("Admin"));
}

TEST_P(PartnerTest, RenameRuleAndTheLockedCode)
{
    addPartner("客户", "C001", "甲公司");
    // Runs twice, once with C01QP001 off and once with it on, each time on a fresh list window.
    for (bool rename : {false, true}) {
        setConfig("C01QP001", rename);
        auto w = openList(true);
        bool codeRO = false, nameRO = false;
        Modal::setRunner([&](QDialog *d) {
            d->show();
            EXPECT_EQ(d->windowTitle(), QStringLiteral("编辑客户资料"));
            // Read inside the runner, because the dialog is gone once click(btnEdit) returns.
            codeRO = child<QLineEdit>(d, "edtClientCode")->isReadOnly();
            nameRO = child<QLineEdit>(d, "edtClientName")->isReadOnly();
            click(d, "btnCancel");
            EXPECT_EQ(d->windowTitle(), QStringLiteral("查看客户资料"));
            // A new record after the edit has both writable again.
            click(d, "btnNew");
            EXPECT_FALSE(child<QLineEdit>(d, "edtClientCode")->isReadOnly());
            EXPECT_FALSE(child<QLineEdit>(d, "edtClientName")->isReadOnly());
            click(d, "btnCancel");
            return 0;
        });
        click(w.get(), "btnEdit");
        // The code is locked in edit state whatever the setting. The name is locked only when
        // renaming is off.
        EXPECT_TRUE(codeRO);
        EXPECT_EQ(nameRO, !rename);
        // Cancel and the cancelled new record stored nothing, so the list still holds only C001.
        EXPECT_EQ(codes(w.get()), QStringList{QStringLiteral("C001")});
    }
}

TEST_P(PartnerTest, OwnPartnersCodeHidesOtherHandlersAndPartnersWithoutOne)
{
    addPartner("客户", "C001", "甲公司", "测试员");
    addPartner("客户", "C002", "乙公司", "Admin");
    addPartner("客户", "C003", "丙公司", "");
    addPartner("供应商", "S001", "丁工厂", "");
    {
        // Kept in its own scope so this window is gone before the grant below.
        auto w = openList(true);
        EXPECT_EQ(codes(w.get()), (QStringList{QStringLiteral("C001"), QStringLiteral("C002"), QStringLiteral("C003")}));
    }
    // With S03B02B08 granted, only C001 stays visible, whose salesman equals operatorName. C002
    // has another handler and C003 an empty one.
    grant(QStringLiteral("S03B02B08"));
    auto w = openList(true);
    EXPECT_EQ(codes(w.get()), QStringList{QStringLiteral("C001")});
    // Suppliers follow their own code.
    auto s = openList(false);
    // The supplier list still shows S001, which has an empty handler. The granted code does not
    // filter suppliers.
    EXPECT_EQ(codes(s.get()), QStringList{QStringLiteral("S001")});
    // The lookup of the document windows follows both codes.
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("公司"));
    // Without the filter, "公司" would match all three client names. With it, only 甲公司 is left, and
    // a single match replaces the typed text.
    LookupClientName(&combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("甲公司"));
}

TEST_P(PartnerTest, LookupWithOneAndWithSeveralMatches)
{
    addPartner("客户", "C001", "上海甲贸易有限公司");
    addPartner("客户", "C002", "北京乙贸易有限公司");
    addPartner("供应商", "S001", "上海丙工厂");
    addPartner("客户", "C003", "100%纯净水厂");
    // A single match replaces the typed text with the full name. With several matches or none, the
    // typed text stays, and the item list becomes exactly the matching names.
    const struct {
        const char *typed, *text;
        QStringList items;
    } cases[] = {
        {"甲贸", "上海甲贸易有限公司", {QStringLiteral("上海甲贸易有限公司")}},
        {"丙工", "上海丙工厂", {QStringLiteral("上海丙工厂")}},
        {"上海", "上海", {QStringLiteral("上海甲贸易有限公司"), QStringLiteral("上海丙工厂")}},
        {"贸易", "贸易", {QStringLiteral("上海甲贸易有限公司"), QStringLiteral("北京乙贸易有限公司")}},
        {"无此名", "无此名", {}},
        {"O'Brien", "O'Brien", {}},
    };
    for (const auto &c : cases) {
        QComboBox combo;
        combo.setEditable(true);
        // An old item is added first so that the check below proves the item list is replaced, not
        // appended to.
        combo.addItem(QStringLiteral("旧项"));
        combo.setEditText(QString::fromUtf8(c.typed));
        LookupClientName(&combo);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.text)) << c.typed;
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        // Items are compared only when the text stayed as typed, that is when there was not
        // exactly one match. Both sides are sorted because the order of the matches is not
        // checked.
        if (QString::fromUtf8(c.text) == QString::fromUtf8(c.typed)) {
            items.sort();
            QStringList want = c.items;
            want.sort();
            EXPECT_EQ(items, want) << c.typed;
        }
    }
    // No message for any case, including the one holding an apostrophe, so no query failed.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

TEST_P(PartnerTest, DeleteAsksAndIsRefusedForAPartnerInUse)
{
    addPartner("客户", "C001", "甲公司");
    addPartner("客户", "C002", "乙公司");
    // Without quotations nothing refers to a partner.
    exec(QStringLiteral("delete from TQuo"));
    auto w = openList(true);
    // Queues the answer for the confirm question, then opens the current row in view state and
    // clicks 删除 there. The runner expects browse state afterwards and closes the dialog.
    auto del = [&](bool ok) {
        messages.answers.push_back(ok);
        Modal::setRunner([&](QDialog *d) {
            d->show();
            click(d, "btnDel");
            EXPECT_FALSE(static_cast<TRecordDialog *>(d)->isEditState());
            click(d, "btnClose");
            return 0;
        });
        click(w.get(), "btnView");
    };
    // Makes C001 the current row, so 查看 opens it.
    w->cds()->first();
    // The answer is "no": the question is shown with caption 询问, and both rows stay.
    del(false);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("删除操作不可恢复，您确定要删除当前记录吗？")});
    EXPECT_EQ(messages.log.front().caption, QStringLiteral("询问"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TClient")), 2);
    messages.clear();
    del(true);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TClient where ClientCode='C001'")), 0);
    EXPECT_EQ(codes(w.get()), QStringList{QStringLiteral("C002")});
    EXPECT_EQ(child<QLabel>(w.get(), "lblRecordCount")->text(), QStringLiteral("记录总数：1 条"));

    // Once quotations exist, a partner named by one stays.
    createTestTable(QStringLiteral("store business\ntable TQuo\n  QuoID identity\n  BillClientCode text 30\n"), QStringLiteral("TQuo"));
    // C002 is now referenced by BillClientCode. The delete must be refused, and the list must keep
    // the row.
    exec(QStringLiteral("insert into TQuo (BillClientCode) values ('C002')"));
    messages.clear();
    del(true);
    EXPECT_EQ(messages.last(), QStringLiteral("该记录在报价单或合同中已经被引用，不允许删除。"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TClient where ClientCode='C002'")), 1);
    EXPECT_EQ(codes(w.get()), QStringList{QStringLiteral("C002")});
}

TEST_P(PartnerTest, AFailedSaveKeepsTheEditStateWithAMessage)
{
    auto w = openList(true);
    // The table vanishes under the window (another workstation restored an old database).
    Modal::setRunner([&](QDialog *d) {
        d->show();
        chooseCategory(d, QStringLiteral("0101"));
        type(d, "edtClientCode", QStringLiteral("C001"));
        type(d, "edtClientName", QStringLiteral("甲公司"));
        // Renaming the table makes the save fail inside the dialog. The dialog must keep edit
        // state and the typed name, and log an error-kind message.
        exec(QStringLiteral("alter table TClient rename to TClientGone"));
        click(d, "btnSave");
        EXPECT_TRUE(static_cast<TRecordDialog *>(d)->isEditState());
        EXPECT_EQ(child<QLineEdit>(d, "edtClientName")->text(), QStringLiteral("甲公司"));
        // Once the table is back, the same dialog saves the still-typed record, so a failed save
        // leaves a retry possible.
        exec(QStringLiteral("alter table TClientGone rename to TClient"));
        click(d, "btnSave");
        EXPECT_FALSE(static_cast<TRecordDialog *>(d)->isEditState());
        return 0;
    });
    click(w.get(), "btnNew");
    ASSERT_FALSE(messages.log.empty());
    EXPECT_EQ(messages.log.front().kind, QStringLiteral("error"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TClient where ClientCode='C001'")), 1);
}

TEST_P(PartnerTest, TreeSideBarPrintMenuAndLabelsOfTheList)
{
    // C001 has category "01", which is not a node. Its code does not start with "0101", so
    // clicking node 0101 keeps only C002.
    addPartner("客户", "C001", "甲公司", "", "01");
    addPartner("客户", "C002", "乙公司", "", "0101");
    // Changes the caption of ClientContact in grid layout 9. The grid column and the dialog label
    // are both expected to show it.
    exec(QStringLiteral("update DicGrids set Caption='联系人' where GridID=9 and FieldName='ClientContact'"));
    auto w = openList(true);
    EXPECT_EQ(child<QLabel>(w.get(), "lblTitle")->text(), QStringLiteral("【客户明细表】"));
    auto *tree = child<QTreeWidget>(w.get(), "tvType");
    QTreeWidgetItem *node = TgsTV::findNode(tree, QStringLiteral("0101-华东客户"));
    ASSERT_NE(node, nullptr);
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    EXPECT_EQ(codes(w.get()), QStringList{QStringLiteral("C002")});
    click(w.get(), "btnAll");
    EXPECT_EQ(codes(w.get()).size(), 2);
    // Grid columns from layout 9.
    EXPECT_EQ(w->grid()->caption(w->grid()->columnOf(QStringLiteral("ClientContact"))), QStringLiteral("联系人"));
    // ClientText01 is not in layout 9, so the grid has no column for it.
    EXPECT_EQ(w->grid()->columnOf(QStringLiteral("ClientText01")), -1);
    // Print: the kind's templates, disabled without the print code.
    auto *print = button(w.get(), "btnPrint");
    // The print button is disabled but still carries its template menu, here a single action mni1.
    EXPECT_FALSE(print->isEnabled());
    ASSERT_NE(print->menu(), nullptr);
    QStringList entries;
    for (QAction *a : print->menu()->actions())
        entries << a->objectName();
    EXPECT_EQ(entries, QStringList{QStringLiteral("mni1")});
    // The dialog's labels take the configured captions of grid 9; the print
    // button stays off in every browse state without the code.
    Modal::setRunner([&](QDialog *d) {
        d->show();
        EXPECT_EQ(child<QLabel>(d, "lblClientContact")->text(), QStringLiteral("联系人："));
        EXPECT_EQ(child<QLabel>(d, "lblClientType")->text(), QStringLiteral("客户类别⊕："));
        EXPECT_FALSE(button(d, "btnPrint")->isEnabled());
        return 0;
    });
    w->cds()->first();
    click(w.get(), "btnView");
    // A new list is opened after the grant; that window is expected to have print enabled.
    grant(QStringLiteral("S03B02B05"));
    auto w2 = openList(true);
    EXPECT_TRUE(button(w2.get(), "btnPrint")->isEnabled());
    // The side bar opens its lists after their codes.
    QStringList captions;
    Modal::setRunner([&](QDialog *d) {
        d->show();
        captions << d->windowTitle();
        d->close();
        return 0;
    });
    // The first click is refused with the no-permission message. The captions list ends up holding
    // only two titles, so this click opened no dialog.
    click(w2.get(), "btnSide2");
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    grant(QStringLiteral("S02M02A02"));
    grant(QStringLiteral("S02M05A01"));
    click(w2.get(), "btnSide2");
    click(w2.get(), "btnSide3");
    EXPECT_EQ(captions, (QStringList{QStringLiteral("客户资料管理 - [客户等级]"), QStringLiteral("企业资料管理 - [部门资料]")}));
}

// The category tree drops down from its button only: entering the field
// (by Tab or a click) leaves it shut.
TEST_P(PartnerTest, TheCategoryTreeOpensFromItsButtonOnly)
{
    auto w = openList(true);
    bool checked = false;
    Modal::setRunner([&](QDialog *d) {
        d->show();
        auto *tree = child<QTreeWidget>(d, "tvType");
        auto *field = child<QLineEdit>(d, "edtTypeName");
        // If either widget is missing, the runner returns before setting checked, and the final
        // EXPECT_TRUE(checked) fails.
        if (!tree || !field)
            return 0;
        EXPECT_FALSE(tree->isVisible()) << "shown at once";
        // A Tab-reason focus event plus a real setFocus and an event flush cover both ways of
        // entering the field. Neither may open the tree.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &in);
        field->setFocus();
        QCoreApplication::processEvents();
        EXPECT_FALSE(tree->isVisible());
        click(d, "btnType");
        EXPECT_TRUE(tree->isVisible());
        checked = true;
        return 0;
    });
    click(w.get(), "btnNew");
    // Cleared here because the lambda captures checked by reference.
    Modal::setRunner(nullptr);
    EXPECT_TRUE(checked);
}

// The company's lists opened from a partner's or the goods' side bar are
// captioned as the company's, wherever they are opened from.
TEST_P(PartnerTest, CompanyListsFromTheSideBarsAreCaptionedAsTheCompanys)
{
    for (const char *code : {"S02M05A01", "S02M05A02", "S02M05A03"})
        grant(QLatin1String(code));
    QStringList captions;
    Modal::setRunner([&](QDialog *d) {
        captions << d->windowTitle();
        // Records the title and returns Rejected without showing the dialog.
        return int(QDialog::Rejected);
    });
    // Clicks only side-bar buttons whose text is one of the three company lists. Windows lacking a
    // button simply add no caption.
    auto open = [&](QWidget *w) {
        for (QToolButton *b : w->findChildren<QToolButton *>())
            if (b->objectName().startsWith(QLatin1String("btnSide"))
                && QStringList({QStringLiteral("部门资料"), QStringLiteral("雇员资料"), QStringLiteral("仓库资料")}).contains(b->text()))
                b->click();
    };
    for (bool client : {true, false}) {
        auto w = openList(client);
        open(w.get());
    }
    TfrmGoods goods;
    goods.show();
    open(&goods);
    Modal::setRunner(nullptr);
    // The client and supplier lists each open 部门 then 雇员, and the goods window opens 仓库. The
    // expected order follows the order in which the windows were visited.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("企业资料管理 - [部门资料]"), QStringLiteral("企业资料管理 - [雇员资料]"),
                                     QStringLiteral("企业资料管理 - [部门资料]"), QStringLiteral("企业资料管理 - [雇员资料]"),
                                     QStringLiteral("企业资料管理 - [仓库资料]")}));
}

// Runs every TEST_P of PartnerTest once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, PartnerTest, VOSSEL_ENGINES);

}  // namespace
