/*
 * A database console window. Tables listed in DicGrid are shown with their fields from the
 * connection's catalogue; double clicks and keyword buttons insert text into a statement memo, and
 * Run executes every statement in one transaction, with the last query's rows shown in a result
 * grid. A library of example statements in TStatement is edited through a DataBinder and an
 * EditSession; SetEdit and SetDefault switch the command bar, the binder's read-only state and the
 * library grid together. The table list opens on first show, not in the constructor.
 */
#include "SqlMngFrm.h"

#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlScript.h"
#include "shell/BottomBar.h"
#include "shell/CommandBar.h"
#include "shell/EditSession.h"
#include "shell/WindowParts.h"
#include "spreadsheet/GridExport.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {
// Turns the UTF-8 literals used for the Chinese captions and messages into QString.
QString S(const char *s) { return QString::fromUtf8(s); }

QLabel *caption(const char *text, QWidget *parent)
{
    auto *l = new QLabel(S(text), parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

// Double clicks on a plain text edit, for the statement memo.
class DoubleClickFilter : public QObject {
public:
    // The filter calls f on every double click and then returns the base filter's result, so the
    // event still reaches the edit, which keeps its own double-click handling.
    DoubleClickFilter(QObject *parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick)
            f_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> f_;
};
}  // namespace

// Each entry holds an object name, a button caption and the text to insert. Most texts end with a
// space so that consecutive keywords stay apart; "<>", "%", the parentheses, "#", "+" and "-"
// insert without one. Built once on first call.
const QVector<TfrmSqlMng::Keyword> &TfrmSqlMng::keywords()
{
    static const QVector<Keyword> k{
        {"btnKeySelect", "Select", "Select "},       {"btnKeyInsert", "Insert Into", "Insert Into "},
        {"btnKeyUpdate", "Update", "UpDate "},       {"btnKeyDelete", "Delete", "Delete "},
        {"btnKeyCount", "Count", "Count "},          {"btnKeyFrom", "From", "From "},
        {"btnKeyAnd", "And", "And "},                {"btnKeyOr", "Or", "Or "},
        {"btnKeyLike", "Like", "Like "},             {"btnKeyWhere", "Where", "Where "},
        {"btnKeySet", "Set", "Set "},                {"btnKeyGroupBy", "Group By", "Group By "},
        {"btnKeyOrderBy", "Order By", "Order By "},  {"btnKeyDesc", "desc", "Desc "},
        {"btnKeyLeftJoin", "Left Join", "Left Join "}, {"btnKeyRightJoin", "Right Join", "Right Join "},
        {"btnKeyInnerJoin", "Inner Join", "Inner Join "}, {"btnKeyFullJoin", "Full Join", "Full Join "},
        {"btnKeyEq", "=", "= "},                     {"btnKeyGt", ">", "> "},
        {"btnKeyLt", "<", "< "},                     {"btnKeyGe", ">=", ">= "},
        {"btnKeyLe", "<=", "<= "},                   {"btnKeyStar", "*", "* "},
        {"btnKeyNe", "<>", "<>"},                    {"btnKeyPercent", "%", "%"},
        {"btnKeyOpen", "(", "("},                    {"btnKeyClose", ")", ")"},
        {"btnKeyHash", "#", "#"},                    {"btnKeyPlus", "+", "+"},
        {"btnKeyMinus", "-", "-"}};
    return k;
}

TfrmSqlMng::TfrmSqlMng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSqlMng"));
    setWindowTitle(S("数据库后台"));
    // Only cdsStatement_ is given a table, and reportApply writes its changes back. cdsTable_ and
    // cdsResult_ are only opened with queries.
    cdsTable_ = new RecordSet(this, QStringLiteral("cdsTable"));
    cdsStatement_ = new RecordSet(this, QStringLiteral("cdsTStatement"));
    cdsStatement_->setTable(QStringLiteral("TStatement"));
    cdsResult_ = new RecordSet(this, QStringLiteral("cdsResult"));

    auto *top = new QVBoxLayout(this);
    bar_ = new CommandBar(this);
    using C = CommandBar::Command;
    // Wraps a member function pointer into a CommandBar command; the last two flags are passed
    // through unchanged to the bar, which setEditState consults.
    auto cmd = [this](const char *name, const char *caption, void (TfrmSqlMng::*fn)(), bool browse, bool edit) {
        return C{QLatin1String(name), S(caption), [this, fn] { (this->*fn)(); }, browse, edit};
    };
    bar_->addWidget(caption("【表格明细表】", bar_));
    bar_->declare({cmd("btnRun", "运行 &R", &TfrmSqlMng::btnRunClick, true, true),
                   cmd("btnClear", "清空 &L", &TfrmSqlMng::btnClearClick, true, true),
                   cmd("btnExport", "导出 &X", &TfrmSqlMng::btnExportClick, true, true),
                   cmd("btnNew", "新建 &N", &TfrmSqlMng::btnNewClick, true, false),
                   cmd("btnEdit", "编辑 &E", &TfrmSqlMng::btnEditClick, true, false),
                   cmd("btnCopy", "复制 &C", &TfrmSqlMng::btnCopyClick, true, false),
                   cmd("btnDel", "删除 &D", &TfrmSqlMng::btnDelClick, false, true),
                   cmd("btnSave", "保存 &S", &TfrmSqlMng::btnSaveClick, false, true),
                   cmd("btnCancel", "取消 &Z", &TfrmSqlMng::btnCancelClick, false, true),
                   cmd("btnClose", "关闭 &C", &TfrmSqlMng::btnCloseClick, true, false)});
    top->addWidget(bar_);
    // The session's prompt offers to save an unsaved example, using the two callbacks. SetEdit
    // begins the session at the current row; SetDefault, delete and cancel end it.
    session_ = new EditSession(this, cdsStatement_, S("当前查询语句示例尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); }, [this] { btnCancelClick(); }});

    auto *vsplit = new QSplitter(Qt::Vertical, this);
    top->addWidget(vsplit, 1);

    // Tables and fields | statement editor with its keywords.
    auto *upper = new QSplitter(vsplit);
    dbgrdhTable_ = new DataGrid(upper, QStringLiteral("dbgrdhTable"));
    dbgrdhTable_->setRecordSet(cdsTable_);
    ApplyGridStyle(dbgrdhTable_, 41);
    dbgrdhTable_->setReadOnly(true);
    auto *fieldsBox = new QWidget(upper);
    auto *fl = new QVBoxLayout(fieldsBox);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(caption("【字段明细表】", fieldsBox));
    lstFields_ = new QListWidget(fieldsBox);
    lstFields_->setObjectName(QStringLiteral("lstFields"));
    fl->addWidget(lstFields_, 1);
    auto *editorBox = new QWidget(upper);
    auto *el = new QVBoxLayout(editorBox);
    el->setContentsMargins(0, 0, 0, 0);
    el->addWidget(caption("【待执行查询语句】", editorBox));
    mmoSql_ = new QPlainTextEdit(editorBox);
    mmoSql_->setObjectName(QStringLiteral("mmoSql"));
    el->addWidget(mmoSql_, 1);
    auto *keys = new QWidget(editorBox);
    keys->setObjectName(QStringLiteral("pnlKeywords"));
    auto *kl = new QGridLayout(keys);
    kl->setSpacing(2);
    kl->setContentsMargins(0, 0, 0, 0);
    // Eight buttons per row: index n goes to row n/8, column n%8, so the tenth keyword (n = 9)
    // lands in row 1, column 1.
    int n = 0;
    for (const Keyword &k : keywords()) {
        auto *b = new QPushButton(QString::fromUtf8(k.caption), keys);
        b->setObjectName(QLatin1String(k.name));
        // With no focus, a click does not take keyboard focus from the memo; insertText then
        // writes at the memo's own cursor.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        const QString text = QString::fromUtf8(k.text);
        // Each lambda captures its own copy of the text, so every button inserts its own keyword.
        connect(b, &QPushButton::clicked, this, [this, text] { insertText(text); });
        kl->addWidget(b, n / 8, n % 8);
        ++n;
    }
    el->addWidget(keys);
    upper->addWidget(dbgrdhTable_);
    upper->addWidget(fieldsBox);
    upper->addWidget(editorBox);
    // Index 2 is the editor pane, which gets the extra width when the splitter grows.
    upper->setStretchFactor(2, 2);

    // Example library | results.
    auto *lower = new QSplitter(vsplit);
    auto *library = new QWidget(lower);
    auto *ll = new QVBoxLayout(library);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(caption("【供参考查询语句】", library));
    dbgrdhStatement_ = new DataGrid(library, QStringLiteral("dbgrdhStatement"));
    dbgrdhStatement_->setRecordSet(cdsStatement_);
    ApplyGridStyle(dbgrdhStatement_, 42);
    dbgrdhStatement_->setReadOnly(true);
    ll->addWidget(dbgrdhStatement_, 1);
    auto *form = new QFormLayout;
    edtSmTitle_ = new QLineEdit(library);
    edtSmTitle_->setObjectName(QStringLiteral("edtSmTitle"));
    mmoSmContent_ = new QPlainTextEdit(library);
    mmoSmContent_->setObjectName(QStringLiteral("mmoSmContent"));
    mmoSmContent_->setMaximumHeight(90);
    mmoSmMemo_ = new QPlainTextEdit(library);
    mmoSmMemo_->setObjectName(QStringLiteral("mmoSmMemo"));
    mmoSmMemo_->setMaximumHeight(60);
    form->addRow(S("标题"), edtSmTitle_);
    form->addRow(S("语句"), mmoSmContent_);
    form->addRow(S("备注"), mmoSmMemo_);
    ll->addLayout(form);
    dbgrdhResult_ = new DataGrid(lower, QStringLiteral("dbgrdhResult"));
    dbgrdhResult_->setRecordSet(cdsResult_);
    dbgrdhResult_->setReadOnly(true);
    lower->addWidget(library);
    lower->addWidget(dbgrdhResult_);
    lower->setStretchFactor(1, 2);
    vsplit->addWidget(upper);
    vsplit->addWidget(lower);

    bottom_ = new BottomBar(this, QStringLiteral("TfrmSqlMng"));
    top->addWidget(bottom_);

    binder_ = new DataBinder(cdsStatement_, this);
    binder_->bindText(edtSmTitle_, QStringLiteral("SmTitle"));
    binder_->bindMemo(mmoSmContent_, QStringLiteral("SmContent"));
    binder_->bindMemo(mmoSmMemo_, QStringLiteral("SmMemo"));

    connect(cdsTable_, &RecordSet::afterScroll, this, &TfrmSqlMng::cdsTableAfterScroll);
    connect(dbgrdhTable_, &DataGrid::doubleClicked, this, [this] { dbgrdhTableDblClick(); });
    connect(lstFields_, &QListWidget::itemDoubleClicked, this, [this] { lstFieldsDblClick(); });
    connect(dbgrdhStatement_, &DataGrid::doubleClicked, this, [this] { dbgrdhStatementDblClick(); });
    // The filter sits on the viewport because a QPlainTextEdit receives its mouse events there; a
    // double click in the content memo copies the statement into mmoSql_, the same as a double
    // click on the library grid.
    mmoSmContent_->viewport()->installEventFilter(new DoubleClickFilter(this, [this] { dbgrdhStatementDblClick(); }));
    // The row count appears only when a result opens; every other path blanks it.
    connect(cdsResult_, &RecordSet::afterOpen, this, [this] { bottom_->setCount(cdsResult_->rowCount()); });

    // A failed open is reported, but construction continues and the window still ends in browse
    // state through SetDefault.
    if (!cdsStatement_->open(QStringLiteral("select * from TStatement order by SmID")))
        Msg::dbError(cdsStatement_->lastError());
    cdsStatement_->first();
    binder_->refresh();
    bottom_->setCountBlank();
    SetDefault();
}

void TfrmSqlMng::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The flag limits table loading and the tips start to the first show; later shows keep the
    // current table row.
    if (!tablesOpened_) {
        tablesOpened_ = true;
        openTables();
        bottom_->tips()->setOwner(this);
        bottom_->tips()->start(QStringLiteral("SqlMng"), 10000);
    }
}

bool TfrmSqlMng::openTables()
{
    // Signals are blocked while opening and moving to the first row, so afterScroll does not fire
    // at each step. It is then called once by hand so the field list matches the first row. On an
    // early return the blocker's destructor unblocks.
    QSignalBlocker quiet(cdsTable_);
    if (!cdsTable_->open(QStringLiteral("select * from DicGrid order by GridID"))) {
        Msg::dbError(cdsTable_->lastError());
        return false;
    }
    cdsTable_->first();
    quiet.unblock();
    cdsTableAfterScroll();
    return true;
}

// Returns an empty list for a blank name or a table found by neither lookup. Names come from the
// catalogue, first as given and then lowercased; each one takes the built-in schema's spelling
// when the two match without regard to case. Catalogue "smtitle" with schema column "SmTitle"
// lists "SmTitle".
QStringList TfrmSqlMng::fieldsOf(const QString &table) const
{
    QStringList out;
    if (table.trimmed().isEmpty())
        return out;
    // Read from the database's catalogue, not by loading the table; the
    // schema gives the names their spelling where the engine folds case.
    QSqlRecord rec = db().handle().record(table);
    if (rec.isEmpty())
        rec = db().handle().record(table.toLower());
    if (rec.isEmpty())
        return out;
    const TableDef *def = Schema::builtin().table(table);
    for (int i = 0; i < rec.count(); ++i) {
        QString name = rec.fieldName(i);
        if (def)
            for (const ColumnDef &c : def->columns)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                    name = c.name;
        out << name;
    }
    return out;
}

void TfrmSqlMng::cdsTableAfterScroll()
{
    // Cleared first, so an empty table list or a table without fields leaves no stale names.
    lstFields_->clear();
    if (cdsTable_->isEmpty())
        return;
    const QStringList fields = fieldsOf(cdsTable_->value(QStringLiteral("TableName")).toString());
    if (fields.isEmpty()) {
        // Shown each time the current row is a table with no fields, including on the first load.
        Msg::info(S("当前表为虚拟表名，并不存在，所以没有法加载字段名。"));
        return;
    }
    lstFields_->addItems(fields);
}

void TfrmSqlMng::insertText(const QString &text)
{
    // Inserts at the memo's cursor, replacing any selection, and returns focus to the memo for
    // more typing.
    mmoSql_->textCursor().insertText(text);
    mmoSql_->setFocus();
}

void TfrmSqlMng::dbgrdhTableDblClick()
{
    if (!cdsTable_->isEmpty())
        insertText(cdsTable_->value(QStringLiteral("TableName")).toString());
}

void TfrmSqlMng::lstFieldsDblClick()
{
    // The trailing comma lets repeated double clicks build a column list.
    if (QListWidgetItem *it = lstFields_->currentItem())
        insertText(it->text() + QLatin1Char(','));
}

void TfrmSqlMng::dbgrdhStatementDblClick()
{
    // Does nothing while an example is being edited or the library is empty; otherwise it replaces
    // the whole memo text.
    if (edit_ || cdsStatement_->isEmpty())
        return;
    mmoSql_->setPlainText(cdsStatement_->value(QStringLiteral("SmContent")).toString());
}

bool TfrmSqlMng::runStatements(const QStringList &statements, bool changes, int *rowsChanged, QString *error)
{
    Database &d = db();
    if (!d.transaction()) {
        *error = d.lastError();
        return false;
    }
    // The message numbers statements from 1 and quotes the failing statement and the trimmed
    // engine text. The rollback undoes every earlier statement in the batch.
    auto refuse = [&](int i, const QString &engineText) {
        *error = S("第 %1 条语句执行有误，所有语句均未生效。\r\n\r\n%2\r\n\r\n数据库返回的错误：%3")
                     .arg(i + 1)
                     .arg(statements.at(i), engineText.trimmed());
        d.rollback();
        return false;
    };
    int changed = 0;
    // The last query's rows are shown; the others only run.
    int lastQuery = -1;
    // Statement [select a, update b, select c] gives lastQuery = 2: select a runs and its rows are
    // dropped, update b adds its affected rows, select c fills the result grid.
    for (int i = 0; i < statements.size(); ++i)
        if (SqlScript::isQuery(statements.at(i)))
            lastQuery = i;
    for (int i = 0; i < statements.size(); ++i) {
        if (i == lastQuery) {
            if (!cdsResult_->open(statements.at(i)))
                return refuse(i, cdsResult_->lastError());
            continue;
        }
        QSqlQuery q(d.handle());
        if (!q.exec(d.translate(statements.at(i)))) {
            const QString e = q.lastError().text();
            // The query object is released before refuse rolls back.
            q = QSqlQuery();
            return refuse(i, e);
        }
        // Only non-select statements add to the count, and negative counts are clamped to zero: an
        // update of 3 rows plus a statement reporting -1 gives 3.
        if (!q.isSelect())
            changed += qMax(0, q.numRowsAffected());
    }
    if (changes) {
        // Who changed data through the console, and when: in the same
        // transaction, so only what took effect is logged.
        const LoginState &ls = loginState();
        QDateTime now = QDateTime::currentDateTime();
        // Drops the milliseconds, so the logged time is exact to the second.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        if (!d.exec(QStringLiteral("Insert into SysLog (LogDate,LogOCode,LogOName,LogODept,LogACode) values(")
                    + Sql::dateTime(now, Dialect::SqlServer) + QLatin1Char(',') + Sql::quoted(ls.operatorCode)
                    + QLatin1Char(',') + Sql::quoted(ls.operatorName) + QLatin1Char(',') + Sql::quoted(ls.operatorDept)
                    + QStringLiteral(",'S01M05F')"))) {
            *error = S("无法写入操作日志，所有语句均未生效：") + d.lastError();
            d.rollback();
            return false;
        }
    }
    // When the commit fails, the log row and every statement are rolled back as well.
    if (!d.commit()) {
        *error = S("提交失败，所有语句均未生效：") + d.lastError();
        d.rollback();
        return false;
    }
    *rowsChanged = changed;
    return true;
}

void TfrmSqlMng::btnRunClick()
{
    // An empty list covers both blank input and input that the splitter yields no statements from.
    const QStringList statements = SqlScript::split(mmoSql_->toPlainText());
    if (statements.isEmpty()) {
        Msg::info(S("请先输入要执行的查询语句。"));
        return;
    }
    bool changes = false;
    for (int i = 0; i < statements.size(); ++i) {
        // Checked before anything runs, because every statement already executes inside
        // runStatements' own transaction.
        if (SqlScript::isTransactionControl(statements.at(i))) {
            Msg::info(S("后台管理的全部语句在同一个事务中执行，不能执行事务控制语句或 VACUUM（第 %1 条语句）。").arg(i + 1));
            return;
        }
        // One statement that is not a query is enough to require confirmation and to write the log
        // row.
        changes = changes || !SqlScript::isQuery(statements.at(i));
    }
    if (changes
        && !Msg::ask(S("即将执行的 %1 条语句中有更改数据或表结构的语句，执行后不能撤销。\r\n\r\n您确定要执行吗？").arg(statements.size())))
        return;
    // The old result is closed before running. It is closed again on failure, since the last query
    // may already have opened rows that the rollback then undid.
    cdsResult_->close();
    bottom_->setCountBlank();
    int rows = 0;
    QString error;
    // The wait cursor is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = runStatements(statements, changes, &rows, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        cdsResult_->close();
        bottom_->setCountBlank();
        Msg::error(error);
        return;
    }
    // Pure queries get no message; their outcome is the result grid and its row count.
    if (changes)
        Msg::info(S("语句已成功执行，共更改 %1 行数据。").arg(rows));
}

void TfrmSqlMng::btnClearClick()
{
    mmoSql_->clear();
    cdsResult_->close();
    bottom_->setCountBlank();
}

void TfrmSqlMng::btnExportClick()
{
    // A result that was never opened, or was closed by Clear or by a failed run, exports nothing.
    if (!cdsResult_->isOpen() || cdsResult_->fieldCount() == 0) {
        Msg::info(S("没有可以导出的查询结果。"));
        return;
    }
    ExportGridToFile(dbgrdhResult_, S("查询结果"));
}

void TfrmSqlMng::SetDefault()
{
    edit_ = false;
    session_->end();
    bar_->setEditState(false);
    binder_->setReadOnly(true);
    dbgrdhStatement_->setEnabled(true);
}

void TfrmSqlMng::SetEdit()
{
    edit_ = true;
    // The current row number is recorded so that cancel can return to it.
    session_->begin(cdsStatement_->recNo());
    bar_->setEditState(true);
    binder_->setReadOnly(false);
    dbgrdhStatement_->setEnabled(false);
}

void TfrmSqlMng::btnNewClick()
{
    // The binder is refreshed after the append so the fields show the empty new row before they
    // turn editable.
    cdsStatement_->append();
    binder_->refresh();
    SetEdit();
    edtSmTitle_->setFocus();
}

void TfrmSqlMng::btnEditClick()
{
    if (cdsStatement_->isEmpty())
        return;
    SetEdit();
    edtSmTitle_->setFocus();
}

void TfrmSqlMng::btnCopyClick()
{
    if (cdsStatement_->isEmpty())
        return;
    // The values are read before append, because append makes the new row current.
    const QVariant title = cdsStatement_->value(QStringLiteral("SmTitle"));
    const QVariant content = cdsStatement_->value(QStringLiteral("SmContent"));
    const QVariant memo = cdsStatement_->value(QStringLiteral("SmMemo"));
    cdsStatement_->append();
    cdsStatement_->setValue(QStringLiteral("SmTitle"), title);
    cdsStatement_->setValue(QStringLiteral("SmContent"), content);
    cdsStatement_->setValue(QStringLiteral("SmMemo"), memo);
    binder_->refresh();
    SetEdit();
    mmoSmContent_->setFocus();
}

void TfrmSqlMng::btnDelClick()
{
    if (cdsStatement_->isEmpty())
        return;
    if (!Msg::ask(S("您确定要删除当前的查询语句示例吗？")))
        return;
    // Pending field edits are posted and the session ended before removing, so no save prompt
    // follows. The delete is applied at once through reportApply.
    binder_->post();
    session_->end();
    cdsStatement_->remove();
    reportApply(cdsStatement_);
    binder_->refresh();
    SetDefault();
}

void TfrmSqlMng::btnSaveClick()
{
    // The binder is posted first so the check reads what the user typed. An empty title or a
    // failed apply keeps edit state so the user can correct it.
    binder_->post();
    if (cdsStatement_->value(QStringLiteral("SmTitle")).toString().trimmed().isEmpty()) {
        Msg::info(S("请输入查询语句示例的标题。"));
        edtSmTitle_->setFocus();
        return;
    }
    if (!reportApply(cdsStatement_))
        return;
    SetDefault();
    binder_->refresh();
}

void TfrmSqlMng::btnCancelClick()
{
    // Read before the session ends. cancelAll drops every pending change, including an appended
    // row: after New the recorded row is the appended one, which no longer exists, so the range
    // check fails and the position is left to the record set.
    const int back = session_->returnRow();
    session_->end();
    cdsStatement_->cancelAll();
    if (back >= 0 && back < cdsStatement_->rowCount())
        cdsStatement_->setRecNo(back);
    binder_->refresh();
    SetDefault();
}

void TfrmSqlMng::btnCloseClick() { closeTabWindow(this); }
