#pragma once
// The splash window shown while the program starts.
#include <QWidget>

class QLabel;

class TfrmLogo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLogo(QWidget *parent = nullptr);
    QLabel *imgLogo() const { return imgLogo_; }
    // Centres the window on the screen, shows it and paints it at once.
    void showAndPaint();

private:
    QLabel *imgLogo_;
};
