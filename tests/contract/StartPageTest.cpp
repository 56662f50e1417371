// 工作台 of the main window: the first steps of an empty firm, the due
// warnings and the documents waiting for audit, each opening its window;
// following the business date and hidden by the account setting.
#include "PactFixture.h"
#include "contract/PactWarningFrm.h"
#include "core/RecordSet.h"
#include "masterdata/Entries.h"
#include "quotation/QuoteFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "shell/ShellEntries.h"
#include "shell/StartPage.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

namespace {

// Each test gets a new main window after the entries of the four modules are registered. TearDown
// destroys the window, runs its deferred deletions and clears the modal runner, so the next test
// does not start with a runner whose lambda captures this test's locals.
class StartPageTest : public PactTest {
protected:
    void SetUp() override
    {
        PactTest::SetUp();
        // If the base setup skipped or failed, returning here leaves main empty, and the reset in
        // TearDown then does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        Shell::registerEntries();
        MasterData::registerEntries();
        Quotation::registerEntries();
        Contract::registerEntries();
        main = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        main.reset();
        // Deleting the window can post deferred deletions of its children; they run here, before
        // the base TearDown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Modal::setRunner(nullptr);
        PactTest::TearDown();
    }
    // The page is looked up by type on every call, so the test always sees the one currently
    // inside the main window, or null if there is none.
    TStartPage *page() const { return main->findChild<TStartPage *>(); }
    void showMain()
    {
        main->show();
        settle();
    }
    // Events are processed on both sides of the deferred deletions, so work queued by slots, or by
    // objects deleted in between, such as a closed tab, has run before the test inspects widgets.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The key (document or warning number) of every openable row.
    static QStringList keys(QTreeWidget *list)
    {
        // Rows without ItemIsEnabled are skipped, such as the text row shown when a list is empty.
        // Column 0 under UserRole + 1 carries the key.
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->flags() & Qt::ItemIsEnabled)
                out << list->topLevelItem(i)->data(0, Qt::UserRole + 1).toString();
        return out;
    }
    // Chooses a row and presses Enter, as a person opens it.
    static void open(QTreeWidget *list, const QString &key)
    {
        // The key is matched here without regard to the enabled flag. Focus and the current item
        // are set first, because Return acts on the current row of the focused list.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole + 1).toString() == key) {
                list->setFocus();
                list->setCurrentItem(list->topLevelItem(i));
                QTest::keyClick(list, Qt::Key_Return);
                return;
            }
        // An unknown key records a failure that is not fatal, and the test continues.
        ADD_FAILURE() << "no row " << key.toStdString();
    }
    static void addDocument(const char *flag, const char *number, const char *date, const char *maker, const char *auditor)
    {
        // The flag and names go in as UTF-8 and the number as Latin-1. The ISO date is written
        // through the engine's own date literal. An empty auditor string marks the document as not
        // yet audited.
        exec(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoDate,QuoMaker,Auditer,QuoTitle) values (") + Sql::quoted(QString::fromUtf8(flag))
             + ',' + Sql::quoted(QLatin1String(number)) + ',' + db().litDate(QDate::fromString(QLatin1String(date), Qt::ISODate)) + ','
             + Sql::quoted(QString::fromUtf8(maker)) + ',' + Sql::quoted(QString::fromUtf8(auditor)) + ",'t')");
    }
    static void addWarning(const char *number, const char *contract, const char *begin, const char *end, bool finished,
                           bool global, const char *title)
    {
        Database &d = db();
        // The maker is always 某人, not the operator, so whether a warning shows depends on the
        // owner of its contract or on its global flag.
        exec(QStringLiteral("insert into TPactWarning (PwACode,QuoACode,PwBDate,PwEDate,PwFinish,PwOverAll,PwMaker,PwTitle) values (")
             + Sql::quoted(QLatin1String(number)) + ',' + Sql::quoted(QLatin1String(contract)) + ','
             + d.litDate(QDate::fromString(QLatin1String(begin), Qt::ISODate)) + ','
             + d.litDate(QDate::fromString(QLatin1String(end), Qt::ISODate)) + ',' + d.litBool(finished) + ',' + d.litBool(global)
             + QStringLiteral(",'某人',") + Sql::quoted(QString::fromUtf8(title)) + ')');
    }
    std::unique_ptr<TfrmMain> main;
};

TEST_P(StartPageTest, ListsDueWarningsAndDocumentsAwaitingAuditAndOpensThem)
{
    // Grants only these three codes. The first is the code whose log row appears when a document
    // is opened from the page.
    for (const char *code : {"Y01Y01A1", "Y01Y01A1B07", "Y02Y02A1"})
        grant(QLatin1String(code));
    // The business date is 2026-03-05.
    addDocument("合同", "HT-1", "2026-03-01", "测试员", "");
    // HT-9 and BJ-1 belong to 李四. BJ-2 and BJ-3 already have an auditor.
    addDocument("合同", "HT-9", "2026-03-02", "李四", "");
    addDocument("报价单", "BJ-1", "2026-03-02", "李四", "");
    addDocument("报价单", "BJ-2", "2026-03-03", "李四", "王五");
    addDocument("报价单", "BJ-3", "2026-03-04", "测试员", "王五");
    // On the business date 2026-03-05: PW-LATE has begun, ended on 03-04 and is unfinished, so it
    // is overdue. PW-NOW begins that very day. PW-SOON has not begun. PW-DONE is finished.
    // PW-OTHER is on 李四's contract HT-9, and PW-ALL is global.
    addWarning("PW-LATE", "HT-1", "2026-03-01", "2026-03-04", false, false, "催收首付款");
    addWarning("PW-NOW", "HT-1", "2026-03-05", "2026-03-20", false, false, "安排发货");
    addWarning("PW-SOON", "HT-1", "2026-03-10", "2026-03-20", false, false, "尚未开始");
    addWarning("PW-DONE", "HT-1", "2026-03-01", "2026-03-04", true, false, "已完成");
    addWarning("PW-OTHER", "HT-9", "2026-03-01", "2026-03-04", false, false, "他人合同");
    addWarning("PW-ALL", "HT-9", "2026-03-01", "2026-03-31", false, true, "全局预警");
    // The date is set before the window is shown, so the first reading already uses 2026-03-05.
    main->setBusinessDate(loginState().businessDate);
    showMain();
    ASSERT_TRUE(page()->isVisible());

    // Due: begun and not finished, his own contracts' or global, the overdue first.
    EXPECT_EQ(keys(page()->warnings()), (QStringList{"PW-LATE", "PW-NOW", "PW-ALL"}));
    // Column 4 of the first row, the overdue PW-LATE, carries its status text.
    EXPECT_EQ(page()->warnings()->topLevelItem(0)->text(4), QStringLiteral("已逾期"));
    // Unaudited documents of the kinds he may audit (quotations only), anyone's.
    EXPECT_EQ(keys(page()->audits()), QStringList{"BJ-1"});
    // His own documents of the windows he may open, newest first.
    EXPECT_EQ(keys(page()->recent()), (QStringList{"BJ-3", "HT-1"}));
    // BJ-3, dated 03-04, comes before HT-1, dated 03-01, and column 3 shows it is audited.
    EXPECT_EQ(page()->recent()->topLevelItem(0)->text(3), QStringLiteral("已审核"));

    // A warning opens 合同预警 on that warning's details.
    QString shown;
    int detailPage = -1;
    // Dialogs are handed to this lambda instead of running. It records the warning's PwACode and
    // the current tab of pgcWarning, and rejects, so nothing is saved.
    Modal::setRunner([&](QDialog *d) {
        if (auto *w = qobject_cast<TfrmPactWarning *>(d)) {
            shown = w->queue()->text(QStringLiteral("PwACode"));
            detailPage = d->findChild<QTabWidget *>(QStringLiteral("pgcWarning"))->currentIndex();
        }
        return int(QDialog::Rejected);
    });
    open(page()->warnings(), QStringLiteral("PW-NOW"));
    EXPECT_EQ(shown, QStringLiteral("PW-NOW"));
    EXPECT_EQ(detailPage, 0);

    // A document opens its window showing that document, through the entry's logged check.
    open(page()->audits(), QStringLiteral("BJ-1"));
    settle();
    auto *quote = qobject_cast<TfrmQuote *>(main->moduleWindow(QStringLiteral("TfrmQuote")));
    ASSERT_NE(quote, nullptr);
    EXPECT_EQ(quote->cds()->rowCount(), 1);
    EXPECT_EQ(quote->cds()->text(QStringLiteral("QuoACode")), QStringLiteral("BJ-1"));
    // One log row for that code shows the open went through the announced check.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SysLog where LogACode='Y01Y01A1'")), 1);
    EXPECT_FALSE(page()->isVisible());

    // Audited meanwhile: back on the empty tab host the page reads again.
    exec(QStringLiteral("update TQuo set Auditer='测试员' where QuoACode='BJ-1'"));
    // Tab 0 is the only tab. Closing it removes the tab host, the page shows again and reads the
    // table afresh, so BJ-1, now audited, leaves the list, and only the disabled text row for an
    // empty list remains.
    main->OnTabClose(0);
    settle();
    ASSERT_EQ(main->pgcMain(), nullptr);
    EXPECT_TRUE(page()->isVisible());
    EXPECT_TRUE(keys(page()->audits()).isEmpty());
    EXPECT_EQ(page()->audits()->topLevelItem(0)->text(0), QStringLiteral("暂无待审核的单据"));

    // A later business date brings the next warning due; an earlier one none.
    main->dtpYeWu()->setDateTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    settle();
    EXPECT_EQ(keys(page()->warnings()), (QStringList{"PW-LATE", "PW-NOW", "PW-SOON", "PW-ALL"}));
    // On 02-01 no warning has begun, not even the global one.
    main->dtpYeWu()->setDateTime(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    settle();
    EXPECT_TRUE(keys(page()->warnings()).isEmpty());
    // No message box was recorded during the whole test. The last message is printed if the check
    // fails.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

TEST_P(StartPageTest, FirstStepsOpenTheirWindowsWhileTheFirmsDataIsEmpty)
{
    for (const char *code : {"S02M05A04", "S03B02", "S03B01", "Y01Y01A1", "Y01Y01A1B01"})
        grant(QLatin1String(code));
    showMain();
    // With the granted codes and no company name, clients, goods or quotations, all four steps are
    // shown.
    QWidget *steps = child<QWidget>(page(), "grpFirstSteps");
    ASSERT_TRUE(steps->isVisible());
    for (const char *b : {"btnStepCompany", "btnStepClient", "btnStepGoods", "btnStepQuote"})
        EXPECT_TRUE(child<QToolButton>(page(), b)->isVisible()) << b;

    QString modal;
    // The company step opens a dialog. The runner records its object name and rejects it.
    Modal::setRunner([&](QDialog *d) {
        modal = d->objectName();
        return int(QDialog::Rejected);
    });
    click(page(), "btnStepCompany");
    EXPECT_EQ(modal, QStringLiteral("frmCompany"));

    struct Case {
        const char *button, *windowClass;
    };
    // The other three steps open module windows as tabs, which hide the page. Each tab is closed
    // at the end of its loop pass, so the next pass finds the page visible again.
    for (const Case &c : {Case{"btnStepClient", "TfrmClient"}, Case{"btnStepGoods", "TfrmGoods"}, Case{"btnStepQuote", "TfrmQuote"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(page()->isVisible());
        click(page(), c.button);
        ASSERT_NE(main->moduleWindow(QLatin1String(c.windowClass)), nullptr);
        EXPECT_FALSE(page()->isVisible());
        if (auto *quote = qobject_cast<TfrmQuote *>(main->moduleWindow(QLatin1String(c.windowClass)))) {
            // 新建报价 starts a new quotation at once.
            EXPECT_TRUE(quote->isEditState());
            // The new quotation is cancelled before its tab is closed.
            click(quote, "btnCancel");
        }
        main->OnTabClose(0);
        settle();
    }

    // A step once done leaves the list; the steps leave with the last one.
    exec(QStringLiteral("update DicComp set CoCnName='示例有限公司'"));
    addPartner(QStringLiteral("K01"), QStringLiteral("甲公司"), QStringLiteral("客户"));
    page()->refresh();
    EXPECT_FALSE(child<QToolButton>(page(), "btnStepCompany")->isVisible());
    EXPECT_FALSE(child<QToolButton>(page(), "btnStepClient")->isVisible());
    EXPECT_TRUE(child<QToolButton>(page(), "btnStepGoods")->isVisible());
    // Goods and a quotation complete the last two steps.
    exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName) values ('G01','螺丝')"));
    addDocument("报价单", "BJ-1", "2026-03-02", "测试员", "");
    page()->refresh();
    EXPECT_FALSE(steps->isVisible());
}

TEST_P(StartPageTest, StepsAndDocumentsTheOperatorMayNotOpenAreNotOffered)
{
    // Quotations without 新建, no contract window at all.
    for (const char *code : {"S03B02", "Y01Y01A1"})
        grant(QLatin1String(code));
    addDocument("合同", "HT-1", "2026-03-01", "测试员", "");
    addDocument("报价单", "BJ-1", "2026-03-02", "测试员", "");
    showMain();
    EXPECT_TRUE(child<QToolButton>(page(), "btnStepClient")->isVisible());
    for (const char *b : {"btnStepCompany", "btnStepGoods", "btnStepQuote"})
        EXPECT_FALSE(child<QToolButton>(page(), b)->isVisible()) << b;
    EXPECT_EQ(keys(page()->recent()), QStringList{"BJ-1"});
    EXPECT_TRUE(keys(page()->audits()).isEmpty());
}

TEST_P(StartPageTest, TheAccountSettingHidesIt)
{
    grant(QStringLiteral("S01M05A"));
    showMain();
    ASSERT_TRUE(page()->isVisible());
    // The runner shows the account dialog, so its widgets can be checked for visibility, ticks the
    // box and presses OK. If the box is missing it rejects, and the config check below then fails.
    Modal::setRunner([&](QDialog *d) {
        d->show();
        auto *box = child<QCheckBox>(d, "chkS01QP003");
        if (!box)
            return int(QDialog::Rejected);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("不显示工作台"));
        box->setChecked(true);
        child<QPushButton>(d, "btnOK")->click();
        return int(QDialog::Accepted);
    });
    main->findChild<QAction *>(QStringLiteral("mniAccount"))->trigger();
    settle();
    // Saving the dialog stores the setting under hideCode, and the page is hidden at once.
    EXPECT_TRUE(GetConfigValue(TStartPage::hideCode()));
    EXPECT_FALSE(page()->isVisible());
    // ... also after the next login.
    main->hide();
    showMain();
    EXPECT_FALSE(page()->isVisible());
}

// Runs every StartPageTest once for each engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, StartPageTest, VOSSEL_ENGINES);

}  // namespace
