/*
 * A bar that shows the record count at the left, a short-lived note in the middle and the tips
 * line at the right. The TipsLine writes into tipsLabel_ and is given the parent window as its
 * owner. showNote puts up a note and starts a single-shot timer whose timeout clears it.
 */
#include "BottomBar.h"

#include "TipsLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {
QString countText(int n) { return QStringLiteral("记录总数：") + QString::number(n) + QStringLiteral(" 条"); }
}  // namespace

BottomBar::BottomBar(QWidget *parent, const QString &windowClass) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlBottom"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblRecordCount"));
    tipsLabel_ = new QLabel(this);
    tipsLabel_->setObjectName(QStringLiteral("lblTips"));
    tipsLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblNote"));
    note_->setStyleSheet(QStringLiteral("color: #a05000;"));
    noteTimer_ = new QTimer(this);
    noteTimer_->setSingleShot(true);
    connect(noteTimer_, &QTimer::timeout, note_, &QLabel::clear);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 2, 6, 2);
    h->addWidget(count_);
    h->addSpacing(12);
    h->addWidget(note_);
    h->addStretch();
    // Stretch factor 1 gives the tips label the spare width, and it is right-aligned within it.
    h->addWidget(tipsLabel_, 1);
    tips_ = new TipsLine(tipsLabel_, windowClass, this);
    tips_->setOwner(parent);
}

void BottomBar::setCount(int n) { count_->setText(countText(n)); }
void BottomBar::setCountBlank() { count_->setText(QStringLiteral("记录总数：")); }

void BottomBar::showNote(const QString &text, int ms)
{
    note_->setText(text);
    // start restarts a running timer, so a second note before the first expires gets the full time
    // again.
    noteTimer_->start(ms);
}

QString BottomBar::note() const { return note_->text(); }
