#include "DictDialog.h"

#include "TipsLine.h"
#include "core/Messages.h"
#include "widgets/GridStyle.h"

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
    bar_->add(QStringLiteral("btnNew"), QStringLiteral("新建 &N"));
    bar_->add(QStringLiteral("btnEdit"), QStringLiteral("编辑 &E"));
    bar_->add(QStringLiteral("btnDel"), QStringLiteral("删除 &D"));
    bar_->add(QStringLiteral("btnSave"), QStringLiteral("保存 &S"));
    bar_->add(QStringLiteral("btnClose"), QStringLiteral("关闭 &C"));
    fields_ = new QWidget(this);
    fields_->setObjectName(QStringLiteral("pnlFields"));
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.table);
    ApplyGridStyle(grid_, -1);
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    binder_ = new DataBinder(cds_, this);
    bottom_ = new BottomBar(this, metaObject()->className());
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addWidget(fields_);
    v->addWidget(grid_, 1);
    v->addWidget(bottom_);
    connect(bar_->button(QStringLiteral("btnNew")), &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(bar_->button(QStringLiteral("btnEdit")), &QToolButton::clicked, this, [this] { btnEditClick(); });
    connect(bar_->button(QStringLiteral("btnDel")), &QToolButton::clicked, this, [this] { btnDelClick(); });
    connect(bar_->button(QStringLiteral("btnSave")), &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(bar_->button(QStringLiteral("btnClose")), &QToolButton::clicked, this, [this] { btnCloseClick(); });
    connect(cds_, &RecordSet::afterOpen, this, &TDictDialog::refreshCount);
    SetDefault();
}

void TDictDialog::SetDefault()
{
    edit_ = false;
    bar_->enable(QStringLiteral("btnNew"), true);
    bar_->enable(QStringLiteral("btnEdit"), true);
    bar_->enable(QStringLiteral("btnDel"), false);
    bar_->enable(QStringLiteral("btnSave"), false);
    bar_->enable(QStringLiteral("btnClose"), true);
    binder_->setReadOnly(true);
}

void TDictDialog::SetEdit()
{
    edit_ = true;
    bar_->enable(QStringLiteral("btnNew"), false);
    bar_->enable(QStringLiteral("btnEdit"), false);
    bar_->enable(QStringLiteral("btnDel"), true);
    bar_->enable(QStringLiteral("btnSave"), true);
    bar_->enable(QStringLiteral("btnClose"), true);
    binder_->setReadOnly(false);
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
    if (!beforeSave())
        return;
    if (!reportApply(cds_))
        return;
    SetDefault();
    refreshCount();
}

void TDictDialog::btnDelClick()
{
    if (WindowRules::refused(cfg_.codes.delCode))
        return;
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
    if (!cds_->isOpen() && !cds_->open(cfg_.sql))
        Msg::dbError(cds_->lastError());
    refreshCount();
    if (!cfg_.tipsKey.isEmpty())
        bottom_->tips()->start(cfg_.tipsKey, cfg_.tipsIntervalMs);
}

void TDictDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TDictDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TDictDialog::refreshCount() { bottom_->setCount(cds_->rowCount()); }
