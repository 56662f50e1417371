/*
 * Builds a page for one list kept under a document. A record set on the configured table feeds a
 * command bar, a field form and a read-only grid, with a label over the grid while it is empty.
 * The page switches between browse state (SetDefault) and edit state (SetEdit). SetEdit pins the
 * current row in the EditSession, whose save and cancel callbacks lead back into btnSaveClick and
 * btnCancelClick. load reads the rows of one document number once the session lets go of any edit.
 * Save, delete and audit each write through reportApply and then emit stored.
 */
#include "RecordPage.h"

#include "EditSession.h"

#include "core/BusinessDate.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/CommandBar.h"
#include "shell/FieldForm.h"
#include "shell/WindowParts.h"
#include "spreadsheet/GridExport.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Keeps the text centred over the grid's rows while the grid has none.
class EmptyGridText : public QObject {
public:
    // The hint is a child of the grid, so it goes when the grid goes. The label sits in the view's
    // viewport so it covers only the rows area. Mouse transparency lets clicks reach the grid, and
    // the viewport filter keeps the label sized on every resize.
    EmptyGridText(DataGrid *grid, const QString &text) : QObject(grid), grid_(grid)
    {
        QWidget *port = grid->view()->viewport();
        label_ = new QLabel(text, port);
        label_->setObjectName(QStringLiteral("lblEmptyGrid"));
        label_->setAlignment(Qt::AlignCenter);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        port->installEventFilter(this);
        update();
    }
    // Visibility is checked again whenever the set opens, resets, scrolls, or gains or loses a
    // row.
    void follow(RecordSet *rs)
    {
        for (auto signal : {&RecordSet::afterOpen, &RecordSet::afterReset, &RecordSet::afterScroll})
            connect(rs, signal, this, &EmptyGridText::update);
        connect(rs, &RecordSet::rowAppended, this, &EmptyGridText::update);
        connect(rs, &RecordSet::rowRemoved, this, &EmptyGridText::update);
    }
    // The label is stretched over the whole viewport and is visible while the grid has no record
    // set or the set has no rows.
    void update()
    {
        label_->setGeometry(label_->parentWidget()->rect());
        RecordSet *rs = grid_->recordSet();
        label_->setVisible(!rs || rs->isEmpty());
    }

protected:
    // Events are never swallowed; a resize only re-lays the label before the default handling.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            update();
        return QObject::eventFilter(o, e);
    }

private:
    DataGrid *grid_;
    QLabel *label_;
};
}  // namespace

// When the grid has no record set yet, follow is not called, so only viewport resizes update the
// label afterwards.
void ShowEmptyGridText(DataGrid *grid, const QString &text)
{
    auto *hint = new EmptyGridText(grid, text);
    if (grid->recordSet())
        hint->follow(grid->recordSet());
}

QDateTime BusinessDay() { return BusinessDate::day(); }

// Object names come from the table (pnl, cds, tlb, dbgrdh + table), and button names come from the
// suffix, so that button() can find them again.
TRecordPage::TRecordPage(const Config &c, QWidget *parent) : QWidget(parent), cfg_(c)
{
    setObjectName(QStringLiteral("pnl") + c.table);
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.table);
    cds_->setTable(c.table);
    bar_ = new CommandBar(this);
    bar_->setObjectName(QStringLiteral("tlb") + c.table);
    // The session's two callbacks are the page's own save and cancel. An answer to its
    // unsaved-edit question therefore runs the same path as the toolbar buttons.
    session_ = new EditSession(this, cds_, QStringLiteral("当前记录尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); },
                                [this] { btnCancelClick(); }});
    using C = CommandBar::Command;
    // Each command's name is the button name plus the suffix: with suffix "Pay", "btnNew" becomes
    // "btnNewPay". The browse and edit flags are passed through as given: true,false for every
    // command except 保存 and 取消, which take false,true.
    auto cmd = [this, &c](const char *name, const char *caption, void (TRecordPage::*fn)(), bool browse, bool edit,
                          bool separator = false) {
        return C{QLatin1String(name) + c.suffix, QString::fromUtf8(caption), [this, fn] { (this->*fn)(); }, browse, edit, {}, separator};
    };
    QVector<C> commands{cmd("btnNew", "新建 &N", &TRecordPage::btnNewClick, true, false),
                        cmd("btnEdit", "编辑 &E", &TRecordPage::btnEditClick, true, false),
                        cmd("btnDel", "删除 &D", &TRecordPage::btnDelClick, true, false),
                        cmd("btnSave", "保存 &S", &TRecordPage::btnSaveClick, false, true),
                        cmd("btnCancel", "取消 &C", &TRecordPage::btnCancelClick, false, true),
                        cmd("btnPrior", "前项 &P", &TRecordPage::btnPriorClick, true, false, true),
                        cmd("btnNext", "后项 &X", &TRecordPage::btnNextClick, true, false)};
    // 审核 is declared only when an auditor field is configured, so button("btnAudit") may find
    // nothing later.
    if (!c.auditorField.isEmpty())
        commands << cmd("btnAudit", "审核 &A", &TRecordPage::btnAuditClick, true, false, true);
    // 打印 has no action of its own; setPrintMenu attaches a drop-down to it.
    commands << C{QStringLiteral("btnPrint") + c.suffix, QStringLiteral("打印 &P"), {}, true, false, {}, true}
             << cmd("btnExp", "导出 &E", &TRecordPage::btnExpClick, true, false, true);
    bar_->declare(commands);

    binder_ = new DataBinder(cds_, this);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pnlFields") + c.suffix);
    auto *panelLayout = new QVBoxLayout(panel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    form_ = new FieldForm(binder_, cds_, c.table, this);
    form_->build(panel_, c.fields);
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    ApplyGridStyle(grid_, c.gridId);
    grid_->setRecordSet(cds_);
    // Records change only through the field panel; the grid just shows and selects rows.
    grid_->setReadOnly(true);
    ShowEmptyGridText(grid_, c.emptyText);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    // Whichever arrangement is chosen, the grid gets the stretch and the panel keeps its natural
    // size.
    if (c.gridBelow) {
        v->addWidget(panel_);
        v->addWidget(grid_, 1);
    } else {
        auto *h = new QHBoxLayout;
        h->addWidget(panel_);
        h->addWidget(grid_, 1);
        v->addLayout(h, 1);
    }
    // The 审核/反审 caption follows the current record as it moves.
    connect(cds_, &RecordSet::afterScroll, this, &TRecordPage::updateAuditCaption);
    // The page starts in browse state. session_ and form_ must already exist here, because
    // SetDefault uses both.
    SetDefault();
}

// The suffix is appended here, so callers pass the bare button name.
QToolButton *TRecordPage::button(const char *name) const { return bar_->button(QLatin1String(name) + cfg_.suffix); }

QWidget *TRecordPage::control(const QString &column) const { return binder_->control(column); }

void TRecordPage::setPrintMenu(TMPonChick *menu) { attachPrintMenu(button("btnPrint"), menu); }

void TRecordPage::SetDefault()
{
    edit_ = false;
    session_->end();
    bar_->setEditState(false);
    binder_->setReadOnly(true);
    form_->setEditState(false);
    grid_->setEnabled(true);
    emit editStateChanged(false);
}

// The session records the current row number, which btnCancelClick reads back through returnRow.
// btnNewClick calls this before append, so the recorded row is the one shown before the new
// record.
void TRecordPage::SetEdit()
{
    edit_ = true;
    session_->begin(cds_->recNo());
    bar_->setEditState(true);
    binder_->setReadOnly(false);
    form_->setEditState(true);
    // The edited record cannot change under the edit.
    grid_->setEnabled(false);
    emit editStateChanged(true);
}

void TRecordPage::setMaster(RecordSet *master) { session_->alsoPin(master); }

// Nothing changes when the session refuses to leave the current edit. Otherwise the query becomes,
// for example, "select * from TPactPAndRs where QuoACode='<number>' order by <idField>", with the
// number quoted by Sql::quoted. A failed open is reported, and the page still continues to browse
// state and emits stored.
bool TRecordPage::load(const QString &documentNumber)
{
    if (!session_->leave())
        return false;
    master_ = documentNumber;
    cds_->close();
    const QString sql = QStringLiteral("select * from ") + cfg_.table + QStringLiteral(" where ") + cfg_.masterField + QStringLiteral("=")
                        + Sql::quoted(documentNumber) + QStringLiteral(" order by ") + cfg_.idField;
    if (!cds_->open(sql))
        Msg::dbError(cds_->lastError());
    binder_->refresh();
    SetDefault();
    updateAuditCaption();
    emit stored();
    return true;
}

// The number is generated for the record's own date, or for the business day when that date is not
// valid. On failure the generator's message is shown, or a fallback when it gave none, and the
// number field is left as it was.
bool TRecordPage::drawNumber()
{
    recNo_->billDate = cds_->value(cfg_.dateField).toDateTime();
    if (!recNo_->billDate.isValid())
        recNo_->billDate = BusinessDay();
    QString number, error;
    if (!NewBillNoById(*recNo_, cfg_.numberingRule, number, &error)) {
        Msg::error(error.isEmpty() ? QStringLiteral("无法生成单据编号！") : error);
        return false;
    }
    cds_->setValue(cfg_.numberField, number);
    return true;
}

// The click is ignored during an edit, before a document is loaded, or while the set is closed.
void TRecordPage::btnNewClick()
{
    if (edit_ || master_.isEmpty() || !cds_->isOpen())
        return;
    // Records of a document that was never stored would be left behind when
    // its number is redrawn at save or the new document is cancelled.
    if (!RecordExists(cfg_.masterTable, cfg_.masterField, master_)) {
        Msg::info(cfg_.unsavedRefusal);
        return;
    }
    SetEdit();
    cds_->append();
    cds_->setValue(cfg_.masterField, master_);
    cds_->setValue(cfg_.dateField, BusinessDay());
    // A record is never started without its number.
    if (!drawNumber()) {
        btnCancelClick();
        return;
    }
    cds_->setValue(cfg_.makerField, loginState().operatorName);
    // presetNew runs after the common defaults, so a page can override any of them; refresh then
    // shows the values in the controls.
    presetNew();
    binder_->refresh();
    updateAuditCaption();
}

void TRecordPage::btnEditClick()
{
    if (edit_)
        return;
    // editRefusal is shown when there is no current record or it has no number.
    if (cds_->isEmpty() || cds_->text(cfg_.numberField).isEmpty()) {
        Msg::info(cfg_.editRefusal);
        return;
    }
    SetEdit();
    // Only the editor field is tested; editDateField is expected to be configured together with
    // it.
    if (!cfg_.editorField.isEmpty()) {
        cds_->setValue(cfg_.editorField, loginState().operatorName);
        cds_->setValue(cfg_.editDateField, BusinessDay());
    }
}

void TRecordPage::btnSaveClick()
{
    if (!edit_)
        return;
    // Posting first moves the control values into the record set, so rowState and drawNumber see
    // what is on screen.
    binder_->post();
    // A new record's number is drawn again, so that two workstations adding
    // records at the same time never store the same number.
    if (cds_->rowState(cds_->recNo()) == RecordSet::Inserted && !drawNumber())
        return;
    if (!reportApply(cds_))
        return;  // stays in edit state with the input on screen
    SetDefault();
    updateAuditCaption();
    emit stored();
}

void TRecordPage::btnCancelClick()
{
    // Every pending change of the page goes; the record shown before comes back.
    const int back = session_->returnRow();
    // The row is read before the session ends. It is range-checked after cancelAll, because a
    // cancelled appended row disappears and the count can shrink.
    session_->end();
    cds_->cancelAll();
    if (back >= 0 && back < cds_->rowCount())
        cds_->setRecNo(back);
    binder_->refresh();
    SetDefault();
    updateAuditCaption();
}

void TRecordPage::btnDelClick()
{
    // Nothing happens while the session refuses, when there is no numbered current record, or when
    // the operator declines the question.
    if (session_->refuse())
        return;
    if (cds_->isEmpty() || cds_->text(cfg_.numberField).isEmpty())
        return;
    if (!Msg::ask(WindowRules::deleteQuestion()))
        return;
    cds_->remove();
    if (!reportApply(cds_))
        cds_->cancelAll();  // the record stays listed when it was not deleted
    updateAuditCaption();
    emit stored();
}

void TRecordPage::btnAuditClick()
{
    if (session_->refuse())
        return;
    if (cfg_.auditorField.isEmpty() || cds_->isEmpty() || cds_->text(cfg_.numberField).isEmpty())
        return;
    // The action toggles. A filled auditor clears both the auditor and the audit date; an empty
    // one sets the operator and the business day. A failed write undoes only this row.
    const bool audited = !cds_->text(cfg_.auditorField).isEmpty();
    cds_->setValue(cfg_.auditorField, audited ? QVariant() : QVariant(loginState().operatorName));
    cds_->setValue(cfg_.auditDateField, audited ? QVariant() : QVariant(BusinessDay()));
    if (!reportApply(cds_))
        cds_->cancelRow();  // not marked in memory only
    binder_->refresh();
    updateAuditCaption();
    emit stored();
}

void TRecordPage::btnPriorClick() { cds_->prior(); }
void TRecordPage::btnNextClick() { cds_->next(); }
void TRecordPage::btnExpClick()
{
    // Export runs only when the session lets it.
    if (!session_->refuse())
        ExportGridToFile(grid_, cfg_.exportTitle, true);
}

void TRecordPage::updateAuditCaption()
{
    // The caption reads 反审 when the current record has an auditor and 审核 otherwise, including when
    // the set is empty. Nothing is done when the page has no audit button.
    if (QToolButton *b = button("btnAudit"))
        b->setText(!cds_->isEmpty() && !cds_->text(cfg_.auditorField).isEmpty() ? QStringLiteral("反审 &A")
                                                                                 : QStringLiteral("审核 &A"));
}
