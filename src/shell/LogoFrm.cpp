/*
 * Splash window of a fixed 488 by 300 pixels, filled by one label that scales its picture to fit.
 * showAndPaint places the window and paints it at once, so it appears before startup work goes on.
 */
#include "LogoFrm.h"

#include "DM.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmLogo::TfrmLogo(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), imgLogo_(new QLabel(this))
{
    setObjectName(QStringLiteral("frmLogo"));
    setFixedSize(488, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imgLogo_->setObjectName(QStringLiteral("imgLogo"));
    imgLogo_->setScaledContents(true);
    layout->addWidget(imgLogo_);
    // Without a picture the window is still shown, only blank.
    const QPixmap pm = LoadPicture(QStringLiteral("ImgsLogo"), QStringLiteral(".\\Images\\Logo.bmp"));
    if (!pm.isNull())
        imgLogo_->setPixmap(pm);
}

void TfrmLogo::showAndPaint()
{
    // Without a primary screen the window keeps its current position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    raise();
    repaint();
}
