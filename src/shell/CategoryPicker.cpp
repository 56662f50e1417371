/*
 * A modal chooser of one node from the category tree that TgsTV loads for the given group. OK or a
 * double click copies the selected node's code and name. The dialog accepts only when a code was
 * found, so a caller reads code() and name() after an accepted exec.
 */
#include "CategoryPicker.h"

#include "widgets/TreeUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CategoryPicker::CategoryPicker(const QString &group, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CategoryPicker"));
    setWindowTitle(QStringLiteral("选择类别"));
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("tvCategory"));
    tree_->setHeaderHidden(true);
    TgsTV loader(this);
    loader.LoadTree(tree_, group);
    // Every level is opened, so any node can be picked without expanding by hand.
    tree_->expandAll();
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(tree_, 1);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CategoryPicker::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &CategoryPicker::btnOkClick);
    resize(320, 400);
}

void CategoryPicker::btnOkClick()
{
    code_ = TgsTV::SelectedCode(tree_);
    name_ = TgsTV::SelectedName(tree_);
    // With nothing usable selected the code is empty and the dialog stays open. name_ is still
    // overwritten.
    if (!code_.isEmpty())
        accept();
}
