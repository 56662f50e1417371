#pragma once
// Toolbar with the program's command buttons, each named by its handler's
// control name (btnNew, btnEdit, ...). A window declares its commands as a
// table: caption, handler, whether each state enables it, authority code.
#include <QHash>
#include <QString>
#include <QToolBar>
#include <QToolButton>
#include <QVector>
#include <functional>
#include <optional>

class CommandBar : public QToolBar {
    Q_OBJECT
public:
    struct Command {
        QString name, caption;
        std::function<void()> handler;
        // Enabled in browse and in edit state; nullopt: the state leaves it as it is.
        std::optional<bool> browse = true;
        std::optional<bool> edit = false;
        // Checked with message before the handler (empty: the handler checks).
        QString code;
        bool separatorBefore = false;
    };
    explicit CommandBar(QWidget *parent = nullptr);
    QToolButton *add(const QString &name, const QString &caption);
    // Adds the commands in order and connects their handlers. A command
    // the edit state disables is refused with a message while an edit
    // lasts, however it is invoked.
    void declare(const QVector<Command> &commands);
    // Enables every declared command as its state asks.
    void setEditState(bool edit);
    bool isEditState() const { return edit_; }
    // Runs a declared command as its button would.
    void trigger(const QString &name);
    // A button placed before another one (at the end when before is unknown).
    QToolButton *insert(const QString &before, const QString &name, const QString &caption);
    // Hides or shows a button with its place on the bar: the one way to do
    // so (a tool button hidden by itself keeps its place). Buttons placed on
    // the bar by hand are found by objectName.
    void setButtonVisible(const QString &name, bool visible);
    bool isButtonVisible(const QString &name) const;
    // The bar's action that holds a button (to place something before it).
    QAction *actionOf(const QString &name) const;
    QToolButton *button(const QString &name) const { return buttons_.value(name); }
    void enable(const QString &name, bool on);

private:
    QHash<QString, QToolButton *> buttons_;
    QVector<Command> commands_;
    bool edit_ = false;
};

// The refusal of a command while a record is edited.
QString editInProgressMessage();
