/*
 * Runs a tab page for one kind of business document. Header rows live in a RecordSet shown in a
 * read-only grid and edited through a DataBinder and FieldForm, while the EditSession and the
 * edit_ flag track whether the window is browsing (SetDefault) or editing (SetEdit). 新建 draws a
 * number and appends a row; 保存 posts the binders, checks required fields and stores the header
 * with every registered TDocLines set in one DocumentSave, drawing a fresh number when the old one
 * was taken. 审核 and 结案 write marker fields at once through writeMarks, and their captions,
 * refreshed on each scroll, decide which way the next click goes. Lines, line buttons, save steps
 * and delete steps are registered from outside and join the save, the delete and the print menu.
 */
#include "DocWindow.h"

#include "core/BusinessDate.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "reports/PrintMenu.h"
#include "spreadsheet/GridExport.h"
#include "widgets/GridStyle.h"
#include "core/DocumentSave.h"
#include "DocLines.h"
#include "EditSession.h"
#include "MainFrm.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TDocWindow::TDocWindow(const Config &c, QWidget *parent) : QWidget(parent), cfg_(c)
{
    // The record set is created first because the session, grid, binder, form and print query
    // below are all built on it.
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.table);
    cds_->setTable(c.table);
    recNo_.tableName = c.numberingTable;
    bar_ = new CommandBar(this);
    // The session is handed the window's own 保存 and 取消, so that when it asks the question it
    // stores or drops the edit through the same checks as the buttons.
    session_ = new EditSession(this, cds_, QStringLiteral("当前单据尚未保存，是否保存修改？"),
                               {[this] { btnSaveClick(); },
                                [this] { btnCancelClick(); }});
    using C = CommandBar::Command;
    // Wraps a member-function pointer into a Command, so each entry below needs only its name,
    // caption, handler and the two state flags.
    auto cmd = [this](const char *name, const char *caption, void (TDocWindow::*fn)(), std::optional<bool> browse,
                      std::optional<bool> edit) {
        return C{QLatin1String(name), QString::fromUtf8(caption), [this, fn] { (this->*fn)(); }, browse, edit};
    };
    // 审核 of a window that leaves it on in edit state stores the edit first.
    const std::optional<bool> auditInEdit = c.auditUntouched ? std::optional<bool>() : std::optional<bool>(false);
    // The state commands are gathered apart so they can be placed either after 取消 or after 打印,
    // depending on statesAfterPrint.
    QVector<C> states;
    if (c.hasAudit)
        states << C{QStringLiteral("btnAudit"), c.audit.doCaption, [this] { btnAuditClick(); }, true, auditInEdit};
    if (!c.closing.field.isEmpty())
        states << C{QStringLiteral("btnClosing"), c.closing.closeCaption, [this] { btnClosingClick(); }, true, false};
    if (!c.extra.name.isEmpty())
        states << C{c.extra.name, c.extra.caption, [this] {
                        if (cfg_.extra.handler)
                            cfg_.extra.handler(*this);
                    },
                    c.extra.browse, c.extra.edit};
    QVector<C> commands{cmd("btnNew", "新建 &N", &TDocWindow::btnNewClick, true, false),
                        cmd("btnEdit", "编辑 &E", &TDocWindow::btnEditClick, true, false)};
    if (c.hasCopy)
        commands << cmd("btnCopy", "复制 &C", &TDocWindow::btnCopyClick, true, false);
    commands << cmd("btnDel", "删除 &D", &TDocWindow::btnDelClick, true, false)
             << cmd("btnSave", "保存 &S", &TDocWindow::btnSaveClick, false, true)
             << cmd("btnCancel", "取消 &U", &TDocWindow::btnCancelClick, false, true);
    if (!c.statesAfterPrint)
        commands << states;
    // The edited document cannot change under the edit: navigation is shut.
    commands << cmd("btnFirst", "首项 &F", &TDocWindow::btnFirstClick, true, false)
             << cmd("btnPrior", "前项 &P", &TDocWindow::btnPriorClick, true, false)
             << cmd("btnNext", "后项 &X", &TDocWindow::btnNextClick, true, false)
             << cmd("btnLast", "末项 &L", &TDocWindow::btnLastClick, true, false)
             << cmd("btnFind", "查找 &F", &TDocWindow::btnFindClick, true, true)
             << C{QStringLiteral("btnPrint"), QStringLiteral("打印 &P"), {}, std::nullopt, false};
    if (c.statesAfterPrint)
        commands << states;
    if (c.hasExport)
        commands << cmd("btnExport", "导出 &E", &TDocWindow::btnExportClick, true, false);
    commands << cmd("btnRefresh", "刷新 &R", &TDocWindow::btnRefreshClick, true, false)
             << cmd("btnClose", "关闭 &C", &TDocWindow::btnCloseClick, true, true);
    bar_->declare(commands);
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("pnlHeader"));
    // The grid only lists and navigates documents; every edit goes through the header controls
    // bound by binder_.
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    ApplyGridStyle(grid_, c.gridId);
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    side_ = new SideBar(this);
    side_->build(c.side);
    binder_ = new DataBinder(cds_, this);
    form_ = new FieldForm(binder_, cds_, c.table, this);
    if (!c.fields.isEmpty())
        form_->build(header_, c.fields);
    printMenu_ = new TMPonChick(c.printId, this);
    if (!c.reportDataSet.isEmpty())
        printMenu_->addDataSet(c.reportDataSet, cds_);
    if (!c.printDataSet.isEmpty() && !c.numberField.isEmpty())
        printMenu_->addQueryDataSet(c.printDataSet, [this] {
            // The query is built each time the print runs, so it always targets the current
            // record; with no rows it is built with an empty number.
            const QString number = cds_->isEmpty() ? QString() : text(cfg_.numberField);
            return QStringLiteral("select * from ") + cfg_.table + QStringLiteral(" where ") + cfg_.numberField + QStringLiteral(" = ")
                   + Sql::quoted(number);
        });
    attachPrintMenu(bar_->button(QStringLiteral("btnPrint")), printMenu_);
    // The bottom bar is keyed by the runtime class name, so each subclass gets its own bar
    // settings rather than the base class's.
    bottom_ = new BottomBar(this, metaObject()->className());
    body_ = new QVBoxLayout;
    body_->addWidget(header_);
    body_->addWidget(grid_, 1);
    auto *h = new QHBoxLayout;
    h->addLayout(body_, 1);
    h->addWidget(side_);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addLayout(h, 1);
    v->addWidget(bottom_);
    // Every move to another record refreshes the 审核 and 结案 captions, which the two click handlers
    // then read to choose their direction.
    connect(cds_, &RecordSet::afterScroll, this, &TDocWindow::updateAuditCaption);
}

// Browse state. It ends the session and re-evaluates the print right on each call, and emits the
// signal last so that listeners see a finished state.
void TDocWindow::SetDefault()
{
    edit_ = false;
    session_->end();
    bar_->setEditState(false);
    bar_->enable(QStringLiteral("btnPrint"), WindowRules::printAllowed(cfg_.codes.printCode));
    binder_->setReadOnly(true);
    form_->setEditState(false);
    setLinesState(false);
    emit editStateChanged(false);
}

// A session is begun only when none is active, so the return row is the one recorded at the first
// SetEdit; since 新建 calls this before appending, that row is the document shown before the new
// one.
void TDocWindow::SetEdit()
{
    edit_ = true;
    if (!session_->isActive())
        session_->begin(cds_->recNo());
    bar_->setEditState(true);
    binder_->setReadOnly(false);
    form_->setEditState(true);
    setLinesState(true);
    emit editStateChanged(true);
}

bool TDocWindow::leaveEdit()
{
    // The document's own edit and those of its pages.
    return EditSession::leaveAll(this);
}

// Runs once, from the first showEvent. The program-filled fields are locked before SetDefault. The
// open is skipped when the set is already open, e.g. after showOnly ran before the page was shown.
void TDocWindow::FormShow()
{
    side_->setVisible(!side_->isEmpty());
    // Number, date, maker and the audit fields are filled by the program only.
    for (const QString &f : {cfg_.numberField, cfg_.dateField, cfg_.makerField, cfg_.auditorField, cfg_.auditDateField})
        if (!f.isEmpty())
            if (QWidget *w = binder_->control(f))
                binder_->setAlwaysReadOnly(w);
    SetDefault();
    if (!cds_->isOpen() && !cds_->open(cfg_.sql))
        Msg::dbError(cds_->lastError());
    bottom_->setCountBlank();
    updateAuditCaption();
}

void TDocWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // shown_ also tells addLines whether it must reload lines itself, since this call never
    // repeats.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TDocWindow::updateAuditCaption()
{
    // button() is checked for null because 审核 and 结案 exist only when hasAudit is set or a closing
    // field is configured.
    if (QToolButton *b = bar_->button(QStringLiteral("btnAudit")))
        b->setText(isAudited() ? cfg_.audit.undoCaption : cfg_.audit.doCaption);
    if (QToolButton *b = bar_->button(QStringLiteral("btnClosing")))
        b->setText(isClosed() ? cfg_.closing.reopenCaption : cfg_.closing.closeCaption);
}

bool TDocWindow::isAudited() const
{
    // Audited means the auditor field holds text; without an auditor field no document counts as
    // audited.
    return !cfg_.auditorField.isEmpty() && !cds_->isEmpty() && !text(cfg_.auditorField).isEmpty();
}

bool TDocWindow::hasCurrent() const { return !cds_->isEmpty() && !text(cfg_.key()).isEmpty(); }

bool TDocWindow::isClosed() const
{
    // Closed requires both a non-null value and non-empty text in the closing field.
    return !cfg_.closing.field.isEmpty() && !cds_->isEmpty() && !cds_->value(cfg_.closing.field).isNull()
        && !text(cfg_.closing.field).isEmpty();
}

bool TDocWindow::drawNumber(QString &number)
{
    // The business date is set on recNo_ before each draw, so the numbering sees the current
    // business date.
    recNo_.billDate = BusinessDate::orNow();
    QString error;
    // A rule id above zero selects the numbering rule; zero or less falls back to the numbering
    // table.
    const bool ok = cfg_.numberingRule > 0 ? NewBillNoById(recNo_, cfg_.numberingRule, number, &error)
                                           : NewBillNo(recNo_, cfg_.numberingTable, number, &error);
    if (!ok)
        Msg::error(error.isEmpty() ? QStringLiteral("无法生成单据编号！") : error);
    return ok;
}

void TDocWindow::btnNewClick()
{
    // The number is drawn before SetEdit, so a refused draw never leaves a half-started edit
    // behind.
    if (session_->refuse())
        return;
    if (WindowRules::refused(cfg_.codes.newCode))
        return;
    // A document is never started without its number: a failed draw leaves
    // the window in browse state with the message.
    QString number;
    if (!cfg_.numberField.isEmpty() && !drawNumber(number))
        return;
    // SetEdit runs before append so that the session records the row shown before the new one as
    // its return row.
    SetEdit();
    cds_->append();
    const QDateTime business = BusinessDate::orNow();
    if (!cfg_.dateField.isEmpty())
        cds_->setValue(cfg_.dateField, business);
    if (!cfg_.numberField.isEmpty())
        cds_->setValue(cfg_.numberField, number);
    if (!cfg_.makerField.isEmpty())
        cds_->setValue(cfg_.makerField, loginState().operatorName);
    // presetNew runs after the standard fields, so a subclass can override date, number or maker.
    presetNew();
    NewFlag = true;
    updateAuditCaption();
}

void TDocWindow::btnEditClick()
{
    if (edit_)
        return;
    if (WindowRules::refused(cfg_.codes.editCode))
        return;
    if (!hasCurrent())
        return;
    // An audited document must be unaudited before it can be edited again.
    if (isAudited()) {
        Msg::info(cfg_.audit.editRefusal);
        return;
    }
    SetEdit();
    NewFlag = false;
}

bool TDocWindow::checkRequired()
{
    // Only the first missing field is reported; focus moves to its control so that the operator
    // lands on it.
    const FieldDecl *missing = form_->missingRequired();
    if (!missing)
        return true;
    Msg::info(cfg_.requiredMessage);
    if (QWidget *w = form_->control(missing->column))
        w->setFocus();
    return false;
}

void TDocWindow::btnSaveClick()
{
    // Posting comes first, so values still held in focused controls reach the rows before the
    // required check and the store.
    binder_->post();
    for (DataBinder *b : postBinders_)
        b->post();
    if (!checkRequired())
        return;
    // With keepNumberIfFree set, the number shown since 新建 is kept here; storeDocument still draws
    // a new one if it has been taken.
    if (NewFlag && !cfg_.numberField.isEmpty() && !cfg_.keepNumberIfFree) {
        // Drawn again so that two workstations never store the same number.
        QString number;
        if (!drawNumber(number))
            return;
        cds_->setValue(cfg_.numberField, number);
    }
    // A failed store returns without SetDefault, so the window stays in edit state with the input
    // intact.
    if (!storeDocument())
        return;
    SetDefault();
    NewFlag = false;
}

void TDocWindow::btnCancelClick()
{
    // Every change of the edit goes, in the header and in every lines set,
    // and the document shown before the edit comes back.
    const int back = session_->returnRow();
    session_->end();
    cds_->cancelAll();
    for (TDocLines *l : lines_)
        l->cds()->cancelAll();
    if (back >= 0 && back < cds_->rowCount())
        cds_->setRecNo(back);
    binder_->refresh();
    SetDefault();
    NewFlag = false;
    // Lines are reloaded after the header row is restored, so they follow the document shown
    // again.
    for (TDocLines *l : lines_)
        l->reload();
    updateAuditCaption();
}

void TDocWindow::btnDelClick()
{
    // The checks run in this order: the session, a current document, the right, the window's own
    // refusal, and only then the question.
    if (session_->refuse())
        return;
    if (!hasCurrent()) {
        Msg::info(QStringLiteral("没有可删除的数据！"));
        return;
    }
    if (WindowRules::refused(cfg_.codes.delCode))
        return;
    if (cfg_.deleteRefusal) {
        const QString refusal = cfg_.deleteRefusal(*cds_);
        if (!refusal.isEmpty()) {
            Msg::info(refusal);
            return;
        }
    }
    if (!Msg::ask(WindowRules::deleteQuestion()))
        return;
    // Without lines, a plain remove and apply is enough; with lines, deleteDocument removes
    // everything in one transaction.
    if (lines_.isEmpty()) {
        cds_->remove();
        reportApply(cds_);
    } else {
        deleteDocument();
    }
    updateAuditCaption();
}

void TDocWindow::btnAuditClick()
{
    // In edit state, 审核 either stores the edit first (auditUntouched) or leaves the edit to the
    // session and audits nothing.
    if (edit_) {
        // Where 审核 stays on in edit state the edit is stored first, with
        // every check of 保存; elsewhere it waits for the edit to end.
        if (!cfg_.auditUntouched) {
            session_->refuse();
            return;
        }
        btnSaveClick();
        // edit_ still being true means the save failed its checks or the store, so the audit is
        // skipped.
        if (edit_)
            return;
    }
    if (isClosed()) {
        Msg::info(cfg_.closing.auditRefusal);
        return;
    }
    // The caption tells which of the two is asked for.
    const QToolButton *b = bar_->button(QStringLiteral("btnAudit"));
    // The caption, set by updateAuditCaption, tells whether this click is 审核 or 反审; the unaudit
    // right is used only when a code is configured, otherwise the audit code covers both.
    const bool unaudit = b && b->text() == cfg_.audit.undoCaption;
    if (WindowRules::refused(unaudit && !cfg_.codes.unauditCode.isEmpty() ? cfg_.codes.unauditCode : cfg_.codes.auditCode))
        return;
    if (!hasCurrent())
        return;
    const QDateTime business = BusinessDate::orNow();
    // The toggle follows the stored auditor: filled clears auditor and date, empty stamps the
    // operator and the business date.
    if (!text(cfg_.auditorField).isEmpty())
        writeMarks({{cfg_.auditorField, QVariant()}, {cfg_.auditDateField, QVariant()}});
    else
        writeMarks({{cfg_.auditorField, loginState().operatorName}, {cfg_.auditDateField, business}});
    updateAuditCaption();
}

void TDocWindow::btnClosingClick()
{
    if (session_->refuse())
        return;
    const QToolButton *b = bar_->button(QStringLiteral("btnClosing"));
    const bool reopen = b && b->text() == cfg_.closing.reopenCaption;
    if (WindowRules::refused(reopen ? cfg_.closing.reopenCode : cfg_.closing.closeCode))
        return;
    if (!hasCurrent())
        return;
    const bool closed = isClosed();
    // The audit requirement applies only when closing, never when reopening.
    if (!closed && cfg_.closing.needsAudit && !isAudited()) {
        Msg::info(cfg_.closing.unauditedRefusal);
        return;
    }
    // Closing stamps the clock time rather than the business date used by 新建 and 审核; reopening
    // writes nulls to the same fields.
    QVector<QPair<QString, QVariant>> marks{{cfg_.closing.field, closed ? QVariant() : QVariant(QDateTime::currentDateTime())}};
    if (!cfg_.closing.operatorField.isEmpty())
        marks.append({cfg_.closing.operatorField, closed ? QVariant() : QVariant(loginState().operatorName)});
    writeMarks(marks);
    updateAuditCaption();
}

bool TDocWindow::writeMarks(const QVector<QPair<QString, QVariant>> &marks)
{
    // A failed write leaves the row as it was, not marked in memory only.
    const bool hadPending = cds_->rowState(cds_->recNo()) != RecordSet::Unchanged;
    QVector<QVariant> old;
    for (const auto &m : marks) {
        old << cds_->value(m.first);
        cds_->setValue(m.first, m.second);
    }
    if (reportApply(cds_)) {
        binder_->refresh();
        return true;
    }
    // With earlier pending changes, only the marked fields are reset so those changes survive;
    // otherwise cancelRow drops the whole row change.
    if (hadPending) {
        for (int i = 0; i < marks.size(); ++i)
            cds_->setValue(marks[i].first, old[i]);
    } else {
        cds_->cancelRow();
    }
    binder_->refresh();
    return false;
}

void TDocWindow::showAloneIn(QWidget *document, const QString &number)
{
    // Widgets that are not document windows are ignored.
    if (auto *w = qobject_cast<TDocWindow *>(document))
        w->showOnly(number);
}

bool TDocWindow::showOnly(const QString &number)
{
    // The current edit is resolved first, because closing the set would otherwise discard it.
    if (!leaveEdit())
        return false;
    cds_->close();
    // The key is keyField, or numberField when keyField is empty.
    const QString sql = QStringLiteral("select * from ") + cfg_.table + QStringLiteral(" where ") + cfg_.key() + QStringLiteral(" = ")
                        + Sql::quoted(number);
    if (!cds_->open(sql)) {
        Msg::dbError(cds_->lastError());
        return false;
    }
    for (TDocLines *l : lines_)
        l->reload();
    updateAuditCaption();
    return true;
}

void TDocWindow::btnCopyClick()
{
    if (session_->refuse())
        return;
    if (WindowRules::refused(cfg_.codes.copyCode))
        return;
    if (!cfg_.copyCopies)
        return;
    if (cds_->isEmpty())
        return;
    // The fields are captured before btnNewClick, because the append moves the current row to the
    // new document.
    copy_.clear();
    for (const QString &f : cfg_.copyFields)
        copy_.insert(f, text(f));
    btnNewClick();
    // edit_ stays false when 新建 was refused or its number could not be drawn, so nothing is
    // pasted.
    if (!edit_)
        return;
    // The copied values are written after the new defaults and presetNew, so they override any
    // field they share with them.
    for (auto it = copy_.cbegin(); it != copy_.cend(); ++it)
        cds_->setValue(it.key(), it.value());
    NewFlag = true;
}

void TDocWindow::btnRefreshClick()
{
    if (!leaveEdit())
        return;
    // Both steps must agree before the refresh, which would otherwise discard the edit or pending
    // rows.
    if (!confirmDiscardPending(cds_))
        return;
    if (!cds_->refresh())
        Msg::dbError(cds_->lastError());
    updateAuditCaption();
}

void TDocWindow::btnExportClick()
{
    if (session_->refuse())
        return;
    if (WindowRules::refused(cfg_.codes.exportCode))
        return;
    ExportGridToFile(grid_, cfg_.exportTitle);
}

void TDocWindow::btnFindClick()
{
    // 查找 does not consult the session, because its button stays enabled in edit state.
    if (WindowRules::refused(cfg_.codes.findCode))
        return;
    openFindPage();
}

void TDocWindow::btnCloseClick() { closeTabWindow(this); }

void TDocWindow::openFindPage()
{
    // Nothing happens when no find sheet is configured or no main frame is found.
    if (!cfg_.findSheet.isEmpty())
        if (TfrmMain *m = frmMain())
            m->openModule(cfg_.findSheet, false);
}


// ---------------------------------------------------------------------------
// Documents with lines

void TDocWindow::addLines(TDocLines *lines)
{
    // A set already registered is ignored, so calling this twice does not double saves or deletes.
    if (lines_.contains(lines))
        return;
    lines_.append(lines);
    // A set added during an edit becomes editable at once.
    lines->setEditable(edit_);
    if (!lines->config().reportDataSet.isEmpty()) {
        // Lines print as details of their master's data set.
        QString master;
        QStringList masterFields, detailFields;
        // A second level prints under its master lines; a first level prints under the header's
        // data set.
        if (TDocLines *up = lines->masterLines()) {
            master = up->config().reportDataSet;
        } else {
            master = cfg_.reportDataSet;
        }
        for (const TDocLines::Link &l : lines->config().links) {
            masterFields << l.masterField;
            detailFields << l.field;
        }
        // Without a master data set, the lines print as a standalone data set.
        if (master.isEmpty())
            printMenu_->addDataSet(lines->config().reportDataSet, lines->cds());
        else
            printMenu_->addDetailDataSet(lines->config().reportDataSet, lines->cds(), master, masterFields, detailFields);
    }
    // After the first show, FormShow will not run again, so the lines load here.
    if (shown_)
        lines->reload();
}

void TDocWindow::addLineButtons(TDocLines *lines, const LineButtons &names)
{
    const struct {
        QString name;
        const char *caption;
        bool (TDocLines::*fn)();
    } buttons[] = {{names.add, "增行 &U", &TDocLines::addRow},
                   {names.del, "删行 &I", &TDocLines::deleteRow},
                   {names.up, "上移 &U", &TDocLines::moveUp},
                   {names.down, "下移 &D", &TDocLines::moveDown}};
    // Entries with empty names get no button; the captions are fixed per kind.
    for (const auto &b : buttons) {
        if (b.name.isEmpty())
            continue;
        // Beside the document commands, before 保存.
        QToolButton *t = insertCommand(b.name, QString::fromUtf8(b.caption));
        // The pointer is copied because buttons is a local array that no longer exists when a
        // click runs.
        auto fn = b.fn;
        connect(t, &QToolButton::clicked, this, [lines, fn] { (lines->*fn)(); });
    }
    lineButtons_.append({lines, names});
    // Brings the new buttons into line with the current edit state.
    setLinesState(edit_);
}

void TDocWindow::addBodyWidget(QWidget *w, int stretch) { body_->addWidget(w, stretch); }

void TDocWindow::addSaveStep(std::function<bool(DocumentSave &)> step) { saveSteps_.append(std::move(step)); }

void TDocWindow::setLinesState(bool edit)
{
    for (TDocLines *l : lines_)
        l->setEditable(edit);
    // Buttons are found by object name under the bar, so a name with no button is skipped.
    for (const auto &lb : lineButtons_)
        for (const QString &n : {lb.second.add, lb.second.del, lb.second.up, lb.second.down})
            if (QToolButton *b = n.isEmpty() ? nullptr : bar_->findChild<QToolButton *>(n))
                b->setEnabled(edit);
    // The edited document cannot change under the edit.
    grid_->setEnabled(!edit);
}

bool TDocWindow::numberTaken(const QString &number) const
{
    // No number field or an empty number never counts as taken.
    if (cfg_.numberField.isEmpty() || number.isEmpty())
        return false;
    return RecordExists(cfg_.table, cfg_.numberField, number);
}

bool TDocWindow::storeExtra(DocumentSave &save)
{
    // Steps run in registration order, and the first false stops the rest and fails the save.
    for (const auto &step : saveSteps_)
        if (!step(save))
            return false;
    return true;
}

bool TDocWindow::saveOnce(QString *error)
{
    // Line positions are taken before the save, which may move the current rows, and are kept only
    // when the commit succeeds so afterStored can return to them.
    QVector<int> positions;
    for (TDocLines *l : lines_)
        positions << l->cds()->recNo();
    DocumentSave save(db(), {cds_});
    for (TDocLines *l : lines_)
        save.include(*l->cds());
    const QVariant number = cfg_.numberField.isEmpty() ? QVariant() : cds_->value(cfg_.numberField);
    // ok short-circuits: the header is applied first, then each set carries the number (when there
    // is one) and stores, then the extra steps, then read-back, then commit; after a failure the
    // later steps are skipped.
    bool ok = save.apply(*cds_);
    for (TDocLines *l : lines_)
        ok = ok && (number.isNull() || l->carryNumber(save, number)) && l->store(save);
    ok = ok && storeExtra(save);
    for (TDocLines *l : lines_)
        ok = ok && l->readBack(save);
    ok = ok && save.commit();
    if (!ok) {
        *error = save.lastError();
        return false;
    }
    lastPositions_ = positions;
    return true;
}

bool TDocWindow::storeDocument()
{
    // Only a newly inserted row can need its number checked or drawn again.
    const bool isNew = cds_->rowState(cds_->recNo()) == RecordSet::Inserted;
    const bool numbered = isNew && !cfg_.numberField.isEmpty();
    // A number another workstation stored meanwhile is drawn again.
    if (numbered && numberTaken(text(cfg_.numberField)) && !redrawNumber())
        return false;
    QString error;
    // Retries happen only while attempt is below 5: if each try fails with a taken number,
    // attempts 0 through 4 redraw and retry, attempt 5 shows the error, so saveOnce runs at most
    // six times.
    for (int attempt = 0;; ++attempt) {
        if (saveOnce(&error))
            break;
        // The unique index refused the number: it was taken since it was drawn.
        if (numbered && attempt < 5 && db().isOpen() && numberTaken(text(cfg_.numberField))) {
            if (!redrawNumber())
                return false;
            continue;
        }
        binder_->refresh();
        Msg::error(QStringLiteral("保存失败，数据没有写入数据库！\n%1").arg(error));
        return false;
    }
    binder_->refresh();
    afterStored();
    return true;
}

bool TDocWindow::redrawNumber()
{
    QString number;
    if (!drawNumber(number))
        return false;
    // The binder refresh shows the new number in the header controls.
    cds_->setValue(cfg_.numberField, number);
    binder_->refresh();
    return true;
}

void TDocWindow::afterStored()
{
    // Computed columns (a line formula) and the goods of new lines show as stored.
    for (int i = 0; i < lines_.size(); ++i)
        lines_[i]->showStored(lastPositions_.value(i, -1));
}

bool TDocWindow::deleteDocument()
{
    const QString number = text(cfg_.numberField);
    DocumentSave save(db(), {cds_});
    QStringList done;
    bool ok = true;
    for (TDocLines *l : lines_) {
        const TDocLines::Config &c = l->config();
        // A first level names its document by a header field (the number
        // unless its link says another); a second level goes by its number.
        QString field = c.numberField, value = number;
        if (!l->isSecondLevel() && !c.links.isEmpty()) {
            field = c.links.first().field;
            value = text(c.links.first().masterField);
        }
        const QString key = c.table + QLatin1Char('.') + field;
        // The key dedupes table and field case-insensitively, so two sets sharing a table and
        // field are deleted once; an empty field or value skips the set.
        if (field.isEmpty() || value.isEmpty() || done.contains(key, Qt::CaseInsensitive))
            continue;
        done << key;
        ok = ok && save.exec(QStringLiteral("delete from ") + c.table + QStringLiteral(" where ") + field + QLatin1Char('=')
                             + Sql::quoted(value));
    }
    ok = ok && deleteExtra(save, number);
    // The header row is removed only after every delete succeeded, and then applied and committed
    // in the same transaction.
    if (ok)
        cds_->remove();
    ok = ok && save.apply(*cds_) && save.commit();
    if (!ok) {
        Msg::error(QStringLiteral("删除失败，数据没有改变！\n%1").arg(save.lastError()));
        binder_->refresh();
        return false;
    }
    // Lines are reloaded so they follow the header row that is now current.
    for (TDocLines *l : lines_)
        l->reload();
    return true;
}

bool TDocWindow::deleteExtra(DocumentSave &save, const QString &number)
{
    // The same stop-at-first-false rule as storeExtra, with the document number passed along.
    for (const auto &step : deleteSteps_)
        if (!step(save, number))
            return false;
    return true;
}

void TDocWindow::addDeleteStep(std::function<bool(DocumentSave &, const QString &)> step) { deleteSteps_.append(std::move(step)); }

QToolButton *TDocWindow::insertCommand(const QString &name, const QString &caption)
{
    auto *b = new QToolButton(bar_);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // New commands go before 保存 when that button exists, and are otherwise appended at the end of
    // the bar.
    QAction *before = bar_->actionOf(QStringLiteral("btnSave"));
    if (before)
        bar_->insertWidget(before, b);
    else
        bar_->addWidget(b);
    return b;
}
