/*
 * A modal password-change dialog with three password fields. Enter steps from field to field and
 * finally presses 确定. btnOKClick checks the new password locally and then against the stored one,
 * and only after both passes writes a hash of it to DicOperator.
 */
#include "PassWordFrm.h"

#include "core/Cipher.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPassWord::TfrmPassWord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassWord"));
    setWindowTitle(QStringLiteral("修改登录密码"));
    // The dialog deletes itself once closed, so a caller must not use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto mk = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        // Each field reports its key presses to eventFilter, which takes over Enter.
        e->installEventFilter(this);
        return e;
    };
    edtOldPassWord = mk("edtOldPassWord");
    edtNewPassWord = mk("edtNewPassWord");
    edtCheckPassWord = mk("edtCheckPassWord");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原始密码："), edtOldPassWord);
    form->addRow(QStringLiteral("新设密码："), edtNewPassWord);
    form->addRow(QStringLiteral("验证密码："), edtCheckPassWord);
    btnOK = new QPushButton(QStringLiteral("确定 &O"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Neither button is auto-default; Enter in the fields is handled by eventFilter instead.
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPassWord::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtOldPassWord->setFocus();
}

bool TfrmPassWord::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edtOldPassWord)
                edtNewPassWord->setFocus();
            else if (o == edtNewPassWord)
                edtCheckPassWord->setFocus();
            else if (o == edtCheckPassWord)
                btnOK->click();
            // Enter is consumed even when focus does not move, so it never reaches the dialog's
            // own handling.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The old password is kept and refocused; both new fields are emptied so they are typed again.
void TfrmPassWord::refuse(const QString &text)
{
    Msg::info(text);
    edtNewPassWord->clear();
    edtCheckPassWord->clear();
    edtOldPassWord->setFocus();
}

void TfrmPassWord::btnOKClick()
{
    const QString oldPw = edtOldPassWord->text();
    const QString newPw = edtNewPassWord->text();
    // The local checks run before any query. For example, new "abc" with check "abd" is refused
    // without touching the database.
    if (newPw != edtCheckPassWord->text())
        return refuse(QStringLiteral("新设密码与验证密码不一致，请重新输入！"));
    if (newPw == oldPw)
        return refuse(QStringLiteral("新设密码与原始密码一致，请重新输入！"));

    OperatorPassword op;
    QString error;
    // A query failure shows the database error and keeps the dialog open. A password that does not
    // match is a separate, normal refusal.
    if (!FindOperatorPassword(loginState().operatorName, oldPw, op, &error)) {
        Msg::dbError(error);
        return;
    }
    if (!op.matched)
        return refuse(QStringLiteral("用户密码错误，请重新输入！"));
    const QString hashed = PasswordHash::hash(newPw);
    if (hashed.isEmpty())  // an empty value would open the account without a password
        return refuse(QStringLiteral("密码加密失败，新设密码未保存，请重试！"));
    // op.where, filled by FindOperatorPassword, selects the row being updated.
    if (!db().exec(QStringLiteral("update DicOperator set OperatorPassWord=") + Sql::quoted(hashed) + op.where)) {
        Msg::dbError(db().lastError());
        return;
    }
    accept();
}
