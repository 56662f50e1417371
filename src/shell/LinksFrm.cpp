/*
 * Builds and runs the link editor dialog. The constructor lays out fixed fields above a grid whose
 * rows SetRzpnlLinks rebuilds for the chosen mode, then calls startNew. startEdit loads a stored
 * row and keeps it in original_, so fields the dialog does not show, such as the operator list,
 * survive the save. On OK, btnOKClick builds an insert or update from edited(), opens the test
 * connection with the new parameters and lets Upgrade::checkOpenedLink vet that database. Only
 * then does it run the statement on the links store and accept. Any failure leaves the dialog open
 * with the typed values.
 */
#include "LinksFrm.h"

#include "core/Cipher.h"
#include "core/Messages.h"
#include "core/Seed.h"
#include "core/Upgrade.h"
#include "widgets/FileChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// masked hides the typed characters behind password echo.
static QLineEdit *edit(QWidget *parent, const char *name, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

TfrmLinks::TfrmLinks(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLinks"));
    setWindowTitle(QStringLiteral("连接属性"));

    auto *top = new QFormLayout;
    edtLinksCode = edit(this, "edtLinksCode");
    edtLinksName = edit(this, "edtLinksName");
    cbbLinksMode = new QComboBox(this);
    cbbLinksMode->setObjectName(QStringLiteral("cbbLinksMode"));
    // The mode is saved as the item's text, and SetRzpnlLinks treats index 0 as the mode without
    // server or user, so the item order matters.
    cbbLinksMode->addItems({QStringLiteral("Microsoft Access"), QStringLiteral("Microsoft SQL Server"), QStringLiteral("PostgreSQL")});
    edtLinksSetPassWord = edit(this, "edtLinksSetPassWord", true);
    chkClearSetPassWord = new QCheckBox(QStringLiteral("取消链接密码"), this);
    chkClearSetPassWord->setObjectName(QStringLiteral("chkClearSetPassWord"));
    auto *pwRow = new QHBoxLayout;
    pwRow->addWidget(edtLinksSetPassWord, 1);
    pwRow->addWidget(chkClearSetPassWord);
    top->addRow(QStringLiteral("链接编号："), edtLinksCode);
    top->addRow(QStringLiteral("链接名称："), edtLinksName);
    top->addRow(QStringLiteral("链接密码："), pwRow);
    top->addRow(QStringLiteral("连接方式："), cbbLinksMode);

    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblServer = label("lblServer", QStringLiteral("数据服务器名称："));
    lblDB = label("lblDB", QStringLiteral("目标数据库名称："));
    lblUser = label("lblUser", QStringLiteral("数据库用户名称："));
    lblPassWord = label("lblPassWord", QStringLiteral("数据库用户密码："));
    edtLinksServer = edit(this, "edtLinksServer");
    edtLinksDB = edit(this, "edtLinksDB");
    edtLinksUser = edit(this, "edtLinksUser");
    edtLinksPassWord = edit(this, "edtLinksPassWord", true);
    btnBrowse = new QPushButton(QStringLiteral("..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setFixedWidth(32);
    btnJetPassWord = new QPushButton(QStringLiteral("+"), this);
    btnJetPassWord->setObjectName(QStringLiteral("btnJetPassWord"));
    btnJetPassWord->setFixedWidth(32);
    rows_ = new QGridLayout;

    btnOK = new QPushButton(QStringLiteral("确定 &O"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(rows_);
    v->addStretch();
    v->addLayout(buttons);
    resize(460, 300);

    connect(cbbLinksMode, &QComboBox::currentIndexChanged, this, [this] { SetRzpnlLinks(); });
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmLinks::browseDatabase);
    // Replaces the database password field with the value kept in the workstation settings.
    connect(btnJetPassWord, &QPushButton::clicked, this,
            [this] { edtLinksPassWord->setText(Settings::value(QStringLiteral("Database/JetPassword"))); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmLinks::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Construction ends in the new-link state, with the rows laid out for the first mode.
    startNew();
}

void TfrmLinks::startNew()
{
    isNew_ = true;
    // A blank original_ means a new link starts with no operators and no link password.
    original_ = LinkRow();
    for (QLineEdit *e : {edtLinksCode, edtLinksName, edtLinksSetPassWord, edtLinksServer, edtLinksDB, edtLinksUser, edtLinksPassWord})
        e->clear();
    edtLinksSetPassWord->setPlaceholderText(QString());
    chkClearSetPassWord->setChecked(false);
    chkClearSetPassWord->setVisible(false);
    // If the index is already 0 no signal fires, which is why SetRzpnlLinks is also called
    // directly below.
    cbbLinksMode->setCurrentIndex(0);
    SetRzpnlLinks();
}

bool TfrmLinks::startEdit(const QString &code)
{
    LinkRow row;
    bool found = false;
    QString error;
    // A store error is shown and false returned. A missing code also returns false, but silently,
    // after resetting the dialog to a new link.
    if (!Links::read(code, row, found, &error)) {
        Msg::dbError(error);
        return false;
    }
    if (!found) {
        startNew();
        return false;
    }
    isNew_ = false;
    original_ = row;
    edtLinksCode->setText(row.code);
    edtLinksName->setText(row.name);
    edtLinksSetPassWord->clear();
    // The stored link password is a hash: an empty box keeps it.
    edtLinksSetPassWord->setPlaceholderText(row.setPassWord.isEmpty() ? QString() : QStringLiteral("已设置，留空则不变"));
    chkClearSetPassWord->setChecked(false);
    // The clear box appears only when there is a stored password to clear.
    chkClearSetPassWord->setVisible(!row.setPassWord.isEmpty());
    const int i = cbbLinksMode->findText(row.mode);
    // A stored mode text that matches no item falls back to the first mode, and saving then writes
    // that item's text.
    cbbLinksMode->setCurrentIndex(i < 0 ? 0 : i);
    edtLinksServer->setText(row.server);
    edtLinksDB->setText(row.database);
    edtLinksUser->setText(row.user);
    edtLinksPassWord->setText(row.passWord);
    SetRzpnlLinks();
    return true;
}

void TfrmLinks::SetRzpnlLinks()
{
    // Every widget is taken out of the grid first, so re-adding them for the new mode leaves no
    // stale cells. Visibility is set separately below.
    for (QWidget *w : {static_cast<QWidget *>(lblServer), static_cast<QWidget *>(edtLinksServer), static_cast<QWidget *>(lblDB),
                       static_cast<QWidget *>(edtLinksDB), static_cast<QWidget *>(btnBrowse), static_cast<QWidget *>(lblUser),
                       static_cast<QWidget *>(edtLinksUser), static_cast<QWidget *>(lblPassWord),
                       static_cast<QWidget *>(edtLinksPassWord), static_cast<QWidget *>(btnJetPassWord)})
        rows_->removeWidget(w);
    // Index 0 gets no server or user rows; it shows the browse and stored-password buttons
    // instead.
    const bool access = cbbLinksMode->currentIndex() == 0;
    lblServer->setVisible(!access);
    edtLinksServer->setVisible(!access);
    lblUser->setVisible(!access);
    edtLinksUser->setVisible(!access);
    btnBrowse->setVisible(access);
    btnJetPassWord->setVisible(access);
    // r counts grid rows. With index 0 the database row is 0 and the password row 1; with another
    // mode server is 0, database 1, user 2 and password 3. Database and password span one column
    // when a button takes column 2, two columns otherwise.
    int r = 0;
    if (!access) {
        rows_->addWidget(lblServer, r, 0);
        rows_->addWidget(edtLinksServer, r++, 1, 1, 2);
    }
    rows_->addWidget(lblDB, r, 0);
    rows_->addWidget(edtLinksDB, r, 1, 1, access ? 1 : 2);
    if (access)
        rows_->addWidget(btnBrowse, r, 2);
    ++r;
    if (!access) {
        rows_->addWidget(lblUser, r, 0);
        rows_->addWidget(edtLinksUser, r++, 1, 1, 2);
    }
    rows_->addWidget(lblPassWord, r, 0);
    rows_->addWidget(edtLinksPassWord, r, 1, 1, access ? 1 : 2);
    if (access)
        rows_->addWidget(btnJetPassWord, r, 2);
}

void TfrmLinks::browseDatabase()
{
    const QString file = FileChooser::open(this, QStringLiteral("选择数据库"), QStringLiteral("Access 数据库(*.mdb)"), Paths::databaseDir());
    // Only the file name is kept, not the folder chosen in the dialog.
    if (!file.isEmpty())
        edtLinksDB->setText(QFileInfo(file).fileName());
}

LinkRow TfrmLinks::edited() const
{
    // Starting from original_ carries over the fields the dialog does not edit, notably operators.
    LinkRow r = original_;
    r.code = edtLinksCode->text().trimmed();
    r.name = edtLinksName->text().trimmed();
    r.mode = cbbLinksMode->currentText();
    r.server = edtLinksServer->text().trimmed();
    r.database = edtLinksDB->text().trimmed();
    r.user = edtLinksUser->text().trimmed();
    r.passWord = edtLinksPassWord->text().trimmed();
    // A checked clear box wins over a typed password. An empty box keeps the stored value
    // unchanged, and typed text is stored as its hash.
    if (chkClearSetPassWord->isChecked())
        r.setPassWord.clear();
    else if (!edtLinksSetPassWord->text().isEmpty())
        r.setPassWord = PasswordHash::hash(edtLinksSetPassWord->text());
    return r;
}

void TfrmLinks::btnOKClick()
{
    if (edtLinksCode->text().trimmed().isEmpty()) {
        Msg::info(QStringLiteral("请输入链接编号！"));
        edtLinksCode->setFocus();
        return;
    }
    const LinkRow r = edited();
    // Without setTestDatabase, the test reuses the business connection from db(), which is closed
    // first; after a failed test it stays closed.
    Database &test = testDb_ ? *testDb_ : db();
    test.close();
    QString sql;
    if (isNew_) {
        sql = QStringLiteral("insert into Links (LinksCode,LinksName,LinksSetPassWord,LinksMode,LinksServer,LinksDB,LinksUser,LinksPassWord,LinksOperator) values (")
              + QStringList{Sql::quoted(r.code), Sql::quoted(r.name), Sql::quoted(r.setPassWord), Sql::quoted(r.mode),
                            Sql::quoted(r.server), Sql::quoted(r.database), Sql::quoted(r.user), Sql::quoted(r.passWord),
                            Sql::quoted(r.operators)}
                    .join(QLatin1Char(','))
              + QLatin1Char(')');
    } else {
        // The where clause uses the original code, so renaming a link rewrites its existing row.
        // Operators are not part of the update and stay as stored.
        sql = QStringLiteral("update Links set LinksCode=") + Sql::quoted(r.code) + QStringLiteral(", LinksName=") + Sql::quoted(r.name)
              + QStringLiteral(", LinksSetPassWord=") + Sql::quoted(r.setPassWord) + QStringLiteral(", LinksMode=") + Sql::quoted(r.mode)
              + QStringLiteral(", LinksServer=") + Sql::quoted(r.server) + QStringLiteral(", LinksDB=") + Sql::quoted(r.database)
              + QStringLiteral(", LinksUser=") + Sql::quoted(r.user) + QStringLiteral(", LinksPassWord=") + Sql::quoted(r.passWord)
              + QStringLiteral(" where LinksCode=") + Sql::quoted(original_.code);
    }
    // params() is called without the known pointer, so an unknown mode is not reported on its own
    // here.
    bool ok = test.open(r.params());
    // If the open succeeded but the check refuses the database, the link is not written.
    if (ok && !Upgrade::checkOpenedLink(test)) {
        test.close();  // the reason was shown; the edits stay
        return;
    }
    if (ok) {
        // The links store is opened only after the test passed, so a link that cannot connect is
        // never saved.
        LinksStore store;
        ok = store.ok() && store.db().exec(sql);
    }
    // A failed open, a failed store or a failed statement all end here with the same message.
    if (!ok) {
        test.close();
        Msg::error(QStringLiteral("您的设置有误！请重新配置。"), QStringLiteral("错误"));
        return;
    }
    accept();
}
