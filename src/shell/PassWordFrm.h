/*
 * Dialog in which the logged-in operator changes his own password: old, new and check fields,
 * validated and stored when 确定 is pressed.
 */
#pragma once
// 修改登录密码: the logged-in operator changes his own password.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmPassWord : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPassWord(QWidget *parent = nullptr);
    void btnOKClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void refuse(const QString &text);
    QLineEdit *edtOldPassWord, *edtNewPassWord, *edtCheckPassWord;
    QPushButton *btnOK, *btnCancel;
};
