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
    // A button placed before another one (at the end when before is unknown).
    QToolButton *insert(const QString &before, const QString &name, const QString &caption);
    // Hides or shows a button with its place on the bar.
    void setButtonVisible(const QString &name, bool visible);
    QToolButton *button(const QString &name) const { return buttons_.value(name); }
    void enable(const QString &name, bool on);

private:
    QHash<QString, QToolButton *> buttons_;
};
