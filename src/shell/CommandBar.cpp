/*
 * A toolbar whose buttons are looked up by name through buttons_, and whose declared commands keep
 * their enable rules in commands_. declare adds each button and routes its clicks through trigger.
 * trigger refuses a command whose edit flag is false while edit_ is set, then checks the authority
 * code, then calls the handler. setEditState records the state and enables each declared command
 * as its browse or edit flag asks.
 */
#include "CommandBar.h"

#include "core/KernelUnit.h"
#include "core/Messages.h"

#include <QToolButton>

QString editInProgressMessage() { return QStringLiteral("当前记录正在编辑，请先保存或取消！"); }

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

void CommandBar::declare(const QVector<Command> &commands)
{
    for (const Command &c : commands) {
        if (c.separatorBefore)
            addSeparator();
        QToolButton *b = add(c.name, c.caption);
        commands_.append(c);
        if (c.handler)
            connect(b, &QToolButton::clicked, this, [this, name = c.name] { trigger(name); });
    }
}

void CommandBar::trigger(const QString &name)
{
    for (const Command &c : std::as_const(commands_)) {
        if (c.name != name)
            continue;
        // edit == false matches only a set false, so a command whose edit flag is nullopt still
        // runs during an edit.
        if (edit_ && c.edit == false) {
            Msg::info(editInProgressMessage());
            return;
        }
        // A true result from CheckAuthority stops the command before its handler.
        if (!c.code.isEmpty() && CheckAuthority(c.code, true))
            return;
        if (c.handler)
            c.handler();
        // Only the first command with this name is ever run.
        return;
    }
}

void CommandBar::setEditState(bool edit)
{
    edit_ = edit;
    for (const Command &c : std::as_const(commands_)) {
        // A nullopt flag leaves the button's current enabled state as it is.
        const std::optional<bool> &on = edit ? c.edit : c.browse;
        if (on)
            enable(c.name, *on);
    }
}

void CommandBar::enable(const QString &name, bool on)
{
    if (QToolButton *b = buttons_.value(name))
        b->setEnabled(on);
}

QToolButton *CommandBar::insert(const QString &before, const QString &name, const QString &caption)
{
    QAction *at = actionOf(before);
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An unknown before name appends the button at the end.
    if (at)
        insertWidget(at, b);
    else
        addWidget(b);
    buttons_.insert(name, b);
    return b;
}

QAction *CommandBar::actionOf(const QString &name) const
{
    QWidget *b = buttons_.value(name);
    if (!b)
        b = findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly);
    if (b)
        for (QAction *a : actions())
            if (widgetForAction(a) == b)
                return a;
    return nullptr;
}

void CommandBar::setButtonVisible(const QString &name, bool visible)
{
    if (QAction *a = actionOf(name))
        a->setVisible(visible);
}

bool CommandBar::isButtonVisible(const QString &name) const
{
    const QAction *a = actionOf(name);
    return a && a->isVisible();
}
