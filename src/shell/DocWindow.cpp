#include "DocWindow.h"

#include "core/LoginState.h"
#include "core/Messages.h"
#include "reports/PrintMenu.h"
#include "spreadsheet/GridExport.h"
#include "widgets/GridStyle.h"
#include "core/DocumentSave.h"
#include "DocLines.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TDocWindow::TDocWindow(const Config &c, QWidget *parent) : QWidget(parent), cfg_(c)
{
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.table);
    cds_->setTable(c.table);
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
    attachPrintMenu(bar_->button(QStringLiteral("btnPrint")), printMenu_);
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
    connect(cds_, &RecordSet::afterScroll, this, &TDocWindow::updateAuditCaption);
}

void TDocWindow::SetDefault()
{
    edit_ = false;
    for (const char *n : {"btnNew", "btnEdit", "btnCopy", "btnDel", "btnAudit", "btnExport", "btnRefresh", "btnClose"})
        bar_->enable(QLatin1String(n), true);
    bar_->enable(QStringLiteral("btnSave"), false);
    bar_->enable(QStringLiteral("btnCancel"), false);
    bar_->enable(QStringLiteral("btnPrint"), WindowRules::printAllowed(cfg_.codes.printCode));
    binder_->setReadOnly(true);
    form_->setEditState(false);
}

void TDocWindow::SetEdit()
{
    edit_ = true;
    for (const char *n : {"btnNew", "btnEdit", "btnCopy", "btnDel", "btnPrint", "btnExport", "btnRefresh"})
        bar_->enable(QLatin1String(n), false);
    if (!cfg_.auditUntouched)
        bar_->enable(QStringLiteral("btnAudit"), false);
    bar_->enable(QStringLiteral("btnSave"), true);
    bar_->enable(QStringLiteral("btnCancel"), true);
    bar_->enable(QStringLiteral("btnClose"), true);
    binder_->setReadOnly(false);
    form_->setEditState(true);
}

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
    recNo_.billDate = loginState().businessDate.isValid() ? loginState().businessDate : QDateTime::currentDateTime();
    QString error;
    const bool ok = cfg_.numberingRule > 0 ? NewBillNoById(recNo_, cfg_.numberingRule, number, &error)
                                           : NewBillNo(recNo_, cfg_.numberingTable, number, &error);
    if (!ok)
        Msg::error(error.isEmpty() ? QStringLiteral("无法生成单据编号！") : error);
    return ok;
}

void TDocWindow::btnNewClick()
{
    if (WindowRules::refused(cfg_.codes.newCode))
        return;
    SetEdit();
    cds_->append();
    const QDateTime business = loginState().businessDate.isValid() ? loginState().businessDate : QDateTime::currentDateTime();
    if (!cfg_.dateField.isEmpty())
        cds_->setValue(cfg_.dateField, business);
    QString number;
    if (!cfg_.numberField.isEmpty() && drawNumber(number))
        cds_->setValue(cfg_.numberField, number);
    if (!cfg_.makerField.isEmpty())
        cds_->setValue(cfg_.makerField, loginState().operatorName);
    presetNew();
    NewFlag = true;
    updateAuditCaption();
}

void TDocWindow::btnEditClick()
{
    if (WindowRules::refused(cfg_.codes.editCode))
        return;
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
    QString missing;
    for (const QString &f : cfg_.requiredFields)
        if (missing.isEmpty() && text(f).trimmed().isEmpty())
            missing = f;
    if (missing.isEmpty())
        if (const FieldDecl *d = form_->missingRequired())
            missing = d->column;
    if (missing.isEmpty())
        return true;
    Msg::info(cfg_.requiredMessage);
    if (QWidget *w = binder_->control(missing))
        w->setFocus();
    return false;
}

void TDocWindow::btnSaveClick()
{
    binder_->post();
    if (!checkRequired())
        return;
    if (NewFlag && !cfg_.numberField.isEmpty()) {
        // Drawn again so that two workstations never store the same number.
        QString number;
        if (!drawNumber(number))
            return;
        cds_->setValue(cfg_.numberField, number);
    }
    if (!storeDocument())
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
    updateAuditCaption();
}

void TDocWindow::btnDelClick()
{
    if (cds_->isEmpty() || text(cfg_.numberField).isEmpty()) {
        Msg::info(QStringLiteral("没有可删除的数据！"));
        return;
    }
    if (WindowRules::refused(cfg_.codes.delCode))
        return;
    if (!Msg::ask(WindowRules::deleteQuestion()))
        return;
    cds_->remove();
    reportApply(cds_);
    updateAuditCaption();
}

void TDocWindow::btnAuditClick()
{
    if (WindowRules::refused(cfg_.codes.auditCode))
        return;
    if (cds_->isEmpty() || text(cfg_.numberField).isEmpty())
        return;
    // A failed audit leaves the row as it was, not marked in memory only.
    const bool hadPending = cds_->rowState(cds_->recNo()) != RecordSet::Unchanged;
    const QVariant oldAuditor = cds_->value(cfg_.auditorField);
    const QVariant oldDate = cds_->value(cfg_.auditDateField);
    if (!text(cfg_.auditorField).isEmpty()) {
        cds_->setValue(cfg_.auditorField, QVariant());
        cds_->setValue(cfg_.auditDateField, QVariant());
    } else {
        cds_->setValue(cfg_.auditorField, loginState().operatorName);
        cds_->setValue(cfg_.auditDateField,
                       loginState().businessDate.isValid() ? loginState().businessDate : QDateTime::currentDateTime());
    }
    if (!reportApply(cds_)) {
        if (hadPending) {
            cds_->setValue(cfg_.auditorField, oldAuditor);
            cds_->setValue(cfg_.auditDateField, oldDate);
        } else {
            cds_->cancelRow();
        }
        binder_->refresh();
    }
    updateAuditCaption();
}

void TDocWindow::btnCopyClick()
{
    if (WindowRules::refused(cfg_.codes.copyCode))
        return;
    if (cds_->isEmpty())
        return;
    copy_.clear();
    for (const QString &f : cfg_.copyFields)
        copy_.insert(f, text(f));
    btnNewClick();
    if (!edit_)
        return;
    for (auto it = copy_.cbegin(); it != copy_.cend(); ++it)
        cds_->setValue(it.key(), it.value());
    NewFlag = true;
}

void TDocWindow::btnRefreshClick()
{
    if (!confirmDiscardPending(cds_))
        return;
    if (!cds_->refresh())
        Msg::dbError(cds_->lastError());
    updateAuditCaption();
}

void TDocWindow::btnExportClick()
{
    if (WindowRules::refused(cfg_.codes.exportCode))
        return;
    ExportGridToFile(grid_, cfg_.exportTitle);
}

void TDocWindow::btnFindClick()
{
    if (WindowRules::refused(cfg_.codes.findCode))
        return;
    openFindPage();
}

void TDocWindow::btnCloseClick() { closeTabWindow(this); }

void TDocWindow::addLines(TDocLines *lines) { lines_.append(lines); }
void TDocWindow::addLineButtons(TDocLines *lines, const LineButtons &names) { lineButtons_.append({lines, names}); }
void TDocWindow::addBodyWidget(QWidget *w, int stretch)
{
    if (body_)
        body_->addWidget(w, stretch);
}
void TDocWindow::addSaveStep(std::function<bool(DocumentSave &)> step) { saveSteps_.append(std::move(step)); }
bool TDocWindow::storeDocument() { return reportApply(cds_); }
bool TDocWindow::storeExtra(DocumentSave &save)
{
    for (const auto &step : saveSteps_)
        if (!step(save))
            return false;
    return true;
}
void TDocWindow::afterStored() {}
bool TDocWindow::numberTaken(const QString &number) const
{
    return RecordExists(cfg_.table, cfg_.numberField, number);
}
