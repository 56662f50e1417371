/*
 * Implements the message sink with QMessageBox, each box parented to the active window, and
 * Modal::exec, which hands a dialog to an installed runner or else to QDialog::exec.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

// Null when no window of the program is active; the box then has no parent.
static QWidget *activeParent() { return QApplication::activeWindow(); }

void MessageBoxSink::information(const QString &caption, const QString &text)
{
    QMessageBox::information(activeParent(), caption, text);
}

bool MessageBoxSink::question(const QString &caption, const QString &text)
{
    // Cancel is the default, and closing the box counts as Cancel, so only OK returns true.
    return QMessageBox::question(activeParent(), caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void MessageBoxSink::error(const QString &caption, const QString &text) { QMessageBox::critical(activeParent(), caption, text); }

void MessageBoxSink::warning(const QString &caption, const QString &text) { QMessageBox::warning(activeParent(), caption, text); }

int MessageBoxSink::choose(const QString &caption, const QString &text, const QStringList &buttons, int defaultIndex, int escapeIndex)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, activeParent());
    QVector<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i)
        made << box.addButton(buttons[i], i == escapeIndex ? QMessageBox::RejectRole : QMessageBox::ActionRole);
    if (defaultIndex >= 0 && defaultIndex < made.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(made[defaultIndex]));
    if (escapeIndex >= 0 && escapeIndex < made.size())
        box.setEscapeButton(made[escapeIndex]);
    box.exec();
    // A close that matches none of the made buttons returns escapeIndex, which may be -1.
    const int i = made.indexOf(box.clickedButton());
    return i < 0 ? escapeIndex : i;
}

namespace Modal {
static std::function<int(QDialog *)> &runnerRef()
{
    static std::function<int(QDialog *)> r;
    return r;
}
int exec(QDialog *dialog)
{
    // An empty function means no runner, so setRunner(nullptr) brings back the real event loop.
    if (runnerRef())
        return runnerRef()(dialog);
    return dialog->exec();
}
void setRunner(std::function<int(QDialog *)> runner) { runnerRef() = std::move(runner); }
}  // namespace Modal
