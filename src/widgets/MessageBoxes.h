#pragma once
// Message boxes for the running program, and the helper through which every
// modal window is opened (tests replace both).
#include "core/Messages.h"

#include <QDialog>
#include <functional>

class MessageBoxSink : public MessageSink {
public:
    void information(const QString &caption, const QString &text) override;
    bool question(const QString &caption, const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    void warning(const QString &caption, const QString &text) override;
    int choose(const QString &caption, const QString &text, const QStringList &buttons, int defaultIndex, int escapeIndex) override;
};

namespace Modal {
// Shows the dialog modally and returns its result.
int exec(QDialog *dialog);
// Tests: a function that drives the dialog and returns its result instead of
// entering an event loop; null restores exec().
void setRunner(std::function<int(QDialog *)> runner);
}  // namespace Modal
