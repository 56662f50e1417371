#pragma once
// 系统登录: the link list, the style menu, the user and the password. A
// successful login opens the business database and shows the main window.
#include <QPointer>
#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;
class TfrmLoginSetPassWord;
class TfrmMain;

class TfrmLogin : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLogin(TfrmMain *main, QWidget *parent = nullptr);

    void FitLinks();
    void FitSkinsMni();
    QString selectedLinkCode() const;

    void btnLoginClick();
    void btnRefreshLinksClick();
    void btnNewLinksClick();
    void btnLinksClick();
    void btnDelLinksClick();
    void cbbUserEnter();
    void mniSkinsOnClick(const QString &caption);
    // Opens the link editor on a link (or a new one when code is empty).
    void openLinkEditor(const QString &code);

signals:
    void closed();  // closing the login window ends the program

protected:
    void showEvent(QShowEvent *e) override;  // FormShow
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void closeSetPassWordDialog();
    void openSetPassWordDialog(int purpose);

    TfrmMain *main_;
    QPointer<TfrmLoginSetPassWord> setPassWord_;
    QLabel *imgLogin;
    QToolButton *btnSkinsMni;
    QMenu *pmSkins;
    QTableWidget *strngrdLogin;
    QPushButton *btnNewLinks, *btnDelLinks, *btnLinks, *btnRefreshLinks;
    QDateTimeEdit *dtpLogin;
    QComboBox *cbbUser;
    QLineEdit *edtPassWord;
    QPushButton *btnLogin, *btnCancel;
};
