/*
 * Builds the toolbar-driven data windows of the shell: a dictionary dialog that edits a table in
 * place, a list window that opens a cached record dialog to view, add or edit rows, and a document
 * window with numbering, required fields and audit. The dictionary, list and document windows each
 * own a RecordSet shown in a read-only DataGrid, and the record dialog works on its list window's
 * set. Each window's CommandBar finds buttons by object name, and SetDefault and SetEdit switch
 * the buttons and the DataBinder between browse and edit state. Handlers guarded by a permission
 * code call refused() first, then change the record set and either apply it through reportApply or
 * run SQL directly, and refresh the BottomBar count.
 */
#include "EditWindows.h"

#include "MainFrm.h"
#include "core/Database.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/Schema.h"
#include "spreadsheet/GridExport.h"
#include "widgets/MessageBoxes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>


namespace {
// True when the command is refused (the refusal is shown and nothing else happens).
bool refused(const QString &code) { return !code.isEmpty() && CheckAuthority(code, true); }
// The print test is silent and writes no log entry.
bool printAllowed(const QString &code) { return code.isEmpty() || !CheckAuthority(code, false); }

const char *const kDelQuestion = "删除操作不可恢复，您确定要删除当前记录吗？";

// For n = 12 this gives the prefix, then "12", then the unit suffix.
QString countText(int n) { return QStringLiteral("记录总数：") + QString::number(n) + QStringLiteral(" 条"); }

// A line edit is made read-only, which keeps its text visible and selectable. Any other control is
// disabled instead. A null widget, for a field with no bound control, is ignored.
void setControlReadOnly(QWidget *w, bool ro)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setReadOnly(ro);
    else if (w)
        w->setEnabled(!ro);
}
}  // namespace

// Pushes pending rows to the database and reports the outcome. Only the count and the first
// rejection are shown: with three rejected rows, the message names 3 and gives the key and error
// of the first.
bool reportApply(RecordSet *rs)
{
    rs->apply();
    const auto &errors = rs->applyErrors();
    if (errors.isEmpty())
        return true;
    // Rejected rows stay pending; the operator is told so they are not lost unseen.
    Msg::error(QStringLiteral("有 %1 条记录未能保存，请修改后重新保存。\n%2：%3").arg(errors.size()).arg(errors.first().key, errors.first().error));
    return false;
}

// Closes a window through the main window's tab-close path when the window lies inside one of its
// tabs. That tab is made current first, then OnTabClose handles it.
void closeTabWindow(QWidget *window)
{
    if (TfrmMain *m = frmMain()) {
        if (QTabWidget *pgc = m->pgcMain()) {
            for (int i = 0; i < pgc->count(); ++i) {
                if (pgc->widget(i)->isAncestorOf(window)) {
                    pgc->setCurrentIndex(i);
                    m->OnTabClose(i);
                    return;
                }
            }
        }
    }
    // Reached when there is no main window, no tab widget, or no tab contains the window.
    window->close();
}

// ---------------------------------------------------------------------------
CommandBar::CommandBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("tlbCommands"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
}

// Each button is stored under its object name. Adding a name twice replaces the earlier entry in
// the lookup, though both buttons stay on the bar.
QToolButton *CommandBar::add(const QString &name, const QString &caption)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addWidget(b);
    buttons_.insert(name, b);
    return b;
}

void CommandBar::enable(const QString &name, bool on)
{
    // Names that were never added are skipped silently. This lets SetDefault and SetEdit list
    // optional buttons such as btnCopy whether or not they exist.
    if (QToolButton *b = buttons_.value(name))
        b->setEnabled(on);
}

// ---------------------------------------------------------------------------
static QHash<QString, int> &tipCounters()
{
    static QHash<QString, int> counters;
    return counters;
}

TipsLine::TipsLine(QLabel *label, const QString &windowClass, QObject *parent)
    : QObject(parent), label_(label), class_(windowClass)
{
    timer_.setObjectName(QStringLiteral("tmr1"));
    connect(&timer_, &QTimer::timeout, this, &TipsLine::tick);
}

void TipsLine::start(const QString &tipsKey, int intervalMs)
{
    // An empty key leaves no tips, so each tick only blanks the label.
    tips_ = tipsKey.isEmpty() ? QStringList() : GetTipsText(tipsKey);
    label_->clear();
    // Restarts the timer from zero; the first tip appears only after one interval.
    timer_.start(intervalMs);
}

void TipsLine::tick()
{
    if (tips_.isEmpty()) {
        label_->clear();
        return;
    }
    // A reference into the shared table, so the advance below is seen by every window of this
    // class.
    int &i = tipCounters()[class_];
    // Resets the index when it is out of range, for example when another window of the class left
    // it at 5 and this list holds only 3 tips.
    if (i < 0 || i >= tips_.size())
        i = 0;
    label_->setText(tips_.at(i));
    // With 3 tips and i = 2, the third tip is shown and i wraps to 0.
    i = (i + 1) % int(tips_.size());
}

BottomBar::BottomBar(QWidget *parent, const QString &windowClass) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlBottom"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblRecordCount"));
    tipsLabel_ = new QLabel(this);
    tipsLabel_->setObjectName(QStringLiteral("lblTips"));
    tipsLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 2, 6, 2);
    h->addWidget(count_);
    h->addStretch();
    // The count sits at the left, and the tips label takes the stretched space on the right with
    // right alignment.
    h->addWidget(tipsLabel_, 1);
    tips_ = new TipsLine(tipsLabel_, windowClass, this);
}

void BottomBar::setCount(int n) { count_->setText(countText(n)); }
void BottomBar::setCountBlank() { count_->setText(QStringLiteral("记录总数：")); }

// ---------------------------------------------------------------------------
// Dictionary dialog
TDictDialog::TDictDialog(const Config &c, QWidget *parent) : QDialog(parent), cfg_(c)
{
    // Closing the dialog, including by Escape, deletes it together with its record set, grid and
    // binder.
    setAttribute(Qt::WA_DeleteOnClose);
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.table);
    cds_->setTable(c.table);
    bar_ = new CommandBar(this);
    bar_->add(QStringLiteral("btnNew"), QStringLiteral("新建 &N"));
    bar_->add(QStringLiteral("btnEdit"), QStringLiteral("编辑 &E"));
    bar_->add(QStringLiteral("btnDel"), QStringLiteral("删除 &D"));
    bar_->add(QStringLiteral("btnSave"), QStringLiteral("保存 &S"));
    bar_->add(QStringLiteral("btnClose"), QStringLiteral("关闭 &C"));
    fields_ = new QWidget(this);
    fields_->setObjectName(QStringLiteral("pnlFields"));
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    // The grid only displays and navigates; field changes go through the binder, which
    // SetDefault/SetEdit switch between read-only and writable.
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    binder_ = new DataBinder(cds_, this);
    bottom_ = new BottomBar(this, metaObject()->className());
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addWidget(fields_);
    v->addWidget(grid_, 1);
    v->addWidget(bottom_);
    connect(bar_->button(QStringLiteral("btnNew")), &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(bar_->button(QStringLiteral("btnEdit")), &QToolButton::clicked, this, [this] { btnEditClick(); });
    connect(bar_->button(QStringLiteral("btnDel")), &QToolButton::clicked, this, [this] { btnDelClick(); });
    connect(bar_->button(QStringLiteral("btnSave")), &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(bar_->button(QStringLiteral("btnClose")), &QToolButton::clicked, this, [this] { btnCloseClick(); });
    // Keeps the count label in step whenever the set is (re)opened, not only on the first show.
    connect(cds_, &RecordSet::afterOpen, this, &TDictDialog::refreshCount);
    // Starts in browse state before the first show.
    SetDefault();
}

void TDictDialog::SetDefault()
{
    edit_ = false;
    bar_->enable(QStringLiteral("btnNew"), true);
    bar_->enable(QStringLiteral("btnEdit"), true);
    // Delete is offered only in edit state, never while browsing.
    bar_->enable(QStringLiteral("btnDel"), false);
    bar_->enable(QStringLiteral("btnSave"), false);
    bar_->enable(QStringLiteral("btnClose"), true);
    binder_->setReadOnly(true);
}

void TDictDialog::SetEdit()
{
    edit_ = true;
    bar_->enable(QStringLiteral("btnNew"), false);
    bar_->enable(QStringLiteral("btnEdit"), false);
    bar_->enable(QStringLiteral("btnDel"), true);
    bar_->enable(QStringLiteral("btnSave"), true);
    bar_->enable(QStringLiteral("btnClose"), true);
    binder_->setReadOnly(false);
}

void TDictDialog::btnNewClick()
{
    if (refused(cfg_.codes.newCode))
        return;
    // Switches to edit state before append(), so the binder is writable when the new row becomes
    // current.
    SetEdit();
    cds_->append();
    if (!cfg_.listField.isEmpty())
        cds_->setValue(cfg_.listField, cfg_.listValue);
    afterNew();
    if (cfg_.focusFirstOnNew) {
        // findChild searches recursively and returns the first QLineEdit it finds under the fields
        // panel.
        if (QWidget *w = fields_->findChild<QLineEdit *>())
            w->setFocus();
    }
}

void TDictDialog::btnEditClick()
{
    if (refused(cfg_.codes.editCode))
        return;
    // With no rows there is nothing to edit, so the dialog stays in browse state.
    if (cds_->isEmpty())
        return;
    SetEdit();
    afterEdit();
}

void TDictDialog::btnSaveClick()
{
    // Posts typed values into the record set before beforeSave() checks them and before apply
    // sends them.
    binder_->post();
    if (!beforeSave())
        return;
    // On failure the dialog stays in edit state, so the operator can correct the rejected rows and
    // save again.
    if (!reportApply(cds_))
        return;
    SetDefault();
    refreshCount();
}

void TDictDialog::btnDelClick()
{
    if (refused(cfg_.codes.delCode))
        return;
    // When configured, the dialog returns to browse state even if the removal below is declined or
    // fails.
    if (cfg_.backToBrowseOnDelete)
        SetDefault();
    if (!cds_->remove())
        return;
    // The apply result is not checked; the count is refreshed either way.
    reportApply(cds_);
    refreshCount();
}

void TDictDialog::FormShow()
{
    SetDefault();
    // The set is opened only once. After an open failure the error is shown and the count is still
    // refreshed.
    if (!cds_->isOpen() && !cds_->open(cfg_.sql))
        Msg::dbError(cds_->lastError());
    refreshCount();
    if (!cfg_.tipsKey.isEmpty())
        bottom_->tips()->start(cfg_.tipsKey, cfg_.tipsIntervalMs);
}

void TDictDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The shown_ guard makes FormShow run on the first show only, so minimising and restoring does
    // not reload the set or restart the tips.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TDictDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape closes at once, with no question, and any edit that was not saved is dropped with
        // the dialog.
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TDictDialog::refreshCount() { bottom_->setCount(cds_->rowCount()); }

// ---------------------------------------------------------------------------
// List window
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
    // Hiding the button alone is not enough: QToolBar controls the visibility of a widget added
    // with addWidget through its QAction, so the matching action is hidden too.
    bar_->button(QStringLiteral("btnFind"))->setVisible(false);
    for (QAction *a : bar_->actions())
        if (bar_->widgetForAction(a) == bar_->button(QStringLiteral("btnFind")))
            a->setVisible(false);
    tree_ = new QWidget(this);
    tree_->setObjectName(QStringLiteral("pnlTree"));
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    side_ = new QWidget(this);
    side_->setObjectName(QStringLiteral("pnlSide"));
    bottom_ = new BottomBar(this, metaObject()->className());
    auto *split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(grid_);
    split->addWidget(side_);
    // Index 1 is the grid, so it takes the extra width while the tree and side panels keep their
    // size.
    split->setStretchFactor(1, 1);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addWidget(split, 1);
    v->addWidget(bottom_);
    // Connects a button to a member handler. The member-function pointer is captured by value and
    // called on this when the button is clicked.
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
    // A double click in the grid opens the current row in view mode and goes through the same view
    // permission check.
    connect(grid_, &DataGrid::doubleClicked, this, [this] { btnViewClick(); });
}

TRecordDialog *TListWindow::recordDialog()
{
    // The dialog is created on first use and then reused, so later opens keep its state. If
    // createRecordDialog returns null, no dialog is shown.
    if (!dialog_)
        dialog_ = createRecordDialog();
    return dialog_;
}

void TListWindow::openDialog(int mode)
{
    TRecordDialog *d = recordDialog();
    if (!d)
        return;
    // The mode is set before exec; TRecordDialog::FormShow reads it: 0 views, 1 starts a new row,
    // 2 starts editing.
    d->OpenMode = mode;
    Modal::exec(d);
}

void TListWindow::btnNewClick()
{
    if (!refused(cfg_.codes.newCode))
        openDialog(1);
}

void TListWindow::btnEditClick()
{
    if (!refused(cfg_.codes.editCode))
        openDialog(2);
}

void TListWindow::btnViewClick()
{
    if (!refused(cfg_.codes.viewCode))
        openDialog(0);
}

void TListWindow::btnAllClick() { cds_->clearFilter(); }

void TListWindow::filterByCategory(const QString &code)
{
    // Does nothing when the window has no category field configured.
    if (!cfg_.categoryField.isEmpty())
        cds_->setFilterPrefix(cfg_.categoryField, code);
}

void TListWindow::btnRefreshClick()
{
    if (!cds_->refresh())
        Msg::dbError(cds_->lastError());
    // The count is refreshed even when the refresh failed.
    refreshCount();
}

void TListWindow::btnExportClick()
{
    if (refused(cfg_.codes.exportCode))
        return;
    ExportGridToFile(grid_, cfg_.exportTitle);
}

void TListWindow::btnCloseClick() { closeTabWindow(this); }

void TListWindow::refreshCount() { bottom_->setCount(cds_->rowCount()); }

void TListWindow::FormShow()
{
    if (!cds_->isOpen() && !cds_->open(cfg_.sql))
        Msg::dbError(cds_->lastError());
    refreshCount();
    // FormShow runs on every show here, so the tips are started only while the timer is idle,
    // which keeps the rotation from restarting each time the tab is shown again.
    if (!cfg_.tipsKey.isEmpty() && !bottom_->tips()->timer()->isActive())
        bottom_->tips()->start(cfg_.tipsKey, 10000);
    // Print permission is checked again on each show, through the silent check.
    bar_->enable(QStringLiteral("btnPrint"), printAllowed(cfg_.codes.printCode));
}

void TListWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormShow();
}

// ---------------------------------------------------------------------------
// Record dialog
TRecordDialog::TRecordDialog(const Config &c, TListWindow *list) : QDialog(list), cfg_(c), list_(list), cds_(list->cds())
{
    bar_ = new CommandBar(this);
    const struct {
        const char *name, *caption;
        bool present;
    } buttons[] = {{"btnNew", "新建 &N", true},    {"btnEdit", "编辑 &E", true},   {"btnCopy", "复制 &C", c.hasCopy},
                   {"btnDel", "删除 &D", true},    {"btnSave", "保存 &S", true},   {"btnCancel", "取消 &C", true},
                   {"btnFirst", "首项 &F", true},  {"btnPrior", "前项 &P", true},  {"btnNext", "后项 &X", true},
                   {"btnLast", "末项 &L", true},   {"btnPrint", "打印 &P", true},  {"btnClose", "关闭 &Q", true}};
    // btnCopy exists only when the config asks for it, which is why the connect helper below
    // checks for a null button.
    for (const auto &b : buttons)
        if (b.present)
            bar_->add(QLatin1String(b.name), QString::fromUtf8(b.caption));
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("pnlBody"));
    binder_ = new DataBinder(cds_, this);
    bottom_ = new BottomBar(this, metaObject()->className());
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(bar_);
    v->addWidget(body_, 1);
    v->addWidget(bottom_);
    auto on = [this](const char *name, auto fn) {
        if (QToolButton *b = bar_->button(QLatin1String(name)))
            connect(b, &QToolButton::clicked, this, [this, fn] { (this->*fn)(); });
    };
    on("btnNew", &TRecordDialog::btnNewClick);
    on("btnEdit", &TRecordDialog::btnEditClick);
    on("btnDel", &TRecordDialog::btnDelClick);
    on("btnSave", &TRecordDialog::btnSaveClick);
    on("btnCancel", &TRecordDialog::btnCancelClick);
    on("btnFirst", &TRecordDialog::btnFirstClick);
    on("btnPrior", &TRecordDialog::btnPriorClick);
    on("btnNext", &TRecordDialog::btnNextClick);
    on("btnLast", &TRecordDialog::btnLastClick);
    on("btnClose", &TRecordDialog::btnCloseClick);
    SetDefault();
}

void TRecordDialog::SetDefault()
{
    edit_ = false;
    for (const char *n : {"btnNew", "btnEdit", "btnCopy", "btnDel", "btnFirst", "btnPrior", "btnNext", "btnLast", "btnClose"})
        bar_->enable(QLatin1String(n), true);
    bar_->enable(QStringLiteral("btnSave"), false);
    bar_->enable(QStringLiteral("btnCancel"), false);
    bar_->enable(QStringLiteral("btnPrint"), printAllowed(cfg_.codes.printCode));
    binder_->setReadOnly(true);
    // Every return to browse state resets the title that new or edit mode changed.
    setWindowTitle(cfg_.viewCaption);
}

void TRecordDialog::SetEdit()
{
    edit_ = true;
    for (const char *n : {"btnNew", "btnEdit", "btnCopy", "btnDel", "btnFirst", "btnPrior", "btnNext", "btnLast", "btnPrint"})
        bar_->enable(QLatin1String(n), false);
    bar_->enable(QStringLiteral("btnSave"), true);
    bar_->enable(QStringLiteral("btnCancel"), true);
    bar_->enable(QStringLiteral("btnClose"), true);
    binder_->setReadOnly(false);
}

void TRecordDialog::FormShow()
{
    // The dialog is reused, so each show first returns to browse state, refreshes the bound
    // controls from the shared set's current row, and then applies the mode the list asked for.
    SetDefault();
    if (!cfg_.tipsKey.isEmpty() && !bottom_->tips()->timer()->isActive())
        bottom_->tips()->start(cfg_.tipsKey, 8000);
    bottom_->setCount(cds_->rowCount());
    binder_->refresh();
    if (OpenMode == 1)
        btnNewClick();
    else if (OpenMode == 2)
        btnEditClick();
}

void TRecordDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TRecordDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Routed through btnCloseClick rather than QDialog's default Escape, which would only
        // reject; this cancels a pending row in the shared set first.
        btnCloseClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TRecordDialog::btnNewClick()
{
    if (refused(cfg_.codes.newCode)) {
        // A refused new resets the mode to view, so a later save is never taken for an insert.
        OpenMode = 0;
        return;
    }
    SetEdit();
    setWindowTitle(cfg_.newCaption);
    cds_->append();
    // Mode 1 makes btnSaveClick build an INSERT and check for duplicates.
    OpenMode = 1;
}

void TRecordDialog::btnEditClick()
{
    if (refused(cfg_.codes.editCode)) {
        OpenMode = 0;
        return;
    }
    if (cds_->isEmpty()) {
        OpenMode = 0;
        return;
    }
    SetEdit();
    setWindowTitle(cfg_.editCaption);
    // A stored code is never changed; renaming follows the window's setting.
    setControlReadOnly(binder_->control(cfg_.keyField), true);
    if (!cfg_.renameSetting.isEmpty())
        setControlReadOnly(binder_->control(cfg_.nameField), !GetConfigValue(cfg_.renameSetting));
    OpenMode = 2;
}

QString TRecordDialog::literalOf(const QString &field) const
{
    const ColumnDef *c = Schema::builtin().column(cfg_.table, field);
    const QVariant v = cds_->value(field);
    const Dialect dialect = db().dialect();
    // The column's schema type chooses the literal form; a field missing from the schema is
    // written as quoted text.
    switch (c ? c->type : ColumnDef::Text) {
    case ColumnDef::Int:
    case ColumnDef::Identity:
    case ColumnDef::Double:
    case ColumnDef::Money:
        return v.isNull() || v.toString().isEmpty() ? QStringLiteral("0") : Sql::number(v.toDouble());
    case ColumnDef::Bool: return Sql::boolean(v.toBool(), dialect);
    case ColumnDef::Date: return Sql::date(v.toDate(), dialect);
    case ColumnDef::DateTime: return Sql::dateTime(v.toDateTime(), dialect);
    // A null text value is written as an empty quoted string, not as NULL.
    default: return Sql::quoted(v.isNull() ? QString() : v.toString());
    }
}

// Lists the schema columns of the table, in schema order, that can be written: identity and blob
// columns are left out, as are columns the record set does not hold. An unknown table gives an
// empty list.
static QStringList writableColumns(const QString &table, const RecordSet *rs)
{
    QStringList out;
    if (const TableDef *t = Schema::builtin().table(table))
        for (const ColumnDef &c : t->columns)
            if (c.type != ColumnDef::Identity && c.type != ColumnDef::Blob && rs->fieldIndex(c.name) >= 0)
                out << c.name;
    return out;
}

QString TRecordDialog::insertSql()
{
    const QStringList cols = writableColumns(cfg_.table, cds_);
    QStringList values;
    for (const QString &c : cols)
        values << literalOf(c);
    // Columns and values come from the same list in the same order, so columns code and name give
    // "insert into T (code,name) values (<code>,<name>)".
    return QStringLiteral("insert into ") + cfg_.table + QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QStringLiteral(") values (")
           + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString TRecordDialog::updateSql()
{
    QStringList sets;
    for (const QString &c : writableColumns(cfg_.table, cds_))
        if (c.compare(cfg_.keyField, Qt::CaseInsensitive) != 0)
            sets << c + QLatin1Char('=') + literalOf(c);
    return QStringLiteral("update ") + cfg_.table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where ")
           + cfg_.keyField + QLatin1Char('=') + literalOf(cfg_.keyField);
}

QString TRecordDialog::deleteSql()
{
    return QStringLiteral("delete from ") + cfg_.table + QStringLiteral(" where ") + cfg_.keyField + QLatin1Char('=') + literalOf(cfg_.keyField);
}

bool TRecordDialog::checkDuplicates()
{
    const QString code = cds_->text(cfg_.keyField);
    // The code is looked up as text in the table. A hit on the code is reported before the name is
    // checked.
    if (RecordExists(cfg_.table, cfg_.keyField, code)) {
        Msg::info(QStringLiteral("编号“%1”已经存在，请重新输入！").arg(code));
        return false;
    }
    if (!cfg_.nameField.isEmpty() && RecordExists(cfg_.table, cfg_.nameField, cds_->text(cfg_.nameField))) {
        Msg::info(QStringLiteral("名称“%1”已经存在，请重新输入！").arg(cds_->text(cfg_.nameField)));
        return false;
    }
    return true;
}

void TRecordDialog::btnSaveClick()
{
    binder_->post();
    // An empty field name in the config means the field is not required, so blank() is false for
    // it.
    auto blank = [this](const QString &f) { return !f.isEmpty() && cds_->text(f).trimmed().isEmpty(); };
    if (blank(cfg_.keyField) || blank(cfg_.nameField) || blank(cfg_.categoryField)) {
        Msg::info(QStringLiteral("编号、名称、类别为必填项目！"));
        return;
    }
    // Order matters: posted values first, then required fields, then the window's own checks, then
    // duplicates (for new rows only), and only then the SQL.
    if (!checkFields())
        return;
    if (OpenMode == 1 && !checkDuplicates())
        return;
    // Any mode other than 1, in practice 2 while editing, writes an UPDATE keyed on keyField.
    const QString sql = OpenMode == 1 ? insertSql() : updateSql();
    if (!db().exec(sql)) {
        Msg::dbError(db().lastError());
        return;
    }
    // The database was written directly, so the shared set's row is settled here, and the list's
    // count and the dialog's count are both refreshed.
    cds_->settleRow();
    list_->refreshCount();
    bottom_->setCount(cds_->rowCount());
    SetDefault();
    OpenMode = 0;
}

void TRecordDialog::btnCancelClick()
{
    cds_->cancelRow();
    binder_->refresh();
    SetDefault();
    OpenMode = 0;
}

void TRecordDialog::btnDelClick()
{
    if (refused(cfg_.codes.delCode))
        return;
    if (!Msg::ask(QString::fromUtf8(kDelQuestion)))
        return;
    // Runs after the operator's confirmation, so the reference check can refuse a delete the
    // operator already accepted.
    if (!checkReferences())
        return;
    if (!db().exec(deleteSql())) {
        Msg::dbError(db().lastError());
        return;
    }
    // The database row is already deleted at this point; a false result here affects only the
    // in-memory set and its message.
    if (!cds_->discardRow())
        Msg::info(QStringLiteral("删除失败或者已经没有记录可删除！"));
    list_->refreshCount();
    bottom_->setCount(cds_->rowCount());
    OpenMode = 0;
    SetDefault();
}

void TRecordDialog::btnCloseClick()
{
    // An unsaved new or edited row is cancelled so it is not left behind in the list window's set.
    if (edit_)
        cds_->cancelRow();
    SetDefault();
    OpenMode = 0;
    reject();
}

// ---------------------------------------------------------------------------
// Document window
TDocWindow::TDocWindow(const Config &c, QWidget *parent) : QWidget(parent), cfg_(c)
{
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.table);
    cds_->setTable(c.table);
    // The numbering table is stored in the numbering state used by drawNumber.
    recNo_.tableName = c.numberingTable;
    bar_ = new CommandBar(this);
    const struct {
        const char *name, *caption;
        bool present;
    } buttons[] = {{"btnNew", "新建 &N", true},    {"btnEdit", "编辑 &E", true},    {"btnCopy", "复制 &C", c.hasCopy},
                   {"btnDel", "删除 &D", true},    {"btnSave", "保存 &S", true},    {"btnCancel", "取消 &U", true},
                   {"btnAudit", "审核 &A", true},  {"btnFirst", "首项 &F", true},   {"btnPrior", "前项 &P", true},
                   {"btnNext", "后项 &X", true},   {"btnLast", "末项 &L", true},    {"btnFind", "查找 &F", true},
                   {"btnPrint", "打印 &P", true},  {"btnExport", "导出 &E", true},  {"btnRefresh", "刷新 &R", true},
                   {"btnClose", "关闭 &C", true}};
    for (const auto &b : buttons)
        if (b.present)
            bar_->add(QLatin1String(b.name), QString::fromUtf8(b.caption));
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("pnlHeader"));
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    side_ = new QWidget(this);
    side_->setObjectName(QStringLiteral("pnlSide"));
    binder_ = new DataBinder(cds_, this);
    bottom_ = new BottomBar(this, metaObject()->className());
    auto *body = new QVBoxLayout;
    body->addWidget(header_);
    body->addWidget(grid_, 1);
    auto *h = new QHBoxLayout;
    h->addLayout(body, 1);
    h->addWidget(side_);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addLayout(h, 1);
    v->addWidget(bottom_);
    auto on = [this](const char *name, auto fn) {
        if (QToolButton *b = bar_->button(QLatin1String(name)))
            connect(b, &QToolButton::clicked, this, [this, fn] { (this->*fn)(); });
    };
    on("btnNew", &TDocWindow::btnNewClick);
    on("btnEdit", &TDocWindow::btnEditClick);
    on("btnCopy", &TDocWindow::btnCopyClick);
    on("btnDel", &TDocWindow::btnDelClick);
    on("btnSave", &TDocWindow::btnSaveClick);
    on("btnCancel", &TDocWindow::btnCancelClick);
    on("btnAudit", &TDocWindow::btnAuditClick);
    on("btnFirst", &TDocWindow::btnFirstClick);
    on("btnPrior", &TDocWindow::btnPriorClick);
    on("btnNext", &TDocWindow::btnNextClick);
    on("btnLast", &TDocWindow::btnLastClick);
    on("btnFind", &TDocWindow::btnFindClick);
    on("btnExport", &TDocWindow::btnExportClick);
    on("btnRefresh", &TDocWindow::btnRefreshClick);
    on("btnClose", &TDocWindow::btnCloseClick);
    // The audit button's caption follows the current row whenever the set scrolls.
    connect(cds_, &RecordSet::afterScroll, this, &TDocWindow::updateAuditCaption);
}

void TDocWindow::SetDefault()
{
    edit_ = false;
    for (const char *n : {"btnNew", "btnEdit", "btnCopy", "btnDel", "btnAudit", "btnExport", "btnRefresh", "btnClose"})
        bar_->enable(QLatin1String(n), true);
    bar_->enable(QStringLiteral("btnSave"), false);
    bar_->enable(QStringLiteral("btnCancel"), false);
    bar_->enable(QStringLiteral("btnPrint"), printAllowed(cfg_.codes.printCode));
    binder_->setReadOnly(true);
}

void TDocWindow::SetEdit()
{
    edit_ = true;
    for (const char *n : {"btnNew", "btnEdit", "btnCopy", "btnDel", "btnPrint", "btnExport", "btnRefresh"})
        bar_->enable(QLatin1String(n), false);
    // With auditUntouched set, the audit button stays usable during an edit; otherwise it is
    // locked like the other commands.
    if (!cfg_.auditUntouched)
        bar_->enable(QStringLiteral("btnAudit"), false);
    bar_->enable(QStringLiteral("btnSave"), true);
    bar_->enable(QStringLiteral("btnCancel"), true);
    bar_->enable(QStringLiteral("btnClose"), true);
    binder_->setReadOnly(false);
}

void TDocWindow::FormShow()
{
    // Number, date, maker and the audit fields are filled by the program only.
    for (const QString &f : {cfg_.numberField, cfg_.dateField, cfg_.makerField, cfg_.auditorField, cfg_.auditDateField})
        if (!f.isEmpty())
            if (QWidget *w = binder_->control(f))
                binder_->setAlwaysReadOnly(w);
    SetDefault();
    if (!cds_->isOpen() && !cds_->open(cfg_.sql))
        Msg::dbError(cds_->lastError());
    // This window shows a blank count instead of a row number.
    bottom_->setCountBlank();
    updateAuditCaption();
}

void TDocWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // As in the dictionary dialog, the first show only sets up the window and opens the set.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TDocWindow::updateAuditCaption()
{
    if (QToolButton *b = bar_->button(QStringLiteral("btnAudit")))
        b->setText(!cfg_.auditorField.isEmpty() && !text(cfg_.auditorField).isEmpty() ? QStringLiteral("反审 &A")
                                                                                      : QStringLiteral("审核 &A"));
}

bool TDocWindow::drawNumber(QString &number)
{
    // Numbers are drawn for the login's business date when it is valid, otherwise for the current
    // time.
    recNo_.billDate = loginState().businessDate.isValid() ? loginState().businessDate : QDateTime::currentDateTime();
    QString error;
    // A positive rule id selects rule-based numbering; zero or less falls back to the numbering
    // table.
    const bool ok = cfg_.numberingRule > 0 ? NewBillNoById(recNo_, cfg_.numberingRule, number, &error)
                                           : NewBillNo(recNo_, cfg_.numberingTable, number, &error);
    if (!ok)
        Msg::error(error.isEmpty() ? QStringLiteral("无法生成单据编号！") : error);
    return ok;
}

void TDocWindow::btnNewClick()
{
    if (refused(cfg_.codes.newCode))
        return;
    SetEdit();
    cds_->append();
    const QDateTime business = loginState().businessDate.isValid() ? loginState().businessDate : QDateTime::currentDateTime();
    if (!cfg_.dateField.isEmpty())
        cds_->setValue(cfg_.dateField, business);
    QString number;
    // If no number can be drawn, the field stays empty but the new row stays in edit state. The
    // number is drawn again at save.
    if (!cfg_.numberField.isEmpty() && drawNumber(number))
        cds_->setValue(cfg_.numberField, number);
    if (!cfg_.makerField.isEmpty())
        cds_->setValue(cfg_.makerField, loginState().operatorName);
    presetNew();
    // Marks the row as new, so btnSaveClick draws a fresh number before applying.
    NewFlag = true;
    updateAuditCaption();
}

void TDocWindow::btnEditClick()
{
    if (refused(cfg_.codes.editCode))
        return;
    // A row without a document number is treated as nothing to edit.
    if (cds_->isEmpty() || text(cfg_.numberField).isEmpty())
        return;
    if (!cfg_.auditorField.isEmpty() && !text(cfg_.auditorField).isEmpty()) {
        Msg::info(QStringLiteral("单据已经被审核，不能进行编辑！"));
        return;
    }
    SetEdit();
    NewFlag = false;
}

bool TDocWindow::checkRequired()
{
    for (const QString &f : cfg_.requiredFields) {
        // Whitespace-only counts as blank. Only the first blank field triggers the configured
        // message.
        if (text(f).trimmed().isEmpty()) {
            Msg::info(cfg_.requiredMessage);
            return false;
        }
    }
    return true;
}

void TDocWindow::btnSaveClick()
{
    binder_->post();
    if (!checkRequired())
        return;
    if (NewFlag && !cfg_.numberField.isEmpty()) {
        // Drawn again so that two workstations never store the same number.
        QString number;
        // If the draw fails, the save stops and the document stays in edit state.
        if (!drawNumber(number))
            return;
        cds_->setValue(cfg_.numberField, number);
    }
    if (!reportApply(cds_))
        return;
    SetDefault();
    NewFlag = false;
}

void TDocWindow::btnCancelClick()
{
    cds_->cancelRow();
    binder_->refresh();
    SetDefault();
    NewFlag = false;
    // The cancelled row may differ in audit state from the edited one, so the caption is
    // refreshed.
    updateAuditCaption();
}

void TDocWindow::btnDelClick()
{
    // Emptiness is checked before permission, so an empty window reports "no data" even to an
    // operator who may not delete.
    if (cds_->isEmpty() || text(cfg_.numberField).isEmpty()) {
        Msg::info(QStringLiteral("没有可删除的数据！"));
        return;
    }
    if (refused(cfg_.codes.delCode))
        return;
    if (!Msg::ask(QString::fromUtf8(kDelQuestion)))
        return;
    // The removal and apply results are not checked; the caption is updated for whichever row is
    // current afterwards.
    cds_->remove();
    reportApply(cds_);
    updateAuditCaption();
}

void TDocWindow::btnAuditClick()
{
    if (refused(cfg_.codes.auditCode))
        return;
    if (cds_->isEmpty() || text(cfg_.numberField).isEmpty())
        return;
    // Audit toggles: a filled auditor field clears auditor and audit date, and an empty one
    // records the operator and the business date (or now). The change is applied at once, without
    // entering edit state.
    if (!text(cfg_.auditorField).isEmpty()) {
        cds_->setValue(cfg_.auditorField, QVariant());
        cds_->setValue(cfg_.auditDateField, QVariant());
    } else {
        cds_->setValue(cfg_.auditorField, loginState().operatorName);
        cds_->setValue(cfg_.auditDateField,
                       loginState().businessDate.isValid() ? loginState().businessDate : QDateTime::currentDateTime());
    }
    reportApply(cds_);
    updateAuditCaption();
}

void TDocWindow::btnCopyClick()
{
    if (refused(cfg_.codes.copyCode))
        return;
    if (cds_->isEmpty())
        return;
    // The values are captured as text before btnNewClick, because append moves the current row to
    // the new, empty record.
    copy_.clear();
    for (const QString &f : cfg_.copyFields)
        copy_.insert(f, text(f));
    btnNewClick();
    // btnNewClick leaves edit_ false when it is refused, and then nothing is copied.
    if (!edit_)
        return;
    // The copied values are written after the new-row presets, so copying a date, number or maker
    // field replaces what btnNewClick filled in.
    for (auto it = copy_.cbegin(); it != copy_.cend(); ++it)
        cds_->setValue(it.key(), it.value());
    NewFlag = true;
}

void TDocWindow::btnRefreshClick()
{
    if (!cds_->refresh())
        Msg::dbError(cds_->lastError());
    updateAuditCaption();
}

void TDocWindow::btnExportClick()
{
    if (refused(cfg_.codes.exportCode))
        return;
    ExportGridToFile(grid_, cfg_.exportTitle);
}

void TDocWindow::btnFindClick()
{
    if (refused(cfg_.codes.findCode))
        return;
    openFindPage();
}

void TDocWindow::btnCloseClick() { closeTabWindow(this); }
