#pragma once
// The link editor (连接属性): one link's parameters, tested before they are
// written to the links store.
#include "Links.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;

class TfrmLinks : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLinks(QWidget *parent = nullptr);

    // New link in Access mode, or the link with this code.
    void startNew();
    bool startEdit(const QString &code);

    void SetRzpnlLinks();  // rows for the chosen mode
    void btnOKClick();     // test, then save

    // The connection to test a link on (the business connection by default).
    void setTestDatabase(Database *d) { testDb_ = d; }

private:
    void browseDatabase();
    LinkRow edited() const;

    bool isNew_ = true;
    LinkRow original_;
    Database *testDb_ = nullptr;

    QLineEdit *edtLinksCode, *edtLinksName, *edtLinksSetPassWord;
    QCheckBox *chkClearSetPassWord;
    QComboBox *cbbLinksMode;
    QGridLayout *rows_;
    QLabel *lblServer, *lblDB, *lblUser, *lblPassWord;
    QLineEdit *edtLinksServer, *edtLinksDB, *edtLinksUser, *edtLinksPassWord;
    QPushButton *btnBrowse, *btnJetPassWord, *btnOK, *btnCancel;
};
