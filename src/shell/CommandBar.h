#pragma once
// Toolbar with the program's command buttons, each named by its handler's
// control name (btnNew, btnEdit, ...).
#include <QHash>
#include <QString>
#include <QToolBar>
#include <QToolButton>

class CommandBar : public QToolBar {
    Q_OBJECT
public:
    explicit CommandBar(QWidget *parent = nullptr);
    QToolButton *add(const QString &name, const QString &caption);
    QToolButton *button(const QString &name) const { return buttons_.value(name); }
    void enable(const QString &name, bool on);

private:
    QHash<QString, QToolButton *> buttons_;
};
