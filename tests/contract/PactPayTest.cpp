// A contract's receipts and payments and its warnings: numbering and order,
// audit, discarding on a change of contract, the edit stamps, the sums, the
// print menu, and the warning window.
#include "PactFixture.h"
#include "contract/PactPAndRsPage.h"
#include "contract/PactPages.h"
#include "contract/PactWarningFrm.h"
#include "contract/PactWarningPage.h"
#include "core/RecordSet.h"
#include "reports/PrintMenu.h"
#include "shell/Modules.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <memory>

namespace {

// Fixture that shows the contract's payment and warning pages on a real window for each database
// engine, and tears them down before the base fixture so no page outlives the database.
class PactPayTest : public PactTest {
protected:
    void SetUp() override
    {
        PactTest::SetUp();
        // A skipped engine or a failed base setup leaves host and pages unset; the tests do not
        // run in that case, so nothing here guards against a null pages.
        if (IsSkipped() || HasFatalFailure())
            return;
        host = std::make_unique<QWidget>();
        // The pages are parented to host, so resetting host in TearDown also destroys them.
        pages = new TPactPages(host.get());
        host->resize(1200, 700);
        host->show();
    }
    void TearDown() override
    {
        host.reset();
        // The window test installs a runner whose lambda captures a test-local flag by reference;
        // clearing it keeps a later test from calling into a dead frame.
        Modal::setRunner(nullptr);
        PactTest::TearDown();
    }
    TPactPAndRsPage *ppr() const { return pages->payments(); }
    TPactWarningPage *pw() const { return pages->warnings(); }
    // Writes a payment row straight into the table, bypassing the page, so tests can set auditor,
    // currency and direction that the page would stamp itself.
    static void addReceipt(const QString &contract, const QString &number, double amount, const QString &direction = QStringLiteral("收款"),
                           const QString &auditor = QString(), const QString &coin = QString())
    {
        exec(QStringLiteral("insert into TPactPAndRs (QuoACode,PprACode,PprSJMoney,PprDirection,PprAuditor,PprCoin) values (")
             + Sql::quoted(contract) + ',' + Sql::quoted(number) + ',' + Sql::number(amount) + ',' + Sql::quoted(direction) + ','
             + Sql::quoted(auditor) + ',' + Sql::quoted(coin) + ')');
    }
    // Writes a warning row directly; an empty end date becomes SQL null, and dates and booleans go
    // through the engine's literal helpers so the same statement works on every engine.
    static void addWarning(const QString &contract, const QString &number, const QString &maker, const QString &end, bool finished,
                           bool global, const QString &type = QStringLiteral("交货预警"))
    {
        // The column order here must match the value order built below: contract, number, maker,
        // type, end date, finished, global.
        exec(QStringLiteral("insert into TPactWarning (QuoACode,PwACode,PwMaker,PwType,PwEDate,PwFinish,PwOverAll) values (")
             + Sql::quoted(contract) + ',' + Sql::quoted(number) + ',' + Sql::quoted(maker) + ',' + Sql::quoted(type) + ','
             + (end.isEmpty() ? QStringLiteral("null") : db().litDate(QDate::fromString(end, Qt::ISODate))) + ','
             + db().litBool(finished) + ',' + db().litBool(global) + ')');
    }
    // A receipt added and saved through the page as a person would.
    void newReceipt(const QString &amount, const QString &type = QStringLiteral("定金"))
    {
        // The same button sequence a user follows; callers that need the record counted must still
        // audit it, since a saved but unaudited record stays out of the sums.
        click(ppr(), "btnNewPpr");
        chooseIn(ppr(), "cbbPprType", type);
        type_(ppr(), "edtPprSJMoney", amount);
        click(ppr(), "btnSavePpr");
    }
    // Forwards to MasterDataTest::type.
    static void type_(QWidget *w, const char *name, const QString &text) { MasterDataTest::type(w, name, text); }

    // Owns the top-level window; the pages pointer is owned by it, not by the fixture.
    std::unique_ptr<QWidget> host;
    TPactPages *pages = nullptr;
};

// Stored numbers are spread over two contracts so the test can show the serial ignores which
// contract holds the current highest number.
TEST_P(PactPayTest, NewReceiptIsNumberedByItsRuleAndListedAfterTheStoredOnes)
{
    addContract(QStringLiteral("HT-20260301-0001"));
    addContract(QStringLiteral("HT-20260301-0002"));
    addReceipt(QStringLiteral("HT-20260301-0001"), QStringLiteral("SF-20260301-0007"), 100);
    addReceipt(QStringLiteral("HT-20260301-0002"), QStringLiteral("SF-20260302-0011"), 100);
    pages->load(QStringLiteral("HT-20260301-0001"));
    // Only the loaded contract's own receipt is listed, not the other contract's.
    ASSERT_EQ(ppr()->cds()->rowCount(), 1);

    click(ppr(), "btnNewPpr");
    RecordSet *rs = ppr()->cds();
    EXPECT_EQ(rs->text(QStringLiteral("QuoACode")), QStringLiteral("HT-20260301-0001"));
    // The record date and the date part of the new number come from the current business date,
    // which is also the audit date checked in a later test.
    EXPECT_EQ(rs->text(QStringLiteral("PprDate")), QStringLiteral("2026-03-05"));
    // The serial runs on from the highest number of the rule, whatever contract holds it.
    EXPECT_EQ(rs->text(QStringLiteral("PprACode")), QStringLiteral("SF-20260305-0012"));
    EXPECT_EQ(rs->text(QStringLiteral("PprMaker")), QStringLiteral("测试员"));
    EXPECT_EQ(rs->text(QStringLiteral("PprDirection")), QStringLiteral("收款"));
    // While a new record is being edited every navigation and action button is off, and the
    // program-filled fields stay read-only, so only save or cancel can leave the state.
    EXPECT_TRUE(ppr()->isEditState());
    for (const char *off : {"btnNewPpr", "btnEditPpr", "btnDelPpr", "btnPriorPpr", "btnNextPpr", "btnAuditPpr", "btnPrintPpr", "btnExpPpr"})
        EXPECT_FALSE(enabled(ppr(), off)) << off;
    for (const char *ro : {"edtPprACode", "edtPprMaker", "edtPprDate", "edtPprAuditor", "edtPprAuditDate"})
        EXPECT_TRUE(edit(ppr(), ro)->isReadOnly()) << ro;
    // The warning page keeps its own state.
    EXPECT_FALSE(pw()->isEditState());
    EXPECT_TRUE(enabled(pw(), "btnNewPw"));

    chooseIn(ppr(), "cbbPprType", QStringLiteral("定金"));
    type_(ppr(), "edtPprSJMoney", QStringLiteral("250.5"));
    click(ppr(), "btnSavePpr");
    // An empty log means the save raised no message box; on failure the last message is printed to
    // explain why.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_FALSE(ppr()->isEditState());
    EXPECT_EQ(stored(QStringLiteral("select PprType from TPactPAndRs where PprACode='SF-20260305-0012'")), QStringLiteral("定金"));

    // Reloading reads from the database, so the list order and amount checked next are what was
    // stored, with the existing record first and the new one after it.
    pages->load(QStringLiteral("HT-20260301-0001"));
    ASSERT_EQ(rs->rowCount(), 2);
    EXPECT_EQ(rs->value(0, QStringLiteral("PprACode")).toString(), QStringLiteral("SF-20260301-0007"));
    EXPECT_EQ(rs->value(1, QStringLiteral("PprACode")).toString(), QStringLiteral("SF-20260305-0012"));
    EXPECT_DOUBLE_EQ(rs->value(1, QStringLiteral("PprSJMoney")).toDouble(), 250.5);

    // A warning takes its number from its own rule.
    click(pw(), "btnNewPw");
    // Warnings use their own prefix and serial counter, so the first warning gets serial 0001 even
    // though payment serials already reach 0012.
    EXPECT_EQ(pw()->cds()->text(QStringLiteral("PwACode")), QStringLiteral("YJ-20260305-0001"));
    EXPECT_EQ(pw()->cds()->text(QStringLiteral("QuoACode")), QStringLiteral("HT-20260301-0001"));
    click(pw(), "btnSavePw");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPactWarning where QuoACode='HT-20260301-0001'")), 1);
}

// Two ways of having no stored contract: none loaded at all, which stays silent, and a number not
// yet saved in the contract table, which tells the user to save first.
TEST_P(PactPayTest, NewWithoutAStoredContractAddsNothing)
{
    struct Case {
        const char *contract;
        const char *message;  // empty: nothing is said
    } cases[] = {
        {"", ""},
        {"HT-20260305-0099", "当前合同尚未保存，请先保存合同再新建收付记录。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contract);
        // Messages are cleared per case so last() reflects only this case's click.
        messages.clear();
        pages->load(QString::fromUtf8(c.contract));
        click(ppr(), "btnNewPpr");
        EXPECT_FALSE(ppr()->isEditState());
        EXPECT_TRUE(ppr()->cds()->isEmpty());
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message));
    }
    // Without a current record 编辑 says so on each page; 删除 and 审核 do nothing.
    messages.clear();
    click(ppr(), "btnEditPpr");
    click(pw(), "btnEditPw");
    click(ppr(), "btnDelPpr");
    click(ppr(), "btnAuditPpr");
    // Exactly two messages, in click order: one from each page's edit button; delete and audit
    // with no current record add nothing.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("当前合同没有收付记录，不能进行编辑操作。"),
                                             QStringLiteral("当前合同没有预警记录，不能进行编辑操作。")}));
    EXPECT_FALSE(ppr()->isEditState());
    EXPECT_FALSE(pw()->isEditState());
}

TEST_P(PactPayTest, AuditTwiceRestoresTheRecordAndTheCaptionFollowsTheCurrentRecord)
{
    addContract(QStringLiteral("HT-1"));
    addReceipt(QStringLiteral("HT-1"), QStringLiteral("SF-1"), 10);
    addReceipt(QStringLiteral("HT-1"), QStringLiteral("SF-2"), 20);
    pages->load(QStringLiteral("HT-1"));
    // The audit button's caption switches between audit and un-audit according to whether the
    // current record has an auditor.
    EXPECT_EQ(caption(ppr(), "btnAuditPpr"), QStringLiteral("审核 &A"));

    // Auditing stamps the current operator and business date into the stored row and refreshes the
    // shown auditor field.
    click(ppr(), "btnAuditPpr");
    EXPECT_EQ(stored(QStringLiteral("select PprAuditor from TPactPAndRs where PprACode='SF-1'")), QStringLiteral("测试员"));
    EXPECT_EQ(db().scalar(QStringLiteral("select PprAuditDate from TPactPAndRs where PprACode='SF-1'")).toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(caption(ppr(), "btnAuditPpr"), QStringLiteral("反审 &A"));
    EXPECT_EQ(edit(ppr(), "edtPprAuditor")->text(), QStringLiteral("测试员"));

    // 后项 to a record that is not audited, and back.
    click(ppr(), "btnNextPpr");
    EXPECT_EQ(caption(ppr(), "btnAuditPpr"), QStringLiteral("审核 &A"));
    click(ppr(), "btnPriorPpr");
    EXPECT_EQ(caption(ppr(), "btnAuditPpr"), QStringLiteral("反审 &A"));

    // A second audit clears both stamps: the auditor becomes empty and the audit date null.
    click(ppr(), "btnAuditPpr");
    EXPECT_EQ(stored(QStringLiteral("select PprAuditor from TPactPAndRs where PprACode='SF-1'")), QString());
    EXPECT_TRUE(db().scalar(QStringLiteral("select PprAuditDate from TPactPAndRs where PprACode='SF-1'")).isNull());
    EXPECT_EQ(caption(ppr(), "btnAuditPpr"), QStringLiteral("审核 &A"));
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();

    // An audited record can still be edited and deleted; deleting asks first.
    click(ppr(), "btnAuditPpr");
    click(ppr(), "btnEditPpr");
    EXPECT_TRUE(ppr()->isEditState());
    click(ppr(), "btnCancelPpr");
    // With no queued answer the confirmation is taken as Cancel, so the row count stays at two.
    click(ppr(), "btnDelPpr");  // answered Cancel
    EXPECT_EQ(messages.last(), QStringLiteral("删除操作不可恢复，您确定要删除当前记录吗？"));
    EXPECT_EQ(messages.log.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPactPAndRs")), 2);
    // Queues a Yes for the next confirmation so this delete goes through.
    messages.answers = {true};
    click(ppr(), "btnDelPpr");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPactPAndRs where PprACode='SF-1'")), 0);
    // The page drops the deleted row from its list without leaving edit state behind.
    EXPECT_EQ(ppr()->cds()->rowCount(), 1);
    EXPECT_FALSE(ppr()->isEditState());
}

// Both pages hold unsaved new records when the contract changes, so the question is asked once per
// page.
TEST_P(PactPayTest, MovingToAnotherContractWhileAddingAsksFirst)
{
    addContract(QStringLiteral("HT-1"));
    addContract(QStringLiteral("HT-2"));
    addReceipt(QStringLiteral("HT-2"), QStringLiteral("SF-5"), 10);
    pages->load(QStringLiteral("HT-1"));
    click(ppr(), "btnNewPpr");
    type_(ppr(), "edtPprSJMoney", QStringLiteral("99"));
    click(pw(), "btnNewPw");
    ASSERT_TRUE(ppr()->isEditState());

    // 取消 at the question: the record stays in edit on its contract.
    EXPECT_FALSE(ppr()->load(QStringLiteral("HT-2")));
    EXPECT_TRUE(ppr()->isEditState());
    EXPECT_EQ(ppr()->contractNumber(), QStringLiteral("HT-1"));
    // 放弃: both pages drop their new records.
    messages.choices = {QStringLiteral("放弃"), QStringLiteral("放弃")};
    pages->load(QStringLiteral("HT-2"));
    EXPECT_FALSE(ppr()->isEditState());
    EXPECT_FALSE(pw()->isEditState());
    EXPECT_TRUE(enabled(ppr(), "btnNewPpr"));
    EXPECT_FALSE(enabled(ppr(), "btnSavePpr"));
    EXPECT_EQ(ppr()->cds()->rowCount(), 1);
    EXPECT_EQ(ppr()->cds()->text(QStringLiteral("PprACode")), QStringLiteral("SF-5"));
    EXPECT_TRUE(pw()->cds()->isEmpty());
    pages->load(QStringLiteral("HT-1"));
    EXPECT_TRUE(ppr()->cds()->isEmpty());
    // Nothing was written for the first contract, showing the discarded records were never saved.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPactPAndRs where QuoACode='HT-1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPactWarning")), 0);
}

TEST_P(PactPayTest, EditingAWarningStampsTheEditorOnlyWhenSaved)
{
    addContract(QStringLiteral("HT-1"));
    addWarning(QStringLiteral("HT-1"), QStringLiteral("YJ-1"), QStringLiteral("测试员"), QStringLiteral("2026-04-01"), false, false);
    pages->load(QStringLiteral("HT-1"));
    // Operator and business date change after loading, so the stamps checked below must come from
    // the login state at edit or save time.
    loginState().operatorName = QStringLiteral("王五");
    loginState().businessDate = QDateTime(QDate(2026, 3, 9), QTime(0, 0));

    click(pw(), "btnEditPw");
    // The editor name is shown as soon as editing starts, but only as a preview.
    EXPECT_EQ(edit(pw(), "edtPwUpDateMen")->text(), QStringLiteral("王五"));
    type_(pw(), "edtPwTitle", QStringLiteral("改期"));
    click(pw(), "btnCancelPw");
    // Cancel clears the preview, and neither the stamp nor the typed title reaches the database.
    EXPECT_EQ(edit(pw(), "edtPwUpDateMen")->text(), QString());
    EXPECT_EQ(stored(QStringLiteral("select PwUpDateMen from TPactWarning")), QString());
    EXPECT_EQ(stored(QStringLiteral("select PwTitle from TPactWarning")), QString());

    click(pw(), "btnEditPw");
    type_(pw(), "edtPwTitle", QStringLiteral("催交货"));
    pw()->findChild<QCheckBox *>(QStringLiteral("chkPwFinish"))->setChecked(true);
    click(pw(), "btnSavePw");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("select PwUpDateMen from TPactWarning")), QStringLiteral("王五"));
    EXPECT_EQ(db().scalar(QStringLiteral("select PwUpDate from TPactWarning")).toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(stored(QStringLiteral("select PwTitle from TPactWarning")), QStringLiteral("催交货"));
    // Booleans are compared through the engine's literal, since engines store them differently.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPactWarning where PwFinish=") + db().litBool(true)), 1);
    // The maker and the number stay the program's.
    EXPECT_EQ(stored(QStringLiteral("select PwMaker from TPactWarning")), QStringLiteral("测试员"));
    EXPECT_TRUE(edit(pw(), "edtPwUpDateMen")->isReadOnly());
}

// The balance a clerk works out: the contract's total less what was settled
// under it, counting audited records in the contract's currency only, money
// to receive under a sale and to pay under a purchase.
TEST_P(PactPayTest, BalanceCountsAuditedRecordsInTheContractsCurrencyByDirection)
{
    // SF-1 counts as received 300; SF-2 has no currency, yet it still counts as paid 50 in the
    // contract currency; SF-3 is unaudited; SF-4 is in another currency and is listed separately.
    // Balance: 1000 − (300 − 50) = 750.
    const QString rmb = QStringLiteral("人民币"), usd = QStringLiteral("美元"), me = QStringLiteral("测试员");
    addPartner(QStringLiteral("K01"), QStringLiteral("甲公司"), QStringLiteral("客户"));
    addPartner(QStringLiteral("G01"), QStringLiteral("乙公司"), QStringLiteral("供应商"));
    addContract(QStringLiteral("HT-1"), 1000, QStringLiteral("K01"));
    addContract(QStringLiteral("HT-2"), 800, QStringLiteral("G01"));
    addContract(QStringLiteral("HT-3"), 0, QStringLiteral("K01"));
    // Every contract gets the same currency so the first contract's currency is the one the
    // balance uses.
    exec(QStringLiteral("update TQuo set QuoCoin=") + Sql::quoted(rmb));
    addReceipt(QStringLiteral("HT-1"), QStringLiteral("SF-1"), 300, QStringLiteral("收款"), me, rmb);
    addReceipt(QStringLiteral("HT-1"), QStringLiteral("SF-2"), 50, QStringLiteral("付款"), me);
    addReceipt(QStringLiteral("HT-1"), QStringLiteral("SF-3"), 200, QStringLiteral("收款"));
    addReceipt(QStringLiteral("HT-1"), QStringLiteral("SF-4"), 100, QStringLiteral("收款"), me, usd);
    pages->load(QStringLiteral("HT-1"));
    EXPECT_EQ(label(ppr(), "lblPactMoney"), QStringLiteral("1,000.00"));
    EXPECT_EQ(label(ppr(), "lblPprReceived"), QStringLiteral("300.00；美元 100.00"));
    EXPECT_EQ(label(ppr(), "lblPprPaid"), QStringLiteral("50.00"));
    EXPECT_EQ(label(ppr(), "lblPprBalanceCaption"), QStringLiteral("未收余额："));
    EXPECT_EQ(label(ppr(), "lblPprBalance"), QStringLiteral("750.00"));
    // The note names the one unaudited record left out, the contract currency used, and that other
    // currencies are excluded.
    EXPECT_EQ(label(ppr(), "lblPprCounted"),
              QStringLiteral("只计已审核的收付记录；未审核的 1 笔未计入；余额按合同币种“人民币”计算；其他币种的收付不计入余额。"));

    // A new record counts once it is audited.
    newReceipt(QStringLiteral("199.5"));
    EXPECT_EQ(label(ppr(), "lblPprBalance"), QStringLiteral("750.00"));
    click(ppr(), "btnAuditPpr");
    EXPECT_EQ(label(ppr(), "lblPprReceived"), QStringLiteral("499.50；美元 100.00"));
    EXPECT_EQ(label(ppr(), "lblPprBalance"), QStringLiteral("550.50"));
    // Ties the shown balance to the page's accessors: total less received net of paid.
    EXPECT_DOUBLE_EQ(ppr()->balance(), 1000 - (ppr()->received() - ppr()->paid()));

    // Under a contract with a supplier a new record is a payment, and what is left is to pay.
    pages->load(QStringLiteral("HT-2"));
    // The partner on this contract is a supplier, so the new record's direction is payment; after
    // audit the balance left to pay is 800 − 120 = 680.
    newReceipt(QStringLiteral("120"));
    EXPECT_EQ(stored(QStringLiteral("select PprDirection from TPactPAndRs where QuoACode='HT-2'")), QStringLiteral("付款"));
    click(ppr(), "btnAuditPpr");
    EXPECT_EQ(label(ppr(), "lblPprPaid"), QStringLiteral("120.00"));
    EXPECT_EQ(label(ppr(), "lblPprBalanceCaption"), QStringLiteral("未付余额："));
    EXPECT_EQ(label(ppr(), "lblPprBalance"), QStringLiteral("680.00"));

    // Without a typed total the contract is worth its items.
    for (double m : {400.0, 100.0})
        exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosMoney) values ('HT-3',0,") + Sql::number(m) + ')');
    exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosMoney) values ('HT-3',1,999)"));
    addReceipt(QStringLiteral("HT-3"), QStringLiteral("SF-9"), 120, QStringLiteral("收款"), me);
    pages->load(QStringLiteral("HT-3"));
    EXPECT_EQ(label(ppr(), "lblPactMoney"), QStringLiteral("500.00"));
    EXPECT_EQ(label(ppr(), "lblPprBalance"), QStringLiteral("380.00"));
    EXPECT_TRUE(label(ppr(), "lblPprCounted").contains(QStringLiteral("合同未填总金额，按项目金额合计"))) << label(ppr(), "lblPprCounted").toStdString();
}

TEST_P(PactPayTest, BothPagesPrintThroughKind21WithBothLists)
{
    // Both pages share one print menu of kind 21, which offers both lists.
    EXPECT_EQ(pages->printMenu()->PrintID, 21);
    QStringList names;
    for (const auto &ds : pages->printMenu()->dataSets())
        names << ds.name;
    EXPECT_TRUE(names.contains(QStringLiteral("合同收付款列表")));
    EXPECT_TRUE(names.contains(QStringLiteral("预警明细表")));
    EXPECT_NE(MasterDataTest::button(ppr(), "btnPrintPpr")->menu(), nullptr);
    EXPECT_NE(MasterDataTest::button(pw(), "btnPrintPw")->menu(), nullptr);
    // The grids take their registered layouts and say when they are empty.
    pages->load(QStringLiteral("HT-9"));
    EXPECT_EQ(ppr()->grid()->caption(ppr()->grid()->columnOf(QStringLiteral("PprSJMoney"))), QStringLiteral("实际金额"));
    EXPECT_EQ(pw()->grid()->caption(pw()->grid()->columnOf(QStringLiteral("PwTitle"))), QStringLiteral("预警主题"));
    auto *hint = ppr()->grid()->findChild<QLabel *>(QStringLiteral("lblEmptyGrid"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("当前合同中，暂无收付记录"));
    EXPECT_TRUE(hint->isVisible());
}

TEST_P(PactPayTest, WarningWindowListsOverdueWarningsFirstAndMarksThem)
{
    addContract(QStringLiteral("HT-1"));
    // A contract made by another operator, inserted directly so its maker differs from the
    // logged-in one.
    exec(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoMaker) values ('合同','HT-9','别人')"));
    // Business date 2026-03-05.
    addWarning(QStringLiteral("HT-1"), QStringLiteral("YJ-1"), QStringLiteral("测试员"), QStringLiteral("2026-05-01"), false, false);
    addWarning(QStringLiteral("HT-1"), QStringLiteral("YJ-2"), QStringLiteral("测试员"), QStringLiteral("2026-03-01"), false, false,
               QStringLiteral("收款预警"));
    addWarning(QStringLiteral("HT-1"), QStringLiteral("YJ-3"), QStringLiteral("测试员"), QStringLiteral("2026-02-01"), true, false);
    addWarning(QStringLiteral("HT-9"), QStringLiteral("YJ-4"), QStringLiteral("别人"), QStringLiteral("2026-02-20"), false, false);
    addWarning(QStringLiteral("HT-9"), QStringLiteral("YJ-5"), QStringLiteral("别人"), QStringLiteral("2026-02-10"), false, true);
    // A warning with no end date, to show where undated warnings fall in the queue.
    addWarning(QStringLiteral("HT-1"), QStringLiteral("YJ-6"), QStringLiteral("测试员"), QString(), false, false);

    bool ran = false;
    // The runner replaces the dialog's modal loop, so the whole check runs inside it while the
    // window is shown; the returned code stands in for the dialog result.
    Modal::setRunner([&](QDialog *d) {
        ran = true;
        d->show();
        auto *w = qobject_cast<TfrmPactWarning *>(d);
        EXPECT_NE(w, nullptr);
        // Returning early when the cast fails avoids dereferencing null in the checks below.
        if (!w)
            return int(QDialog::Rejected);
        EXPECT_EQ(w->size(), QSize(462, 297));
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        RecordSet *q = w->queue();
        QStringList order, marks;
        for (int r = 0; r < q->rowCount(); ++r) {
            order << q->value(r, QStringLiteral("PwACode")).toString();
            marks << q->value(r, QStringLiteral("PwOverdue")).toString();
        }
        // Finished ones and other operators' warnings that are not global stay out.
        EXPECT_EQ(order, (QStringList{QStringLiteral("YJ-5"), QStringLiteral("YJ-2"), QStringLiteral("YJ-1"), QStringLiteral("YJ-6")}));
        EXPECT_EQ(marks, (QStringList{QStringLiteral("已逾期"), QStringLiteral("已逾期"), QString(), QString()}));
        auto *queueGrid = w->findChild<DataGrid *>(QStringLiteral("dbgrdhQueue"));
        EXPECT_EQ(queueGrid->caption(queueGrid->columnOf(QStringLiteral("PwOverdue"))), QStringLiteral("逾期"));

        // 查询 by category, finished ones included when asked for.
        chooseIn(w, "cbbQueryType", QStringLiteral("收款预警"));
        w->findChild<QToolButton *>(QStringLiteral("btnQuery"))->click();
        EXPECT_EQ(w->found()->rowCount(), 1);
        EXPECT_EQ(w->found()->text(QStringLiteral("PwACode")), QStringLiteral("YJ-2"));
        // Clearing the criteria drops the category filter, so the next query is limited only by
        // the finished flag; it finds five of the six warnings, every one except YJ-4.
        w->btnClearClick();
        w->findChild<QCheckBox *>(QStringLiteral("chkQueryFinished"))->setChecked(true);
        w->findChild<QToolButton *>(QStringLiteral("btnQuery"))->click();
        EXPECT_EQ(w->found()->rowCount(), 5);

        // Changing a warning takes the contract window's code ...
        q->first();  // YJ-5, another operator's global warning on his contract
        w->btnEditClick();
        // Without the contract window's permission code, edit is refused before any ownership
        // check.
        EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
        grant(QStringLiteral("Y02Y02A1"));
        // ... and another operator's warning is shown, not changed or removed.
        messages.answers = {true};
        for (auto [fn, text] : {std::pair{&TfrmPactWarning::btnEditClick, "只能编辑本人制作、本人合同或由本人负责的预警。"},
                                std::pair{&TfrmPactWarning::btnDelClick, "只能删除本人制作或本人合同的预警。"}}) {
            messages.clear();
            (w->*fn)();
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(text)});
        }
        // YJ-5 still has no editor stamp, so neither the edit nor the delete touched it.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TPactWarning where PwACode='YJ-5' and (PwUpDateMen is null or PwUpDateMen='')")), 1);
        messages.clear();
        // Marking his own warning done in 详情 takes it off the queue.
        q->next();  // YJ-2
        w->btnEditClick();
        w->findChild<QCheckBox *>(QStringLiteral("chkPwFinish"))->setChecked(true);
        w->btnSaveClick();
        // After a refresh the finished YJ-2 drops out of the queue, leaving 4 − 1 = 3 rows.
        w->btnRefreshClick();
        EXPECT_EQ(q->rowCount(), 3);
        EXPECT_EQ(stored(QStringLiteral("select PwUpDateMen from TPactWarning where PwACode='YJ-2'")), QStringLiteral("测试员"));

        // Cancel hides the window; the runner then returns the rejected code as the dialog's
        // result.
        w->findChild<QToolButton *>(QStringLiteral("btnCancel"))->click();
        EXPECT_FALSE(w->isVisible());
        return int(QDialog::Rejected);
    });
    // The navigation bar's entry runs the registered action.
    EXPECT_TRUE(Modules::runAction(QStringLiteral("TfrmPactWarning")));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

// Each test runs once per engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, PactPayTest, VOSSEL_ENGINES);

}  // namespace
