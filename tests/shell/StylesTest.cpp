/*
 * Checks that every named style applies a Fusion-based proxy style, a palette and a style sheet of
 * its own, with text contrast measured against set ratios. Unknown names must leave the style,
 * sheet and palette untouched. sampleWindow builds a window with menus, tool bars, a tool box,
 * tabs, form controls, a striped table and a status bar, so each sheet is drawn across many kinds
 * of widget while Qt warnings are collected and every url() picture in the sheet is loaded. The
 * icon tests check each picture's size, its share of opaque pixels, that the SVG files are
 * distinct, and that odd names give a null icon. TearDown clears the application sheet after each
 * StylesTest case.
 */
#include "shell/Styles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Every picture the main window, its menus, the style menu and the category tree use.
const char *const kIconNames[] = {
    "navigation", "quote", "pact", "goods", "client", "supplier", "exit",
    "quote-business", "quote-search", "quote-report", "pact-business", "pact-search", "pact-report",
    "pact-warning", "sample-business", "sample-search", "sample-report", "send", "car", "leave",
    "travel", "letter", "work-card", "label", "cheque", "pay-and-rec", "invoice", "write-off",
    "stock-list", "password", "change-operator", "operators", "data-init", "account", "bill-set",
    "grid-style", "log", "sql", "app-set", "report-design", "report-config", "import", "backup",
    "compact", "calculator", "notepad", "help", "feedback", "homepage", "about", "category",
    "dictionary", "postal", "bank", "company", "check", "tree-folder", "tree-leaf"};

double luminance(const QColor &c)
{
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The lighter luminance goes over the darker, each plus 0.05, so the argument order does not
// matter. Black on white gives 1.05 / 0.05 = 21, and equal colours give 1.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Spaces are dropped so a style name can form a file name: "Cyan Night" becomes "CyanNight", as in
// styles-CyanNight.png.
QString fileNameOf(const QString &style)
{
    return QString(style).remove(QLatin1Char(' '));
}

// Collects Qt's warnings (a style sheet that does not parse reports through them).
QStringList g_warnings;
// Debug and info output is ignored. Warnings, critical and fatal messages are kept, apart from the
// platform's propagateSizeHints notice. A plain function is needed for qInstallMessageHandler,
// hence the global list.
void collect(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // The offscreen platform's own notice is not about the sheet.
    if (type != QtDebugMsg && type != QtInfoMsg && !msg.contains(QLatin1String("propagateSizeHints")))
        g_warnings << msg;
}

// A window with the parts of the main window and of a document window.
std::unique_ptr<QMainWindow> sampleWindow()
{
    auto w = std::make_unique<QMainWindow>();
    w->resize(900, 560);
    auto *menu = w->menuBar();
    QMenu *sys = menu->addMenu(QStringLiteral("系统配置"));
    sys->addAction(Styles::icon(QStringLiteral("password")), QStringLiteral("修改我的登录密码"));
    sys->addAction(Styles::icon(QStringLiteral("change-operator")), QStringLiteral("变更操作员"));
    menu->addMenu(QStringLiteral("基础资料"));
    menu->addMenu(QStringLiteral("辅助应用"));
    menu->addMenu(QStringLiteral("系统帮助"));

    auto *bar = w->addToolBar(QStringLiteral("rztlbr1"));
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    // An entry with a null icon adds a separator instead of a button, so separators are drawn
    // under each style.
    const std::pair<const char *, QString> tools[] = {
        {"navigation", QStringLiteral("隐藏导航")}, {nullptr, {}}, {"quote", QStringLiteral("报价管理")},
        {"pact", QStringLiteral("合同管理")}, {nullptr, {}}, {"goods", QStringLiteral("商品管理")},
        {"client", QStringLiteral("客户管理")}, {"supplier", QStringLiteral("供应商管理")}, {nullptr, {}},
        {"exit", QStringLiteral("退出系统")}};
    for (const auto &[icon, text] : tools) {
        if (!icon)
            bar->addSeparator();
        else
            bar->addAction(Styles::icon(QLatin1String(icon)), text);
    }

    auto *central = new QWidget;
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *nav = new QToolBox;
    nav->setFixedWidth(64);
    // Each page is a column of auto-raise, text-under-icon buttons that grow to the page width. A
    // closing stretch keeps them at the top.
    auto navPage = [&](const QString &title, std::initializer_list<std::pair<const char *, const char *>> items) {
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        col->setContentsMargins(1, 4, 1, 4);
        for (const auto &[icon, text] : items) {
            auto *b = new QToolButton;
            b->setIcon(Styles::icon(QLatin1String(icon)));
            b->setIconSize(QSize(24, 24));
            b->setText(QString::fromUtf8(text));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            col->addWidget(b);
        }
        col->addStretch();
        nav->addItem(page, title);
    };
    navPage(QStringLiteral("报价管理"), {{"quote-business", "报价业务"}, {"quote-search", "报价查询"}});
    navPage(QStringLiteral("合同管理"), {{"pact-business", "合同业务"}, {"pact-search", "合同查询"}, {"pact-warning", "合同预警"}});
    navPage(QStringLiteral("样品管理"), {{"sample-business", "样品业务"}});
    navPage(QStringLiteral("人事行政"), {{"send", "货物寄送"}, {"car", "用车登记"}});
    navPage(QStringLiteral("财务辅助"), {{"cheque", "票据打印"}});
    navPage(QStringLiteral("采购辅助"), {{"stock-list", "物料申购"}});
    row->addWidget(nav);

    auto *tabs = new QTabWidget;
    tabs->setTabPosition(QTabWidget::South);
    tabs->setTabsClosable(true);
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    auto *docBar = new QToolBar;
    docBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    docBar->addAction(Styles::icon(QStringLiteral("quote-business")), QStringLiteral("新建"));
    docBar->addAction(Styles::icon(QStringLiteral("bill-set")), QStringLiteral("编辑"));
    // The disabled action, and the disabled 取消 button below, make the sheet draw disabled states
    // as well as enabled ones.
    docBar->addAction(Styles::icon(QStringLiteral("quote-search")), QStringLiteral("查找"))->setEnabled(false);
    col->addWidget(docBar);
    auto *group = new QGroupBox(QStringLiteral("报价单信息"));
    auto *form = new QHBoxLayout(group);
    form->addWidget(new QLabel(QStringLiteral("客户名称：")));
    auto *edit = new QLineEdit(QStringLiteral("上海明达贸易有限公司"));
    form->addWidget(edit);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("人民币"), QStringLiteral("美元")});
    form->addWidget(combo);
    auto *date = new QDateTimeEdit(QDate(2024, 5, 18));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    form->addWidget(date);
    auto *check = new QCheckBox(QStringLiteral("已审核"));
    check->setChecked(true);
    form->addWidget(check);
    form->addWidget(new QPushButton(QStringLiteral("确定")));
    auto *off = new QPushButton(QStringLiteral("取消"));
    off->setEnabled(false);
    form->addWidget(off);
    col->addWidget(group);

    // The model is parented to the window, so it is destroyed along with it.
    auto *model = new QStandardItemModel(0, 5, w.get());
    model->setHorizontalHeaderLabels({QStringLiteral("报价单号"), QStringLiteral("客户名称"), QStringLiteral("报价日期"),
                                      QStringLiteral("金额"), QStringLiteral("制单人")});
    const char *clients[] = {"上海明达贸易有限公司", "广州华南电子厂", "北京东方文具", "深圳鹏程物流", "杭州西湖丝绸"};
    // There are twelve rows, with client names cycling i % 5. Row 2, for example, is BJ2024102,
    // client 北京东方文具, 2024-05-12, 1274.00 (1200 + 2 × 37).
    for (int i = 0; i < 12; ++i)
        model->appendRow({new QStandardItem(QStringLiteral("BJ2024%1").arg(100 + i)),
                          new QStandardItem(QString::fromUtf8(clients[i % 5])),
                          new QStandardItem(QStringLiteral("2024-05-%1").arg(10 + i)),
                          new QStandardItem(QStringLiteral("%1.00").arg(1200 + i * 37)), new QStandardItem(QStringLiteral("张三"))});
    auto *table = new QTableView;
    table->setModel(model);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(1, 180);
    // A selected row with alternating colours, plus the focus given to the table below, puts
    // selection, focus and striping in every grab.
    table->selectRow(2);
    col->addWidget(table);
    tabs->addTab(page, QStringLiteral("报价管理"));
    tabs->addTab(new QWidget, QStringLiteral("合同管理"));
    tabs->addTab(new QWidget, QStringLiteral("客户管理"));
    row->addWidget(tabs);
    w->setCentralWidget(central);

    auto *status = w->statusBar();
    status->addWidget(new QLabel(QStringLiteral("操作员：系统管理员")));
    status->addWidget(new QLabel(QStringLiteral("数据库：/home/user/Vossel/Database/Vossel.mdb")), 1);
    status->addPermanentWidget(new QLabel(QStringLiteral("业务日期：")));
    auto *day = new QDateTimeEdit(QDate(2024, 5, 18));
    day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    day->setCalendarPopup(true);
    status->addPermanentWidget(day);
    status->addPermanentWidget(new QLabel(QStringLiteral("14:30:05")));
    table->setFocus();
    return w;
}

class StylesTest : public ::testing::Test {
protected:
    void TearDown() override { qApp->setStyleSheet(QString()); }
};
}  // namespace

TEST_F(StylesTest, EveryStyleAppliesWithItsOwnLegibleColours)
{
    const QStringList names = Styles::names();
    ASSERT_EQ(names, QStringList({"Cyan Night", "Iceberg Classico", "Luna", "Sapphire Kamri", "Silver", "Turquoise Gray"}));
    // These sets gather each style's window colour, button colour and sheet. Their sizes equal the
    // style count only if no two styles share any of them.
    QSet<QRgb> windows, buttons;
    QSet<QString> sheets;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(Styles::apply(name));
        EXPECT_EQ(Styles::current(), name);
        const QPalette pal = QApplication::palette();
        windows.insert(pal.color(QPalette::Window).rgb());
        buttons.insert(pal.color(QPalette::Button).rgb());
        sheets.insert(qApp->styleSheet());
        // Body text at least 7:1 (WCAG AAA); selected text at least 4.5:1.
        EXPECT_GE(contrast(pal.color(QPalette::WindowText), pal.color(QPalette::Window)), 7.0);
        EXPECT_GE(contrast(pal.color(QPalette::Text), pal.color(QPalette::Base)), 7.0);
        EXPECT_GE(contrast(pal.color(QPalette::Text), pal.color(QPalette::AlternateBase)), 7.0);
        EXPECT_GE(contrast(pal.color(QPalette::ButtonText), pal.color(QPalette::Button)), 7.0);
        EXPECT_GE(contrast(pal.color(QPalette::HighlightedText), pal.color(QPalette::Highlight)), 4.5);
        // Disabled text needs only 2:1 against its base, against 7:1 for body text.
        EXPECT_GE(contrast(pal.color(QPalette::Disabled, QPalette::Text), pal.color(QPalette::Disabled, QPalette::Base)), 2.0);
        EXPECT_NE(pal.color(QPalette::Base), pal.color(QPalette::AlternateBase)) << "striped rows must show";
    }
    // Under the sheet lies Fusion.
    qApp->setStyleSheet(QString());
    const auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->baseStyle()->name().toLower(), "fusion");
    EXPECT_EQ(windows.size(), names.size());
    EXPECT_EQ(buttons.size(), names.size());
    EXPECT_EQ(sheets.size(), names.size());
}

TEST_F(StylesTest, NameIsMatchedWithoutRegardToCaseOrSurroundingBlanks)
{
    // Leading and trailing blanks and letter case are ignored, and current() reports the canonical
    // spelling.
    ASSERT_TRUE(Styles::apply(QStringLiteral("  sapphire kamri ")));
    EXPECT_EQ(Styles::current(), "Sapphire Kamri");
}

TEST_F(StylesTest, UnknownNameIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(Styles::apply(QStringLiteral("Luna")));
    const QString sheet = qApp->styleSheet();
    const QColor window = QApplication::palette().color(QPalette::Window);
    const QStyle *style = QApplication::style();
    // The bad names cover an unknown style, an empty name, a near miss, a path, and a name with
    // its space removed. After each one, the current name, sheet, window colour and style object
    // must be exactly as Luna left them.
    for (const char *bad : {"Aqua Graphite", "", "Luna2", "../Luna", "CyanNight"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Styles::apply(QLatin1String(bad)));
        EXPECT_EQ(Styles::current(), "Luna");
        EXPECT_EQ(qApp->styleSheet(), sheet);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);
        EXPECT_EQ(QApplication::style(), style);
    }
}

TEST_F(StylesTest, SheetsParseAndTheirPicturesExist)
{
    // Captures the text between "url(" and the next ")" as the picture path, taken as written.
    static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    for (const QString &name : Styles::names()) {
        SCOPED_TRACE(name.toStdString());
        g_warnings.clear();
        // The handler is installed before apply, so that parse warnings from setting the sheet are
        // caught as well. Showing and grabbing makes widgets polish and draw under the sheet.
        const QtMessageHandler old = qInstallMessageHandler(collect);
        ASSERT_TRUE(Styles::apply(name));
        auto w = sampleWindow();
        w->show();
        w->grab();
        // The window is destroyed while the handler is still installed, so warnings raised during
        // teardown are counted too.
        w.reset();
        qInstallMessageHandler(old);
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
        for (auto it = url.globalMatch(qApp->styleSheet()); it.hasNext();) {
            const QString path = it.next().captured(1);
            // A path that fails to load gives a null QImage, which fails the check with the path
            // attached.
            QImage img(path);
            EXPECT_FALSE(img.isNull()) << path.toStdString();
        }
    }
}

// Grabs the sample window under every style; with VOSSEL_STYLE_SHOTS set to a
// folder the pictures are kept there as styles-<name>.png for a person to look at.
TEST_F(StylesTest, SampleWindowDrawsUnderEveryStyle)
{
    const QString shots = qEnvironmentVariable("VOSSEL_STYLE_SHOTS");
    for (const QString &name : Styles::names()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(Styles::apply(name));
        auto w = sampleWindow();
        w->show();
        QApplication::processEvents();
        const QImage img = w->grab().toImage();
        ASSERT_FALSE(img.isNull());
        // The tool bar is drawn in the style's own colours, not left blank.
        const QColor bar = img.pixelColor(img.width() - 5, w->menuBar()->height() + 5);
        EXPECT_NE(bar, QColor(Qt::white));
        if (!shots.isEmpty()) {
            img.save(QDir(shots).filePath(QStringLiteral("styles-%1.png").arg(fileNameOf(name))));
            // In the first menu, the second item is disabled and the first is made active, so the
            // saved menu grab shows a hovered item next to a disabled one.
            QMenu *menu = w->menuBar()->actions().first()->menu();
            menu->actions().at(1)->setEnabled(false);
            menu->setActiveAction(menu->actions().first());
            menu->adjustSize();
            menu->grab().save(QDir(shots).filePath(QStringLiteral("styles-%1-menu.png").arg(fileNameOf(name))));
        }
    }
}

TEST(StylesIcons, EveryPictureInUseDrawsAt24Pixels)
{
    for (const char *name : kIconNames) {
        SCOPED_TRACE(name);
        const QIcon icon = Styles::icon(QLatin1String(name));
        ASSERT_FALSE(icon.isNull());
        const QPixmap pm = icon.pixmap(24, 24);
        ASSERT_FALSE(pm.isNull());
        EXPECT_EQ(pm.size(), QSize(24, 24));
        const QImage img = pm.toImage();
        // Counts pixels with alpha above 128. More than 24 opaque pixels out of 576 rules out a
        // blank or nearly blank picture.
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                opaque += qAlpha(img.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 24) << "picture is (nearly) empty";
        // Menus take the 16-pixel size.
        EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
    }
    // This checks only that iconNames lists at least as many names as kIconNames; the names
    // themselves are not compared.
    EXPECT_GE(Styles::iconNames().size(), int(std::size(kIconNames)));
}

// With VOSSEL_STYLE_SHOTS set, a sheet of all pictures at 24 and 48 pixels.
TEST(StylesIcons, SheetOfPicturesForAPerson)
{
    const QString shots = qEnvironmentVariable("VOSSEL_STYLE_SHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "VOSSEL_STYLE_SHOTS not set";
    const QStringList names = Styles::iconNames();
    // The sheet's height in rows is the name count over 8, rounded up: 60 names give 8 rows, 720 ×
    // 960 pixels. Each 120 × 90 cell holds the 24-pixel picture, the 48-pixel picture and the name
    // below them.
    const int cols = 8, cellW = 120, cellH = 90;
    QImage sheet(cols * cellW, int((names.size() + cols - 1) / cols) * cellH, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        const QPoint at((i % cols) * cellW, (i / cols) * cellH);
        const QIcon icon = Styles::icon(names[i]);
        p.drawPixmap(at + QPoint(10, 10), icon.pixmap(24, 24));
        p.drawPixmap(at + QPoint(50, 4), icon.pixmap(48, 48));
        p.drawText(QRect(at + QPoint(0, 60), QSize(cellW, 24)), Qt::AlignCenter, names[i]);
    }
    p.end();
    EXPECT_TRUE(sheet.save(QDir(shots).filePath(QStringLiteral("styles-icons.png"))));
}

TEST(StylesIcons, PicturesAreDistinct)
{
    // Maps each file body to the first name that used it, so a byte-identical SVG reports which
    // earlier picture it repeats.
    QHash<QByteArray, QString> seen;
    for (const QString &name : Styles::iconNames()) {
        // Reads the raw SVG from the :/icons resource folder. Each file must also declare a
        // 24-by-24 viewBox.
        QFile f(QStringLiteral(":/icons/%1.svg").arg(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray body = f.readAll();
        EXPECT_FALSE(seen.contains(body)) << name.toStdString() << " repeats " << seen.value(body).toStdString();
        EXPECT_TRUE(body.contains("viewBox=\"0 0 24 24\"")) << name.toStdString();
        seen.insert(body, name);
    }
}

TEST(StylesIcons, UnknownOrOddNameGivesNullIcon)
{
    // The empty name, an unknown name and path-like names all give a null icon rather than
    // reaching other resources.
    for (const char *bad : {"", "no-such-picture", "../styles/Luna", "/icons/quote"})
        EXPECT_TRUE(Styles::icon(QLatin1String(bad)).isNull()) << bad;
}
