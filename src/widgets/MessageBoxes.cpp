#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

static QWidget *activeParent() { return QApplication::activeWindow(); }

void MessageBoxSink::information(const QString &caption, const QString &text)
{
    QMessageBox::information(activeParent(), caption, text);
}

bool MessageBoxSink::question(const QString &caption, const QString &text)
{
    return QMessageBox::question(activeParent(), caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void MessageBoxSink::error(const QString &caption, const QString &text) { QMessageBox::critical(activeParent(), caption, text); }

void MessageBoxSink::warning(const QString &caption, const QString &text) { QMessageBox::warning(activeParent(), caption, text); }

namespace Modal {
static std::function<int(QDialog *)> &runnerRef()
{
    static std::function<int(QDialog *)> r;
    return r;
}
int exec(QDialog *dialog)
{
    if (runnerRef())
        return runnerRef()(dialog);
    return dialog->exec();
}
void setRunner(std::function<int(QDialog *)> runner) { runnerRef() = std::move(runner); }
}  // namespace Modal
