/*
 * Builds the About dialog once and reuses it. frmAboutUs() keeps a guarded pointer that turns null
 * when the dialog is destroyed, so the next call creates a new one. The title is read from
 * loginState() on every show, and F1 asks the main window to show its hidden entries.
 */
#include "AboutUsFrm.h"

#include "DM.h"
#include "MainFrm.h"
#include "core/LoginState.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

static QPointer<TfrmAboutUs> g_about;

TfrmAboutUs *frmAboutUs()
{
    // frmMain() may return null; the dialog is then made without a parent.
    if (!g_about)
        g_about = new TfrmAboutUs(frmMain());
    return g_about;
}

TfrmAboutUs::TfrmAboutUs(QWidget *parent)
    : QDialog(parent), lblTitle_(new QLabel(this)), imgAboutUs_(new QLabel(this)), btnClose_(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmAboutUs"));
    setWindowTitle(QStringLiteral("关于我们"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    imgAboutUs_->setObjectName(QStringLiteral("imgAboutUs"));
    imgAboutUs_->setAlignment(Qt::AlignCenter);
    // A picture that cannot be loaded leaves the label empty rather than failing.
    const QPixmap pm = LoadPicture(QStringLiteral("ImgsAboutUs"), QStringLiteral(".\\Images\\AboutUs.bmp"));
    if (!pm.isNull())
        imgAboutUs_->setPixmap(pm);

    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->setAlignment(Qt::AlignCenter);
    lblTitle_->setWordWrap(true);

    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setText(QStringLiteral("关闭 &C"));
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(imgAboutUs_);
    layout->addWidget(lblTitle_);
    layout->addLayout(buttons);
}

TfrmAboutUs::~TfrmAboutUs() = default;

// Called on each show, so a title changed while the dialog was hidden, as TfrmAppSet::btnOKClick
// does, appears the next time it opens.
void TfrmAboutUs::refreshTitle() { lblTitle_->setText(loginState().title); }

void TfrmAboutUs::showEvent(QShowEvent *event)
{
    refreshTitle();
    QDialog::showEvent(event);
}

void TfrmAboutUs::keyPressEvent(QKeyEvent *event)
{
    // F1 is consumed here and never reaches QDialog; any other key, such as Escape, keeps the
    // dialog's usual handling.
    if (event->key() == Qt::Key_F1) {
        if (TfrmMain *m = frmMain())
            m->showHiddenEntries();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
