/*
 * A dialog that browses and edits the rows of its list window's record set one at a time, driven
 * by a Config of table, key and name fields, rights codes and captions. SetDefault and SetEdit
 * switch the command bar, binder and form between browse and edit states. OpenMode records what is
 * under way: 0 browse, 1 new row, 2 editing. A caller may set it before showing the dialog so that
 * FormShow opens straight into that state. Saving and deleting build SQL from the built-in
 * schema's columns and then update the shared record set and the list's count.
 */
#include "RecordDialog.h"

#include "core/References.h"

#include "ListWindow.h"
#include "TipsLine.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"

#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

// list must not be null. The dialog takes its record set from the list, so the list sees every row
// the dialog adds, changes or removes.
TRecordDialog::TRecordDialog(const Config &c, TListWindow *list) : QDialog(list), cfg_(c), list_(list), cds_(list->cds())
{
    bar_ = new CommandBar(this);
    using C = CommandBar::Command;
    auto cmd = [this](const char *name, const char *caption, void (TRecordDialog::*fn)(), std::optional<bool> browse,
                      std::optional<bool> edit) {
        // The last two values go to CommandBar as the browse and edit flags. For example, 保存 and
        // 取消 are false and true, while 关闭 is true in both.
        return C{QLatin1String(name), QString::fromUtf8(caption), [this, fn] { (this->*fn)(); }, browse, edit};
    };
    QVector<C> commands{cmd("btnNew", "新建 &N", &TRecordDialog::btnNewClick, true, false),
                        cmd("btnEdit", "编辑 &E", &TRecordDialog::btnEditClick, true, false)};
    if (c.hasCopy)
        commands << cmd("btnCopy", "复制 &C", &TRecordDialog::btnCopyClick, true, false);
    commands << cmd("btnDel", "删除 &D", &TRecordDialog::btnDelClick, true, false)
             << cmd("btnSave", "保存 &S", &TRecordDialog::btnSaveClick, false, true)
             << cmd("btnCancel", "取消 &C", &TRecordDialog::btnCancelClick, false, true)
             << cmd("btnFirst", "首项 &F", &TRecordDialog::btnFirstClick, true, false)
             << cmd("btnPrior", "前项 &P", &TRecordDialog::btnPriorClick, true, false)
             << cmd("btnNext", "后项 &X", &TRecordDialog::btnNextClick, true, false)
             << cmd("btnLast", "末项 &L", &TRecordDialog::btnLastClick, true, false);
    // 打印 opens its menu; its right decides in browse state.
    commands << C{QStringLiteral("btnPrint"), QStringLiteral("打印 &P"), nullptr, std::nullopt, false}
             << cmd("btnClose", "关闭 &Q", &TRecordDialog::btnCloseClick, true, true);
    bar_->declare(commands);
    // The session asks this question when unsaved edits are about to be left, and calls the save
    // or cancel handler for the answer.
    session_ = new EditSession(this, cds_, QStringLiteral("当前记录尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); }, [this] { btnCancelClick(); }});
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("pnlBody"));
    binder_ = new DataBinder(cds_, this);
    form_ = new FieldForm(binder_, cds_, c.table, this);
    // Without configured fields or pages, the form is not built and the body stays empty.
    if (!c.fields.isEmpty() || !c.pages.pages.isEmpty())
        form_->build(body_, c.fields, c.pages);
    printMenu_ = new TMPonChick(c.printId, this);
    // The report data set is the same record set, so printing sees the current row.
    if (!c.reportDataSet.isEmpty())
        printMenu_->addDataSet(c.reportDataSet, cds_);
    attachPrintMenu(bar_->button(QStringLiteral("btnPrint")), printMenu_);
    bottom_ = new BottomBar(this, metaObject()->className());
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(bar_);
    v->addWidget(body_, 1);
    v->addWidget(bottom_);
    // This runs last because it touches the session, bar, binder and form created above.
    SetDefault();
}

// Returns to browse: ends the session, makes every control read-only and enables 打印 only when
// printCode allows it. OpenMode is left to the callers.
void TRecordDialog::SetDefault()
{
    edit_ = false;
    session_->end();
    bar_->setEditState(false);
    bar_->enable(QStringLiteral("btnPrint"), WindowRules::printAllowed(cfg_.codes.printCode));
    binder_->setReadOnly(true);
    form_->setEditState(false);
    setWindowTitle(cfg_.viewCaption);
}

void TRecordDialog::SetEdit()
{
    edit_ = true;
    // The current row number is recorded before any append, so cancelling can return to the row
    // the user was on.
    session_->begin(cds_->recNo());
    bar_->setEditState(true);
    binder_->setReadOnly(false);
    form_->setEditState(true);
}

void TRecordDialog::FormShow()
{
    SetDefault();
    // The tips are started only when not already running, so showing the dialog again does not
    // restart them.
    if (!cfg_.tipsKey.isEmpty() && !bottom_->tips()->timer()->isActive())
        bottom_->tips()->start(cfg_.tipsKey, 8000);
    bottom_->setCount(cds_->rowCount());
    binder_->refresh();
    // FormShow runs on every show, so each showing first resets to browse and then applies the
    // OpenMode the caller left.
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
        // Escape goes through close(), so closeEvent's unsaved-edit question runs rather than
        // QDialog rejecting at once.
        btnCloseClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TRecordDialog::btnNewClick()
{
    // A refused right leaves OpenMode at 0, so a FormShow that asked for a new row simply stays in
    // browse.
    if (WindowRules::refused(cfg_.codes.newCode)) {
        OpenMode = 0;
        return;
    }
    // SetEdit runs before append so the session records the row the user came from, not the
    // appended one.
    SetEdit();
    setWindowTitle(cfg_.newCaption);
    cds_->append();
    OpenMode = 1;
}

void TRecordDialog::btnEditClick()
{
    if (WindowRules::refused(cfg_.codes.editCode)) {
        OpenMode = 0;
        return;
    }
    // An empty record set has no row to edit, so the dialog stays in browse.
    if (cds_->isEmpty()) {
        OpenMode = 0;
        return;
    }
    SetEdit();
    setWindowTitle(cfg_.editCaption);
    // A stored code is never changed; renaming follows the window's setting.
    WindowRules::setControlReadOnly(binder_->control(cfg_.keyField), true);
    if (!cfg_.renameSetting.isEmpty())
        WindowRules::setControlReadOnly(binder_->control(cfg_.nameField), !GetConfigValue(cfg_.renameSetting));
    OpenMode = 2;
}

QString TRecordDialog::literalOf(const QString &field) const
{
    // A field missing from the schema is written as quoted text.
    const ColumnDef *c = Schema::builtin().column(cfg_.table, field);
    const QVariant v = cds_->value(field);
    const Dialect dialect = db().dialect();
    switch (c ? c->type : ColumnDef::Text) {
    case ColumnDef::Int:
    case ColumnDef::Identity:
    case ColumnDef::Double:
    case ColumnDef::Money:
        return v.isNull() || v.toString().isEmpty() ? QStringLiteral("0") : Sql::number(v.toDouble());
    case ColumnDef::Bool: return Sql::boolean(v.toBool(), dialect);
    case ColumnDef::Date: return Sql::date(v.toDate(), dialect);
    case ColumnDef::DateTime: return Sql::dateTime(v.toDateTime(), dialect);
    default: return Sql::quoted(v.isNull() ? QString() : v.toString());
    }
}

// Lists columns in schema order, leaving out Identity and Blob columns and any column the record
// set does not carry.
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
    // Columns and values come from the same list, so they line up position by position.
    const QStringList cols = writableColumns(cfg_.table, cds_);
    QStringList values;
    for (const QString &c : cols)
        values << literalOf(c);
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

// The code is checked first, and the name only when the config names a name field. The first clash
// found is the one reported.
bool TRecordDialog::checkDuplicates()
{
    const QString code = cds_->text(cfg_.keyField);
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
    // post() moves the controls' values into the record set before anything is checked.
    binder_->post();
    if (const FieldDecl *missing = form_->missingRequired()) {
        Msg::info(cfg_.requiredMessage);
        if (QWidget *w = form_->control(missing->column))
            w->setFocus();
        return;
    }
    if (!checkFields())
        return;
    // Duplicates are checked only for new rows; an edited row keeps its code.
    if (OpenMode == 1 && !checkDuplicates())
        return;
    const QString sql = OpenMode == 1 ? insertSql() : updateSql();
    if (!db().exec(sql)) {
        Msg::dbError(db().lastError());
        return;
    }
    // The row is settled in the record set only after the database accepted the SQL; on failure
    // the dialog stays in edit state.
    cds_->settleRow();
    list_->refreshCount();
    bottom_->setCount(cds_->rowCount());
    SetDefault();
    OpenMode = 0;
}

void TRecordDialog::btnCancelClick()
{
    // The appended or changed row is dropped first. The recorded row is then restored only while
    // it is still within the row count.
    cds_->cancelRow();
    SetDefault();
    const int back = session_->returnRow();
    if (back >= 0 && back < cds_->rowCount())
        cds_->setRecNo(back);
    binder_->refresh();
    OpenMode = 0;
}

void TRecordDialog::btnDelClick()
{
    if (WindowRules::refused(cfg_.codes.delCode))
        return;
    // Order matters: right, confirmation, reference checks, then the database delete, and only
    // after that the record set row.
    if (!Msg::ask(WindowRules::deleteQuestion()))
        return;
    if (References::refuse(cfg_.references, cds_->text(cfg_.keyField), cfg_.referenceMessage) || !checkReferences())
        return;
    if (!db().exec(deleteSql())) {
        Msg::dbError(db().lastError());
        return;
    }
    if (!cds_->discardRow())
        Msg::info(QStringLiteral("删除失败或者已经没有记录可删除！"));
    // The counts are refreshed even when discardRow failed.
    list_->refreshCount();
    bottom_->setCount(cds_->rowCount());
    OpenMode = 0;
    SetDefault();
}

void TRecordDialog::btnCloseClick() { close(); }

void TRecordDialog::closeEvent(QCloseEvent *e)
{
    // leave() returning false keeps the dialog open with the edit still in progress.
    if (!session_->leave()) {
        e->ignore();
        return;
    }
    OpenMode = 0;
    QDialog::closeEvent(e);
}

void TRecordDialog::btnCopyClick()
{
    if (WindowRules::refused(cfg_.codes.copyCode))
        return;
    if (cds_->isEmpty())
        return;
    QStringList fields = cfg_.copyFields;
    // With no configured list, every field except the key and identity columns is copied.
    if (fields.isEmpty())
        for (int i = 0; i < cds_->fieldCount(); ++i) {
            const RecordSet::Field &f = cds_->field(i);
            if (f.name.compare(cfg_.keyField, Qt::CaseInsensitive) != 0 && !(f.column && f.column->type == ColumnDef::Identity))
                fields << f.name;
        }
    // The values are captured before btnNewClick, because appending moves the current row to the
    // new, blank one.
    QHash<QString, QVariant> held;
    for (const QString &f : std::as_const(fields))
        held.insert(f, cds_->value(f));
    btnNewClick();
    // A refused new row leaves edit_ false, and nothing is copied.
    if (!edit_)
        return;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        cds_->setValue(it.key(), it.value());
    binder_->refresh();
}
