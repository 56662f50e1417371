// The operator and role window: records, the rights tree, deleting.
#include "AdminFixture.h"

namespace {

using OperatorMng = AdminTest;

// nodeText joins code and name with a dash. With a remark, it pads the text with ideographic
// spaces (U+3000) to 21 characters before "|注释：" and the remark. For example, "0101-新建" has 7
// characters and gets 14 spaces. A 10-digit code with a 10-character name already reaches 21 and
// gets none.
TEST(OperatorMngText, NodeTextPadsWithIdeographicSpacesBeforeTheRemark)
{
    EXPECT_EQ(TfrmOperatorMng::nodeText(QStringLiteral("0101"), QStringLiteral("新建"), QString()), QStringLiteral("0101-新建"));
    EXPECT_EQ(TfrmOperatorMng::nodeText(QStringLiteral("0101"), QStringLiteral("新建"), QStringLiteral("角色")),
              QStringLiteral("0101-新建") + QString(14, QChar(0x3000)) + QStringLiteral("|注释：角色"));
    EXPECT_EQ(TfrmOperatorMng::nodeText(QStringLiteral("0101010101"), QStringLiteral("一二三四五六七八九十"), QStringLiteral("x")),
              QStringLiteral("0101010101-一二三四五六七八九十|注释：x"));
}

// Stored grant levels, as asserted here: 3 for a partly ticked node, 2 for ticked, 1 for unticked.
// Ticking one leaf leaves its module partly ticked, and a partly granted module still opens.
TEST_P(OperatorMng, OneLeafGrantsItsModuleAsPartlyGranted)
{
    newRecord(false, QStringLiteral("101"), QStringLiteral("张三"), QStringLiteral("pw1"));
    grantOnly(false, {QStringLiteral("010301")});
    EXPECT_EQ(node(false, QStringLiteral("0103"))->checkState(0), Qt::PartiallyChecked);
    save(false);
    EXPECT_EQ(messages.last(), QStringLiteral("恭喜您，系统成功保存操作员及其权限！"));
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("0103")), 3);
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("010301")), 2);
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("010302")), 1);
    // Only a hash is stored, which verify checks against the typed password.
    const QString pw = stored(QStringLiteral("101"), "OperatorPassWord");
    EXPECT_TRUE(PasswordHash::verify(pw, QStringLiteral("pw1")));

    // Acting as the new operator with no role means only his own grant rows decide. Node 0103
    // answers to S01M03, and leaf 010301 answers to S01M03A01.
    loginState().operatorCode = QStringLiteral("101");
    loginState().roleCode.clear();
    EXPECT_TRUE(allowed(QStringLiteral("S01M03")));
    EXPECT_TRUE(allowed(QStringLiteral("S01M03A01")));
    EXPECT_FALSE(allowed(QStringLiteral("S01M03A02")));
    asAdmin();

    // Editing without typing a password keeps the stored one.
    click(QStringLiteral("btnEdit"));
    EXPECT_TRUE(child<QLineEdit>(w.get(), "edtOperatorCode")->isReadOnly());
    save(false);
    EXPECT_EQ(stored(QStringLiteral("101"), "OperatorPassWord"), pw);
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("010301")), 2);
    // Entering the edit state changes no node: the module stays partly granted.
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("0103")), 3);
    EXPECT_EQ(grant(QStringLiteral("101"), QStringLiteral("010302")), 1);
}

// Operator 103 is set only in the login state, so the rights checked next can come only from role
// JS9's grant of 0101.
TEST_P(OperatorMng, RoleRightsReachItsOperatorsAndUsedRolesStay)
{
    newRecord(true, QStringLiteral("JS9"), QStringLiteral("文员"));
    grantOnly(true, {QStringLiteral("0101")});
    save(true);
    EXPECT_EQ(messages.last(), QStringLiteral("恭喜您，系统成功保存角色及其权限！"));
    loginState().operatorCode = QStringLiteral("103");
    loginState().roleCode = QStringLiteral("JS9");
    EXPECT_TRUE(allowed(QStringLiteral("S01M01")));
    EXPECT_FALSE(allowed(QStringLiteral("S01M02")));
    asAdmin();

    // A role counts as in use when an operator's OperatorRole holds the role's name, not its code.
    // Once the administrator's role is restored, the delete goes through and removes the role row
    // and its grants.
    ASSERT_TRUE(db().exec(QStringLiteral("update DicOperator set OperatorRole='文员' where OperatorCode='001'")));
    messages.answers = {true};
    click(QStringLiteral("btnDelRole"));
    EXPECT_EQ(messages.last(), QStringLiteral("该角色已经被使用，不能删除！"));
    ASSERT_TRUE(db().exec(QStringLiteral("update DicOperator set OperatorRole='系统管理员' where OperatorCode='001'")));
    messages.answers = {true};
    click(QStringLiteral("btnDelRole"));
    EXPECT_EQ(count(QStringLiteral("DicOperator where OperatorCode='JS9'")), 0);
    EXPECT_EQ(count(QStringLiteral("DicAuthoritys where UserCode='JS9'")), 0);
}

TEST_P(OperatorMng, OperatorNamedElsewhereIsNotDeleted)
{
    newRecord(false, QStringLiteral("104"), QStringLiteral("王五"));
    save(false);
    // The DicCOperator row makes the delete check count SysLog rows whose LogOName equals the
    // operator's name. #RecordCount in the text is replaced by that count, so two log rows give
    // "已有2条".
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicCOperator (CTableName,COperatorField,CShowText) values ('SysLog','LogOName','该操作员已有#RecordCount条操作日志，不能删除！')")));
    ASSERT_TRUE(db().exec(QStringLiteral("insert into SysLog (LogOName,LogACode) values ('王五','S01M01'),('王五','S01M02')")));
    const QString shown = QStringLiteral("该操作员已有2条操作日志，不能删除！");
    messages.answers = {true};
    click(QStringLiteral("btnDel"));
    EXPECT_EQ(messages.last(), shown);
    EXPECT_EQ(count(QStringLiteral("DicOperator where OperatorCode='104'")), 1);

    ASSERT_TRUE(db().exec(QStringLiteral("delete from SysLog where LogOName='王五'")));
    // No answer is queued, so the confirmation is declined.
    click(QStringLiteral("btnDel"));  // Cancel: nothing happens
    EXPECT_EQ(count(QStringLiteral("DicOperator where OperatorCode='104'")), 1);
    messages.answers = {true};
    click(QStringLiteral("btnDel"));
    EXPECT_EQ(count(QStringLiteral("DicOperator where OperatorCode='104'")), 0);
    EXPECT_EQ(count(QStringLiteral("DicAuthoritys where UserCode='104'")), 0);
    // Roles live on their own page, so the operator page keeps only the seeded administrator.
    EXPECT_EQ(w->operatorPage().cds->rowCount(), 1);
}

TEST_P(OperatorMng, DisabledOperatorKeepsItsGrantsAndCannotLogIn)
{
    newRecord(false, QStringLiteral("106"), QStringLiteral("赵六"));
    grantOnly(false, {QStringLiteral("0101")});
    save(false);
    // Disabling must keep every grant row, with the same count and the same level for 0101.
    const int grants = count(QStringLiteral("DicAuthoritys where UserCode='106'"));
    ASSERT_GT(grants, 0);
    click(QStringLiteral("btnEdit"));
    child<QCheckBox>(w.get(), "chkOperatorEnabled")->click();
    save(false);
    EXPECT_EQ(stored(QStringLiteral("106"), "OperatorEnabled").toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("DicAuthoritys where UserCode='106'")), grants);
    EXPECT_EQ(grant(QStringLiteral("106"), QStringLiteral("0101")), 2);
    // A disabled operator is refused with the same message as a wrong password.
    EXPECT_FALSE(logIn(QStringLiteral("赵六"), QStringLiteral("pw")));
    EXPECT_EQ(messages.last(), QStringLiteral("用户密码错误，请重新输入！"));
}

// An empty code and a whitespace-only name are both refused, and so is a role without a name. Each
// case is cancelled before the next. Afterwards only the two seeded rows, 001 and JS001, remain.
TEST_P(OperatorMng, CodesAndNamesAreRequired)
{
    struct Case {
        QString code, name;
    };
    const Case cases[] = {{QString(), QStringLiteral("某人")}, {QStringLiteral("105"), QStringLiteral("  ")}};
    for (const Case &c : cases) {
        newRecord(false, c.code, c.name);
        save(false);
        EXPECT_EQ(messages.last(), QStringLiteral("操作员编号和操作员名称不能为空！"));
        click(QStringLiteral("btnCancel"));
    }
    newRecord(true, QStringLiteral("JS8"), QString());
    save(true);
    EXPECT_EQ(messages.last(), QStringLiteral("角色编号和角色名称不能为空！"));
    click(QStringLiteral("btnCancelRole"));
    EXPECT_EQ(count(QStringLiteral("DicOperator")), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, OperatorMng, VOSSEL_ENGINES);

}  // namespace
