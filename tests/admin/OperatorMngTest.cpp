// The operator and role window: records, the rights tree and the working copy.
#include "Fixture.h"
#include "admin/OperatorMngFrm.h"
#include "core/Cipher.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class OperatorMngTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("Admin");
        loginState().operatorCode = QStringLiteral("001");
        loginState().roleCode = QStringLiteral("JS001");
        w = std::make_unique<TfrmOperatorMng>();
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        ProgramFixture::TearDown();
    }
    void click(const char *name)
    {
        auto *b = w->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    void type(const char *name, const QString &text)
    {
        auto *e = w->findChild<QLineEdit *>(QLatin1String(name));
        ASSERT_NE(e, nullptr) << name;
        e->setText(text);
        emit e->textEdited(text);
    }
    QTreeWidgetItem *node(const char *tree, const QString &id)
    {
        for (QTreeWidgetItemIterator it(w->findChild<QTreeWidget *>(QLatin1String(tree))); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == id)
                return *it;
        return nullptr;
    }
    int grant(const QString &user, const QString &id)
    {
        return db().scalar(QStringLiteral("select Authoritied from DicAuthoritys where UserCode=") + Sql::quoted(user)
                           + QStringLiteral(" and AuthorityID=") + Sql::quoted(id))
            .toInt();
    }
    bool allowedFor(const QString &code, const QString &role, const QString &authority)
    {
        loginState().operatorCode = code;
        loginState().roleCode = role;
        return !CheckAuthority(authority, false);
    }
    void newOperator(const QString &code, const QString &name)
    {
        click("btnNew");
        type("edtOperatorCode", code);
        type("edtOperatorName", name);
    }
    std::unique_ptr<TfrmOperatorMng> w;
};

TEST_F(OperatorMngTest, NodeTextPadsWithIdeographicSpacesBeforeTheRemark)
{
    EXPECT_EQ(TfrmOperatorMng::nodeText(QStringLiteral("0101"), QStringLiteral("新建"), QString()), QStringLiteral("0101-新建"));
    EXPECT_EQ(TfrmOperatorMng::nodeText(QStringLiteral("0101"), QStringLiteral("新建"), QStringLiteral("角色")),
              QStringLiteral("0101-新建") + QString(14, QChar(0x3000)) + QStringLiteral("|注释：角色"));
    EXPECT_EQ(TfrmOperatorMng::nodeText(QStringLiteral("0101010101"), QStringLiteral("一二三四五六七八九十"), QStringLiteral("x")),
              QStringLiteral("0101010101-一二三四五六七八九十|注释：x"));
}

TEST_F(OperatorMngTest, OneLeafGrantsItsModuleAsPartlyGranted)
{
    newOperator(QStringLiteral("101"), QStringLiteral("张三"));
    type("edtOperatorPassWord", QStringLiteral("pw1"));
    w->findChild<QAction *>(QStringLiteral("mniSelectNone"))->trigger();
    node("ctvUser", QStringLiteral("010301"))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(node("ctvUser", QStringLiteral("0103"))->checkState(0), Qt::PartiallyChecked);
    click("btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("恭喜您，系统成功保存操作员及其权限！"));
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("0103")), 3);
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("010301")), 2);
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("010302")), 1);
    const QString stored = db().scalar(QStringLiteral("select OperatorPassWord from DicOperator where OperatorCode='101'")).toString();
    EXPECT_TRUE(PasswordHash::verify(stored, QStringLiteral("pw1")));
    EXPECT_TRUE(allowedFor(QStringLiteral("101"), QString(), QStringLiteral("S01M03")));
    EXPECT_TRUE(allowedFor(QStringLiteral("101"), QString(), QStringLiteral("S01M03A01")));
    EXPECT_FALSE(allowedFor(QStringLiteral("101"), QString(), QStringLiteral("S01M03A02")));

    // Editing without typing a password keeps the stored one.
    loginState().operatorCode = QStringLiteral("001");
    click("btnEdit");
    EXPECT_TRUE(w->findChild<QLineEdit *>(QStringLiteral("edtOperatorCode"))->isReadOnly());
    click("btnSave");
    EXPECT_EQ(db().scalar(QStringLiteral("select OperatorPassWord from DicOperator where OperatorCode='101'")).toString(), stored);
}

TEST_F(OperatorMngTest, NewOperatorUntouchedTreeTakesTheWorkingCopyWithoutTopLevels)
{
    newOperator(QStringLiteral("102"), QStringLiteral("李四"));
    click("btnSave");
    const QVariant topGranted = db().scalar(QStringLiteral("select count(*) from DicAuthoritys where UserCode='102' and length(AuthorityID)=2 and Authoritied<>1"));
    EXPECT_EQ(topGranted.toInt(), 0);
    const QVariant below = db().scalar(QStringLiteral("select count(*) from DicAuthoritys where UserCode='102' and length(AuthorityID)>2 and Authoritied=2"));
    const QVariant all = db().scalar(QStringLiteral("select count(*) from DicAuthority where length(AuthorityID)>2"));
    EXPECT_EQ(below.toInt(), all.toInt());
}

TEST_F(OperatorMngTest, RoleRightsReachItsOperatorsAndUsedRolesStay)
{
    auto *pgc = w->findChild<QTabWidget *>(QStringLiteral("pgcOperator"));
    pgc->setCurrentIndex(1);
    click("btnNewRole");
    type("edtRoleCode", QStringLiteral("JS9"));
    type("edtRoleName", QStringLiteral("文员"));
    w->findChild<QAction *>(QStringLiteral("mniSelectNoneRole"))->trigger();
    node("ctvRole", QStringLiteral("0101"))->setCheckState(0, Qt::Checked);
    click("btnSaveRole");
    EXPECT_EQ(messages.last(), QStringLiteral("恭喜您，系统成功保存角色及其权限！"));
    EXPECT_TRUE(allowedFor(QStringLiteral("103"), QStringLiteral("JS9"), QStringLiteral("S01M01")));
    EXPECT_FALSE(allowedFor(QStringLiteral("103"), QStringLiteral("JS9"), QStringLiteral("S01M02")));
    loginState().operatorCode = QStringLiteral("001");
    loginState().roleCode = QStringLiteral("JS001");

    ASSERT_TRUE(db().exec(QStringLiteral("update DicOperator set OperatorRole='文员' where OperatorCode='001'")));
    messages.answers = {true};
    click("btnDelRole");
    EXPECT_EQ(messages.last(), QStringLiteral("该角色已经被使用，不能删除！"));
    ASSERT_TRUE(db().exec(QStringLiteral("update DicOperator set OperatorRole='系统管理员' where OperatorCode='001'")));
    messages.answers = {true};
    click("btnDelRole");
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicOperator where OperatorCode='JS9'")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicAuthoritys where UserCode='JS9'")).toInt(), 0);
}

TEST_F(OperatorMngTest, OperatorNamedElsewhereIsNotDeleted)
{
    newOperator(QStringLiteral("104"), QStringLiteral("王五"));
    click("btnSave");
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicCOperator (CTableName,COperatorField,CShowText) values ('SysLog','LogOName','该操作员已有#RecordCount条操作日志，不能删除！')")));
    ASSERT_TRUE(db().exec(QStringLiteral("insert into SysLog (LogOName,LogACode) values ('王五','S01M01'),('王五','S01M02')")));
    messages.answers = {true};
    click("btnDel");
    EXPECT_EQ(messages.last(), QStringLiteral("该操作员已有2条操作日志，不能删除！"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicOperator where OperatorCode='104'")).toInt(), 1);

    ASSERT_TRUE(db().exec(QStringLiteral("delete from SysLog")));
    click("btnDel");  // Cancel: nothing happens
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicOperator where OperatorCode='104'")).toInt(), 1);
    messages.answers = {true};
    click("btnDel");
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicOperator where OperatorCode='104'")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicAuthoritys where UserCode='104'")).toInt(), 0);
}

TEST_F(OperatorMngTest, DisabledOperatorKeepsItsGrants)
{
    newOperator(QStringLiteral("106"), QStringLiteral("赵六"));
    click("btnSave");
    const int grants = db().scalar(QStringLiteral("select count(*) from DicAuthoritys where UserCode='106'")).toInt();
    ASSERT_GT(grants, 0);
    click("btnEdit");
    auto *enabled = w->findChild<QCheckBox *>(QStringLiteral("chkOperatorEnabled"));
    ASSERT_NE(enabled, nullptr);
    enabled->click();
    click("btnSave");
    EXPECT_EQ(db().scalar(QStringLiteral("select OperatorEnabled from DicOperator where OperatorCode='106'")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicAuthoritys where UserCode='106'")).toInt(), grants);
}

TEST_F(OperatorMngTest, CodesAndNamesAreRequiredAndUnique)
{
    struct Case {
        QString code, name, message;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("某人"), QStringLiteral("操作员编号和操作员名称不能为空！")},
        {QStringLiteral("105"), QStringLiteral("  "), QStringLiteral("操作员编号和操作员名称不能为空！")},
        {QStringLiteral("JS001"), QStringLiteral("某人"), QStringLiteral("操作员编号“JS001”已经存在，请重新输入！")},
        {QStringLiteral("105"), QStringLiteral("Admin"), QStringLiteral("操作员名称“Admin”已经存在，请重新输入！")},
    };
    for (const Case &c : cases) {
        newOperator(c.code, c.name);
        click("btnSave");
        EXPECT_EQ(messages.last(), c.message);
        click("btnCancel");
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicOperator")).toInt(), 2);
}

}  // namespace
