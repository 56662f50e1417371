/*
 * Adds a trailing arrow action to a line edit that opens a drop-down form. A click on the arrow,
 * F4 or Alt+Down calls open(). open() builds the form from the provider, hands it the values from
 * pass, and sends the values the form returns to assign. Because the edit is the object's parent,
 * it lives as long as the edit.
 */
#include "DropDownButton.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

DropDownButton::DropDownButton(QLineEdit *edit, TDropDownForm::Provider form, const QString &name)
    : QObject(edit), edit_(edit), form_(std::move(form))
{
    setObjectName(name + QStringLiteral("Button"));
    action_ = edit->addAction(QApplication::style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    action_->setObjectName(name);
    action_->setToolTip(QStringLiteral("选择（F4）"));
    connect(action_, &QAction::triggered, this, [this] { open(); });
    edit->installEventFilter(this);
}

void DropDownButton::setAvailable(bool on)
{
    available_ = on;
    // Hiding the action only removes the arrow; available_ also makes open() refuse keyboard
    // requests.
    action_->setVisible(on);
}

bool DropDownButton::open()
{
    if (!available_ || !edit_ || !form_)
        return false;
    TDropDownForm *form = form_();
    if (!form)
        return false;
    // The form may report back after this button is gone; the guarded pointer turns that late
    // callback into a no-op.
    QPointer<DropDownButton> self(this);
    form->dropDown(edit_, pass ? pass() : DropDownValues(), [self](const DropDownValues &values) {
        if (self && self->assign)
            self->assign(values);
    });
    return true;
}

bool DropDownButton::eventFilter(QObject *o, QEvent *e)
{
    if (o == edit_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Returns whether a form opened, so the key reaches the edit as usual when the button is
        // unavailable or no form is built.
        if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier)))
            return open();
    }
    return QObject::eventFilter(o, e);
}
