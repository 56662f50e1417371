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
