/*
 * Builds a generic list window from a Config. A command bar sits above a splitter holding an
 * optional category tree, a read-only grid bound to a RecordSet on the configured table, and a
 * side bar, with a bottom bar showing the row count. New, edit and view share one record dialog,
 * created on first use through createRecordDialog and opened with a mode number. Each show reruns
 * FormShow, which hides empty panels, opens the record set with the configured SQL the first time
 * only, starts the tips line and enables or disables print from the window rules. Category
 * filtering and clearing act on the loaded RecordSet and update the count.
 */
#include "ListWindow.h"

#include "RecordDialog.h"
#include "TipsLine.h"
#include "core/Messages.h"
#include "spreadsheet/GridExport.h"
#include "reports/PrintMenu.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

TListWindow::TListWindow(const Config &c, QWidget *parent) : QWidget(parent), cfg_(c)
{
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.table);
    cds_->setTable(c.table);
    bar_ = new CommandBar(this);
    const struct {
        const char *name, *caption;
    } buttons[] = {{"btnNew", "新建 &N"},   {"btnEdit", "编辑 &E"}, {"btnView", "查看 &V"}, {"btnFirst", "首项 &F"},
                   {"btnPrior", "前项 &P"}, {"btnNext", "后项 &X"}, {"btnLast", "末项 &L"}, {"btnAll", "全部 &A"},
                   {"btnFind", "查找 &F"},  {"btnPrint", "打印 &P"}, {"btnExport", "导出 &E"}, {"btnRefresh", "刷新 &R"},
                   {"btnClose", "关闭 &C"}};
    for (const auto &b : buttons)
        bar_->add(QLatin1String(b.name), QString::fromUtf8(b.caption));
    // btnFind is created but hidden, and no handler is connected to it below.
    bar_->setButtonVisible(QStringLiteral("btnFind"), false);
    tree_ = new QWidget(this);
    tree_->setObjectName(QStringLiteral("pnlTree"));
    // Without a category group the tree panel stays an empty widget, which FormShow then hides.
    if (!c.categoryGroup.isEmpty()) {
        auto *tv = new QVBoxLayout(tree_);
        tv->setContentsMargins(0, 0, 0, 0);
        tv_ = new QTreeWidget(tree_);
        tv_->setObjectName(QStringLiteral("tvType"));
        tv_->setHeaderHidden(true);
        tv->addWidget(tv_);
        connect(tv_, &QTreeWidget::itemClicked, this, [this] { filterByCategory(TgsTV::SelectedCode(tv_)); });
        loadTree();
    }
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    ApplyGridStyle(grid_, c.gridId);
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    side_ = new SideBar(this);
    side_->build(c.side);
    // The tree is reloaded only when the changed group is the one this window shows.
    connect(side_, &SideBar::categoriesChanged, this, [this](const QString &group) {
        if (group == cfg_.categoryGroup)
            loadTree();
    });
    printMenu_ = new TMPonChick(c.printId, this);
    // The dataset is registered only when a name is configured; reports then use the window's
    // RecordSet under that name.
    if (!c.reportDataSet.isEmpty())
        printMenu_->addDataSet(c.reportDataSet, cds_);
    attachPrintMenu(bar_->button(QStringLiteral("btnPrint")), printMenu_);
    bottom_ = new BottomBar(this, metaObject()->className());
    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("splList"));
    split->addWidget(tree_);
    split->addWidget(grid_);
    split->addWidget(side_);
    split->setStretchFactor(1, 1);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addWidget(split, 1);
    v->addWidget(bottom_);
    // Connects a bar button to a member function taking no arguments; fn is captured by value, so
    // each lambda calls its own handler.
    auto on = [this](const char *name, auto fn) {
        connect(bar_->button(QLatin1String(name)), &QToolButton::clicked, this, [this, fn] { (this->*fn)(); });
    };
    on("btnNew", &TListWindow::btnNewClick);
    on("btnEdit", &TListWindow::btnEditClick);
    on("btnView", &TListWindow::btnViewClick);
    on("btnFirst", &TListWindow::btnFirstClick);
    on("btnPrior", &TListWindow::btnPriorClick);
    on("btnNext", &TListWindow::btnNextClick);
    on("btnLast", &TListWindow::btnLastClick);
    on("btnAll", &TListWindow::btnAllClick);
    on("btnExport", &TListWindow::btnExportClick);
    on("btnRefresh", &TListWindow::btnRefreshClick);
    on("btnClose", &TListWindow::btnCloseClick);
    connect(grid_, &DataGrid::doubleClicked, this, [this] { btnViewClick(); });
}

TRecordDialog *TListWindow::recordDialog()
{
    // Created on first use and reused afterwards; if createRecordDialog returns null, new, edit
    // and view do nothing.
    if (!dialog_)
        dialog_ = createRecordDialog();
    return dialog_;
}

void TListWindow::openDialog(int mode)
{
    TRecordDialog *d = recordDialog();
    if (!d)
        return;
    // Mode numbers as the buttons pass them: 0 for view, 1 for new, 2 for edit.
    d->OpenMode = mode;
    Modal::exec(d);
}

void TListWindow::btnNewClick()
{
    // Each action first asks WindowRules with its configured code and does nothing when refused.
    if (!WindowRules::refused(cfg_.codes.newCode))
        openDialog(1);
}

void TListWindow::btnEditClick()
{
    if (!WindowRules::refused(cfg_.codes.editCode))
        openDialog(2);
}

void TListWindow::btnViewClick()
{
    if (!WindowRules::refused(cfg_.codes.viewCode))
        openDialog(0);
}

void TListWindow::btnAllClick()
{
    // Besides clearing the filter, the tree is cleared and collapsed so no category looks
    // selected.
    cds_->clearFilter();
    if (tv_) {
        tv_->clearSelection();
        tv_->setCurrentItem(nullptr);
        tv_->collapseAll();
    }
    refreshCount();
}

void TListWindow::loadTree()
{
    if (tv_)
        tvHolder_.LoadTree(tv_, cfg_.categoryGroup);
}

void TListWindow::filterByCategory(const QString &code)
{
    // With no category field configured, a click on the tree changes nothing but the count.
    if (!cfg_.categoryField.isEmpty())
        cds_->setFilterPrefix(cfg_.categoryField, code);
    refreshCount();
}

void TListWindow::btnRefreshClick()
{
    // Pending edits are confirmed first; declining leaves the window as it is.
    if (!confirmDiscardPending(cds_))
        return;
    if (!cds_->refresh())
        Msg::dbError(cds_->lastError());
    refreshCount();
}

void TListWindow::btnExportClick()
{
    if (WindowRules::refused(cfg_.codes.exportCode))
        return;
    ExportGridToFile(grid_, cfg_.exportTitle);
}

void TListWindow::btnCloseClick() { closeTabWindow(this); }

void TListWindow::refreshCount() { bottom_->setCount(cds_->rowCount()); }

void TListWindow::FormShow()
{
    // Panels with nothing in them give their room to the grid.
    tree_->setVisible(!tree_->findChildren<QWidget *>().isEmpty());
    side_->setVisible(!side_->isEmpty());
    // The record set is opened only once, so later shows keep the loaded rows and any filter.
    if (!cds_->isOpen() && !cds_->open(cfg_.sql))
        Msg::dbError(cds_->lastError());
    refreshCount();
    // Tips start only when their timer is not already running, so showing the window again does
    // not restart them.
    if (!cfg_.tipsKey.isEmpty() && !bottom_->tips()->timer()->isActive())
        bottom_->tips()->start(cfg_.tipsKey, 10000);
    // Print is enabled or disabled again on every show, so a rule change applies the next time the
    // window appears.
    bar_->enable(QStringLiteral("btnPrint"), WindowRules::printAllowed(cfg_.codes.printCode));
}

void TListWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // FormShow runs after the base handler on every show, not only the first.
    FormShow();
}
