/*
 * Implements the drop-down form's life cycle and the free helpers around it. An opening goes
 * through dropDown, which cancels any opening still in progress, stores the passed values and the
 * receiver, lets the subclass fill itself, places the frame against the anchor and shows it. OK,
 * cancel, Escape and a click outside that hides the popup all end in finish, which takes the
 * receiver out, hides the frame, calls the receiver only on OK and then emits closedUp. A static
 * table keyed by button style maps grid cells to the forms they open, and useGridKeys routes a
 * grid's keys back into closeOk and closeCancel.
 */
#include "DropDownForm.h"

#include "DataGrid.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>

// Scans the whole map, since QMap lookup is case-sensitive; when keys differ only in case, the
// first in the map's key order wins. found is written on both paths when it is given.
QVariant dropDownValue(const DropDownValues &values, const QString &name, bool *found)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return it.value();
        }
    }
    if (found)
        *found = false;
    return QVariant();
}

// Splits on either separator, trims each part and drops empty ones: "Code; Name,,Price " gives
// Code, Name and Price.
QStringList dropDownFieldList(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[;,]"))))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

namespace {
// A function-local static, so the table exists before any module registers into it, whatever order
// static initialisers run in.
QHash<int, TDropDownForm::Provider> &providers()
{
    static QHash<int, TDropDownForm::Provider> p;
    return p;
}

// The area a drop-down must stay in besides the screen: the program's main
// window when one is shown, else the window of the anchor.
QRect mainWindowArea(QWidget *anchor)
{
    // The first visible QMainWindow among the top-level widgets wins; a null anchor with no main
    // window gives an invalid rectangle, which placement ignores.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w->geometry();
    return anchor ? anchor->window()->geometry() : QRect();
}

bool isTyping(const QKeyEvent *k)
{
    // Shift is not in the check, so capitals and shifted symbols still count as typing.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = k->text();
    return !t.isEmpty() && t.at(0).isPrint();
}
}  // namespace

// insert replaces an earlier provider of the same style.
void TDropDownForm::registerButtonStyle(int buttonStyle, Provider provider) { providers().insert(buttonStyle, std::move(provider)); }

TDropDownForm *TDropDownForm::forButtonStyle(int buttonStyle)
{
    // An unregistered style yields an empty Provider, so the result is null; the provider is
    // called again at each lookup.
    const Provider p = providers().value(buttonStyle);
    return p ? p() : nullptr;
}

TDropDownForm::TDropDownForm(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
}

QRect TDropDownForm::placement(const QSize &size, const QRect &anchor, const QRect &screen, const QRect &mainWindow)
{
    // The bounds are the screen cut to the main window, or the whole screen when the two do not
    // overlap.
    QRect bounds = screen;
    if (mainWindow.isValid()) {
        const QRect inside = screen.intersected(mainWindow);
        if (!inside.isEmpty())
            bounds = inside;
    }
    // Shrinking first keeps the upper limits of the qBound calls below at or above their lower
    // limits.
    const QSize s = size.boundedTo(bounds.size());
    int x = anchor.left();
    int y = anchor.bottom() + 1;
    // With a screen of 0,0 1920x1080 and a 200x300 form: under an anchor whose bottom is 519, y is
    // 520 and the form ends at 820, which fits. Under an anchor spanning 900 to 919, y 920 would
    // end at 1220, and 900 - 300 = 600 is inside, so the form goes above at 600.
    if (y + s.height() > bounds.bottom() + 1 && anchor.top() - s.height() >= bounds.top())
        y = anchor.top() - s.height();
    // An x of 1800 with a 200-wide form is clamped to 1920 - 200 = 1720.
    x = qBound(bounds.left(), x, bounds.right() + 1 - s.width());
    y = qBound(bounds.top(), y, bounds.bottom() + 1 - s.height());
    return QRect(QPoint(x, y), s);
}

void TDropDownForm::dropDown(QWidget *anchor, const DropDownValues &passed, Receiver onOk)
{
    // Without an anchor the form opens at the mouse pointer, treated as a one-pixel area.
    const QRect area = anchor ? QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()) : QRect(QCursor::pos(), QSize(1, 1));
    dropDown(anchor, area, passed, std::move(onOk));
}

void TDropDownForm::dropDown(QWidget *anchor, const QRect &globalArea, const DropDownValues &passed, Receiver onOk)
{
    // A form still open from an earlier call is cancelled first, so its receiver is dropped
    // unanswered and closedUp(false) is emitted before the new opening.
    if (dropped_)
        finish(false);
    passed_ = passed;
    receiver_ = std::move(onOk);
    // The subclass fills itself before placement reads size(), so a size it sets here is the one
    // that gets placed.
    CustomDropDownFormEhInitForm(passed_);
    QScreen *screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->availableGeometry() : QRect();
    setGeometry(placement(size(), globalArea, screenArea, mainWindowArea(anchor)));
    // hideEvent cancels only while dropped_ is true, so it is set before the frame is shown.
    dropped_ = true;
    show();
    raise();
    activateWindow();
    CustomDropDownFormEhShow();
}

void TDropDownForm::closeOk()
{
    // When canCloseOk refuses, the form stays open and nothing is handed back.
    if (!dropped_ || !canCloseOk())
        return;
    finish(true);
}

void TDropDownForm::closeCancel()
{
    if (dropped_)
        finish(false);
}

void TDropDownForm::finish(bool accepted)
{
    // finishing_ stops a second finish from starting while this one is still collecting values or
    // hiding.
    if (finishing_)
        return;
    finishing_ = true;
    const DropDownValues values = accepted ? CustomDropDownFormEhReturnParams() : DropDownValues();
    // The receiver is taken out and the state reset before hiding and before the call. A receiver
    // that opens the form again therefore installs its own receiver without this one overwriting
    // it, and a later cancel finds no receiver to call.
    const Receiver receiver = std::move(receiver_);
    receiver_ = nullptr;
    dropped_ = false;
    hide();
    finishing_ = false;
    // The receiver runs after the frame is hidden and before closedUp, and only on OK.
    if (accepted && receiver)
        receiver(values);
    emit closedUp(accepted);
}

void TDropDownForm::hideEvent(QHideEvent *e)
{
    QFrame::hideEvent(e);
    // A click outside closes a popup: that is a cancel.
    if (dropped_)
        finish(false);
}

void TDropDownForm::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: closeCancel(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: closeOk(); return;
    default: QFrame::keyPressEvent(e);
    }
}

void TDropDownForm::useGridKeys(DataGrid *grid)
{
    keyGrid_ = grid;
    // The view's keys go through eventFilter; the search box is found by its objectName edtSearch
    // and is filtered only when the grid has one.
    grid->view()->installEventFilter(this);
    if (auto *search = grid->findChild<QLineEdit *>(QStringLiteral("edtSearch")))
        search->installEventFilter(this);
}

bool TDropDownForm::eventFilter(QObject *o, QEvent *e)
{
    // keyGrid_ is a QPointer, so once the grid is gone every event passes through untouched.
    if (e->type() != QEvent::KeyPress || !keyGrid_)
        return QFrame::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    QTableView *view = keyGrid_->view();
    if (o == view) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: closeOk(); return true;
        case Qt::Key_Escape: closeCancel(); return true;
        // Backspace trims the last character of the search text and is consumed even when that
        // text is already empty.
        case Qt::Key_Backspace: {
            const QString t = keyGrid_->searchText();
            if (!t.isEmpty())
                keyGrid_->setSearchText(t.left(t.size() - 1));
            return true;
        }
        default:
            // Printable keys without Ctrl, Alt or Meta are appended to the grid's search text
            // while the focus stays on the rows; other keys, arrows included, reach the view
            // normally.
            if (isTyping(k)) {
                keyGrid_->setSearchText(keyGrid_->searchText() + k->text());
                return true;
            }
        }
    } else if (auto *search = qobject_cast<QLineEdit *>(o)) {
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        // Navigation keys typed in the search box are forwarded to the view. That event passes
        // this filter again, falls through as a non-typing key and moves the current row.
        case Qt::Key_PageDown: QCoreApplication::sendEvent(view, k); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: view->setFocus(); return true;
        case Qt::Key_Escape:
            // Escape first clears a non-empty search and returns to the rows; only an Escape on an
            // empty box cancels the form.
            if (search->text().isEmpty()) {
                closeCancel();
            } else {
                search->clear();
                view->setFocus();
            }
            return true;
        default: break;
        }
    }
    return QFrame::eventFilter(o, e);
}
