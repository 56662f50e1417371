#pragma once
// 配置程序: the program's name and version in the links store, and the
// copying of options and authorities from the default local database.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmAppSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAppSet(QWidget *parent = nullptr);

    void FormShow();
    void btnEmitDateClick();
    // The four edition presets.
    void btnEditionClick(const QString &softName);
    void btnOKClick();
    void btnSysConfigClick();
    void btnDicAuthorityClick();
    void btnDevelopingClick();

    // The product names of the four editions.
    static QStringList editionNames();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTabWidget *pgcAppSet = nullptr;
    QLineEdit *edtSoftName = nullptr, *edtVersion = nullptr, *edtEmitDate = nullptr, *edtDBVersion = nullptr;
    QPushButton *btnOK = nullptr;
};

// The single program settings window, made on first use and kept.
TfrmAppSet *frmAppSet();
