/*
 * A single drop-down form for choosing a casing category from the tree of group 壳体, loaded once
 * when the form is built. 确定 closes with OK only when a node is current, otherwise it cancels. A
 * double click closes with OK. On OK, the form returns the node's name and code under TypeName and
 * TypeCode, the keys that TfrmKeTi's picker reads.
 */
#include "KetiTypeFrm.h"

#include "widgets/TreeUnit.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QPointer<TfrmKeTiType> &theInstance()
{
    // A QPointer becomes null if the form is deleted, so instance() would then build a new one.
    static QPointer<TfrmKeTiType> one;
    return one;
}
}  // namespace

TfrmKeTiType *TfrmKeTiType::instance()
{
    // Created without a parent.
    if (!theInstance())
        theInstance() = new TfrmKeTiType;
    return theInstance();
}

// Reports whether the form exists without creating it.
bool TfrmKeTiType::exists() { return !theInstance().isNull(); }

TfrmKeTiType::TfrmKeTiType(QWidget *parent) : TDropDownForm(parent)
{
    setObjectName(QStringLiteral("frmKeTiType"));
    resize(272, 287);
    tvKeTi_ = new QTreeWidget(this);
    tvKeTi_->setObjectName(QStringLiteral("tvKeTi"));
    btnOk_ = new QPushButton(QStringLiteral("确定 &O"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnCancel_ = new QPushButton(QStringLiteral("取消 &C"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(tvKeTi_, 1);
    v->addLayout(buttons);
    connect(btnOk_, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { closeCancel(); });
    connect(tvKeTi_, &QTreeWidget::itemDoubleClicked, this, [this] { tvKeTiDblClick(); });
    // The tree is loaded here, once per instance, not on every show.
    CustomDropDownFormEhCreate();
}

void TfrmKeTiType::CustomDropDownFormEhCreate()
{
    TgsTV tv;
    tv.LoadTree(tvKeTi_, QStringLiteral("壳体"));
}

// Puts keyboard focus in the tree each time the drop-down opens.
void TfrmKeTiType::CustomDropDownFormEhShow() { tvKeTi_->setFocus(); }

// OK is allowed only when a tree node is current.
bool TfrmKeTiType::canCloseOk() { return tvKeTi_->currentItem() != nullptr; }

DropDownValues TfrmKeTiType::CustomDropDownFormEhReturnParams()
{
    // These keys must match the ones the casing window's assign reads.
    return {{QStringLiteral("TypeName"), TgsTV::SelectedName(tvKeTi_)}, {QStringLiteral("TypeCode"), TgsTV::SelectedCode(tvKeTi_)}};
}

void TfrmKeTiType::btnOkClick()
{
    // Without a chosen node there is nothing to hand back.
    if (canCloseOk())
        closeOk();
    else
        closeCancel();
}

// Double-clicking a node closes with OK directly.
void TfrmKeTiType::tvKeTiDblClick() { closeOk(); }
