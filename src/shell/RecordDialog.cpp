#include "RecordDialog.h"

#include "ListWindow.h"
#include "TipsLine.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"

#include <QHash>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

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
    for (const auto &b : buttons)
        if (b.present)
            bar_->add(QLatin1String(b.name), QString::fromUtf8(b.caption));
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("pnlBody"));
    binder_ = new DataBinder(cds_, this);
    form_ = new FieldForm(binder_, cds_, c.table, this);
    if (!c.fields.isEmpty() || !c.pages.pages.isEmpty())
        form_->build(body_, c.fields, c.pages);
    printMenu_ = new TMPonChick(c.printId, this);
    if (!c.reportDataSet.isEmpty())
        printMenu_->addDataSet(c.reportDataSet, cds_);
    attachPrintMenu(bar_->button(QStringLiteral("btnPrint")), printMenu_);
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
    on("btnCopy", &TRecordDialog::btnCopyClick);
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
    bar_->enable(QStringLiteral("btnPrint"), WindowRules::printAllowed(cfg_.codes.printCode));
    binder_->setReadOnly(true);
    form_->setEditState(false);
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
    form_->setEditState(true);
}

void TRecordDialog::FormShow()
{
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
        btnCloseClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TRecordDialog::btnNewClick()
{
    if (WindowRules::refused(cfg_.codes.newCode)) {
        OpenMode = 0;
        return;
    }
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
    auto blank = [this](const QString &f) { return !f.isEmpty() && cds_->text(f).trimmed().isEmpty(); };
    const FieldDecl *missing = form_->missingRequired();
    if (blank(cfg_.keyField) || blank(cfg_.nameField) || blank(cfg_.categoryField) || missing) {
        Msg::info(cfg_.requiredMessage);
        if (missing)
            if (QWidget *w = form_->control(missing->column))
                w->setFocus();
        return;
    }
    if (!checkFields())
        return;
    if (OpenMode == 1 && !checkDuplicates())
        return;
    const QString sql = OpenMode == 1 ? insertSql() : updateSql();
    if (!db().exec(sql)) {
        Msg::dbError(db().lastError());
        return;
    }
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
    if (WindowRules::refused(cfg_.codes.delCode))
        return;
    if (!Msg::ask(WindowRules::deleteQuestion()))
        return;
    if (!checkReferences())
        return;
    if (!db().exec(deleteSql())) {
        Msg::dbError(db().lastError());
        return;
    }
    if (!cds_->discardRow())
        Msg::info(QStringLiteral("删除失败或者已经没有记录可删除！"));
    list_->refreshCount();
    bottom_->setCount(cds_->rowCount());
    OpenMode = 0;
    SetDefault();
}

void TRecordDialog::btnCloseClick()
{
    if (edit_)
        cds_->cancelRow();
    SetDefault();
    OpenMode = 0;
    reject();
}

void TRecordDialog::btnCopyClick()
{
    if (WindowRules::refused(cfg_.codes.copyCode))
        return;
    if (cds_->isEmpty())
        return;
    QStringList fields = cfg_.copyFields;
    if (fields.isEmpty())
        for (int i = 0; i < cds_->fieldCount(); ++i) {
            const RecordSet::Field &f = cds_->field(i);
            if (f.name.compare(cfg_.keyField, Qt::CaseInsensitive) != 0 && !(f.column && f.column->type == ColumnDef::Identity))
                fields << f.name;
        }
    QHash<QString, QVariant> held;
    for (const QString &f : std::as_const(fields))
        held.insert(f, cds_->value(f));
    btnNewClick();
    if (!edit_)
        return;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        cds_->setValue(it.key(), it.value());
    binder_->refresh();
}
