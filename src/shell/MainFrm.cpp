/*
 * Builds the main window: the menu bar, the toolbar, the navigation bar, a client panel and the
 * status bar. The status bar shows the operator, the database path, the business date and a clock.
 * Menu entries, toolbar buttons and navigation items all open their work in one of two ways.
 * openModule puts a module window in a tab, creating the tab host on first use. A registered
 * action runs as a modal window. Each module window class gets at most one tab, kept in modules_.
 * Closing the last tab destroys the host and asks the start page to refresh. Closing the program
 * or changing operator first requires every open edit to be stored or dropped.
 */
#include "MainFrm.h"

#include "EditSession.h"
#include "LayoutMemory.h"

#include <QCloseEvent>
#include <QScrollArea>

#include "AboutUsFrm.h"
#include "Launch.h"
#include "Modules.h"
#include "StartPage.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>
#include <QAbstractButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Set by the constructor and cleared by the destructor only while it still points at that window,
// so frmMain() is null before the first main window exists and after it is gone.
TfrmMain *g_main = nullptr;

// An entry whose module this program does not hold says so before any check,
// so that no log row records an opening that cannot happen.
bool modulePresent(bool present, const QString &caption)
{
    if (!present)
        Msg::info(QStringLiteral("本程序尚未包含“%1”功能，无法打开！").arg(caption));
    return present;
}

// Maps a name to ":/icons/<name>.svg", for example "quote" to ":/icons/quote.svg". A null name or
// a missing resource gives an empty icon, so the button shows only its caption.
QIcon icon(const char *name)
{
    if (!name)
        return {};
    const QString path = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

// The common style keeps 30 pixels of a group header for its slanted edge,
// which leaves a narrow bar no room for a four-character caption.
class NavHeaderStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // Only toolbox header labels are redrawn. The rect is inset 4 pixels on the left and 2 on
        // the right, and the caption is elided at the right to that width. A 64-pixel header
        // therefore leaves 58 pixels for text. Every other element goes to the common style.
        if (element == CE_ToolBoxTabLabel) {
            if (const auto *tb = qstyleoption_cast<const QStyleOptionToolBox *>(option)) {
                const QRect r = option->rect.adjusted(4, 0, -2, 0);
                const QString text = option->fontMetrics.elidedText(tb->text, Qt::ElideRight, r.width());
                proxy()->drawItemText(painter, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, tb->palette,
                                      tb->state & State_Enabled, text, QPalette::ButtonText);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Captions in the tables are UTF-8 literals. Object names are plain ASCII and go through
// QLatin1String instead.
QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// An entry of the navigation bar: a module tab, a modal action, or nothing.
struct NavItem {
    const char *name;
    const char *caption;
    const char *icon;
    const char *sheet;   // module tab
    const char *action;  // registered action, no check
    bool hidden;
};
struct NavGroup {
    const char *name;
    const char *caption;
    std::vector<NavItem> items;
};
}  // namespace

TfrmMain *frmMain() { return g_main; }

// 工作台, shown while no module tab is open.
static TStartPage *startPageOf(const TfrmMain *m) { return m->findChild<TStartPage *>(QStringLiteral("frmStartPage")); }

// g_main is set before any child is built, so frmMain() already returns this window while the
// children are being constructed.
TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vossel 商务办公系统"));
    setWindowState(windowState() | Qt::WindowMaximized);
    // Together with the maximized state, this gives the size the window takes when it is restored.
    resize(1024, 700);

    // buildToolbar must run before anything calls setNavigationVisible, which relabels
    // btnNavigation_. buildNavigation must run before rzgrpbrMain_ is added to the row below.
    buildMenu();
    buildToolbar();
    buildNavigation();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlCentral"));
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(rzgrpbrMain_);
    pnlClient_ = new QFrame(central);
    pnlClient_->setObjectName(QStringLiteral("pnlClient"));
    pnlClient_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *clientLayout = new QVBoxLayout(pnlClient_);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    // The empty tab host shows the start page; it fills itself once shown.
    auto *start = new TStartPage(this, pnlClient_);
    start->hide();
    clientLayout->addWidget(start);
    row->addWidget(pnlClient_, 1);
    setCentralWidget(central);

    buildStatusBar();
}

TfrmMain::~TfrmMain()
{
    if (g_main == this)
        g_main = nullptr;
}

// ---------------------------------------------------------------- toolbar

void TfrmMain::buildToolbar()
{
    rztlbr1_ = new QToolBar(this);
    rztlbr1_->setObjectName(QStringLiteral("rztlbr1"));
    rztlbr1_->setMovable(false);
    rztlbr1_->setFloatable(false);
    rztlbr1_->setMinimumHeight(44);  // captions under the glyphs need a little more with CJK fonts
    rztlbr1_->setIconSize(QSize(24, 24));
    rztlbr1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // With its toggle action disabled, the toolbar cannot be hidden from the main window's context
    // menu.
    rztlbr1_->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, rztlbr1_);

    // Buttons are appended in call order, so the order of calls is the order on the bar.
    auto button = [this](const char *name, const QString &caption, const char *iconName) {
        auto *b = new QToolButton(rztlbr1_);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(icon(iconName));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        rztlbr1_->addWidget(b);
        return b;
    };
    btnNavigation_ = button("btnNavigation", S("隐藏导航"), "navigation");
    connect(btnNavigation_, &QToolButton::clicked, this, &TfrmMain::btnNavigationClick);
    rztlbr1_->addSeparator();
    struct Tab {
        const char *name;
        const char *caption;
        const char *icon;
        const char *sheet;
    };
    // An all-null entry stands for a separator. The bar reads: navigation toggle | quote, pact |
    // goods, client, supplier | exit.
    const Tab tabs[] = {{"btnQuote", "报价管理", "quote", "TsQuote"},
                        {"btnPact", "合同管理", "pact", "TsPact"},
                        {nullptr, nullptr, nullptr, nullptr},
                        {"btnGoods", "商品管理", "goods", "TsGoods"},
                        {"btnClient", "客户管理", "client", "TsClient"},
                        {"btnSupplier", "供应商管理", "supplier", "TsSupplier"}};
    for (const Tab &t : tabs) {
        if (!t.name) {
            rztlbr1_->addSeparator();
            continue;
        }
        const QString sheet = QLatin1String(t.sheet);
        connect(button(t.name, S(t.caption), t.icon), &QToolButton::clicked, this, [this, sheet] { openModule(sheet); });
    }
    rztlbr1_->addSeparator();
    connect(button("btnClose", S("退出系统"), "exit"), &QToolButton::clicked, this, &TfrmMain::btnCloseClick);
}

// ---------------------------------------------------------- navigation bar

void TfrmMain::buildNavigation()
{
    rzgrpbrMain_ = new QToolBox(this);
    rzgrpbrMain_->setObjectName(QStringLiteral("rzgrpbrMain"));
    // This fixed width is the room NavHeaderStyle has to fit group captions into.
    rzgrpbrMain_->setFixedWidth(64);

    // Each group becomes one toolbox page. An item with a sheet opens a module tab. An item with
    // only an action runs a registered modal window. The report items have neither and are built
    // hidden.
    const std::vector<NavGroup> groups{
        {"rzgrpQuote",
         "报价管理",
         {{"nbiQuoteBusiness", "报价业务", "quote-business", "TsQuote", nullptr, false},
          {"nbiQuoteSearch", "报价查询", "quote-search", "TsSeachQuote", nullptr, false},
          {"nbiQuoteReport", "报价报表", "quote-report", nullptr, nullptr, true}}},
        {"rzgrpPact",
         "合同管理",
         {{"nbiPactBusiness", "合同业务", "pact-business", "TsPact", nullptr, false},
          {"nbiPactSearch", "合同查询", "pact-search", "TsSeachPact", nullptr, false},
          {"nbiPactReport", "合同报表", "pact-report", nullptr, nullptr, true},
          {"nbiPactWarning", "合同预警", "pact-warning", nullptr, "TfrmPactWarning", false}}},
        {"rzgrpSample",
         "样品管理",
         {{"nbiSampleBusiness", "样品业务", "sample-business", "TsSample", nullptr, false},
          {"nbiSampleSearch", "样品查询", "sample-search", "TsSeachSimple", nullptr, false},
          {"nbiSampleReport", "样品报表", "sample-report", nullptr, nullptr, true}}},
        {"rzgrpAdministration",
         "人事行政",
         {{"nbiSend", "货物寄送", "send", "TsSend", nullptr, false},
          {"nbiPrivateCar", "用车登记", "car", "TsPrivateCar", nullptr, false},
          {"nbiLeave", "请假登记", "leave", "TsLeave", nullptr, false},
          {"nbiTravel", "出差申请", "travel", "TsTravel", nullptr, false},
          {"nbiContactLetter", "联络函件", "letter", "TsContactLetter", nullptr, false},
          {"nbiEAD", "工卡打印", "work-card", "TsEAD", nullptr, false},
          {"nbiLabel", "标签打印", "label", "TsLabel", nullptr, false}}},
        {"rzgrpFinance",
         "财务辅助",
         {{"nbiCheck", "票据打印", "cheque", "TsCheck", nullptr, false},
          {"nbiPayAndRec", "收支登记", "pay-and-rec", "TsPayAndRec", nullptr, false},
          {"nbiSignInvoice", "发票签收", "invoice", "TsSignInvoice", nullptr, false},
          {"nbiWriteOffsBill", "单据核销", "write-off", "TsWriteOffsBill", nullptr, false}}},
        {"rzgrpPurchase", "采购辅助", {{"nbiStockList", "物料申购", "stock-list", "TsStockList", nullptr, false}}},
    };

    for (const NavGroup &g : groups) {
        auto *page = new QWidget(rzgrpbrMain_);
        page->setObjectName(QLatin1String(g.name));
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        for (const NavItem &it : g.items) {
            auto *b = new QToolButton(page);
            b->setObjectName(QLatin1String(it.name));
            b->setText(S(it.caption));
            b->setIcon(icon(it.icon));
            b->setIconSize(QSize(24, 24));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Hidden items are still created with their object names, only invisible.
            b->setVisible(!it.hidden);
            if (it.sheet) {
                const QString sheet = QLatin1String(it.sheet);
                connect(b, &QToolButton::clicked, this, [this, sheet] { openModule(sheet); });
            } else if (it.action) {
                const QString action = QLatin1String(it.action);
                b->setProperty("moduleAction", action);  // the registry entry it opens
                const QString caption = S(it.caption);
                // Unlike addActionEntry, no authority check is made and no pickers are prepared.
                // The start page refresh is requested whether or not the action ran.
                connect(b, &QToolButton::clicked, this, [this, action, caption] {
                    if (modulePresent(Modules::hasAction(action), caption))
                        Modules::runAction(action);
                    startPageOf(this)->refreshLater();
                });
            }
            column->addWidget(b);
        }
        column->addStretch();
        rzgrpbrMain_->addItem(page, S(g.caption));
    }
    rzgrpbrMain_->setCurrentIndex(0);
    // Group headers use the bar's whole width for their captions.
    auto *headerStyle = new NavHeaderStyle;
    headerStyle->setParent(rzgrpbrMain_);
    for (QAbstractButton *b : rzgrpbrMain_->findChildren<QAbstractButton *>(QStringLiteral("qt_toolbox_toolboxbutton")))
        b->setStyle(headerStyle);
}

void TfrmMain::setNavigationVisible(bool visible)
{
    rzgrpbrMain_->setVisible(visible);
    // The caption names the opposite of the current state, that is, what a click will do.
    btnNavigation_->setText(visible ? S("隐藏导航") : S("显示导航"));
}

void TfrmMain::btnNavigationClick() { setNavigationVisible(rzgrpbrMain_->isHidden()); }

// ------------------------------------------------------------------- menu

QMenu *TfrmMain::addMenu(QMenu *parentMenu, const QString &name, const QString &caption, const char *iconName)
{
    QMenu *m = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    if (iconName)
        m->setIcon(icon(iconName));
    return m;
}

QAction *TfrmMain::addEntry(QMenu *menu, const QString &name, const QString &caption, const char *iconName)
{
    QAction *a = menu->addAction(icon(iconName), caption);
    a->setObjectName(name);
    return a;
}

// Only named separators can be found later, as showHiddenEntries does with mniN26 and mniN27.
QAction *TfrmMain::addSeparator(QMenu *menu, const QString &name)
{
    QAction *a = menu->addSeparator();
    if (!name.isEmpty())
        a->setObjectName(name);
    return a;
}

// On trigger, the steps run in this order: the module must be present; an authority check follows,
// skipped for an empty code, and a true result stops it; the pickers are prepared; the action
// runs; the start page is asked to refresh. The object name doubles as the registry key. For
// example, mniLog checks "S01M05E", prepares AuthorityForLog and then runs "mniLog".
QAction *TfrmMain::addActionEntry(QMenu *menu, const QString &name, const QString &caption, const char *iconName,
                                  const QString &code, const QStringList &pickers)
{
    QAction *a = addEntry(menu, name, caption, iconName);
    connect(a, &QAction::triggered, this, [this, name, caption, code, pickers] {
        if (!modulePresent(Modules::hasAction(name), caption))
            return;
        if (!code.isEmpty() && CheckAuthority(code, true))
            return;
        for (const QString &p : pickers)
            Modules::ensurePicker(p);
        Modules::runAction(name);
        // A modal window may have changed what the start page lists (or its setting).
        startPageOf(this)->refreshLater();
    });
    return a;
}

// Makes no check of its own; openModule looks up the sheet and does the checks.
QAction *TfrmMain::addTabEntry(QMenu *menu, const QString &name, const QString &caption, const char *iconName,
                               const QString &sheetName)
{
    QAction *a = addEntry(menu, name, caption, iconName);
    connect(a, &QAction::triggered, this, [this, sheetName] { openModule(sheetName); });
    return a;
}

void TfrmMain::buildMenu()
{
    menuBar()->setObjectName(QStringLiteral("mmMain"));
    setIconSize(QSize(16, 16));

    // 系统配置
    QMenu *sys = addMenu(nullptr, QStringLiteral("mniSystem"), S("系统配置"));
    addActionEntry(sys, QStringLiteral("mniPassWord"), S("修改我的登录密码"), "password", QStringLiteral("S01M01"));
    connect(addEntry(sys, QStringLiteral("mniChangeOperator"), S("变更操作员"), "change-operator"), &QAction::triggered,
            this, &TfrmMain::mniChangeOperatorClick);
    addTabEntry(sys, QStringLiteral("mniOperatorMng"), S("管理操作员"), "operators", QStringLiteral("TsOperatorMng"));
    addActionEntry(sys, QStringLiteral("mniClearData"), S("数据初始化"), "data-init", QStringLiteral("S01M04"));
    addSeparator(sys);

    QMenu *conf = addMenu(sys, QStringLiteral("mniSysConfig"), S("系统配置"), "app-set");
    addActionEntry(conf, QStringLiteral("mniAccount"), S("帐套属性"), "account", QStringLiteral("S01M05A"));
    addActionEntry(conf, QStringLiteral("mniBillSet"), S("单据设置"), "bill-set", QStringLiteral("S01M05B"));
    addTabEntry(conf, QStringLiteral("mniGridStyle"), S("网格风格"), "grid-style", QStringLiteral("TsGridStyle"));
    addActionEntry(conf, QStringLiteral("mniLog"), S("操作日志"), "log", QStringLiteral("S01M05E"),
                   {Modules::AuthorityForLog});
    addTabEntry(conf, QStringLiteral("mniSqlMng"), S("后台管理"), "sql", QStringLiteral("TsSqlMng"));
    // These two entries stay hidden until showHiddenEntries reveals them.
    addSeparator(conf, QStringLiteral("mniN26"))->setVisible(false);
    addActionEntry(conf, QStringLiteral("mniAppSet"), S("程序设置"), "app-set", QStringLiteral("S01M05G"))
        ->setVisible(false);

    QMenu *reports = addMenu(sys, QStringLiteral("mniReportMng"), S("报表管理"), "report-design");
    addActionEntry(reports, QStringLiteral("mniRPDesigner"), S("报表设计"), "report-design", QStringLiteral("S01M06A01"));
    addTabEntry(reports, QStringLiteral("mniFr3Mng"), S("报表配置"), "report-config", QStringLiteral("TsFr3Mng"));

    // The import entries run the Excel import with numbers 4, 9, 10 and 36.
    QMenu *import = addMenu(sys, QStringLiteral("mniImport"), S("导入数据"), "import");
    addActionEntry(import, QStringLiteral("mniImportGoods"), S("导入商品明细资料"), "import", QStringLiteral("S01M07A01"));
    addActionEntry(import, QStringLiteral("mniImportClient"), S("导入客户明细资料"), "import", QStringLiteral("S01M07A02"));
    addActionEntry(import, QStringLiteral("mniImportSupplier"), S("导入供应商明细资料"), "import",
                   QStringLiteral("S01M07A03"));
    addSeparator(import, QStringLiteral("mniN27"))->setVisible(false);
    // With an empty code the authority step is skipped for this entry.
    addActionEntry(import, QStringLiteral("mniN28"), S("导入类别资料"), "import", QString())->setVisible(false);
    addSeparator(sys);

    addActionEntry(sys, QStringLiteral("mniBackupDataBase"), S("备份与恢复数据库"), "backup", QStringLiteral("S01M08"));
    addActionEntry(sys, QStringLiteral("mniCompact"), S("压缩和修复数据库"), "compact", QStringLiteral("S01M09"));
    addSeparator(sys);
    connect(addEntry(sys, QStringLiteral("mniExit"), S("退出系统"), "exit"), &QAction::triggered, this,
            &TfrmMain::btnCloseClick);

    // 基础资料: category and dictionary windows, registered by their module.
    QMenu *base = addMenu(nullptr, QStringLiteral("mniBase"), S("基础资料"));
    QMenu *goods = addMenu(base, QStringLiteral("mniGoodsData"), S("商品资料管理"), "goods");
    addActionEntry(goods, QStringLiteral("mniGoodsType"), S("商品类别"), "category", QStringLiteral("S02M01A01"));
    addActionEntry(goods, QStringLiteral("mniGoodsUnit"), S("商品单位"), "dictionary", QStringLiteral("S02M01A02"));
    addActionEntry(goods, QStringLiteral("mniCurrency"), S("交易货币"), "dictionary", QStringLiteral("S02M01A03"));
    addActionEntry(goods, QStringLiteral("mniSafety"), S("安全规范"), "dictionary", QStringLiteral("S02M01A04"));
    addActionEntry(goods, QStringLiteral("mniGoodsProperty"), S("商品属性"), "dictionary", QStringLiteral("S02M01A05"));
    QMenu *client = addMenu(base, QStringLiteral("mniClientData"), S("客户资料管理"), "client");
    addActionEntry(client, QStringLiteral("mniClientType"), S("客户类别"), "category", QStringLiteral("S02M02A01"));
    addActionEntry(client, QStringLiteral("mniClientGrade"), S("客户等级"), "dictionary", QStringLiteral("S02M02A02"));
    QMenu *supplier = addMenu(base, QStringLiteral("mniSupplierData"), S("供应资料管理"), "supplier");
    addActionEntry(supplier, QStringLiteral("mniSupplierType"), S("供应商类别"), "category", QStringLiteral("S02M03A01"));
    addActionEntry(supplier, QStringLiteral("mniSupplierGrade"), S("供应商等级"), "dictionary",
                   QStringLiteral("S02M03A02"));
    QMenu *share = addMenu(base, QStringLiteral("mniShareData"), S("共享资料管理"), "postal");
    addActionEntry(share, QStringLiteral("mniPostalArea"), S("邮政区域"), "postal", QStringLiteral("S02M04A01"));
    addActionEntry(share, QStringLiteral("mniBankAccount"), S("银行账户"), "bank", QStringLiteral("S02M04A02"));
    QMenu *company = addMenu(base, QStringLiteral("mniCompanyData"), S("企业资料管理"), "company");
    addActionEntry(company, QStringLiteral("mniDept"), S("部门资料"), "dictionary", QStringLiteral("S02M05A01"));
    addActionEntry(company, QStringLiteral("mniEmployee"), S("雇员资料"), "dictionary", QStringLiteral("S02M05A02"));
    addActionEntry(company, QStringLiteral("mniStore"), S("仓库资料"), "dictionary", QStringLiteral("S02M05A03"));
    addActionEntry(company, QStringLiteral("mniCompany"), S("企业资料"), "company", QStringLiteral("S02M05A04"));

    // 报表中心: kept for later, not shown.
    QMenu *reportCenter = addMenu(nullptr, QStringLiteral("mniReportCenter"), S("报表中心"));
    addEntry(reportCenter, QStringLiteral("mniQuoteClientSum"), S("客户报价汇总表"), nullptr);
    addEntry(reportCenter, QStringLiteral("mniQuoteClientDetail"), S("客户报价明细表"), nullptr);
    addEntry(reportCenter, QStringLiteral("mniQuoteGoodsSum"), S("商品报价汇总表"), nullptr);
    addEntry(reportCenter, QStringLiteral("mniQuoteGoodsDetail"), S("商品报价明细表"), nullptr);
    // The entries have no handlers. Hiding the menu's action keeps the whole menu off the bar.
    reportCenter->menuAction()->setVisible(false);

    QMenu *tools = addMenu(nullptr, QStringLiteral("mniTools"), S("辅助应用"));
    connect(addEntry(tools, QStringLiteral("mniCalc"), S("计算器"), "calculator"), &QAction::triggered, this,
            [] { Launch::calculator(); });
    connect(addEntry(tools, QStringLiteral("mniNotepad"), S("记事本"), "notepad"), &QAction::triggered, this,
            [] { Launch::notepad(); });

    QMenu *help = addMenu(nullptr, QStringLiteral("mniHelp"), S("系统帮助"));
    connect(addEntry(help, QStringLiteral("mniHelpFile"), S("帮助文件"), "help"), &QAction::triggered, this,
            [] { Launch::helpFile(); });
    connect(addEntry(help, QStringLiteral("mniFeedback"), S("意见反馈"), "feedback"), &QAction::triggered, this,
            [] { Launch::feedback(); });
    connect(addEntry(help, QStringLiteral("mniHomePage"), S("访问主页"), "homepage"), &QAction::triggered, this,
            [] { Launch::homePage(); });
    addSeparator(help);
    connect(addEntry(help, QStringLiteral("mniAboutUs"), S("关于我们"), "about"), &QAction::triggered, this,
            &TfrmMain::mniAboutUsClick);

    // 皮肤: a menu-bar entry of its own, hidden.
    QAction *skins = menuBar()->addAction(S("皮肤"));
    skins->setObjectName(QStringLiteral("mniFormStyle"));
    skins->setVisible(false);
    // Runs without an authority check and without a start page refresh.
    connect(skins, &QAction::triggered, this, [] {
        if (modulePresent(Modules::hasAction(QStringLiteral("mniFormStyle")), S("皮肤")))
            Modules::runAction(QStringLiteral("mniFormStyle"));
    });
}

// Reveals exactly these four entries by object name; a name not found is skipped silently. The
// report centre, the skins entry and the hidden navigation items stay hidden.
void TfrmMain::showHiddenEntries()
{
    for (const char *name : {"mniN26", "mniAppSet", "mniN27", "mniN28"})
        if (QAction *a = findChild<QAction *>(QLatin1String(name)))
            a->setVisible(true);
}

// The authority check comes first. Then every tab must give up its edits before the window hides
// and emits, so a refused edit keeps the current operator.
void TfrmMain::mniChangeOperatorClick()
{
    if (CheckAuthority(QStringLiteral("S01M02"), true))
        return;
    if (!leaveAllEdits())
        return;
    hide();
    emit changeOperatorRequested();
}

void TfrmMain::mniAboutUsClick()
{
    TfrmAboutUs *about = frmAboutUs();
    about->refreshTitle();
    Modal::exec(about);
}

void TfrmMain::btnCloseClick() { close(); }

// With no tab host there is nothing to leave. Otherwise tabs are asked in order, and the first
// refusal stops the loop, leaving later tabs untouched.
bool TfrmMain::leaveAllEdits()
{
    if (!pgcMain_)
        return true;
    for (int i = 0; i < pgcMain_->count(); ++i) {
        QWidget *page = pgcMain_->widget(i);
        if (!EditSession::leaveAll(page))
            return false;
    }
    return true;
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    // No edit is lost with the program: each is stored or dropped as the operator chooses.
    if (!leaveAllEdits()) {
        // Ignoring the event keeps the window, and the program, open.
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

// ------------------------------------------------------------- status bar

void TfrmMain::buildStatusBar()
{
    rzstsbrMain_ = new QStatusBar(this);
    rzstsbrMain_->setObjectName(QStringLiteral("rzstsbrMain"));
    setStatusBar(rzstsbrMain_);

    fslOperator_ = new QLabel(rzstsbrMain_);
    fslOperator_->setObjectName(QStringLiteral("fslOperator"));
    fslOperator_->setMinimumWidth(160);
    fslDataPach_ = new QLabel(rzstsbrMain_);
    fslDataPach_->setObjectName(QStringLiteral("fslDataPach"));
    rzstsbrMain_->addWidget(fslOperator_);
    // The path label takes the remaining width. The date and the clock sit at the right as
    // permanent widgets.
    rzstsbrMain_->addWidget(fslDataPach_, 1);

    auto *label = new QLabel(S("业务日期："), rzstsbrMain_);
    label->setObjectName(QStringLiteral("fslYeWu"));
    // The editor starts at the current time. loginState's businessDate is written only when the
    // date changes or setBusinessDate is called. The signal is connected after construction, so no
    // refresh happens during it.
    dtpYeWu_ = new QDateTimeEdit(QDateTime::currentDateTime(), rzstsbrMain_);
    dtpYeWu_->setObjectName(QStringLiteral("dtpYeWu"));
    dtpYeWu_->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dtpYeWu_->setCalendarPopup(true);
    connect(dtpYeWu_, &QDateTimeEdit::dateTimeChanged, this, &TfrmMain::dtpYeWuChange);
    fslClock_ = new QLabel(rzstsbrMain_);
    fslClock_->setObjectName(QStringLiteral("fslClock"));
    rzstsbrMain_->addPermanentWidget(label);
    rzstsbrMain_->addPermanentWidget(dtpYeWu_);
    rzstsbrMain_->addPermanentWidget(fslClock_);

    clock_ = new QTimer(this);
    clock_->setObjectName(QStringLiteral("tmrClock"));
    clock_->setInterval(1000);
    auto tick = [this] {
        fslClock_->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    connect(clock_, &QTimer::timeout, this, tick);
    // One tick runs at once, so the clock is not blank for the first second. After that it updates
    // every 1000 ms, independently of the business date.
    tick();
    clock_->start();
}

void TfrmMain::dtpYeWuChange()
{
    loginState().businessDate = dtpYeWu_->dateTime();
    // What is due depends on the business date.
    startPageOf(this)->refreshLater();
}

void TfrmMain::setBusinessDate(const QDateTime &d)
{
    // When d differs from the shown value, the change signal makes dtpYeWuChange store it and
    // refresh the start page. When d is equal, no signal fires, hence the direct write below.
    dtpYeWu_->setDateTime(d);
    loginState().businessDate = d;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    // The labels are refreshed on every show, so a window shown again after an operator change
    // shows the new operator and path. The title is replaced only by a non-empty one.
    const LoginState &ls = loginState();
    fslOperator_->setText(S("操作员：") + ls.operatorName);
    fslDataPach_->setText(S("数据库路径：") + ls.databasePath);
    if (!ls.title.isEmpty())
        setWindowTitle(ls.title);
    // Options live in the business database: nothing to read before a login.
    if (db().isOpen() && GetConfigValue(QStringLiteral("S01QP002")))
        setNavigationVisible(false);
    QMainWindow::showEvent(event);
    if (!pgcMain_)
        startPageOf(this)->refreshLater();
}

// --------------------------------------------------------------- tab host

QTabWidget *TfrmMain::FindMainPgc()
{
    if (pgcMain_)
        return pgcMain_;
    auto *pgc = new QTabWidget(pnlClient_);
    pgc->setObjectName(QStringLiteral("pgcMain"));
    pgc->setTabPosition(QTabWidget::South);
    pgc->setTabShape(QTabWidget::Triangular);
    pgc->setTabsClosable(true);
    pgc->setMovable(false);
    pgc->setDocumentMode(false);
    connect(pgc, &QTabWidget::tabCloseRequested, this, &TfrmMain::OnTabClose);
    connect(pgc, &QTabWidget::currentChanged, this, &TfrmMain::updateCloseButtons);
    startPageOf(this)->hide();
    pnlClient_->layout()->addWidget(pgc);
    pgc->show();
    pgcMain_ = pgc;
    return pgc;
}

// Only the active tab carries a close button.
void TfrmMain::updateCloseButtons()
{
    if (!pgcMain_)
        return;
    QTabBar *bar = pgcMain_->tabBar();
    // Both sides are checked because the style decides on which side the close button sits.
    for (int i = 0; i < bar->count(); ++i)
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget *b = bar->tabButton(i, side))
                b->setVisible(i == bar->currentIndex());
}

// An out-of-range index is ignored. If the tab refuses to leave its edits, the tab stays.
void TfrmMain::OnTabClose(int index)
{
    QTabWidget *pgc = pgcMain_;
    if (!pgc || index < 0 || index >= pgc->count())
        return;
    QWidget *page = pgc->widget(index);
    // An edit in the tab is stored or dropped first, as the operator chooses.
    if (!EditSession::leaveAll(page))
        return;
    pgc->removeTab(index);
    delete page;  // the module window goes with it; its reference clears itself
    if (pgc->count() == 0) {
        // The close request came from this host's tab bar: it is deleted
        // only after the request has returned.
        pgcMain_ = nullptr;
        pgc->hide();
        // Clearing the name and the parent keeps the dying host out of name lookups and out of the
        // panel until deleteLater runs.
        pgc->setObjectName(QString());
        pgc->setParent(nullptr);
        pgc->deleteLater();
        startPageOf(this)->refreshLater();
    }
}

// Unlike OnTabClose, this deletes the host and its pages at once and asks no tab to leave its
// edits.
void TfrmMain::destroyTabHost()
{
    if (!pgcMain_)
        return;
    QTabWidget *pgc = pgcMain_;
    pgcMain_ = nullptr;
    delete pgc;
    startPageOf(this)->refreshLater();
}

// Returns false when the sheet is unknown, when no window factory exists (after a message), when a
// requested authority check refuses, or when the factory builds nothing. Each window class gets
// one tab. A second request only activates the existing tab, for example a second click on
// TsQuote.
bool TfrmMain::openModule(const QString &sheetName, bool checkEntry)
{
    const ModuleEntry *e = Modules::findBySheet(sheetName);
    if (!e)
        return false;
    const Modules::WindowFactory factory = Modules::windowFactory(e->windowClass);
    if (!modulePresent(bool(factory), e->caption))
        return false;
    if (checkEntry && !e->authorityCode.isEmpty() && CheckAuthority(e->authorityCode, true))
        return false;
    for (const QString &p : e->pickers)
        Modules::ensurePicker(p);
    QTabWidget *pgc = FindMainPgc();
    // A missing key and a cleared reference both give null here, so a module whose tab was closed
    // is built again.
    if (!modules_.value(e->windowClass)) {
        auto *sheet = new QWidget;
        sheet->setObjectName(e->sheetName);
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget *w = factory(sheet);
        if (!w) {
            delete sheet;
            return false;
        }
        // Embeds the module window as a plain child instead of a separate window.
        w->setWindowFlags(Qt::Widget);
        // A window taller or wider than the screen scrolls inside its tab
        // instead of growing the main window past the screen.
        auto *scroll = new QScrollArea(sheet);
        scroll->setObjectName(QStringLiteral("scr") + e->sheetName);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(w);
        layout->addWidget(scroll);
        pgc->addTab(sheet, e->caption);
        w->show();
        LayoutMemory::attach(w, e->windowClass);
        modules_.insert(e->windowClass, w);
    }
    // Tabs are matched by caption. Every tab with that caption becomes current in turn, so the
    // last match ends up active.
    for (int i = 0; i < pgc->count(); ++i)
        if (pgc->tabText(i) == e->caption)
            pgc->setCurrentIndex(i);
    updateCloseButtons();
    return true;
}
