/*
 * Builds a search tab page from a Config: a command bar, the criteria panel, a result grid, an
 * optional grid for the lines, and a bottom bar. 查询 and Enter in the panel run btnFindClick, which
 * reopens the results with the statement from buildSql; the operator's scope is appended after the
 * fixed condition. The count and empty-text labels follow searches, resets and removed rows. When
 * lines are declared, each scroll, reset or removed row of the results calls reloadLines, which
 * reads them again only when the current row's statement has changed. FormShow runs once, at the
 * first show.
 */
#include "SearchWindow.h"

#include "MainFrm.h"
#include "Modules.h"
#include "WindowParts.h"
#include "core/Messages.h"
#include "reports/PrintMenu.h"
#include "spreadsheet/GridExport.h"
#include "widgets/GridStyle.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TSearchWindow::TSearchWindow(const Config &c, QWidget *parent) : QWidget(parent), cfg_(c)
{
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.name);
    bar_ = new CommandBar(this);
    // A button whose present flag is false is never added, so the on() helper below finds no
    // button for it and connects nothing.
    const struct {
        const char *name, *caption;
        bool present;
    } buttons[] = {{"btnFind", "查询 &F", true},
                   {"btnView", "显示 &V", true},
                   {"btnExp", "导出 &E", true},
                   {"btnPrint", "打印 &P", true},
                   {"btnDelRow", "删行 &I", c.hasDelRow},
                   {"btnFirst", "首项 &F", c.hasNavigation},
                   {"btnPrior", "前项 &P", c.hasNavigation},
                   {"btnNext", "后项 &X", c.hasNavigation},
                   {"btnLast", "末项 &L", c.hasNavigation},
                   {"btnClose", "关闭 &C", true}};
    for (const auto &b : buttons)
        if (b.present)
            bar_->add(QLatin1String(b.name), QString::fromUtf8(b.caption));

    panel_ = new TSearchPanel(c.criteria, c.criteriaColumns, this);
    connect(panel_, &TSearchPanel::enterPressed, this, [this] { btnFindClick(); });
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.name);
    ApplyGridStyle(grid_, c.gridId);
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    empty_ = new QLabel(c.emptyText, grid_->view()->viewport());
    empty_->setObjectName(QStringLiteral("lblEmptyText"));
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty_->move(12, 12);
    empty_->adjustSize();
    // The grid view's key presses come through this window's eventFilter, which handles Delete.
    grid_->view()->installEventFilter(this);

    printMenu_ = new TMPonChick(c.printId, this);
    // The print menu gets the results as a data set only when reportDataSet names one.
    if (!c.reportDataSet.isEmpty())
        printMenu_->addDataSet(c.reportDataSet, cds_);
    attachPrintMenu(bar_->button(QStringLiteral("btnPrint")), printMenu_);
    bottom_ = new BottomBar(this, metaObject()->className());
    bottom_->setCountBlank();

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addWidget(panel_);
    v->addWidget(grid_, 1);
    // Whether lines.sql is set decides if the lines grid exists; otherwise linesCds_ stays null,
    // and reloadLines checks for that.
    if (c.lines.sql) {
        linesCds_ = new RecordSet(this, QStringLiteral("cds") + c.lines.name);
        linesGrid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.lines.name);
        ApplyGridStyle(linesGrid_, c.lines.gridId);
        linesGrid_->setRecordSet(linesCds_);
        linesGrid_->setReadOnly(true);
        v->addWidget(linesGrid_, 1);
        if (!c.lines.reportDataSet.isEmpty())
            printMenu_->addDataSet(c.lines.reportDataSet, linesCds_);
        // Scrolling, a new result set and a removed row can each change the current document, so
        // each one reloads the lines.
        connect(cds_, &RecordSet::afterScroll, this, &TSearchWindow::reloadLines);
        connect(cds_, &RecordSet::afterReset, this, &TSearchWindow::reloadLines);
        connect(cds_, &RecordSet::rowRemoved, this, &TSearchWindow::reloadLines);
    }
    v->addWidget(bottom_);

    // fn is a member function pointer captured by value; a name with no button on the bar is
    // skipped.
    auto on = [this](const char *name, auto fn) {
        if (QToolButton *b = bar_->button(QLatin1String(name)))
            connect(b, &QToolButton::clicked, this, [this, fn] { (this->*fn)(); });
    };
    on("btnFind", &TSearchWindow::btnFindClick);
    on("btnView", &TSearchWindow::btnViewClick);
    on("btnExp", &TSearchWindow::btnExpClick);
    on("btnDelRow", &TSearchWindow::btnDelRowClick);
    on("btnFirst", &TSearchWindow::btnFirstClick);
    on("btnPrior", &TSearchWindow::btnPriorClick);
    on("btnNext", &TSearchWindow::btnNextClick);
    on("btnLast", &TSearchWindow::btnLastClick);
    on("btnClose", &TSearchWindow::btnCloseClick);
    connect(grid_, &DataGrid::doubleClicked, this, [this] { btnViewClick(); });
    // The context menu and its action exist only with hasDelRow, the same condition that adds the
    // 删行 button.
    if (c.hasDelRow) {
        auto *del = new QAction(QStringLiteral("删除当前行"), grid_->view());
        del->setObjectName(QStringLiteral("mniDelRow"));
        connect(del, &QAction::triggered, this, [this] { btnDelRowClick(); });
        grid_->view()->addAction(del);
        grid_->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    connect(cds_, &RecordSet::afterReset, this, &TSearchWindow::updateEmptyText);
    connect(cds_, &RecordSet::rowRemoved, this, &TSearchWindow::updateEmptyText);
    updateEmptyText();
}

bool TSearchWindow::buildSql(QString &sql) const
{
    // The order is fixed: base statement, the panel's conditions, the fixed condition, the scope,
    // then the order. On false, sql is only partly built and must not be run.
    sql = cfg_.baseSql;
    if (!panel_->conditions(sql, *cds_->database()))
        return false;
    sql += cfg_.fixedCondition;
    sql += SearchSql::scope(cfg_.scope);
    sql += cfg_.orderBy;
    return true;
}

void TSearchWindow::btnFindClick()
{
    QString sql;
    if (!buildSql(sql))
        return;
    cds_->close();
    // After a failed open the count is not updated and keeps its earlier text; the empty label is
    // still refreshed.
    if (!cds_->open(sql)) {
        Msg::dbError(cds_->lastError());
        updateEmptyText();
        return;
    }
    // Numbers, names and dates of the results are read whole.
    grid_->fitColumnsToContents();
    updateCount();
    updateEmptyText();
}

void TSearchWindow::updateCount()
{
    // With no prefix the count label is left untouched.
    if (cfg_.countPrefix.isEmpty())
        return;
    bottom_->countLabel()->setText(cfg_.countPrefix + QString::number(cds_->rowCount()));
}

void TSearchWindow::reloadLines()
{
    if (!linesCds_)
        return;
    // The statement is built from the results' current row.
    const QString sql = cfg_.lines.sql(*cds_);
    // A move within the same document does not read its lines again.
    if (linesCds_->isOpen() && sql == linesSql_)
        return;
    linesSql_ = sql;
    linesCds_->close();
    if (!linesCds_->open(sql)) {
        // Clearing the stored statement means the next call will not take a failed read for the
        // lines already shown.
        linesSql_.clear();
        Msg::dbError(linesCds_->lastError());
    }
}

void TSearchWindow::updateEmptyText()
{
    empty_->setVisible(!cfg_.emptyText.isEmpty() && cds_->isEmpty());
}

QWidget *TSearchWindow::documentWindow()
{
    // Takes the first registry entry whose windowClass matches documentClass and opens it through
    // the main window. The result is null when there is no main window, no documentClass, no
    // matching entry, or the open fails.
    TfrmMain *m = frmMain();
    if (!m || cfg_.documentClass.isEmpty())
        return nullptr;
    for (const ModuleEntry &e : Modules::registry())
        if (e.windowClass == cfg_.documentClass)
            return m->openModule(e.sheetName, false) ? m->moduleWindow(e.windowClass) : nullptr;
    return nullptr;
}

void TSearchWindow::btnViewClick()
{
    // The view permission is checked before the row; a refused code ends here.
    if (WindowRules::refused(cfg_.viewCode))
        return;
    if (!cds_->isOpen() || cds_->isEmpty())
        return;
    const QString key = cds_->text(cfg_.keyField);
    QWidget *doc = documentWindow();
    // With no document window or no showDocument, the key is read and nothing is shown.
    if (doc && cfg_.showDocument)
        cfg_.showDocument(doc, key);
}

void TSearchWindow::btnExpClick()
{
    if (WindowRules::refused(cfg_.exportCode))
        return;
    // The export takes the result grid and the window's exportTitle.
    ExportGridToFile(grid_, cfg_.exportTitle);
}

void TSearchWindow::btnDelRowClick()
{
    // The row leaves the results only; the database is not touched.
    if (!cds_->isOpen() || !cds_->discardRow())
        return;
    // When discardRow fails or the results are closed, the count and the empty label are left as
    // they were.
    updateCount();
    updateEmptyText();
}

void TSearchWindow::btnCloseClick() { closeTabWindow(this); }

void TSearchWindow::FormShow()
{
    panel_->setDefaultDates(cfg_.defaultDays);
    // Whether printing is allowed is set only here, at the first show.
    bar_->enable(QStringLiteral("btnPrint"), WindowRules::printAllowed(cfg_.printCode));
    if (!cfg_.tipsKey.isEmpty())
        bottom_->tips()->start(cfg_.tipsKey, 10000);
}

void TSearchWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // shown_ makes FormShow run once, so showing the tab again does not reset dates the operator
    // has changed.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

bool TSearchWindow::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Delete acts only on the result grid's view and only with hasDelRow; every other key
        // passes to the base filter.
        if (o == grid_->view() && k->key() == Qt::Key_Delete && cfg_.hasDelRow) {
            btnDelRowClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
