/*
 * A frameless, fixed-size dialog with three tabs over contract warnings: details of the current
 * queued warning, the queue itself, and a query page. cdsQueue_ holds the unfinished warnings and
 * drives the detail fields through the binder and an EditSession. cdsQuery_ only holds the query
 * results for display. listSql builds both queries with the same join, overdue column, visibility
 * scope and order. setEdit starts and ends the session, so refresh, close and delete all pass
 * through it and have to settle unsaved changes first.
 */
#include "PactWarningFrm.h"

#include "PactWarningPage.h"
#include "shell/CommandBar.h"
#include "shell/EditSession.h"
#include "shell/RecordPage.h"
#include "core/AuthorityScope.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/BottomBar.h"
#include "shell/FieldForm.h"
#include "shell/WindowParts.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const kEmptyText = "当前单据暂无明细项目，编辑状态下，按“↓”可新建明细项目。";

// Sort key: 0 when the end date is before today, 1 otherwise. A null end date makes the comparison
// unknown in SQL, so it falls to 1.
QString overdueCase(const QString &today)
{
    return QStringLiteral("case when TPactWarning.PwEDate < ") + today + QStringLiteral(" then 0 else 1 end");
}
}  // namespace

TfrmPactWarning::TfrmPactWarning(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPactWarning"));
    setWindowTitle(QStringLiteral("合同预警"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(462, 297);
    // Centres the dialog on the primary screen's available area.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // Two record sets on one table: the queue is edited, the query results are only shown.
    cdsQueue_ = new RecordSet(this, QStringLiteral("cdsTPactWarning"));
    cdsQueue_->setTable(QStringLiteral("TPactWarning"));
    cdsQuery_ = new RecordSet(this, QStringLiteral("cdsQueryWarning"));
    cdsQuery_->setTable(QStringLiteral("TPactWarning"));
    binder_ = new DataBinder(cdsQueue_, this);
    // The session's save action runs the normal save; its discard action cancels every pending
    // change, shows the stored values again and leaves edit state.
    session_ = new EditSession(this, cdsQueue_, QStringLiteral("当前预警记录尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); },
                                [this] {
                                    cdsQueue_->cancelAll();
                                    binder_->refresh();
                                    setEdit(false);
                                }});
    // Only the queue is offered for printing.
    printMenu_ = new TMPonChick(21, this);
    printMenu_->addDataSet(QStringLiteral("预警明细表"), cdsQueue_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcWarning"));
    pages_->addTab(makeDetailPage(), QStringLiteral("详情"));
    pages_->addTab(makeQueuePage(), QStringLiteral("队列"));
    pages_->addTab(makeQueryPage(), QStringLiteral("查询"));
    // The dialog opens on the queue tab.
    pages_->setCurrentIndex(1);
    bottom_ = new BottomBar(this, QStringLiteral("TfrmPactWarning"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(0);
    v->addWidget(pages_, 1);
    v->addWidget(bottom_);

    // The pages are built first because setEdit uses grdQueue_ and bar_.
    btnRefreshClick();
    setEdit(false);
    bottom_->tips()->start(QStringLiteral("PactWarning"), 10000);
}

QToolButton *TfrmPactWarning::imageButton(QWidget *parent, const char *name, int icon, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    // The int is cast to a QStyle standard pixmap.
    b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// Takes the columns of grid style 33 and puts an overdue column in front of them, bound to
// PwOverdue, the value computed by listSql.
DataGrid *TfrmPactWarning::warningGrid(QWidget *parent, const char *name, RecordSet *rs)
{
    auto *g = new DataGrid(parent, QLatin1String(name));
    ApplyGridStyle(g, 33);
    QVector<GridColumn> cols = g->columns();
    GridColumn mark;
    mark.field = QStringLiteral("PwOverdue");
    mark.caption = QStringLiteral("逾期");
    mark.width = 50;
    mark.trueField = false;
    mark.color = QColor(0xff, 0xd8, 0xd8);
    cols.prepend(mark);
    g->setColumns(cols);
    g->setRecordSet(rs);
    g->setReadOnly(true);
    ShowEmptyGridText(g, QString::fromUtf8(kEmptyText));
    return g;
}

QWidget *TfrmPactWarning::makeDetailPage()
{
    auto *page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("tsDetail"));
    // The page's fields; the content goes under the two columns here.
    FieldDecls decls = TPactWarningPage::fields();
    for (FieldDecl &f : decls)
        if (f.kind == FieldDecl::Memo)
            f.inColumn(-1);
    auto *fields = new QWidget(page);
    auto *form = new FieldForm(binder_, cdsQueue_, QStringLiteral("TPactWarning"), this);
    form->build(fields, decls);

    auto *tools = new QHBoxLayout;
    tools->addStretch();
    // The window's image buttons are its command table: states and refusals
    // as every other toolbar of the program.
    bar_ = new CommandBar(page);
    bar_->setObjectName(QStringLiteral("barWarning"));
    using C = CommandBar::Command;
    // browse and edit tell in which state the command is enabled; bar_->setEditState switches
    // between them. Save works only in edit state, and close works in both.
    auto cmd = [](const char *name, const char *tip, std::function<void()> fn, bool browse, bool edit) {
        return C{QLatin1String(name), QString::fromUtf8(tip), std::move(fn), browse, edit};
    };
    bar_->declare({cmd("btnFirst", "首项", [this] { cdsQueue_->first(); }, true, false),
                   cmd("btnPrior", "前项", [this] { cdsQueue_->prior(); }, true, false),
                   cmd("btnNext", "后项", [this] { cdsQueue_->next(); }, true, false),
                   cmd("btnLast", "末项", [this] { cdsQueue_->last(); }, true, false),
                   cmd("btnEdit", "编辑", [this] { btnEditClick(); }, true, false),
                   cmd("btnSave", "保存", [this] { btnSaveClick(); }, false, true),
                   cmd("btnDel", "删除", [this] { btnDelClick(); }, true, false),
                   cmd("btnRefresh", "刷新", [this] { btnRefreshClick(); }, true, false),
                   cmd("btnPrint", "打印", nullptr, true, false),
                   cmd("btnCancel", "关闭", [this] { btnCancelClick(); }, true, true)});
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
    } icons[] = {{"btnFirst", QStyle::SP_MediaSkipBackward}, {"btnPrior", QStyle::SP_ArrowLeft},
                 {"btnNext", QStyle::SP_ArrowRight},         {"btnLast", QStyle::SP_MediaSkipForward},
                 {"btnEdit", QStyle::SP_FileDialogDetailedView}, {"btnSave", QStyle::SP_DialogSaveButton},
                 {"btnDel", QStyle::SP_TrashIcon},           {"btnRefresh", QStyle::SP_BrowserReload},
                 {"btnPrint", QStyle::SP_FileIcon},          {"btnCancel", QStyle::SP_DialogCloseButton}};
    // Icons replace the captions, and each caption moves into the button's tooltip.
    for (const auto &i : icons)
        if (QToolButton *b = bar_->button(QLatin1String(i.name))) {
            b->setIcon(style()->standardIcon(i.icon));
            b->setToolTip(b->text());
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            b->setAutoRaise(true);
        }
    tools->addWidget(bar_);
    // Finds the print button among the page's children by object name and gives it the shared
    // menu.
    attachPrintMenu(page->findChild<QToolButton *>(QStringLiteral("btnPrint")), printMenu_);

    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(fields, 1);
    v->addLayout(tools);
    return page;
}

QWidget *TfrmPactWarning::makeQueuePage()
{
    auto *page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("tsQueue"));
    grdQueue_ = warningGrid(page, "dbgrdhQueue", cdsQueue_);
    // A double-click opens the detail tab on the warning that is now current.
    connect(grdQueue_, &DataGrid::doubleClicked, this, [this] { pages_->setCurrentIndex(0); });
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(grdQueue_);
    return page;
}

QWidget *TfrmPactWarning::makeQueryPage()
{
    auto *page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("tsQuery"));
    auto list = [page](const char *name, const QString &listName) {
        auto *c = new QComboBox(page);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        // Each time the box gains focus its list is filled again from the named list, and the text
        // already typed is put back.
        RefillOnFocus(c, [listName](QComboBox *box) {
            const QString typed = box->currentText();
            FillOtherList(listName, false, box);
            box->setEditText(typed);
        });
        return c;
    };
    cbbType_ = list("cbbQueryType", QStringLiteral("预警类别"));
    cbbDept_ = list("cbbQueryDept", QStringLiteral("部门资料"));
    cbbMen_ = list("cbbQueryDeptMen", QStringLiteral("雇员资料"));
    cbbProcess_ = list("cbbQueryProcess", QStringLiteral("处理进程"));
    auto date = [page](const char *name) {
        auto *d = new QDateEdit(page);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        setupNullableDate(d);
        // The minimum date stands for "no date": btnQueryClick skips it and btnClearClick restores
        // it.
        d->setDate(d->minimumDate());
        return d;
    };
    dtpFrom_ = date("dtpQueryFrom");
    dtpTo_ = date("dtpQueryTo");
    chkFinished_ = new QCheckBox(QStringLiteral("含已完成"), page);
    chkFinished_->setObjectName(QStringLiteral("chkQueryFinished"));

    auto *form = new QFormLayout;
    auto *r1 = new QHBoxLayout;
    r1->addWidget(cbbType_, 1);
    r1->addWidget(new QLabel(QStringLiteral("处理进程："), page));
    r1->addWidget(cbbProcess_, 1);
    form->addRow(QStringLiteral("预警类别："), r1);
    auto *r2 = new QHBoxLayout;
    r2->addWidget(cbbDept_, 1);
    r2->addWidget(new QLabel(QStringLiteral("责任人："), page));
    r2->addWidget(cbbMen_, 1);
    form->addRow(QStringLiteral("责任部门："), r2);
    auto *r3 = new QHBoxLayout;
    r3->addWidget(dtpFrom_, 1);
    r3->addWidget(new QLabel(QStringLiteral("至"), page));
    r3->addWidget(dtpTo_, 1);
    r3->addWidget(chkFinished_);
    form->addRow(QStringLiteral("有效日期："), r3);

    grdQuery_ = warningGrid(page, "dbgrdhQuery", cdsQuery_);
    auto *tools = new QHBoxLayout;
    tools->addStretch();
    QToolButton *query = imageButton(page, "btnQuery", QStyle::SP_FileDialogContentsView, QStringLiteral("查询"));
    QToolButton *clear = imageButton(page, "btnClear", QStyle::SP_DialogResetButton, QStringLiteral("清除条件"));
    QToolButton *close = imageButton(page, "btnCloseQuery", QStyle::SP_DialogCloseButton, QStringLiteral("关闭"));
    for (QToolButton *b : {query, clear, close})
        tools->addWidget(b);
    connect(query, &QToolButton::clicked, this, &TfrmPactWarning::btnQueryClick);
    connect(clear, &QToolButton::clicked, this, &TfrmPactWarning::btnClearClick);
    connect(close, &QToolButton::clicked, this, &TfrmPactWarning::btnCancelClick);

    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    v->addLayout(form);
    v->addWidget(grdQuery_, 1);
    v->addLayout(tools);
    return page;
}

// where is added right after the operator's scope, so every fragment must begin with " and ".
// Overdue warnings come first, then those with an end date in date order, and those without one
// last, with PwID breaking ties. For example, ends yesterday, none, tomorrow sort as yesterday,
// tomorrow, none.
QString TfrmPactWarning::listSql(const QString &where) const
{
    Database &d = db();
    const QString today = d.litDate(BusinessDay().date());
    return QStringLiteral("select TPactWarning.*, TQuo.QuoMaker as PactMaker, case when TPactWarning.PwEDate < ") + today + QStringLiteral(" then ")
           + Sql::quoted(overdueMark()) + QStringLiteral(" else '' end as PwOverdue from TPactWarning left join TQuo on "
                                                         "TQuo.QuoACode=TPactWarning.QuoACode where ")
           + PactWarningScope(loginState().operatorName) + where + QStringLiteral(" order by ") + overdueCase(today)
           + QStringLiteral(", case when TPactWarning.PwEDate is null then 1 else 0 end, TPactWarning.PwEDate, TPactWarning.PwID");
}

// Returns false for an empty number or one not found in the queue; otherwise it shows that
// warning's details.
bool TfrmPactWarning::showWarning(const QString &number)
{
    if (number.isEmpty() || !cdsQueue_->locate(QStringLiteral("PwACode"), number))
        return false;
    binder_->refresh();
    pages_->setCurrentIndex(0);
    return true;
}

// When leave returns false, nothing is reloaded. The queue holds only unfinished warnings.
void TfrmPactWarning::btnRefreshClick()
{
    if (!session_->leave())
        return;
    const QString open = QStringLiteral(" and (TPactWarning.PwFinish is null or TPactWarning.PwFinish=") + db().litBool(false)
                         + QLatin1Char(')');
    if (!cdsQueue_->open(listSql(open)))
        Msg::dbError(cdsQueue_->lastError());
    binder_->refresh();
    setEdit(false);
}

// While editing, the queue grid is disabled and the detail controls are writable.
void TfrmPactWarning::setEdit(bool edit)
{
    edit_ = edit;
    if (edit)
        session_->begin(cdsQueue_->recNo());
    else
        session_->end();
    // The queue cannot move the edit onto another warning.
    grdQueue_->setEnabled(!edit);
    binder_->setReadOnly(!edit);
    bar_->setEditState(edit);
}

// A true result from CheckAuthority for the contract window's code refuses the change without this
// method's own message. Otherwise the maker of the warning or of its contract may edit or delete
// it.
bool TfrmPactWarning::mayChange(bool deleting) const
{
    // The contract window's code: the warnings are that window's records.
    if (CheckAuthority(QStringLiteral("Y02Y02A1"), true))
        return false;
    const QString me = loginState().operatorName;
    const bool mine = cdsQueue_->text(QStringLiteral("PwMaker")) == me || cdsQueue_->text(QStringLiteral("PactMaker")) == me;
    // The person responsible may record his progress, not remove the warning.
    if (mine || (!deleting && cdsQueue_->text(QStringLiteral("PwDeptMen")) == me))
        return true;
    Msg::info(deleting ? QStringLiteral("只能删除本人制作或本人合同的预警。")
                       : QStringLiteral("只能编辑本人制作、本人合同或由本人负责的预警。"));
    return false;
}

// Changes are checked before the detail tab opens; the updater and the business date are stamped
// once edit state begins.
void TfrmPactWarning::btnEditClick()
{
    if (cdsQueue_->isEmpty() || cdsQueue_->text(QStringLiteral("PwACode")).isEmpty()) {
        Msg::info(QStringLiteral("当前没有预警记录，不能进行编辑操作。"));
        return;
    }
    if (!mayChange(false))
        return;
    pages_->setCurrentIndex(0);
    setEdit(true);
    cdsQueue_->setValue(QStringLiteral("PwUpDateMen"), loginState().operatorName);
    cdsQueue_->setValue(QStringLiteral("PwUpDate"), BusinessDay());
}

void TfrmPactWarning::btnSaveClick()
{
    if (!edit_)
        return;
    // post writes the detail controls into the record; a failed apply leaves the dialog in edit
    // state with the input shown.
    binder_->post();
    if (!reportApply(cdsQueue_))
        return;
    setEdit(false);
}

// Closing goes through reject, the same path as Escape, so unsaved edits are settled first.
void TfrmPactWarning::btnCancelClick() { reject(); }

void TfrmPactWarning::reject()
{
    if (!session_->leave())
        return;
    QDialog::reject();
}

void TfrmPactWarning::btnDelClick()
{
    if (session_->refuse())
        return;
    if (cdsQueue_->isEmpty() || cdsQueue_->text(QStringLiteral("PwACode")).isEmpty())
        return;
    if (!mayChange(true))
        return;
    if (!Msg::ask(WindowRules::deleteQuestion()))
        return;
    // When the delete cannot be applied, cancelAll undoes it so the warning stays listed.
    cdsQueue_->remove();
    if (!reportApply(cdsQueue_))
        cdsQueue_->cancelAll();
}

// Each non-empty box adds an equality on its column. The two dates select warnings whose validity
// period overlaps the range asked for: a warning valid from day 5 to day 20 is found for days 1 to
// 10, since 20 >= 1 and 5 <= 10.
void TfrmPactWarning::btnQueryClick()
{
    Database &d = db();
    QString where;
    auto equals = [&where](const char *column, const QComboBox *box) {
        const QString t = box->currentText().trimmed();
        if (!t.isEmpty())
            where += QStringLiteral(" and TPactWarning.") + QLatin1String(column) + QLatin1Char('=') + Sql::quoted(t);
    };
    equals("PwType", cbbType_);
    equals("PwDept", cbbDept_);
    equals("PwDeptMen", cbbMen_);
    equals("PwProcess", cbbProcess_);
    // A warning is found when its validity period meets the dates asked for.
    if (dtpFrom_->date() != dtpFrom_->minimumDate())
        where += QStringLiteral(" and TPactWarning.PwEDate >= ") + d.litDate(dtpFrom_->date());
    if (dtpTo_->date() != dtpTo_->minimumDate())
        where += QStringLiteral(" and TPactWarning.PwBDate <= ") + d.litDate(dtpTo_->date());
    if (!chkFinished_->isChecked())
        where += QStringLiteral(" and (TPactWarning.PwFinish is null or TPactWarning.PwFinish=") + d.litBool(false)
                 + QLatin1Char(')');
    if (!cdsQuery_->open(listSql(where)))
        Msg::dbError(cdsQuery_->lastError());
}

// Only resets the conditions to "none"; the results shown stay until the next query.
void TfrmPactWarning::btnClearClick()
{
    for (QComboBox *c : {cbbType_, cbbDept_, cbbMen_, cbbProcess_})
        c->setEditText(QString());
    dtpFrom_->setDate(dtpFrom_->minimumDate());
    dtpTo_->setDate(dtpTo_->minimumDate());
    chkFinished_->setChecked(false);
}
