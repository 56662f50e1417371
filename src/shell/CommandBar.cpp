#include "CommandBar.h"

#include <QToolButton>

CommandBar::CommandBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("tlbCommands"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
}

QToolButton *CommandBar::add(const QString &name, const QString &caption)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addWidget(b);
    buttons_.insert(name, b);
    return b;
}

void CommandBar::enable(const QString &name, bool on)
{
    if (QToolButton *b = buttons_.value(name))
        b->setEnabled(on);
}

QToolButton *CommandBar::insert(const QString &before, const QString &name, const QString &caption)
{
    QAction *at = nullptr;
    if (QToolButton *b = buttons_.value(before))
        for (QAction *a : actions())
            if (widgetForAction(a) == b)
                at = a;
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (at)
        insertWidget(at, b);
    else
        addWidget(b);
    buttons_.insert(name, b);
    return b;
}

void CommandBar::setButtonVisible(const QString &name, bool visible)
{
    if (QToolButton *b = buttons_.value(name))
        for (QAction *a : actions())
            if (widgetForAction(a) == b)
                a->setVisible(visible);
}
