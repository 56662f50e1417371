#pragma once
// 验证链接密码: asks for a link's password before it is deleted or edited.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TfrmLogin;

class TfrmLoginSetPassWord : public QDialog {
    Q_OBJECT
public:
    enum Purpose { Delete = 1, Edit = 2 };
    TfrmLoginSetPassWord(TfrmLogin *login, int purpose);
    int purpose() const { return purpose_; }
    void btnOKClick();

private:
    TfrmLogin *login_;
    int purpose_;
    QLineEdit *edtLinksSetPassWord;
    QPushButton *btnOK, *btnCancel;
};
