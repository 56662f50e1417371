/*
 * A dictionary-editing dialog driven by a Config. A command bar, a field form, a read-only grid
 * and a bottom bar all work on one RecordSet over cfg.table. SetDefault and SetEdit switch the
 * session, bar, binder and form between browse and edit states together. The EditSession gets
 * save, discard and changed callbacks, so it can ask about unsaved changes when the dialog closes.
 * The hooks afterNew, afterEdit and beforeSave run at fixed points of new, edit and save, and
 * FormShow runs on the first show.
 */
#include "DictDialog.h"

#include "TipsLine.h"
#include "core/Messages.h"
#include "widgets/GridStyle.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TDictDialog::TDictDialog(const Config &c, QWidget *parent) : QDialog(parent), cfg_(c)
{
    setAttribute(Qt::WA_DeleteOnClose);
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.table);
    cds_->setTable(c.table);
    bar_ = new CommandBar(this);
    using C = CommandBar::Command;
    // Each member function is wrapped in a lambda. The browse and edit flags become set optionals,
    // so setEditState always enables or disables all five buttons.
    auto cmd = [this](const char *name, const char *caption, void (TDictDialog::*fn)(), bool browse, bool edit) {
        return C{QLatin1String(name), QString::fromUtf8(caption), [this, fn] { (this->*fn)(); }, browse, edit};
    };
    // 删除 works on the row being edited, as the dialogs always have.
    bar_->declare({cmd("btnNew", "新建 &N", &TDictDialog::btnNewClick, true, false),
                   cmd("btnEdit", "编辑 &E", &TDictDialog::btnEditClick, true, false),
                   cmd("btnDel", "删除 &D", &TDictDialog::btnDelClick, false, true),
                   cmd("btnSave", "保存 &S", &TDictDialog::btnSaveClick, false, true),
                   cmd("btnClose", "关闭 &C", &TDictDialog::btnCloseClick, true, true)});
    session_ = new EditSession(this, c.pinRows ? cds_ : nullptr, QStringLiteral("当前记录尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); }, [this] { discardEdit(); }, [this] { return editChanged(); }});
    fields_ = new QWidget(this);
    fields_->setObjectName(QStringLiteral("pnlFields"));
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    ApplyGridStyle(grid_, -1);
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    binder_ = new DataBinder(cds_, this);
    form_ = new FieldForm(binder_, cds_, c.table, this);
    if (!c.fields.isEmpty())
        form_->build(fields_, c.fields);
    bottom_ = new BottomBar(this, metaObject()->className());
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addWidget(fields_);
    v->addWidget(grid_, 1);
    v->addWidget(bottom_);
    connect(cds_, &RecordSet::afterOpen, this, &TDictDialog::refreshCount);
    SetDefault();
}

void TDictDialog::SetDefault()
{
    edit_ = false;
    session_->end();
    bar_->setEditState(false);
    binder_->setReadOnly(true);
    form_->setEditState(false);
}

void TDictDialog::SetEdit()
{
    edit_ = true;
    // The current row is remembered so that discardEdit can return to it.
    session_->begin(cds_->recNo());
    bar_->setEditState(true);
    binder_->setReadOnly(false);
    form_->setEditState(true);
}

void TDictDialog::discardEdit()
{
    cds_->cancelRow();
    SetDefault();
    // After the cancel, the remembered index is restored only if the set is non-empty and the
    // index still lies within the rows.
    if (!cds_->isEmpty() && session_->returnRow() >= 0 && session_->returnRow() < cds_->rowCount())
        cds_->setRecNo(session_->returnRow());
    binder_->refresh();
}

bool TDictDialog::editChanged()
{
    // Control values are posted first, so text typed but not yet posted counts as a change.
    binder_->post();
    return cds_->hasPending();
}

void TDictDialog::closeEvent(QCloseEvent *e)
{
    // A false result from the session cancels the close.
    if (!session_->leave()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TDictDialog::btnNewClick()
{
    if (WindowRules::refused(cfg_.codes.newCode))
        return;
    SetEdit();
    cds_->append();
    if (!cfg_.listField.isEmpty())
        cds_->setValue(cfg_.listField, cfg_.listValue);
    afterNew();
    if (cfg_.focusFirstOnNew) {
        if (QWidget *w = fields_->findChild<QLineEdit *>())
            w->setFocus();
    }
}

void TDictDialog::btnEditClick()
{
    if (WindowRules::refused(cfg_.codes.editCode))
        return;
    if (cds_->isEmpty())
        return;
    SetEdit();
    afterEdit();
}

void TDictDialog::btnSaveClick()
{
    binder_->post();
    if (const FieldDecl *missing = form_->missingRequired()) {
        // The message is the field's label with its last character cut and any ⊕ removed, followed
        // by 不能为空！; focus then moves to that control.
        Msg::info(FieldForm::labelText(*missing).chopped(1).remove(QStringLiteral("⊕")) + QStringLiteral("不能为空！"));
        if (QWidget *w = form_->control(missing->column))
            w->setFocus();
        return;
    }
    if (!beforeSave())
        return;
    // A failed apply keeps the dialog in edit state, with the row still pending.
    if (!reportApply(cds_))
        return;
    SetDefault();
    refreshCount();
}

void TDictDialog::btnDelClick()
{
    if (WindowRules::refused(cfg_.codes.delCode))
        return;
    // Without this flag the dialog stays in edit state after a delete.
    if (cfg_.backToBrowseOnDelete)
        SetDefault();
    if (!cds_->remove())
        return;
    reportApply(cds_);
    refreshCount();
}

void TDictDialog::FormShow()
{
    SetDefault();
    // The table is opened only once. An open error is shown, and the count is still refreshed.
    if (!cds_->isOpen() && !cds_->open(cfg_.sql))
        Msg::dbError(cds_->lastError());
    refreshCount();
    if (!cfg_.tipsKey.isEmpty())
        bottom_->tips()->start(cfg_.tipsKey, cfg_.tipsIntervalMs);
}

void TDictDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // shown_ makes FormShow run only on the first show.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TDictDialog::keyPressEvent(QKeyEvent *e)
{
    // Escape goes through close() instead of the QDialog default, so closeEvent and its
    // unsaved-change check run.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TDictDialog::refreshCount() { bottom_->setCount(cds_->rowCount()); }
