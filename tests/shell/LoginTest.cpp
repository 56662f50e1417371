// The login window, the link editor and the link password, driven as a person would.
#include "Fixture.h"
#include "WindowDriver.h"
#include "core/Cipher.h"
#include "core/LoginState.h"
#include "core/Seed.h"
#include "core/Upgrade.h"
#include "shell/DM.h"
#include "shell/Links.h"
#include "shell/LinksFrm.h"
#include "shell/LoginFrm.h"
#include "shell/LoginSetPassWordFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "shell/ShellEntries.h"
#include "shell/PassWordFrm.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <functional>

namespace {

// Builds a LinksStore for this one query. The read goes to the store that keeps the link list and
// the Apps row with the last user, not to the operator database that db() reaches. The value comes
// back as scalar returns it.
QVariant linksScalar(const QString &sql)
{
    LinksStore store;
    return store.db().scalar(sql);
}

// Works like linksScalar but for statements. The bool from exec is returned so callers can wrap it
// in ASSERT_TRUE and stop before checking a change that never happened.
bool linksExec(const QString &sql)
{
    LinksStore store;
    return store.db().exec(sql);
}


// Fixture for the login tests. Each test gets its own data module, main window and login window,
// and the login window is given the main window. Tests then read the outcome from the captured
// message boxes, window visibility and the shared login state.
class LoginTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The login state is shared program-wide, so it is reset first to keep an earlier test's
        // operator, role or database from leaking in. The last user is set before the login window
        // is built, and the first test expects the user box to open on Admin.
        loginState() = LoginState();
        loginState().lastUser = QStringLiteral("Admin");
        dm = std::make_unique<TfrmDM>();
        mainWindow = std::make_unique<TfrmMain>();
        login = std::make_unique<TfrmLogin>(mainWindow.get());
    }
    // Destruction runs in the reverse order of SetUp: the login window goes before the main window
    // it was handed, and the data module goes last, before the base fixture tears down.
    void TearDown() override
    {
        login.reset();
        mainWindow.reset();
        dm.reset();
        ProgramFixture::TearDown();
    }
    // Types the name into the combo's edit text instead of choosing an item, so names missing from
    // the list can be tried too. Nothing is returned; callers check messages, window visibility
    // and loginState afterwards.
    void logIn(const QString &user, const QString &password)
    {
        child<QComboBox>(login.get(), "cbbUser")->setEditText(user);
        child<QLineEdit>(login.get(), "edtPassWord")->setText(password);
        child<QPushButton>(login.get(), "btnLogin")->click();
    }
    // Writes the operator row straight into DicOperator of the operator database, with an empty
    // role and the department 财务部. The stored password goes in as given, so a caller picks a hash,
    // a legacy cipher or an empty value; enabled becomes 1 or 0. An ASSERT failing here returns
    // from this helper only, and the test goes on.
    void addOperator(const QString &code, const QString &name, const QString &stored, bool enabled = true)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorPassWord,OperatorRole,OperatorDept,OperatorEnabled) values (")
                              + Sql::quoted(code) + QLatin1Char(',') + Sql::quoted(name) + QStringLiteral(",'操作员',") + Sql::quoted(stored)
                              + QStringLiteral(",'','财务部',") + QString::number(enabled ? 1 : 0) + QLatin1Char(')')))
            << db().lastError().toStdString();
    }
    // Owned by the fixture and reset in TearDown.
    std::unique_ptr<TfrmDM> dm;
    std::unique_ptr<TfrmMain> mainWindow;
    std::unique_ptr<TfrmLogin> login;
};

// A first login over the default link. The grid's first row names the local default database. A
// correct Admin password fills the login state, swaps the login window for the main window, and
// leaves the data module's operator query on Admin with the company dataset open.
TEST_F(LoginTest, AdministratorLogsInAndReachesTheMainWindow)
{
    EXPECT_EQ(child<QTableWidget>(login.get(), "strngrdLogin")->item(0, 1)->text(), QStringLiteral("本机默认数据库"));
    EXPECT_EQ(child<QComboBox>(login.get(), "cbbUser")->currentText(), QStringLiteral("Admin"));
    logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
    // A successful login shows no message at all; the last message is streamed only to explain a
    // failure.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    const LoginState &st = loginState();
    EXPECT_EQ(st.operatorName, QStringLiteral("Admin"));
    EXPECT_EQ(st.operatorCode, QStringLiteral("001"));
    EXPECT_EQ(st.roleCode, QStringLiteral("JS001"));
    // The PostgreSQL test expects 3 for its link, so this value tells the local file database
    // apart.
    EXPECT_EQ(st.dbKind, 1);
    EXPECT_EQ(st.databasePath, QDir(programDir()).absoluteFilePath(QStringLiteral("Database/Vossel.mdb")));
    EXPECT_EQ(st.restartFile, QStringLiteral("Vossel.exe"));
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(dm->qryOperator()->text(QStringLiteral("OperatorName")), QStringLiteral("Admin"));
    EXPECT_TRUE(dm->cdsCompany()->isOpen());
}

// A wrong password, an unknown name and a disabled operator all end with the same text; an empty
// name gets its own prompt. In each case the main window stays hidden, and any typed name is still
// written to the store's LastUser.
TEST_F(LoginTest, RefusedLoginsShowOneMessageAndStillRecordTheUser)
{
    // The disabled operator gets a real hash of its password, so only the disabled flag can be
    // what refuses it.
    addOperator(QStringLiteral("002"), QStringLiteral("停用员"), PasswordHash::hash(QStringLiteral("pw")), false);
    struct Case {
        QString user, password, message;
    };
    const Case cases[] = {
        {QStringLiteral("Admin"), QStringLiteral("wrong"), QStringLiteral("用户密码错误，请重新输入！")},
        {QStringLiteral("无此人"), QStringLiteral("502719"), QStringLiteral("用户密码错误，请重新输入！")},
        {QStringLiteral("停用员"), QStringLiteral("pw"), QStringLiteral("用户密码错误，请重新输入！")},
        {QString(), QStringLiteral("502719"), QStringLiteral("请选择登录用户！")},
    };
    for (const Case &c : cases) {
        // Cleared for each case so last() belongs to this attempt.
        messages.clear();
        logIn(c.user, c.password);
        EXPECT_EQ(messages.last(), c.message) << c.user.toStdString();
        EXPECT_FALSE(mainWindow->isVisible());
        // A refused attempt with a name clears the password box; the empty-name case is exempt
        // because the second half of the check is then true.
        EXPECT_TRUE(child<QLineEdit>(login.get(), "edtPassWord")->text().isEmpty() || c.user.isEmpty());
        // Only a non-empty name is checked, so the empty case makes no demand on LastUser.
        if (!c.user.isEmpty())
            EXPECT_EQ(linksScalar(QStringLiteral("select LastUser from Apps")).toString(), c.user);
    }
}

// An operator stored with the legacy cipher logs in by typing a name the list did not offer. The
// first login runs with hashing made to fail and must still succeed, keeping the legacy value. The
// second replaces it with a hash of the same password, and the third logs in from the hash with no
// message.
TEST_F(LoginTest, TypedNameOutsideTheListAndLegacyPasswordIsRehashedOnce)
{
    const QString legacy = LegacyPassword::encipher(QStringLiteral("老密码1"));
    addOperator(QStringLiteral("003"), QStringLiteral("张三"), legacy);
    // When hashing fails the login goes on and the old value stays.
    PasswordHash::setFailingForTests(true);
    logIn(QStringLiteral("张三"), QStringLiteral("老密码1"));
    // The failing switch is program-wide, so it is turned off right after the one login it is
    // meant for.
    PasswordHash::setFailingForTests(false);
    ASSERT_TRUE(mainWindow->isVisible()) << messages.last().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select OperatorPassWord from DicOperator where OperatorCode='003'")).toString(), legacy);
    // Hiding the main window and showing the login window stands for a return to the login screen
    // between attempts.
    mainWindow->hide();
    login->show();
    logIn(QStringLiteral("张三"), QStringLiteral("老密码1"));
    ASSERT_TRUE(mainWindow->isVisible()) << messages.last().toStdString();
    const QString stored = db().scalar(QStringLiteral("select OperatorPassWord from DicOperator where OperatorCode='003'")).toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("老密码1")));
    // addOperator wrote an empty role and 财务部, so the login state must carry those through.
    EXPECT_TRUE(loginState().roleCode.isEmpty());
    EXPECT_EQ(loginState().operatorDept, QStringLiteral("财务部"));

    mainWindow->hide();
    login->show();
    logIn(QStringLiteral("张三"), QStringLiteral("老密码1"));
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

// The refresh button collects the operator names of the selected link's database and writes them,
// comma-joined, into LinksOperator: Admin plus the new 李四 gives "Admin,李四". When the link points
// at a missing file, it reports failure and the stored list stays as it was.
TEST_F(LoginTest, RefreshUsersFillsTheListOrLeavesItAlone)
{
    addOperator(QStringLiteral("004"), QStringLiteral("李四"), QString());
    child<QPushButton>(login.get(), "btnRefreshLinks")->click();
    EXPECT_EQ(messages.last(), QStringLiteral("刷新用户成功！"));
    EXPECT_EQ(linksScalar(QStringLiteral("select LinksOperator from Links where LinksCode='01'")).toString(), QStringLiteral("Admin,李四"));

    // There is no where clause, so every link now names a file that does not exist.
    ASSERT_TRUE(linksExec(QStringLiteral("update Links set LinksDB='丢失.mdb'")));
    child<QPushButton>(login.get(), "btnRefreshLinks")->click();
    EXPECT_EQ(messages.last(), QStringLiteral("连接参数错误，或者目标数据库丢失或损坏，无法刷新用户！"));
    EXPECT_EQ(linksScalar(QStringLiteral("select LinksOperator from Links where LinksCode='01'")).toString(), QStringLiteral("Admin,李四"));
}

// The new-link editor runs a test connection on OK. A missing file keeps the dialog open with an
// error, and the mode combo swaps the server field for the browse button. A padded name of an
// existing file then saves trimmed, with its set password stored as a hash, and the grid gains a
// second row.
TEST_F(LoginTest, LinkEditorTestsBeforeItSaves)
{
    // Steps pushed here receive the modal dialog that the button click at the end opens; each
    // returns the result to report for that dialog.
    ModalScript script;
    bool stayedOpen = false;
    script.steps.push_back([&](QDialog *d) {
        EXPECT_EQ(child<QComboBox>(d, "cbbLinksMode")->currentText(), QStringLiteral("Microsoft Access"));
        EXPECT_FALSE(child<QLineEdit>(d, "edtLinksServer")->isVisibleTo(d));
        EXPECT_TRUE(child<QPushButton>(d, "btnBrowse")->isVisibleTo(d));
        child<QLineEdit>(d, "edtLinksCode")->setText(QStringLiteral("02"));
        child<QLineEdit>(d, "edtLinksName")->setText(QStringLiteral("分公司"));
        child<QLineEdit>(d, "edtLinksDB")->setText(QStringLiteral("没有.mdb"));
        child<QPushButton>(d, "btnOK")->click();
        // Read before the second OK so the test can show that the first OK did not accept the
        // dialog.
        stayedOpen = d->result() != QDialog::Accepted;
        EXPECT_EQ(messages.last(), QStringLiteral("您的设置有误！请重新配置。"));
        child<QComboBox>(d, "cbbLinksMode")->setCurrentIndex(1);
        EXPECT_TRUE(child<QLineEdit>(d, "edtLinksServer")->isVisibleTo(d));
        EXPECT_FALSE(child<QPushButton>(d, "btnBrowse")->isVisibleTo(d));
        child<QComboBox>(d, "cbbLinksMode")->setCurrentIndex(0);
        // Spaces around the name check that the editor trims it before testing and saving.
        child<QLineEdit>(d, "edtLinksDB")->setText(QStringLiteral(" Vossel.mdb "));
        child<QLineEdit>(d, "edtLinksSetPassWord")->setText(QStringLiteral("锁"));
        child<QPushButton>(d, "btnOK")->click();
        return d->result();
    });
    child<QPushButton>(login.get(), "btnNewLinks")->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(linksScalar(QStringLiteral("select LinksDB from Links where LinksCode='02'")).toString(), QStringLiteral("Vossel.mdb"));
    const QString guard = linksScalar(QStringLiteral("select LinksSetPassWord from Links where LinksCode='02'")).toString();
    EXPECT_TRUE(PasswordHash::isHash(guard));
    // The default link plus the new 02.
    EXPECT_EQ(child<QTableWidget>(login.get(), "strngrdLogin")->rowCount(), 2);
}

// "+" puts the database password of the settings file into the editor.
TEST_F(LoginTest, PlusButtonTakesTheDatabasePasswordFromTheSettings)
{
    // Each press of the plus button reads the database password from the settings anew: after the
    // setting is changed between presses, the box shows the new value.
    ModalScript script;
    QStringList shown;
    script.steps.push_back([&](QDialog *d) {
        auto *plus = child<QPushButton>(d, "btnJetPassWord");
        EXPECT_TRUE(plus->isVisibleTo(d));
        plus->click();
        shown << child<QLineEdit>(d, "edtLinksPassWord")->text();
        Settings::setValue(QStringLiteral("Database/JetPassword"), QStringLiteral("换过的密码"));
        plus->click();
        shown << child<QLineEdit>(d, "edtLinksPassWord")->text();
        // Rejecting closes the editor without saving, since only the field contents are under
        // test.
        return int(QDialog::Rejected);
    });
    child<QPushButton>(login.get(), "btnNewLinks")->click();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("KW20462086420"), QStringLiteral("换过的密码")}));
}

// The link editor's test opens the link too: an older database is upgraded
// (one line) and the link saved; a newer one is refused and nothing saved.
TEST_F(LoginTest, LinkTestUpgradesAnOlderDatabaseAndRefusesANewerOne)
{
    // A copy of the default database becomes an older one. QFile::copy carries over the source's
    // permissions, so owner read and write are set to let the block below change the copy.
    ASSERT_TRUE(QFile::copy(Paths::databaseDir() + QStringLiteral("/Vossel.mdb"), Paths::databaseDir() + QStringLiteral("/Old.mdb")));
    QFile::setPermissions(Paths::databaseDir() + QStringLiteral("/Old.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        Database old(QStringLiteral("old_db"));
        LinkParams p;
        p.database = QStringLiteral("Old.mdb");
        ASSERT_TRUE(old.open(p));
        // Without SysVersion the file reads as version 0, and the upgrade message expects exactly
        // one new table, the one dropped here.
        ASSERT_TRUE(old.exec(QStringLiteral("drop table SysVersion")));
    }
    ModalScript script;
    QStringList saidAtNewer;
    script.steps.push_back([&](QDialog *d) {
        child<QLineEdit>(d, "edtLinksCode")->setText(QStringLiteral("03"));
        child<QLineEdit>(d, "edtLinksDB")->setText(QStringLiteral("Old.mdb"));
        child<QPushButton>(d, "btnOK")->click();
        return d->result();
    });
    child<QPushButton>(login.get(), "btnNewLinks")->click();
    // Exactly one message is expected: the upgrade line, with no error beside it. On failure all
    // texts are joined with bars.
    ASSERT_EQ(messages.log.size(), 1u) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("数据库已由数据版本 0 升级到 %1：新建数据表 1 个。").arg(kDataVersion)))
        << messages.last().toStdString();
    EXPECT_EQ(linksScalar(QStringLiteral("select LinksDB from Links where LinksCode='03'")).toString(), QStringLiteral("Old.mdb"));
    // The next step writes a newer version row through this same db() connection, so the second
    // editor run meets a database one version ahead of kDataVersion.
    EXPECT_EQ(Upgrade::recordedVersion(db()), kDataVersion);

    ASSERT_TRUE(db().exec(QStringLiteral("insert into SysVersion (VersionNo,VersionNote) values (%1,'newer')").arg(kDataVersion + 1)));
    messages.clear();
    bool stayedOpen = false;
    script.steps.push_back([&](QDialog *d) {
        child<QLineEdit>(d, "edtLinksCode")->setText(QStringLiteral("04"));
        child<QLineEdit>(d, "edtLinksDB")->setText(QStringLiteral("Old.mdb"));
        child<QPushButton>(d, "btnOK")->click();
        // Captured inside the step because the dialog is rejected right after and has closed
        // before the test body checks anything.
        stayedOpen = d->result() != QDialog::Accepted;
        saidAtNewer = messages.texts();
        return int(QDialog::Rejected);
    });
    child<QPushButton>(login.get(), "btnNewLinks")->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(saidAtNewer, QStringList{Upgrade::newerMessage(kDataVersion + 1)});
    // The refused link 04 must not have been written.
    EXPECT_EQ(linksScalar(QStringLiteral("select count(*) from Links where LinksCode='04'")).toInt(), 0);
}

// A link with a set password can only be deleted after that password is entered. A wrong one
// leaves all three links with an uncaptioned error, and the right one removes the link. An
// unguarded link is deleted without any dialog or message.
TEST_F(LoginTest, GuardedLinkNeedsItsPasswordToBeDeleted)
{
    // k1 is stored hashed, the form the editor writes, and 03 is added with no set password at
    // all.
    ASSERT_TRUE(linksExec(QStringLiteral("insert into Links (LinksCode,LinksName,LinksSetPassWord,LinksMode,LinksDB) values ('02','受保护',")
                          + Sql::quoted(PasswordHash::hash(QStringLiteral("k1"))) + QStringLiteral(",'Microsoft Access','Vossel.mdb')")));
    ASSERT_TRUE(linksExec(QStringLiteral("insert into Links (LinksCode,LinksName,LinksMode,LinksDB) values ('03','无保护','Microsoft Access','Vossel.mdb')")));
    // Reloads the grid so the two rows inserted behind the window's back are listed.
    login->FitLinks();
    auto *grid = child<QTableWidget>(login.get(), "strngrdLogin");
    ModalScript script;
    // pw is a copy captured by value, so each of the two steps keeps its own password after the
    // loop ends; the first step answers the first delete, the second the next.
    for (const QString pw : {QStringLiteral("错"), QStringLiteral("k1")}) {
        script.steps.push_back([pw](QDialog *d) {
            child<QLineEdit>(d, "edtLinksSetPassWord")->setText(pw);
            child<QPushButton>(d, "btnOK")->click();
            return d->result();
        });
    }
    // With three links listed, row 1 is link 02.
    grid->setCurrentCell(1, 0);
    child<QPushButton>(login.get(), "btnDelLinks")->click();
    EXPECT_EQ(messages.last(), QStringLiteral("密码错误！"));
    EXPECT_TRUE(messages.log.back().caption.isEmpty());
    EXPECT_EQ(linksScalar(QStringLiteral("select count(*) from Links")).toInt(), 3);
    grid->setCurrentCell(1, 0);
    child<QPushButton>(login.get(), "btnDelLinks")->click();
    EXPECT_EQ(linksScalar(QStringLiteral("select count(*) from Links where LinksCode='02'")).toInt(), 0);

    // After 02 is gone, row 1 holds 03. No script step is left, and the empty message log shows
    // that no prompt was needed.
    messages.clear();
    grid->setCurrentCell(1, 0);
    EXPECT_EQ(login->selectedLinkCode(), QStringLiteral("03"));
    child<QPushButton>(login.get(), "btnDelLinks")->click();
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(linksScalar(QStringLiteral("select count(*) from Links")).toInt(), 1);
}

// Password change for the logged-in Admin, with a new form for each case. The cases are a mismatch
// of new and check, new equal to old, a wrong old password, a hashing failure that saves nothing,
// and a success with no message. The success comes last because every earlier case relies on
// 502719 still being the password.
TEST_F(LoginTest, ChangeMyPassword)
{
    logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
    ASSERT_TRUE(mainWindow->isVisible());
    struct Case {
        QString oldPw, newPw, check, message;
        bool hashFails = false;
    };
    const Case cases[] = {
        {QStringLiteral("502719"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("新设密码与验证密码不一致，请重新输入！")},
        {QStringLiteral("502719"), QStringLiteral("502719"), QStringLiteral("502719"), QStringLiteral("新设密码与原始密码一致，请重新输入！")},
        {QStringLiteral("错的"), QStringLiteral("新1"), QStringLiteral("新1"), QStringLiteral("用户密码错误，请重新输入！")},
        {QStringLiteral("502719"), QStringLiteral("新1"), QStringLiteral("新1"), QStringLiteral("密码加密失败，新设密码未保存，请重试！"), true},
        {QStringLiteral("502719"), QStringLiteral("新1"), QStringLiteral("新1"), QString()},
    };
    // Taken before any case so the hashing-failure case can prove the stored value is untouched.
    const QString before = db().scalar(QStringLiteral("select OperatorPassWord from DicOperator where OperatorCode='001'")).toString();
    for (const Case &c : cases) {
        messages.clear();
        QPointer<TfrmPassWord> f = new TfrmPassWord;
        child<QLineEdit>(f, "edtOldPassWord")->setText(c.oldPw);
        child<QLineEdit>(f, "edtNewPassWord")->setText(c.newPw);
        child<QLineEdit>(f, "edtCheckPassWord")->setText(c.check);
        PasswordHash::setFailingForTests(c.hashFails);
        child<QPushButton>(f, "btnOK")->click();
        PasswordHash::setFailingForTests(false);
        EXPECT_EQ(messages.last(), c.message);
        if (c.hashFails)
            EXPECT_EQ(db().scalar(QStringLiteral("select OperatorPassWord from DicOperator where OperatorCode='001'")).toString(), before);
        // Refused cases clear the new password box, and only they delete the form here.
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(child<QLineEdit>(f, "edtNewPassWord")->text().isEmpty());
            delete f;
        }
    }
    const QString stored = db().scalar(QStringLiteral("select OperatorPassWord from DicOperator where OperatorCode='001'")).toString();
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("新1")));
}

// After a module tab has been opened, going back to the login window tears the tab host down, and
// the user box still shows Admin. The goods window factory is registered only for this test and
// removed at its end, since the registry is program-wide.
TEST_F(LoginTest, ChangeOfOperatorLeavesNoModuleTab)
{
    Modules::registerWindow(QStringLiteral("TfrmGoods"), [](QWidget *parent) { return new QWidget(parent); });
    // Grants S03B01 to operator 001 so the check on opening the goods sheet passes.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) values ('001','T9',2,'S03B01','商品管理')")));
    logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
    ASSERT_TRUE(mainWindow->isVisible());
    ASSERT_TRUE(mainWindow->openModule(QStringLiteral("TsGoods")));
    ASSERT_NE(mainWindow->pgcMain(), nullptr);
    mainWindow->hide();
    login->show();
    // Runs pending deleteLater deletions so the check sees the window after deferred deletes are
    // done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainWindow->pgcMain(), nullptr);
    EXPECT_EQ(child<QComboBox>(login.get(), "cbbUser")->currentText(), QStringLiteral("Admin"));
    Modules::registerWindow(QStringLiteral("TfrmGoods"), nullptr);
}

// The same login runs through a PostgreSQL link added as row 1. A wrong password is refused; the
// right one opens the main window with database kind 3 and a path built from the server and
// database names.
TEST_F(LoginTest, LoginAgainstPostgreSQL)
{
    LinkParams pg;
    QString error;
    // A false return with an empty error means there is no server to use, and the test is skipped;
    // a false return with an error text fails it.
    if (!TestPg::freshDatabase(pg, &error)) {
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        GTEST_SKIP() << "no PostgreSQL server";
    }
    ASSERT_TRUE(linksExec(QStringLiteral("insert into Links (LinksCode,LinksName,LinksMode,LinksServer,LinksDB,LinksUser) values ('05','服务器','PostgreSQL',")
                          + Sql::quoted(pg.server) + QLatin1Char(',') + Sql::quoted(pg.database) + QLatin1Char(',') + Sql::quoted(pg.user) + QLatin1Char(')')));
    login->FitLinks();
    child<QTableWidget>(login.get(), "strngrdLogin")->setCurrentCell(1, 0);
    logIn(QStringLiteral("Admin"), QStringLiteral("wrong"));
    EXPECT_EQ(messages.last(), QStringLiteral("用户密码错误，请重新输入！"));
    logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
    EXPECT_TRUE(mainWindow->isVisible()) << messages.last().toStdString();
    EXPECT_EQ(loginState().dbKind, 3);
    EXPECT_EQ(loginState().databasePath, QStringLiteral("PostgreSQL\"") + pg.server + QStringLiteral("\" (Data:") + pg.database + QLatin1Char(')'));
    // Closes the server connection so it does not stay open into later tests.
    db().close();
}

// A database of an earlier set-up is upgraded at login and the operator is
// told in one line; a newer one is refused before anything is touched.
TEST_F(LoginTest, OlderDatabaseIsUpgradedAtLoginNewerIsRefused)
{
    struct Case {
        const char *link;
        bool postgres;
    };
    for (const Case &c : {Case{"01", false}, Case{"05", true}}) {
        SCOPED_TRACE(c.link);
        // A separate connection to the same database, used to damage it and to check the result
        // after each login.
        Database target(QStringLiteral("upgrade_target"));
        QString error;
        if (c.postgres) {
            LinkParams pg;
            if (!TestPg::freshDatabase(pg, &error)) {
                ASSERT_TRUE(error.isEmpty()) << error.toStdString();
                // Skips only the PostgreSQL case; the local case has already run.
                continue;
            }
            ASSERT_TRUE(linksExec(QStringLiteral("insert into Links (LinksCode,LinksName,LinksMode,LinksServer,LinksDB,LinksUser) values ('05','服务器','PostgreSQL',")
                                  + Sql::quoted(pg.server) + QLatin1Char(',') + Sql::quoted(pg.database) + QLatin1Char(',')
                                  + Sql::quoted(pg.user) + QLatin1Char(')')));
            ASSERT_TRUE(target.open(pg, &error)) << error.toStdString();
        } else {
            LinkParams local;
            local.database = QStringLiteral("Vossel.mdb");
            ASSERT_TRUE(target.open(local, &error)) << error.toStdString();
        }
        // Dropping DicTips and SysVersion makes the database read as version 0 with two tables to
        // create, which the expected line counts. DicTips must then be filled with base data
        // again.
        ASSERT_TRUE(target.exec(QStringLiteral("drop table DicTips")));
        ASSERT_TRUE(target.exec(QStringLiteral("drop table SysVersion")));
        login->FitLinks();
        // After FitLinks the default link is row 0 and link 05 is row 1.
        child<QTableWidget>(login.get(), "strngrdLogin")->setCurrentCell(c.postgres ? 1 : 0, 0);
        messages.clear();
        logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
        ASSERT_EQ(messages.log.size(), 1u) << messages.texts().join(QLatin1Char('|')).toStdString();
        const QString line = messages.last();
        EXPECT_EQ(messages.log[0].kind, QStringLiteral("info"));
        EXPECT_TRUE(line.startsWith(QStringLiteral("数据库已由数据版本 0 升级到 %1：新建数据表 2 个，补充基础数据 ").arg(kDataVersion)))
            << line.toStdString();
        // Only the file database is backed up before upgrading, so only its line names the backup.
        EXPECT_EQ(line.contains(QStringLiteral("升级前的数据库已备份为“Vossel.mdb-")), !c.postgres) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
        EXPECT_TRUE(mainWindow->isVisible());
        EXPECT_GT(target.scalar(QStringLiteral("select count(*) from DicTips")).toInt(), 0);
        EXPECT_EQ(Upgrade::recordedVersion(target), kDataVersion);

        // The next login finds nothing to do.
        mainWindow->hide();
        messages.clear();
        logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();

        // A newer database is refused with a clear message and left closed.
        ASSERT_TRUE(target.exec(QStringLiteral("insert into SysVersion (VersionNo,VersionNote) values (%1,'newer')").arg(kDataVersion + 1)));
        mainWindow->hide();
        messages.clear();
        logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
        EXPECT_EQ(messages.texts(), QStringList{Upgrade::newerMessage(kDataVersion + 1)});
        EXPECT_FALSE(mainWindow->isVisible());
        // The refused database is not left open on the program's connection.
        EXPECT_FALSE(db().isOpen());
        target.close();
    }
}

// A picture is loaded from its file first. After the file is deleted, the same key is served from
// the links store at the same size. A key carrying a second SQL statement, with a missing file,
// gives a null picture and an error text.
TEST_F(LoginTest, PicturesFallBackToTheLinksStore)
{
    const QPixmap fromFile = LoadPicture(QStringLiteral("ImgsLogin"), QStringLiteral(".\\Images\\Login.bmp"));
    ASSERT_FALSE(fromFile.isNull());
    ASSERT_TRUE(QFile::remove(programDir() + QStringLiteral("/Images/Login.bmp")));
    QString error;
    const QPixmap fromStore = LoadPicture(QStringLiteral("ImgsLogin"), QStringLiteral(".\\Images\\Login.bmp"), &error);
    EXPECT_FALSE(fromStore.isNull()) << error.toStdString();
    EXPECT_EQ(fromStore.size(), fromFile.size());
    EXPECT_TRUE(LoadPicture(QStringLiteral("ImgsLogo; drop table Links"), QStringLiteral("missing.bmp"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LoginTest, AdministratorOpensTheLogWindowFromTheMenu)
{
    // Wires the shell's menu entries so mniLog has an action to run.
    Shell::registerEntries();
    logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
    ASSERT_TRUE(mainWindow->isVisible());
    QStringList opened;
    // The runner replaces running each modal dialog: it records the dialog's class and rejects it.
    // It is cleared right after the trigger.
    Modal::setRunner([&](QDialog *d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
    QAction *log = mainWindow->findChild<QAction *>(QStringLiteral("mniLog"));
    ASSERT_NE(log, nullptr);
    log->trigger();
    Modal::setRunner(nullptr);
    EXPECT_EQ(opened, QStringList{QStringLiteral("TfrmLog")});
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    // Opening the log window writes one SysLog row under its code S01M05E.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SysLog where LogACode='S01M05E'")).toInt(), 1);
}

// Pictures of the login and main windows for the README (VOSSEL_SHOTS=folder).
TEST_F(LoginTest, ScreenshotsForAPerson)
{
    // Empty unless the variable names a folder; when set, the test saves a picture of each window
    // there.
    const QString dir = qEnvironmentVariable("VOSSEL_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VOSSEL_SHOTS to a folder";
    login->grab().save(dir + QStringLiteral("/login.png"));
    logIn(QStringLiteral("Admin"), QStringLiteral("502719"));
    // showNormal and a fixed size, then processEvents, so the layout has settled before the main
    // window is grabbed.
    mainWindow->showNormal();
    mainWindow->resize(1280, 800);
    QCoreApplication::processEvents();
    mainWindow->grab().save(dir + QStringLiteral("/main.png"));
}

}  // namespace
