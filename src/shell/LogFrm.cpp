/*
 * Provides the operation log dialog and a shared authority chooser. The log dialog builds a
 * filtered query over SysLog joined to DicAuthority from its filter boxes, loads it into a record
 * set shown in a read-only grid, and offers delete, empty, export and print, each guarded by an
 * authority code. Dropping down the authority-name combo opens one chooser dialog that is shared
 * across the program. That chooser is pointed at the log window's code and name boxes, rebuilds
 * its tree, and on 确定 copies the chosen right's code and name into those boxes. Each delete
 * reloads with the last query so the grid matches the table.
 */
#include "LogFrm.h"

#include "core/Database.h"
#include "spreadsheet/GridExport.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PrintGrid.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

// ---------------------------------------------------------------- chooser

static QPointer<TfrmChooseAuthorityForLog> &chooserRef()
{
    // A QPointer resets itself to null when the chooser is deleted, so instance() and exists()
    // notice a destroyed chooser and instance() builds a new one.
    static QPointer<TfrmChooseAuthorityForLog> p;
    return p;
}

TfrmChooseAuthorityForLog::TfrmChooseAuthorityForLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseAuthorityForLog"));
    setWindowTitle(QStringLiteral("选择权限"));
    tvAuthority_ = new QTreeWidget(this);
    tvAuthority_->setObjectName(QStringLiteral("tvAuthority"));
    tvAuthority_->setHeaderHidden(true);
    tvAuthority_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *ok = new QPushButton(QStringLiteral("确定 &O"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消 &C"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmChooseAuthorityForLog::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmChooseAuthorityForLog::btnCancelClick);
    // Double-clicking a leaf accepts it. Double-clicking a node with children does not accept, so
    // it can only expand or collapse.
    connect(tvAuthority_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->childCount() == 0)
            btnOKClick();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvAuthority_);
    layout->addLayout(buttons);
    resize(360, 420);
    // The first chooser constructed becomes the shared one. Later ones are not registered.
    if (!chooserRef())
        chooserRef() = this;
}

TfrmChooseAuthorityForLog *TfrmChooseAuthorityForLog::instance()
{
    if (!chooserRef())
        new TfrmChooseAuthorityForLog;  // kept for the rest of the program
    return chooserRef();
}

bool TfrmChooseAuthorityForLog::exists() { return !chooserRef().isNull(); }

void TfrmChooseAuthorityForLog::loadTree()
{
    // The tree is cleared and rebuilt on every call, so it always follows the current DicAuthority
    // rows.
    tvAuthority_->clear();
    auto q = db().select(QStringLiteral("Select * From DicAuthority order by AuthorityID"));
    if (!q) {
        Msg::dbError(db().lastError());
        return;
    }
    const QSqlRecord r = q->record();
    const int idCol = r.indexOf(QStringLiteral("AuthorityID")), nameCol = r.indexOf(QStringLiteral("AuthorityName"));
    // The most recent node of each level.
    QVector<QTreeWidgetItem *> last;
    while (q->next()) {
        const QString id = q->value(idCol).toString();
        // The depth comes from the ID length, two characters per level, with a minimum of 1. For
        // example, "01" gives level 1 and "0103" gives level 2.
        const int level = qMax(1, int(std::nearbyint(id.size() / 2.0)));
        // A row hangs under the latest node one level up. If that level has not been seen yet, the
        // row goes to the top level. For example, a level-3 ID that follows only level-1 rows
        // becomes a root item.
        QTreeWidgetItem *parent = level > 1 && last.size() >= level - 1 ? last[level - 2] : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvAuthority_);
        item->setText(0, id + QLatin1Char('-') + q->value(nameCol).toString());
        // Resizing drops the remembered nodes deeper than this one. This stops a later deeper row
        // from attaching to an older branch.
        last.resize(level);
        last[level - 1] = item;
    }
}

void TfrmChooseAuthorityForLog::setTargets(QLineEdit *code, QComboBox *name)
{
    code_ = code;
    name_ = name;
}

void TfrmChooseAuthorityForLog::btnOKClick()
{
    QTreeWidgetItem *item = tvAuthority_->currentItem();
    if (!item)
        return;
    const QString text = item->text(0);
    // The item text was built as ID, '-', name, so the part before the first '-' is the ID. The
    // full row is then read again to get its AuthorityCode, which differs from the ID.
    const QString id = text.left(text.indexOf(QLatin1Char('-')));
    auto q = db().select(QStringLiteral("Select * From DicAuthority where AuthorityID=") + Sql::quoted(id));
    if (!q) {
        Msg::dbError(db().lastError());
        return;
    }
    // The dialog is accepted even when no row matches. In that case both target boxes are left
    // unchanged.
    if (q->next()) {
        const QSqlRecord r = q->record();
        if (code_)
            code_->setText(q->value(r.indexOf(QStringLiteral("AuthorityCode"))).toString());
        if (name_)
            name_->setEditText(q->value(r.indexOf(QStringLiteral("AuthorityName"))).toString());
    }
    accept();
}

void TfrmChooseAuthorityForLog::btnCancelClick() { reject(); }

// The usual list popup is replaced by the dropDown signal, which the log window connects to its
// chooser.
void AuthorityNameCombo::showPopup() { emit dropDown(); }

// ---------------------------------------------------------------- log window

static QPushButton *toolButton(QWidget *parent, QHBoxLayout *bar, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

TfrmLog::TfrmLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *bar = new QHBoxLayout;
    auto *btnSearch = toolButton(this, bar, "btnSearch", QStringLiteral("查询 &F"));
    auto *btnDelete = toolButton(this, bar, "btnDelete", QStringLiteral("删除 &D"));
    auto *btnEmpty = toolButton(this, bar, "btnEmpty", QStringLiteral("清空 &T"));
    bar->addSpacing(12);
    auto *btnExport = toolButton(this, bar, "btnExport", QStringLiteral("导出 &E"));
    btnPrint_ = toolButton(this, bar, "btnPrint", QStringLiteral("打印 &P"));
    bar->addSpacing(12);
    auto *btnHelp = toolButton(this, bar, "btnHelp", QStringLiteral("帮助 &H"));
    // The help button is created but hidden.
    btnHelp->setVisible(false);
    auto *btnClose = toolButton(this, bar, "btnClose", QStringLiteral("关闭 &C"));
    bar->addStretch();
    connect(btnSearch, &QPushButton::clicked, this, &TfrmLog::btnSearchClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmLog::btnDeleteClick);
    connect(btnEmpty, &QPushButton::clicked, this, &TfrmLog::btnEmptyClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmLog::btnExportClick);
    connect(btnPrint_, &QPushButton::clicked, this, &TfrmLog::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    edtLogOCode_ = new QLineEdit(this);
    edtLogOCode_->setObjectName(QStringLiteral("edtLogOCode"));
    cbbLogOName_ = new QComboBox(this);
    cbbLogOName_->setObjectName(QStringLiteral("cbbLogOName"));
    cbbLogOName_->setEditable(true);
    cbbLogODept_ = new QComboBox(this);
    cbbLogODept_->setObjectName(QStringLiteral("cbbLogODept"));
    cbbLogODept_->setEditable(true);
    edtLogACode_ = new QLineEdit(this);
    edtLogACode_->setObjectName(QStringLiteral("edtLogACode"));
    cbbLogAName_ = new AuthorityNameCombo(this);
    cbbLogAName_->setObjectName(QStringLiteral("cbbLogAName"));
    cbbLogAName_->setEditable(true);
    edtBDate_ = new QDateEdit(this);
    edtBDate_->setObjectName(QStringLiteral("edtBDate"));
    edtEDate_ = new QDateEdit(this);
    edtEDate_->setObjectName(QStringLiteral("edtEDate"));
    for (QDateEdit *e : {edtBDate_, edtEDate_}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // A date left at its minimum counts as "not set". searchSql tests for this same value to
        // decide whether to add a date condition.
        setupNullableDate(e);
        e->setDate(e->minimumDate());  // empty until chosen
    }

    // Each refill keeps the text the user typed. The blank first entry lets the user clear the
    // name filter, because searchSql skips empty values.
    RefillOnFocus(cbbLogOName_, [](QComboBox *c) {
        // Every operator, enabled or not: the log keeps the names of both.
        const QString typed = c->currentText();
        c->clear();
        c->addItem(QString());
        auto q = db().select(QStringLiteral("select OperatorName from DicOperator where OperatorType=") + Sql::quoted(QStringLiteral("操作员"))
                             + QStringLiteral(" order by OperatorCode"));
        if (!q) {
            Msg::dbError(db().lastError());
            return;
        }
        while (q->next())
            c->addItem(q->value(0).toString());
        c->setEditText(typed);
    });
    // The department list comes from the 部门资料 group, and the typed text is restored afterwards in
    // the same way.
    RefillOnFocus(cbbLogODept_, [](QComboBox *c) {
        const QString typed = c->currentText();
        FillOtherList(QStringLiteral("部门资料"), true, c);
        c->setEditText(typed);
    });
    connect(cbbLogAName_, &AuthorityNameCombo::dropDown, this, &TfrmLog::chooseAuthority);

    auto *filter = new QGridLayout;
    auto addField = [&](int row, int col, const QString &label, QWidget *w) {
        filter->addWidget(new QLabel(label, this), row, col * 2);
        filter->addWidget(w, row, col * 2 + 1);
    };
    addField(0, 0, QStringLiteral("用户编号："), edtLogOCode_);
    addField(0, 1, QStringLiteral("用户名称："), cbbLogOName_);
    addField(0, 2, QStringLiteral("用户部门："), cbbLogODept_);
    addField(1, 0, QStringLiteral("权限代码："), edtLogACode_);
    addField(1, 1, QStringLiteral("权限名称："), cbbLogAName_);
    addField(2, 0, QStringLiteral("日期始于："), edtBDate_);
    addField(2, 1, QStringLiteral("日期止于："), edtEDate_);

    cdsLog_ = new RecordSet(this, QStringLiteral("cdsLog"));
    dbgrdhLog_ = new DataGrid(this, QStringLiteral("dbgrdhLog"));
    GridOptions opt;
    opt.rowSelect = true;
    opt.showRecNo = true;
    opt.searchPanel = false;
    dbgrdhLog_->setOptions(opt);
    dbgrdhLog_->setRecordSet(cdsLog_);
    auto column = [](const char *field, const QString &caption, int width) {
        GridColumn c;
        c.field = QLatin1String(field);
        c.caption = caption;
        c.width = width;
        return c;
    };
    dbgrdhLog_->setColumns({column("LogID", QStringLiteral("序号"), 60), column("LogDate", QStringLiteral("操作时间"), 140),
                            column("LogOCode", QStringLiteral("用户编号"), 80), column("LogOName", QStringLiteral("用户名称"), 90),
                            column("LogODept", QStringLiteral("用户部门"), 100), column("LogACode", QStringLiteral("权限代码"), 110),
                            column("AuthorityName", QStringLiteral("权限名称"), 150)});
    lblCount_ = new QLabel(QStringLiteral("记录总数：0"), this);
    lblCount_->setObjectName(QStringLiteral("lblCount"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(filter);
    layout->addWidget(dbgrdhLog_, 1);
    layout->addWidget(lblCount_);
    resize(860, 560);
}

TfrmLog::~TfrmLog() = default;

void TfrmLog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmLog::FormShow() { btnPrint_->setEnabled(!CheckAuthority(QStringLiteral("S01M05E05"), false)); }

QString TfrmLog::searchSql() const
{
    // "where 1=1" lets every later filter be appended as " and …", whether or not an earlier
    // filter was added.
    QString sql = QStringLiteral("select * from SysLog left join") + QStringLiteral(" DicAuthority on SysLog.LogACode=DicAuthority.AuthorityCode")
        + QStringLiteral(" where 1=1 ");
    // Values are trimmed, and empty ones add no condition. For example, "  A01 " in the code box
    // adds LogOCode='A01'.
    auto add = [&](const char *field, const QString &value) {
        if (!value.trimmed().isEmpty())
            sql += QStringLiteral(" and ") + QLatin1String(field) + QLatin1Char('=') + Sql::quoted(value.trimmed());
    };
    add("LogOCode", edtLogOCode_->text());
    add("LogOName", cbbLogOName_->currentText());
    add("LogODept", cbbLogODept_->currentText());
    // The authority is filtered by code only. The chooser fills the code box together with the
    // name box.
    add("LogACode", edtLogACode_->text());
    const bool hasBegin = edtBDate_->date() != edtBDate_->minimumDate();
    const bool hasEnd = edtEDate_->date() != edtEDate_->minimumDate();
    const QString begin = db().litDate(edtBDate_->date()), end = db().litDate(edtEDate_->date());
    // With both dates set the query uses BETWEEN. With only the begin date it uses >=, and with
    // only the end date it uses <=.
    if (hasBegin && hasEnd)
        sql += QStringLiteral(" and LogDate between ") + begin + QStringLiteral(" and ") + end;
    else if (hasBegin)
        sql += QStringLiteral(" and LogDate >= ") + begin;
    else if (hasEnd)
        sql += QStringLiteral(" and LogDate <= ") + end;
    if (hasBegin && hasEnd && edtBDate_->date() == edtEDate_->date())
        sql += QStringLiteral(" and LogDate = ") + begin;
    return sql + QStringLiteral(" order by LogID");
}

void TfrmLog::load(const QString &sql)
{
    // The statement is kept so that a delete can reload the grid with the same filters.
    lastSql_ = sql;
    if (!cdsLog_->open(sql))
        Msg::dbError(cdsLog_->lastError());
    // The count label is updated even after an open error, so it shows whatever rowCount reports
    // then.
    lblCount_->setText(QStringLiteral("记录总数：") + QString::number(cdsLog_->rowCount()));
}

void TfrmLog::btnSearchClick()
{
    // A true result from CheckAuthority cancels the action. Every guarded button below follows
    // this pattern.
    if (CheckAuthority(QStringLiteral("S01M05E01"), true))
        return;
    load(searchSql());
}

void TfrmLog::btnDeleteClick()
{
    if (CheckAuthority(QStringLiteral("S01M05E02"), true))
        return;
    // A negative record number means there is no current row to delete.
    if (cdsLog_->recNo() < 0)
        return;
    if (!Msg::ask(QStringLiteral("删除操作不可恢复，您确定要删除当前操作日志吗？")))
        return;
    const QVariant id = cdsLog_->value(QStringLiteral("LogID"));
    // Only the current row is removed, using its numeric LogID. The grid is then reloaded so it no
    // longer shows that row.
    if (!db().exec(QStringLiteral("delete from SysLog where LogID =") + Sql::number(id.toLongLong()))) {
        Msg::dbError(db().lastError());
        return;
    }
    load(lastSql_);
}

void TfrmLog::btnEmptyClick()
{
    if (CheckAuthority(QStringLiteral("S01M05E03"), true))
        return;
    if (!Msg::ask(QStringLiteral("清空操作不可恢复，您确定要清空所有操作日志吗？")))
        return;
    if (!db().exec(QStringLiteral("delete from SysLog"))) {
        Msg::dbError(db().lastError());
        return;
    }
    // After emptying, the search runs again. That search repeats its own authority check before
    // reloading.
    btnSearchClick();
}

void TfrmLog::btnExportClick()
{
    if (CheckAuthority(QStringLiteral("S01M05E04"), true))
        return;
    ExportGridToFile(dbgrdhLog_, QStringLiteral("操作日志"));
}

// This handler checks no authority. FormShow enables the button only when the print right passes.
void TfrmLog::btnPrintClick() { PrintGrid(dbgrdhLog_, QStringLiteral("操作日志查询结果")); }

void TfrmLog::chooseAuthority()
{
    TfrmChooseAuthorityForLog *chooser = TfrmChooseAuthorityForLog::instance();
    // The shared chooser is pointed at this window's boxes before each use, so it fills the log
    // window that opened it.
    chooser->setTargets(edtLogACode_, cbbLogAName_);
    chooser->loadTree();
    Modal::exec(chooser);
}
