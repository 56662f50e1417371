/*
 * Asks for the password of the link currently selected in the login window before acting on that
 * link. The purpose given at construction decides the action: Delete removes the link and
 * refreshes the login window's list, and any other value opens the link editor on it. The link
 * code is read from the login window only when OK is pressed. The dialog is a child of the login
 * window and frees itself once closed.
 */
#include "LoginSetPassWordFrm.h"

#include "Links.h"
#include "LoginFrm.h"
#include "core/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Pressing Return in the password field does the same as clicking OK.
TfrmLoginSetPassWord::TfrmLoginSetPassWord(TfrmLogin *login, int purpose)
    : QDialog(login), login_(login), purpose_(purpose)
{
    setObjectName(QStringLiteral("frmLoginSetPassWord"));
    setWindowTitle(QStringLiteral("验证链接密码"));
    setAttribute(Qt::WA_DeleteOnClose);
    edtLinksSetPassWord = new QLineEdit(this);
    edtLinksSetPassWord->setObjectName(QStringLiteral("edtLinksSetPassWord"));
    edtLinksSetPassWord->setEchoMode(QLineEdit::Password);
    btnOK = new QPushButton(QStringLiteral("确定 &O"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("链接密码："), this));
    row->addWidget(edtLinksSetPassWord, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addLayout(buttons);
    connect(edtLinksSetPassWord, &QLineEdit::returnPressed, this, &TfrmLoginSetPassWord::btnOKClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmLoginSetPassWord::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A read failure shows the database error and leaves the dialog open. An unknown link and a wrong
// password get the same message, so the text cannot be used to tell them apart.
void TfrmLoginSetPassWord::btnOKClick()
{
    const QString code = login_->selectedLinkCode();
    LinkRow row;
    bool found = false;
    QString error;
    if (!Links::read(code, row, found, &error)) {
        Msg::dbError(error);
        return;
    }
    if (!found || !Links::checkSetPassWord(row, edtLinksSetPassWord->text())) {
        Msg::info(QStringLiteral("密码错误！"), QString());
        return;
    }
    if (purpose_ == Delete) {
        // A failed delete shows its error, but the list is still refreshed and the dialog still
        // closes.
        if (!Links::remove(code, &error))
            Msg::dbError(error);
        login_->FitLinks();
        accept();
        return;
    }
    // The code is a local copy, so the editor still gets it after the dialog has been hidden and
    // accepted.
    hide();
    accept();
    login_->openLinkEditor(code);
}
