#pragma once
// Rotating tips at the right of the bottom bar; the position is kept per
// window class and survives closing and opening again.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QLabel;
class QWidget;

class TipsLine : public QObject {
    Q_OBJECT
public:
    TipsLine(QLabel *label, const QString &windowClass, QObject *parent);
    // The window whose concrete class keys the counter; the class is read at
    // start(), when the window is fully made (a base constructor would only
    // see the kind's class).
    void setOwner(QWidget *window) { owner_ = window; }
    QString counterKey() const { return class_; }
    // Loads the texts of the key and starts the timer (milliseconds).
    void start(const QString &tipsKey, int intervalMs);
    void tick();  // tmr1Timer
    QTimer *timer() { return &timer_; }

private:
    QLabel *label_;
    QString class_;
    QWidget *owner_ = nullptr;
    QStringList tips_;
    QTimer timer_;
};
