#pragma once
// The bottom bar: record count at the left, tips at the right.
#include "TipsLine.h"

#include <QString>
#include <QWidget>

class QLabel;

class BottomBar : public QWidget {
    Q_OBJECT
public:
    explicit BottomBar(QWidget *parent, const QString &windowClass);
    QLabel *countLabel() const { return count_; }
    TipsLine *tips() const { return tips_; }
    void setCount(int n);     // "记录总数：n 条"
    void setCountBlank();     // "记录总数："
    // A note of what the program just did on its own, shown for a while.
    void showNote(const QString &text, int ms = 15000);
    QString note() const;

private:
    QLabel *count_;
    QLabel *tipsLabel_;
    QLabel *note_;
    class QTimer *noteTimer_;
    TipsLine *tips_;
};
