/*
 * Shows one tip per timer tick in the label, cycling through the texts loaded by start(); the next
 * position lives in a process-wide hash keyed by the window class, so all windows of one class
 * share it.
 */
#include "TipsLine.h"

#include "core/KernelUnit.h"

#include <QHash>
#include <QLabel>
#include <QWidget>
#include <typeinfo>

static QHash<QString, int> &tipCounters()
{
    static QHash<QString, int> counters;
    return counters;
}

TipsLine::TipsLine(QLabel *label, const QString &windowClass, QObject *parent)
    : QObject(parent), label_(label), class_(windowClass)
{
    timer_.setObjectName(QStringLiteral("tmr1"));
    connect(&timer_, &QTimer::timeout, this, &TipsLine::tick);
}

void TipsLine::start(const QString &tipsKey, int intervalMs)
{
    if (owner_)
        class_ = QString::fromLatin1(typeid(*owner_).name());
    tips_ = tipsKey.isEmpty() ? QStringList() : GetTipsText(tipsKey);
    label_->clear();
    timer_.start(intervalMs);
}

void TipsLine::tick()
{
    if (tips_.isEmpty()) {
        label_->clear();
        return;
    }
    // The reference writes the advanced position straight back into the hash; an index left beyond
    // a shorter list restarts at 0.
    int &i = tipCounters()[class_];
    if (i < 0 || i >= tips_.size())
        i = 0;
    label_->setText(tips_.at(i));
    i = (i + 1) % int(tips_.size());
}
