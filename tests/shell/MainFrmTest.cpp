/*
 * Drives the main window as an operator would and checks module tabs, permission checks, menu
 * actions, the navigation bar, the status bar, the business date, external launches and the splash
 * window. The fixture puts operator T001 into the shared login state, resets the module registry
 * and builds a TfrmMain. Tests grant authority codes by inserting DicAuthoritys rows and swap
 * module windows and pickers for counting QWidgets. They then click buttons or trigger actions by
 * object name and check tabs, creation counts, SysLog rows and captured messages. LaunchTest swaps
 * program lookup, program start and URL opening for recorders. TearDown clears the registry, the
 * launch hooks and the modal runner again.
 */
#include "Fixture.h"
#include "core/Database.h"
#include "core/LoginState.h"
#include "shell/AboutUsFrm.h"
#include "shell/Launch.h"
#include "shell/LogoFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

namespace {
// The one text every refused permission check is expected to show.
const QString Refused = QStringLiteral("您没有该操作权限，请联系管理员！");

class MainFrmTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("测试员");
        loginState().operatorCode = QStringLiteral("T001");
        loginState().operatorDept = QStringLiteral("业务部");
        Modules::resetForTests();
        // Created without a parent and held by a QPointer, so a test can see whether closing
        // destroyed the window; TearDown deletes it itself.
        main = new TfrmMain;
    }
    void TearDown() override
    {
        // Deleting through data() is harmless if the window is already gone, since a null QPointer
        // yields nullptr.
        delete main.data();
        // Runs deferred deletions queued by the window, such as a removed tab host, before the
        // registry and launch hooks are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Modules::resetForTests();
        Launch::setProgramFinder(nullptr);
        Launch::setProgramStarter(nullptr);
        Launch::setUrlOpener(nullptr);
        Modal::setRunner(nullptr);
        loginState() = LoginState();
        ProgramFixture::TearDown();
    }

    // Inserts a DicAuthoritys row for the operator code in loginState at the time of the call. The
    // code serves as the row's id, code and name, and Authoritied is 2. An ASSERT failing here
    // returns only from grant.
    void grant(const QString &code)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,"
                                             "AuthorityName) values (")
                              + Sql::quoted(loginState().operatorCode) + QLatin1Char(',') + Sql::quoted(code)
                              + QStringLiteral(",2,") + Sql::quoted(code) + QLatin1Char(',') + Sql::quoted(code)
                              + QLatin1Char(')')))
            << db().lastError().toStdString();
    }
    // Grants every registered module code; entries with an empty code are skipped.
    void grantAll()
    {
        for (const ModuleEntry &e : Modules::registry())
            if (!e.authorityCode.isEmpty())
                grant(e.authorityCode);
    }
    // Every module window and picker gets a counting stand-in.
    void registerAll()
    {
        // cls is copied into each lambda so every factory counts under its own class; windows are
        // parented to the widget the main window passes.
        for (const ModuleEntry &e : Modules::registry()) {
            const QString cls = e.windowClass;
            Modules::registerWindow(cls, [this, cls](QWidget *parent) {
                ++created[cls];
                auto *w = new QWidget(parent);
                w->setObjectName(cls);
                return w;
            });
        }
        // Pickers are made without a parent and named after their picker key, so created counts
        // them under that same key.
        for (const QString &p : {Modules::GoodsForBill, Modules::ClientOrSupplier, Modules::BankForPayAndRec,
                                 Modules::GoodsForCbb, Modules::GridID, Modules::AuthorityForLog})
            Modules::registerPicker(p, [this, p] {
                ++created[p];
                auto *w = new QWidget;
                w->setObjectName(p);
                return w;
            });
    }
    // Looks for a tool button of that name first, then an action, so a name shared by both reaches
    // the button. FAIL() returns only from click, and the calling test carries on.
    void click(const char *name)
    {
        if (auto *b = main->findChild<QToolButton *>(QLatin1String(name)))
            b->click();
        else if (auto *a = main->findChild<QAction *>(QLatin1String(name)))
            a->trigger();
        else
            FAIL() << "no control " << name;
    }
    // How many openings under one authority code were logged.
    int logRows(const QString &code)
    {
        return db().scalar(QStringLiteral("select count(*) from SysLog where LogACode=") + Sql::quoted(code)).toInt();
    }
    // Looked up by object name among the main window's children rather than through pgcMain().
    // Tests can then see that the host has left the widget tree, not just that the pointer was
    // cleared.
    QTabWidget *host() const { return main->findChild<QTabWidget *>(QStringLiteral("pgcMain")); }
    // Empty when there is no tab host.
    QStringList captions() const
    {
        QStringList out;
        if (QTabWidget *p = main->pgcMain())
            for (int i = 0; i < p->count(); ++i)
                out << p->tabText(i);
        return out;
    }

    QPointer<TfrmMain> main;
    // Creation counts keyed by window class or picker name, written by the factories of
    // registerAll.
    QHash<QString, int> created;
};

// With every code granted and every factory registered, each of the 25 tab entries opens its own
// sheet, named and captioned as listed. Its module window sits inside the page and is made exactly
// once. Tabs accumulate, so the host ends with one tab per case.
TEST_F(MainFrmTest, EveryTabEntryOpensItsModule)
{
    grantAll();
    registerAll();
    struct Case {
        const char *control;
        const char *caption;
        const char *sheet;
        const char *windowClass;
    };
    const Case cases[] = {
        {"btnQuote", "报价管理", "TsQuote", "TfrmQuote"},
        {"nbiQuoteSearch", "报价查询", "TsSeachQuote", "TfrmSeachQuote"},
        {"btnPact", "合同管理", "TsPact", "TfrmPact"},
        {"nbiPactSearch", "合同查询", "TsSeachPact", "TfrmSeachPact"},
        {"nbiSampleBusiness", "样品管理", "TsSample", "TfrmSample"},
        {"nbiSampleSearch", "样品查询", "TsSeachSimple", "TfrmSeachSample"},
        {"nbiSend", "货物寄送", "TsSend", "TfrmSend"},
        {"nbiPrivateCar", "用车登记", "TsPrivateCar", "TfrmPrivateCar"},
        {"nbiLeave", "请假登记", "TsLeave", "TfrmLeave"},
        {"nbiTravel", "出差申请", "TsTravel", "TfrmTravel"},
        {"nbiContactLetter", "联络函件", "TsContactLetter", "TfrmContactLetter"},
        {"nbiEAD", "工卡打印", "TsEAD", "TfrmEAD"},
        {"nbiLabel", "标签打印", "TsLabel", "TfrmLabel"},
        {"nbiCheck", "票据打印", "TsCheck", "TfrmCheck"},
        {"nbiPayAndRec", "收支登记", "TsPayAndRec", "TfrmPayAndRec"},
        {"nbiSignInvoice", "发票签收", "TsSignInvoice", "TfrmSignInvoice"},
        {"nbiWriteOffsBill", "单据核销", "TsWriteOffsBill", "TfrmWriteOffsBill"},
        {"nbiStockList", "物料申购", "TsStockList", "TfrmStockList"},
        {"btnGoods", "商品管理", "TsGoods", "TfrmGoods"},
        {"btnClient", "客户管理", "TsClient", "TfrmClient"},
        {"btnSupplier", "供应商管理", "TsSupplier", "TfrmSupplier"},
        {"mniOperatorMng", "管理操作员", "TsOperatorMng", "TfrmOperatorMng"},
        {"mniGridStyle", "网格风格", "TsGridStyle", "TfrmGridStyle"},
        {"mniSqlMng", "后台管理", "TsSqlMng", "TfrmSqlMng"},
        {"mniFr3Mng", "报表配置", "TsFr3Mng", "TfrmFr3Mng"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        click(c.control);
        QTabWidget *pgc = main->pgcMain();
        ASSERT_NE(pgc, nullptr);
        QWidget *page = pgc->currentWidget();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), QLatin1String(c.sheet));
        EXPECT_EQ(pgc->tabText(pgc->currentIndex()), QString::fromUtf8(c.caption));
        QWidget *w = main->moduleWindow(QLatin1String(c.windowClass));
        ASSERT_NE(w, nullptr);
        // Inside the tab page (in the scroll area that keeps a tall window within the screen).
        EXPECT_TRUE(page->isAncestorOf(w));
        EXPECT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(created.value(QLatin1String(c.windowClass)), 1);
    }
    EXPECT_EQ(main->pgcMain()->count(), int(std::size(cases)));
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    // Each picker was made once however many modules asked for it.
    for (const QString &p : {Modules::GoodsForBill, Modules::ClientOrSupplier, Modules::BankForPayAndRec,
                             Modules::GoodsForCbb, Modules::GridID}) {
        // AuthorityForLog is not among the pickers checked; no tab entry here calls for it.
        EXPECT_EQ(created.value(p), 1) << p.toStdString();
        EXPECT_NE(Modules::picker(p), nullptr);
    }
}

// Only the quote code is granted, since the quote search needs none. Four granted openings reach
// the same quote tab: btnQuote, nbiQuoteBusiness, openModule and btnQuote again. That is why four
// log rows are expected, while the window and the GoodsForBill picker are made once.
TEST_F(MainFrmTest, OpeningAgainActivatesTheExistingTab)
{
    grant(QStringLiteral("Y01Y01A1"));
    registerAll();
    click("btnQuote");
    click("nbiQuoteSearch");
    ASSERT_EQ(captions(), (QStringList{QStringLiteral("报价管理"), QStringLiteral("报价查询")}));
    EXPECT_EQ(main->pgcMain()->currentIndex(), 1);

    // Toolbar and navigation bar reach the same module.
    click("nbiQuoteBusiness");
    // The navigation entry activates the existing tab at index 0 instead of adding a third.
    EXPECT_EQ(main->pgcMain()->currentIndex(), 0);
    EXPECT_TRUE(main->openModule(QStringLiteral("TsQuote")));
    click("btnQuote");
    EXPECT_EQ(captions().size(), 2);
    EXPECT_EQ(main->pgcMain()->currentIndex(), 0);
    EXPECT_EQ(created.value(QStringLiteral("TfrmQuote")), 1);
    EXPECT_EQ(created.value(Modules::GoodsForBill), 1);
    // Each granted opening is logged, repeated ones too.
    EXPECT_EQ(logRows(QStringLiteral("Y01Y01A1")), 4);
}

// Both entries are searches, so no grant is needed. Every tab carries a close button, but only the
// current tab's is visible, and switching tabs moves it.
TEST_F(MainFrmTest, OnlyTheActiveTabHasACloseButton)
{
    registerAll();
    click("nbiQuoteSearch");
    click("nbiPactSearch");
    QTabBar *bar = main->pgcMain()->tabBar();
    auto closeButton = [&](int i) { return bar->tabButton(i, QTabBar::RightSide); };
    ASSERT_NE(closeButton(0), nullptr);
    EXPECT_FALSE(closeButton(0)->isVisibleTo(bar));
    EXPECT_TRUE(closeButton(1)->isVisibleTo(bar));
    bar->setCurrentIndex(0);
    EXPECT_TRUE(closeButton(0)->isVisibleTo(bar));
    EXPECT_FALSE(closeButton(1)->isVisibleTo(bar));
}

// Closing a tab destroys its module window at once. Closing the last tab detaches the host from
// the window right away, while the QTabWidget object itself lives until deferred deletions run.
// The next opening builds a fresh host with closable, triangular tabs at the bottom and a new
// module window, but reuses the picker.
TEST_F(MainFrmTest, ClosingTheLastTabRemovesTheHostAndTheNextOpeningMakesItAgain)
{
    registerAll();
    click("nbiQuoteSearch");
    click("nbiPactSearch");
    QPointer<QTabWidget> first = main->pgcMain();
    QPointer<QWidget> pact = main->moduleWindow(QStringLiteral("TfrmSeachPact"));
    QPointer<QWidget> quote = main->moduleWindow(QStringLiteral("TfrmSeachQuote"));

    auto closeActive = [&] {
        QTabBar *bar = main->pgcMain()->tabBar();
        // tabButton returns a plain widget, so it is cast to a button to be clicked; ASSERT_NE
        // here returns from the lambda only.
        auto *b = qobject_cast<QAbstractButton *>(bar->tabButton(bar->currentIndex(), QTabBar::RightSide));
        ASSERT_NE(b, nullptr);
        b->click();
    };
    closeActive();
    EXPECT_TRUE(pact.isNull());
    EXPECT_FALSE(quote.isNull());
    EXPECT_EQ(main->pgcMain(), first.data());
    EXPECT_EQ(captions(), QStringList{QStringLiteral("报价查询")});

    closeActive();
    EXPECT_TRUE(quote.isNull());
    EXPECT_EQ(main->pgcMain(), nullptr);
    EXPECT_EQ(host(), nullptr);
    // The old host is deleted later, so its pointer only becomes null once deferred deletions are
    // run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    click("nbiPactSearch");
    QTabWidget *again = main->pgcMain();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(host(), again);
    EXPECT_EQ(again->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(again->tabsClosable());
    EXPECT_EQ(again->tabShape(), QTabWidget::Triangular);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("合同查询")});
    EXPECT_EQ(created.value(QStringLiteral("TfrmSeachPact")), 2);
    // Pickers outlive their tabs.
    EXPECT_EQ(created.value(Modules::GoodsForBill), 1);
}

// destroyTabHost removes the host and every module window in it at once. A second call has nothing
// to do, and the next opening makes its window afresh, which brings the count to 2.
TEST_F(MainFrmTest, DestroyingTheHostDestroysEveryModuleWindow)
{
    registerAll();
    click("nbiQuoteSearch");
    click("nbiSampleSearch");
    QPointer<QWidget> a = main->moduleWindow(QStringLiteral("TfrmSeachQuote"));
    QPointer<QWidget> b = main->moduleWindow(QStringLiteral("TfrmSeachSample"));
    main->destroyTabHost();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(main->pgcMain(), nullptr);
    EXPECT_EQ(host(), nullptr);
    main->destroyTabHost();  // nothing left to destroy
    click("nbiQuoteSearch");
    EXPECT_EQ(captions(), QStringList{QStringLiteral("报价查询")});
    EXPECT_EQ(created.value(QStringLiteral("TfrmSeachQuote")), 2);
}

// No code is granted, so each of the ten entries, tab modules and menu actions alike, shows
// exactly the refusal text. The check comes first: no registered action runs, no factory or picker
// is called, no host appears and no SysLog row is written.
TEST_F(MainFrmTest, RefusedCheckCreatesNothing)
{
    registerAll();
    bool ran = false;
    for (const char *name : {"mniPassWord", "mniLog", "mniCompact"})
        Modules::registerAction(QLatin1String(name), [&ran] { ran = true; });
    for (const char *control : {"btnQuote", "nbiPactBusiness", "nbiSampleBusiness", "nbiPayAndRec", "btnGoods",
                                "mniOperatorMng", "mniGridStyle", "mniPassWord", "mniLog", "mniCompact"}) {
        SCOPED_TRACE(control);
        messages.clear();
        click(control);
        EXPECT_EQ(messages.texts(), QStringList{Refused});
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(main->pgcMain(), nullptr);
    EXPECT_EQ(host(), nullptr);
    EXPECT_TRUE(created.isEmpty()) << created.keys().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SysLog")).toInt(), 0);
}

// The three searches open tabs, and the pact warning runs the action registered under its window
// class, all without a grant and without a message; the warning adds no tab.
TEST_F(MainFrmTest, SearchesAndWarningsNeedNoGrant)
{
    registerAll();
    int warnings = 0;
    Modules::registerAction(QStringLiteral("TfrmPactWarning"), [&warnings] { ++warnings; });
    click("nbiQuoteSearch");
    click("nbiPactSearch");
    click("nbiSampleSearch");
    click("nbiPactWarning");
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("报价查询"), QStringLiteral("合同查询"), QStringLiteral("样品查询")}));
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(messages.log.empty());
}

// An entry whose module this program lacks says so, before its check and
// without a log row for an opening that does not happen.
TEST_F(MainFrmTest, EntryWithoutItsModuleSaysSoAndLogsNothing)
{
    // The codes are granted so a refusal cannot be what stops these entries. registerAll and
    // registerAction are not called, so no entry has a module to open.
    grant(QStringLiteral("Y02Y02A1"));
    grant(QStringLiteral("S01M01"));
    const struct {
        const char *control;
        const char *caption;
    } cases[] = {{"btnPact", "合同管理"}, {"nbiPactBusiness", "合同管理"}, {"nbiPactWarning", "合同预警"},
                 {"mniPassWord", "修改我的登录密码"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        messages.clear();
        click(c.control);
        ASSERT_EQ(messages.log.size(), 1u);
        EXPECT_EQ(messages.log[0].caption, QStringLiteral("提示"));
        // %1 is filled with the entry's caption from the table.
        EXPECT_EQ(messages.last(), QStringLiteral("本程序尚未包含“%1”功能，无法打开！").arg(QString::fromUtf8(c.caption)));
    }
    EXPECT_FALSE(main->openModule(QStringLiteral("TsPact")));
    EXPECT_EQ(main->pgcMain(), nullptr);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SysLog")).toInt(), 0);
    messages.clear();
    // An unknown sheet name returns false without any message, unlike a known entry whose module
    // is missing.
    EXPECT_FALSE(main->openModule(QStringLiteral("TsNoSuchSheet")));
    EXPECT_TRUE(messages.log.empty());
}

// Every menu entry with a code is refused until that code is granted; it then runs its registered
// action exactly once and logs one row. The two entries with an empty code run on the first click.
// mniLog must leave its log picker made only after the granted run, and no menu action opens a
// tab.
TEST_F(MainFrmTest, MenuEntriesRunTheirActionsAfterTheirChecks)
{
    struct Case {
        const char *entry;
        const char *code;  // empty: no check
        const char *picker;
    };
    const Case cases[] = {
        {"mniPassWord", "S01M01", nullptr},       {"mniClearData", "S01M04", nullptr},
        {"mniAccount", "S01M05A", nullptr},       {"mniBillSet", "S01M05B", nullptr},
        {"mniLog", "S01M05E", "TfrmChooseAuthorityForLog"},
        {"mniAppSet", "S01M05G", nullptr},        {"mniRPDesigner", "S01M06A01", nullptr},
        {"mniImportGoods", "S01M07A01", nullptr}, {"mniImportClient", "S01M07A02", nullptr},
        {"mniImportSupplier", "S01M07A03", nullptr}, {"mniN28", "", nullptr},
        {"mniBackupDataBase", "S01M08", nullptr}, {"mniCompact", "S01M09", nullptr},
        {"mniGoodsType", "S02M01A01", nullptr},   {"mniGoodsUnit", "S02M01A02", nullptr},
        {"mniCurrency", "S02M01A03", nullptr},    {"mniSafety", "S02M01A04", nullptr},
        {"mniGoodsProperty", "S02M01A05", nullptr}, {"mniClientType", "S02M02A01", nullptr},
        {"mniClientGrade", "S02M02A02", nullptr}, {"mniSupplierType", "S02M03A01", nullptr},
        {"mniSupplierGrade", "S02M03A02", nullptr}, {"mniPostalArea", "S02M04A01", nullptr},
        {"mniBankAccount", "S02M04A02", nullptr}, {"mniDept", "S02M05A01", nullptr},
        {"mniEmployee", "S02M05A02", nullptr},    {"mniStore", "S02M05A03", nullptr},
        {"mniCompany", "S02M05A04", nullptr},     {"mniFormStyle", "", nullptr},
    };
    registerAll();
    QHash<QString, int> runs;
    for (const Case &c : cases) {
        const QString name = QLatin1String(c.entry);
        // runs is captured by reference and the name by value, so each action counts its own runs.
        Modules::registerAction(name, [&runs, name] { ++runs[name]; });
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const QString code = QLatin1String(c.code);
        messages.clear();
        click(c.entry);
        // Entries with a code are first clicked without the grant: nothing runs, the refusal text
        // shows and the picker is not yet made.
        if (!code.isEmpty()) {
            EXPECT_EQ(runs.value(QLatin1String(c.entry)), 0);
            EXPECT_EQ(messages.texts(), QStringList{Refused});
            if (c.picker)
                EXPECT_EQ(Modules::picker(QLatin1String(c.picker)), nullptr);
            grant(code);
            messages.clear();
            click(c.entry);
            EXPECT_EQ(logRows(code), 1);
        }
        EXPECT_EQ(runs.value(QLatin1String(c.entry)), 1);
        EXPECT_TRUE(messages.log.empty());
        if (c.picker)
            EXPECT_NE(Modules::picker(QLatin1String(c.picker)), nullptr);
    }
    EXPECT_EQ(main->pgcMain(), nullptr);
}

// The navigation bar opens on the quote group. The button hides and shows it, and its text always
// offers the other state.
TEST_F(MainFrmTest, NavigationToggle)
{
    auto *nav = main->findChild<QToolBox *>(QStringLiteral("rzgrpbrMain"));
    auto *btn = main->findChild<QToolButton *>(QStringLiteral("btnNavigation"));
    ASSERT_TRUE(nav && btn);
    EXPECT_EQ(nav->currentWidget()->objectName(), QStringLiteral("rzgrpQuote"));
    EXPECT_FALSE(nav->isHidden());
    EXPECT_EQ(btn->text(), QStringLiteral("隐藏导航"));
    btn->click();
    EXPECT_TRUE(nav->isHidden());
    EXPECT_EQ(btn->text(), QStringLiteral("显示导航"));
    btn->click();
    EXPECT_FALSE(nav->isHidden());
    EXPECT_EQ(btn->text(), QStringLiteral("隐藏导航"));
}

// Each show writes the operator and the database path into the status bar, and the login title
// into the window title. With option S01QP002 off, the navigation bar keeps the state the operator
// left. With the option set to 1, the bar is hidden at every show, even after a change of
// operator.
TEST_F(MainFrmTest, ShowingFillsTheStatusBarAndAppliesTheNavigationOption)
{
    loginState().databasePath = QStringLiteral("/data/Vossel.mdb");
    loginState().title = QStringLiteral("示例软件(通用版) v1.00(20200101)");
    auto *nav = main->findChild<QToolBox *>(QStringLiteral("rzgrpbrMain"));
    auto *btn = main->findChild<QToolButton *>(QStringLiteral("btnNavigation"));

    // Option off: the bar keeps whatever state the operator left it in.
    main->show();
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("fslOperator"))->text(), QStringLiteral("操作员：测试员"));
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("fslDataPach"))->text(),
              QStringLiteral("数据库路径：/data/Vossel.mdb"));
    EXPECT_EQ(main->windowTitle(), loginState().title);
    EXPECT_TRUE(nav->isVisible());
    btn->click();
    main->hide();
    main->show();
    EXPECT_TRUE(nav->isHidden());
    // Shows the bar again before the option is switched on, so the hidden bar seen next comes from
    // the option alone.
    btn->click();

    // Option on: hidden at every showing, after a change of operator too.
    ASSERT_TRUE(db().exec(QStringLiteral("update SysConfig set ConfigValue=1 where ConfigCode='S01QP002'")));
    // The operator label is read afresh at each show.
    loginState().operatorName = QStringLiteral("另一人");
    main->hide();
    main->show();
    EXPECT_TRUE(nav->isHidden());
    EXPECT_EQ(btn->text(), QStringLiteral("显示导航"));
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("fslOperator"))->text(), QStringLiteral("操作员：另一人"));
    // Revealing the bar by hand does not outlast the next show while the option is on.
    btn->click();
    main->hide();
    main->show();
    EXPECT_TRUE(nav->isHidden());
    EXPECT_TRUE(messages.log.empty());
}

// The business date follows the picker both ways: setBusinessDate sets the picker and the login
// state, and any later change of the picker, by key or by setDateTime, reaches loginState. Up on
// the day section adds one day and keeps the time.
TEST_F(MainFrmTest, BusinessDateFollowsThePicker)
{
    auto *dtp = main->findChild<QDateTimeEdit *>(QStringLiteral("dtpYeWu"));
    ASSERT_EQ(dtp, main->dtpYeWu());
    const QDateTime login(QDate(2024, 2, 10), QTime(9, 30, 15));
    main->setBusinessDate(login);
    EXPECT_EQ(dtp->dateTime(), login);
    EXPECT_EQ(loginState().businessDate, login);

    dtp->setFocus();
    dtp->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(dtp, Qt::Key_Up);
    EXPECT_EQ(loginState().businessDate, QDateTime(QDate(2024, 2, 11), QTime(9, 30, 15)));
    dtp->setDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(loginState().businessDate, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
}

// Change of operator is itself checked. Without S01M02 it shows the refusal, keeps the window and
// emits nothing. With the grant it hides the window, emits changeOperatorRequested once and logs
// one row.
TEST_F(MainFrmTest, ChangeOperatorHidesTheWindowAfterItsCheck)
{
    QSignalSpy spy(main.data(), &TfrmMain::changeOperatorRequested);
    main->show();
    click("mniChangeOperator");
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(messages.texts(), QStringList{Refused});

    grant(QStringLiteral("S01M02"));
    messages.clear();
    click("mniChangeOperator");
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(logRows(QStringLiteral("S01M02")), 1);
}

// Both exit controls hide the window without destroying it, which the QPointer shows; the window
// is shown again before each one.
TEST_F(MainFrmTest, ExitClosesTheWindow)
{
    for (const char *control : {"btnClose", "mniExit"}) {
        SCOPED_TRACE(control);
        main->show();
        click(control);
        ASSERT_FALSE(main.isNull());
        EXPECT_FALSE(main->isVisible());
    }
    EXPECT_TRUE(messages.log.empty());
}

// Four menu entries start hidden, and the About window alone does not reveal them; pressing F1 in
// it does, while the report centre stays hidden. Both runs get the same About dialog object, with
// the login title in its title label.
TEST_F(MainFrmTest, AboutShowsTheTitleAndF1RevealsHiddenEntries)
{
    loginState().title = QStringLiteral("示例软件(通用版) v1.00(20200101)");
    const char *hidden[] = {"mniN26", "mniAppSet", "mniN27", "mniN28"};
    for (const char *name : hidden)
        EXPECT_FALSE(main->findChild<QAction *>(QLatin1String(name))->isVisible()) << name;
    EXPECT_FALSE(main->findChild<QAction *>(QStringLiteral("mniReportCenter"))->isVisible());
    EXPECT_FALSE(main->findChild<QAction *>(QStringLiteral("mniFormStyle"))->isVisible());

    QList<QDialog *> shown;
    QString title;
    // The runner stands in for running the dialog and returns 0 without showing it.
    Modal::setRunner([&](QDialog *d) {
        shown << d;
        title = d->findChild<QLabel *>(QStringLiteral("lblTitle"))->text();
        return 0;
    });
    click("mniAboutUs");
    for (const char *name : hidden)
        EXPECT_FALSE(main->findChild<QAction *>(QLatin1String(name))->isVisible()) << name;

    Modal::setRunner([&](QDialog *d) {
        shown << d;
        d->show();
        QTest::keyClick(d, Qt::Key_F1);
        d->hide();
        return 0;
    });
    click("mniAboutUs");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], shown[1]);  // one About window, kept
    EXPECT_EQ(shown[0]->objectName(), QStringLiteral("frmAboutUs"));
    EXPECT_EQ(title, loginState().title);
    for (const char *name : hidden)
        EXPECT_TRUE(main->findChild<QAction *>(QLatin1String(name))->isVisible()) << name;
    EXPECT_FALSE(main->findChild<QAction *>(QStringLiteral("mniReportCenter"))->isVisible());
}

// ------------------------------------------------------- external launches

class LaunchTest : public MainFrmTest {
protected:
    void SetUp() override
    {
        MainFrmTest::SetUp();
        oldCwd = QDir::currentPath();
        QDir::setCurrent(programDir());
        Launch::setProgramFinder([this](const QString &p) {
            asked << p;
            return installed.contains(p) ? QStringLiteral("/usr/bin/") + p : QString();
        });
        Launch::setProgramStarter([this](const QString &path) {
            started << path;
            return startWorks;
        });
        Launch::setUrlOpener([this](const QUrl &u) {
            opened << u;
            return openWorks;
        });
    }
    void TearDown() override
    {
        QDir::setCurrent(oldCwd);
        MainFrmTest::TearDown();
    }
    QString oldCwd;
    // installed decides what the finder reports; asked, started and opened record every request
    // the hooks saw.
    QStringList installed, asked, started;
    QList<QUrl> opened;
    bool startWorks = true, openWorks = true;
};

// With nothing installed, each entry shows its own missing text under the caption 提示, and nothing
// is started or opened. Every calculator candidate and then every editor candidate was looked up
// in list order; the help file asks the finder for nothing.
TEST_F(LaunchTest, MissingProgramsGiveTheirMessages)
{
    struct Case {
        const char *entry;
        const char *message;
    };
    for (const Case &c : {Case{"mniCalc", "系统中缺失计算器程序文件。"}, Case{"mniNotepad", "系统中缺失记事本程序文件。"},
                          Case{"mniHelpFile", "系统中缺失帮助文件。"}}) {
        SCOPED_TRACE(c.entry);
        messages.clear();
        click(c.entry);
        ASSERT_EQ(messages.log.size(), 1u);
        EXPECT_EQ(messages.log[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(messages.log[0].text, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(asked, Launch::calculatorPrograms() + Launch::editorPrograms());
}

TEST_F(LaunchTest, FoundProgramsStartWithoutMessage)
{
    // kcalc is started although xcalc is also installed, so the lookup order, not the order of
    // installed, picks the program; each click starts one program.
    installed = {QStringLiteral("xcalc"), QStringLiteral("kcalc"), QStringLiteral("mousepad")};
    click("mniCalc");
    click("mniNotepad");
    EXPECT_EQ(started, (QStringList{QStringLiteral("/usr/bin/kcalc"), QStringLiteral("/usr/bin/mousepad")}));
    EXPECT_TRUE(messages.log.empty());

    // A program that is there but does not start counts as missing once the
    // others are tried.
    startWorks = false;
    started.clear();
    click("mniCalc");
    // Each installed candidate is tried in turn, kcalc then xcalc, and the message appears only
    // after both fail.
    EXPECT_EQ(started, (QStringList{QStringLiteral("/usr/bin/kcalc"), QStringLiteral("/usr/bin/xcalc")}));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("系统中缺失计算器程序文件。")});
}

// The help file in the working directory is opened as a local-file URL. A failing opener and a
// folder of the same name both count as a missing file.
TEST_F(LaunchTest, HelpFileIsOpenedFromTheWorkingDirectory)
{
    QFile f(QDir(programDir()).filePath(Launch::helpFileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 }");
    f.close();
    click("mniHelpFile");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(), QFileInfo(f.fileName()).canonicalFilePath());
    EXPECT_TRUE(messages.log.empty());

    openWorks = false;
    click("mniHelpFile");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("系统中缺失帮助文件。")});

    // A folder of that name is no document.
    openWorks = true;
    opened.clear();
    messages.clear();
    ASSERT_TRUE(QFile::remove(f.fileName()));
    ASSERT_TRUE(QDir(programDir()).mkdir(Launch::helpFileName()));
    click("mniHelpFile");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("系统中缺失帮助文件。")});
}

// Started from the desktop menu the working directory is the home folder.
TEST_F(LaunchTest, HelpFileFallsBackToTheProgramFolder)
{
    // The help file exists only in the program folder, which is reached when the working directory
    // lacks it.
    QTemporaryDir home;
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    QFile f(QDir(programDir()).filePath(Launch::helpFileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 }");
    f.close();
    click("mniHelpFile");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(), QFileInfo(f.fileName()).canonicalFilePath());

    // One in the working directory comes first.
    QFile own(QDir(home.path()).filePath(Launch::helpFileName()));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("{\\rtf1 }");
    own.close();
    click("mniHelpFile");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened[1].toLocalFile()).canonicalFilePath(), QFileInfo(own.fileName()).canonicalFilePath());
    EXPECT_TRUE(messages.log.empty());
}

// Feedback opens a mailto link, and the home page a web link with a host. A failing opener shows
// no message here, unlike the help file.
TEST_F(LaunchTest, FeedbackAndHomePageOpenTheirLinks)
{
    click("mniFeedback");
    click("mniHomePage");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(opened[0].path().contains(QLatin1Char('@')));
    EXPECT_TRUE(opened[1].scheme().startsWith(QStringLiteral("http")));
    EXPECT_FALSE(opened[1].host().isEmpty());
    openWorks = false;
    click("mniHomePage");
    EXPECT_TRUE(messages.log.empty());
}

// ------------------------------------------------------------------ splash

TEST_F(MainFrmTest, SplashIsABorderlessPictureWindow)
{
    // The splash window is checked on its own; the fixture's main window plays no part. It is 488
    // by 300 and frameless, and its picture label covers the whole window with a loaded picture.
    TfrmLogo logo;
    logo.showAndPaint();
    EXPECT_EQ(logo.size(), QSize(488, 300));
    EXPECT_TRUE(logo.windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(logo.imgLogo(), nullptr);
    EXPECT_FALSE(logo.imgLogo()->pixmap().isNull());
    EXPECT_EQ(logo.imgLogo()->geometry(), logo.rect());
}
}  // namespace
