/*
 * Builds one page of a contract: a toolbar whose button names carry the config's suffix, a field
 * panel of FieldForms and an optional memo, all bound through one DataBinder to a RecordSet on the
 * config's table, and a read-only grid over that same RecordSet. load reads the records whose
 * QuoACode is the contract number and puts the page into browse state. SetDefault and SetEdit
 * switch the buttons, binder and forms between browse and edit. New, edit, save, delete and audit
 * write through the RecordSet and reportApply, then refresh the audit caption, and all but new and
 * edit emit stored.
 */
#include "PactPage.h"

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
    // The hint is a child of the grid, so Qt deletes it with the grid; the label is a child of the
    // viewport.
    EmptyGridText(DataGrid *grid, const QString &text) : QObject(grid), grid_(grid)
    {
        // The viewport hosts the label so that it covers only the row area, and the viewport's
        // resizes reach eventFilter.
        QWidget *port = grid->view()->viewport();
        label_ = new QLabel(text, port);
        label_->setObjectName(QStringLiteral("lblEmptyGrid"));
        label_->setAlignment(Qt::AlignCenter);
        // Clicks pass through the label to the grid underneath.
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        port->installEventFilter(this);
        // Sizes the label and sets its visibility before the first change of the record set.
        update();
    }
    // Re-checks emptiness after each RecordSet event that can change the row count or the shown
    // rows: open, reset, scroll, and a row appended or removed.
    void follow(RecordSet *rs)
    {
        for (auto signal : {&RecordSet::afterOpen, &RecordSet::afterReset, &RecordSet::afterScroll})
            connect(rs, signal, this, &EmptyGridText::update);
        connect(rs, &RecordSet::rowAppended, this, &EmptyGridText::update);
        connect(rs, &RecordSet::rowRemoved, this, &EmptyGridText::update);
    }
    // The label fills the viewport and shows while the grid has no record set or its set has no
    // rows.
    void update()
    {
        label_->setGeometry(label_->parentWidget()->rect());
        RecordSet *rs = grid_->recordSet();
        label_->setVisible(!rs || rs->isEmpty());
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            update();
        // The base filter returns false, so the viewport still handles its resize itself.
        return QObject::eventFilter(o, e);
    }

private:
    DataGrid *grid_;
    QLabel *label_;
};
}  // namespace

void ShowEmptyGridText(DataGrid *grid, const QString &text)
{
    auto *hint = new EmptyGridText(grid, text);
    // Only a record set attached before this call is followed.
    if (grid->recordSet())
        hint->follow(grid->recordSet());
}

// The time part is dropped, so a business date at 14:30 becomes that day at 00:00; an invalid or
// unset business date falls back to today at 00:00.
QDateTime PactBusinessDate()
{
    const QDateTime d = loginState().businessDate;
    return d.isValid() ? QDateTime(d.date(), QTime(0, 0)) : QDateTime(QDate::currentDate(), QTime(0, 0));
}

TPactPage::TPactPage(const Config &c, QWidget *parent) : QWidget(parent), cfg_(c)
{
    setObjectName(QStringLiteral("pnl") + c.table);
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.table);
    cds_->setTable(c.table);
    bar_ = new CommandBar(this);
    bar_->setObjectName(QStringLiteral("tlb") + c.table);
    // separatorBefore puts a toolbar separator in front of the button.
    const struct {
        const char *name, *caption;
        bool separatorBefore;
    } buttons[] = {{"btnNew", "新建 &N", false},  {"btnEdit", "编辑 &E", false}, {"btnDel", "删除 &D", false},
                   {"btnSave", "保存 &S", false}, {"btnCancel", "取消 &C", false}, {"btnPrior", "前项 &P", true},
                   {"btnNext", "后项 &X", false}, {"btnAudit", "审核 &A", true},  {"btnPrint", "打印 &P", true},
                   {"btnExp", "导出 &E", true}};
    for (const auto &b : buttons) {
        // Without an auditor field no btnAudit is created, so every later lookup of it can return
        // null and is checked.
        if (!qstrcmp(b.name, "btnAudit") && c.auditorField.isEmpty())
            continue;
        if (b.separatorBefore)
            bar_->addSeparator();
        bar_->add(QLatin1String(b.name) + c.suffix, QString::fromUtf8(b.caption));
    }
    // Connects only buttons that exist; btnPrint has no click handler here because setPrintMenu
    // gives it a drop-down menu.
    auto on = [this](const char *name, void (TPactPage::*fn)()) {
        if (QToolButton *b = button(name))
            connect(b, &QToolButton::clicked, this, [this, fn] { (this->*fn)(); });
    };
    on("btnNew", &TPactPage::btnNewClick);
    on("btnEdit", &TPactPage::btnEditClick);
    on("btnDel", &TPactPage::btnDelClick);
    on("btnSave", &TPactPage::btnSaveClick);
    on("btnCancel", &TPactPage::btnCancelClick);
    on("btnPrior", &TPactPage::btnPriorClick);
    on("btnNext", &TPactPage::btnNextClick);
    on("btnAudit", &TPactPage::btnAuditClick);
    on("btnExp", &TPactPage::btnExpClick);

    // One binder serves every field form and the memo, so refresh, post and read-only switching
    // reach all controls at once.
    binder_ = new DataBinder(cds_, this);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pnlFields") + c.suffix);
    auto *panelRow = new QHBoxLayout(panel_);
    panelRow->setContentsMargins(0, 0, 0, 0);
    // One host widget per panel column, laid side by side in a row.
    for (const FieldDecls &column : c.panel) {
        auto *host = new QWidget(panel_);
        auto *form = new FieldForm(binder_, cds_, c.table, this);
        form->build(host, column);
        forms_.append(form);
        panelRow->addWidget(host);
    }
    // The memo is created only when the config names a column, and it takes the row's spare width.
    if (!c.memo.column.isEmpty()) {
        auto *memo = new QPlainTextEdit(panel_);
        memo->setObjectName(c.memo.control);
        binder_->bindMemo(memo, c.memo.column);
        panelRow->addWidget(memo, 1);
    }
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    ApplyGridStyle(grid_, c.gridId);
    grid_->setRecordSet(cds_);
    // The grid never edits; changes go only through the field panel.
    grid_->setReadOnly(true);
    ShowEmptyGridText(grid_, c.emptyText);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    // gridBelow puts the grid under the panel; otherwise panel and grid share one row with the
    // grid stretching.
    if (c.gridBelow) {
        v->addWidget(panel_);
        v->addWidget(grid_, 1);
    } else {
        auto *h = new QHBoxLayout;
        h->addWidget(panel_);
        h->addWidget(grid_, 1);
        v->addLayout(h, 1);
    }
    // Number, maker, dates and the audit fields are the program's.
    for (const QString &f : {c.numberField, c.makerField, c.dateField, c.auditorField, c.auditDateField,
                             c.editorField, c.editDateField, QStringLiteral("QuoACode")})
        if (QWidget *w = control(f))
            binder_->setAlwaysReadOnly(w);
    // Moving to another record updates the audit button's caption for that record.
    connect(cds_, &RecordSet::afterScroll, this, &TPactPage::updateAuditCaption);
    // The page starts in browse state.
    SetDefault();
}

// Callers pass the base name; the config's suffix is appended here.
QToolButton *TPactPage::button(const char *name) const { return bar_->button(QLatin1String(name) + cfg_.suffix); }

QWidget *TPactPage::control(const QString &column) const { return binder_->control(column); }

void TPactPage::setPrintMenu(TMPonChick *menu) { attachPrintMenu(button("btnPrint"), menu); }

// btnSave and btnCancel are always created, so they are used without a null check; the other
// buttons are checked because btnAudit may be missing.
void TPactPage::SetDefault()
{
    edit_ = false;
    for (const char *n : {"btnNew", "btnEdit", "btnDel", "btnPrior", "btnNext", "btnAudit", "btnPrint", "btnExp"})
        if (QToolButton *b = button(n))
            b->setEnabled(true);
    button("btnSave")->setEnabled(false);
    button("btnCancel")->setEnabled(false);
    binder_->setReadOnly(true);
    for (FieldForm *f : std::as_const(forms_))
        f->setEditState(false);
}

// Mirrors SetDefault: the browse buttons are disabled and only Save and Cancel stay enabled.
void TPactPage::SetEdit()
{
    edit_ = true;
    for (const char *n : {"btnNew", "btnEdit", "btnDel", "btnPrior", "btnNext", "btnAudit", "btnPrint", "btnExp"})
        if (QToolButton *b = button(n))
            b->setEnabled(false);
    button("btnSave")->setEnabled(true);
    button("btnCancel")->setEnabled(true);
    binder_->setReadOnly(false);
    for (FieldForm *f : std::as_const(forms_))
        f->setEditState(true);
}

// Closing first drops any record still being added or edited. A failed open is reported, but the
// binder refresh, browse state and stored signal still follow.
void TPactPage::load(const QString &contractNumber)
{
    contract_ = contractNumber;
    cds_->close();
    const QString sql = QStringLiteral("select * from ") + cfg_.table + QStringLiteral(" where QuoACode=")
                        + Sql::quoted(contractNumber) + QStringLiteral(" order by ") + cfg_.idField;
    if (!cds_->open(sql))
        Msg::dbError(cds_->lastError());
    binder_->refresh();
    SetDefault();
    updateAuditCaption();
    emit stored();
}

// The number is dated by the record's own date, or by the business date when that is empty. On
// failure the message shown is the generator's error, or a default text, and the number field
// keeps its old value.
bool TPactPage::drawNumber()
{
    recNo_->billDate = cds_->value(cfg_.dateField).toDateTime();
    if (!recNo_->billDate.isValid())
        recNo_->billDate = PactBusinessDate();
    QString number, error;
    if (!NewBillNoById(*recNo_, cfg_.numberingRule, number, &error)) {
        Msg::error(error.isEmpty() ? QStringLiteral("无法生成单据编号！") : error);
        return false;
    }
    cds_->setValue(cfg_.numberField, number);
    return true;
}

// The date is set before drawNumber because drawNumber reads it. presetNew runs after the common
// defaults so a page can add to them. drawNumber's result is ignored here because the number is
// drawn again at save.
void TPactPage::btnNewClick()
{
    if (contract_.isEmpty() || !cds_->isOpen())
        return;
    // Records of a contract that was never stored would be left behind when
    // its number is redrawn at save or the new contract is cancelled.
    if (!RecordExists(QStringLiteral("TQuo"), QStringLiteral("QuoACode"), contract_)) {
        Msg::info(cfg_.unsavedRefusal);
        return;
    }
    SetEdit();
    cds_->append();
    cds_->setValue(QStringLiteral("QuoACode"), contract_);
    cds_->setValue(cfg_.dateField, PactBusinessDate());
    drawNumber();
    cds_->setValue(cfg_.makerField, loginState().operatorName);
    presetNew();
    binder_->refresh();
    updateAuditCaption();
}

// A record counts as present only when it has a number. The editor and edit date are stamped when
// entering edit state, before any field is changed.
void TPactPage::btnEditClick()
{
    if (cds_->isEmpty() || cds_->text(cfg_.numberField).isEmpty()) {
        Msg::info(cfg_.editRefusal);
        return;
    }
    SetEdit();
    if (!cfg_.editorField.isEmpty()) {
        cds_->setValue(cfg_.editorField, loginState().operatorName);
        cds_->setValue(cfg_.editDateField, PactBusinessDate());
    }
}

// post moves the controls' input into the record before the number is redrawn and the record
// applied.
void TPactPage::btnSaveClick()
{
    if (!edit_)
        return;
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

// Reverts the current row's unsaved changes, then shows the reverted values again.
void TPactPage::btnCancelClick()
{
    cds_->cancelRow();
    binder_->refresh();
    SetDefault();
    updateAuditCaption();
}

// Does nothing without a numbered current record or when the user declines the question.
void TPactPage::btnDelClick()
{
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

// Toggles the audit mark at once, without edit state. When the auditor field is empty it stamps
// the operator and the business date, and the caption becomes 反审. When the field is filled it
// clears both fields.
void TPactPage::btnAuditClick()
{
    if (cfg_.auditorField.isEmpty() || cds_->isEmpty() || cds_->text(cfg_.numberField).isEmpty())
        return;
    const bool audited = !cds_->text(cfg_.auditorField).isEmpty();
    cds_->setValue(cfg_.auditorField, audited ? QVariant() : QVariant(loginState().operatorName));
    cds_->setValue(cfg_.auditDateField, audited ? QVariant() : QVariant(PactBusinessDate()));
    if (!reportApply(cds_))
        cds_->cancelRow();  // not marked in memory only
    binder_->refresh();
    updateAuditCaption();
    emit stored();
}

// Navigation only moves the record set; afterScroll updates the caption.
void TPactPage::btnPriorClick() { cds_->prior(); }
void TPactPage::btnNextClick() { cds_->next(); }
void TPactPage::btnExpClick() { ExportGridToFile(grid_, cfg_.exportTitle, true); }

// Shows 反审 when the current record already has an auditor, else 审核; the button is absent on pages
// without audit.
void TPactPage::updateAuditCaption()
{
    if (QToolButton *b = button("btnAudit"))
        b->setText(!cds_->isEmpty() && !cds_->text(cfg_.auditorField).isEmpty() ? QStringLiteral("反审 &A")
                                                                                 : QStringLiteral("审核 &A"));
}
