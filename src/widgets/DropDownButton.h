#pragma once
// A drop-down form attached to a line edit: a button at the edit's right end,
// and F4 or Alt+Down in the edit, open the form under the edit; what it hands
// back goes to the assign function. The owner shows the button only in the
// states where the field may be changed.
#include "DropDownForm.h"

#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;

class DropDownButton : public QObject {
    Q_OBJECT
public:
    // name: the objectName of the button's action (a test presses it by name).
    DropDownButton(QLineEdit *edit, TDropDownForm::Provider form, const QString &name);

    // Values passed to the form at each opening (none when unset).
    std::function<DropDownValues()> pass;
    // Receives the values handed back with OK.
    std::function<void(const DropDownValues &)> assign;

    QAction *action() const { return action_; }
    void setAvailable(bool on);
    bool isAvailable() const { return available_; }
    // Opens the form; false when the button is not available or there is no form.
    bool open();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPointer<QLineEdit> edit_;
    TDropDownForm::Provider form_;
    QAction *action_;
    bool available_ = true;
};
