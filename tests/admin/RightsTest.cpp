// Ways to rights one should not have, or to lose access, tried through the
// operator window and the login window on each engine.
#include "AdminFixture.h"

#include <QSet>
#include <functional>

namespace {

using Rights = AdminTest;

// Every right of the catalogue, by code.
QStringList catalogueCodes()
{
    QStringList out;
    // select can return null when the query fails, which the loop guard covers. Codes come out in
    // AuthorityID order.
    auto q = db().select(QStringLiteral("select AuthorityCode from DicAuthority order by AuthorityID"));
    while (q && q->next())
        out << q->value(0).toString();
    return out;
}

QString snapshot(const QString &table)
{
    // Each grant row is flattened to "UserCode/AuthorityID=Authoritied", ordered and joined by
    // spaces, such as "001/01=2 001/0101=2". Two snapshots are then equal only when every row
    // matches.
    QStringList rows;
    auto q = db().select(QStringLiteral("select UserCode,AuthorityID,Authoritied from ") + table
                         + QStringLiteral(" order by UserCode,AuthorityID"));
    while (q && q->next())
        rows << q->value(0).toString() + QLatin1Char('/') + q->value(1).toString() + QLatin1Char('=') + q->value(2).toString();
    return rows.join(QLatin1Char(' '));
}

TEST_P(Rights, OperatorWithARoleHasExactlyTheRolesRightsPlusHisOwn)
{
    newRecord(true, QStringLiteral("JS9"), QStringLiteral("文员"));
    // The role grants 0101 and 0104, and the operator's own tree grants 0102. The expected set is
    // their union plus S01, checked against every catalogue code, so nothing extra may be allowed.
    grantOnly(true, {QStringLiteral("0101"), QStringLiteral("0104")});
    save(true);
    newRecord(false, QStringLiteral("201"), QStringLiteral("张三"), QStringLiteral("zs-1"));
    choose("cbbOperatorRole", QStringLiteral("文员"));
    grantOnly(false, {QStringLiteral("0102")});
    save(false);
    ASSERT_EQ(messages.last(), QStringLiteral("恭喜您，系统成功保存操作员及其权限！"));
    EXPECT_EQ(stored(QStringLiteral("201"), "OperatorRole"), QStringLiteral("文员"));

    // Login turns the stored role name into the role code JS9.
    ASSERT_TRUE(logIn(QStringLiteral("张三"), QStringLiteral("zs-1"))) << messages.last().toStdString();
    EXPECT_EQ(loginState().operatorCode, QStringLiteral("201"));
    EXPECT_EQ(loginState().roleCode, QStringLiteral("JS9"));
    // 01 is partly granted in both trees, so the menu itself opens.
    const QSet<QString> expected{QStringLiteral("S01"), QStringLiteral("S01M01"), QStringLiteral("S01M02"), QStringLiteral("S01M04")};
    for (const QString &code : catalogueCodes())
        EXPECT_EQ(allowed(code), expected.contains(code)) << code.toStdString();
}

// 1: the login reads the operator's own row and a role's row by type; names
// are unique across operators and roles.
TEST_P(Rights, LoginReadsTheOperatorsOwnRowAndRoleByType)
{
    // An older database may already hold a role named like an operator, with
    // every right; it comes first in the table.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorEnabled) values ('JSX','张三','角色',1)")));
    // The role row JSX receives every catalogue right at level 2, so any leak of its rights would
    // show in the checks below.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) "
                                         "select 'JSX',AuthorityID,2,AuthorityCode,AuthorityName from DicAuthority")));
    // Both pages re-read their data, so the window's duplicate check sees the role inserted
    // directly.
    w->operatorPage().cds->refresh();
    w->rolePage().cds->refresh();
    newRecord(false, QStringLiteral("202"), QStringLiteral("张三"));
    save(false);
    EXPECT_EQ(messages.last(), QStringLiteral("操作员名称“张三”与已有的角色重名，请重新输入！"));
    click(QStringLiteral("btnCancel"));
    // Inserted straight into the table, past the window's name check, as an older database might
    // already hold it.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorEnabled,OperatorPassWord) values ('202','张三','操作员',1,")
                          + Sql::quoted(PasswordHash::hash(QStringLiteral("pw"))) + QStringLiteral(")")));

    struct Case {
        QString user, role, code;  // role: the text stored in OperatorRole
    };
    // Both operators must log in with no role code: one has the same name as the JSX role, and one
    // has an OperatorRole naming an operator. Neither may reach S01M03 or the S01 menu.
    const Case cases[] = {
        {QStringLiteral("张三"), QString(), QStringLiteral("202")},
        // A role text naming an operator (the administrator) is no role.
        {QStringLiteral("李四"), QStringLiteral("Admin"), QStringLiteral("203")},
    };
    for (const Case &c : cases) {
        asAdmin();
        // Operator 202 was already inserted above.
        if (c.code != QStringLiteral("202"))
            ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorEnabled,OperatorRole,OperatorPassWord) values (")
                                  + Sql::quoted(c.code) + QLatin1Char(',') + Sql::quoted(c.user) + QStringLiteral(",'操作员',1,")
                                  + Sql::quoted(c.role) + QLatin1Char(',') + Sql::quoted(PasswordHash::hash(QStringLiteral("pw"))) + QLatin1Char(')')));
        ASSERT_TRUE(logIn(c.user, QStringLiteral("pw"))) << c.user.toStdString();
        EXPECT_EQ(loginState().operatorCode, c.code);
        EXPECT_TRUE(loginState().roleCode.isEmpty()) << loginState().roleCode.toStdString();
        EXPECT_FALSE(allowed(QStringLiteral("S01M03"))) << c.user.toStdString();
        EXPECT_FALSE(allowed(QStringLiteral("S01"))) << c.user.toStdString();
    }
}

// 1 and 8: the name and code checks run on every save, also after 选择.
TEST_P(Rights, DuplicatesAreRefusedHoweverTheEditBegan)
{
    struct Case {
        bool role;
        QString code, name;
        bool viaSelect;
        QString message;
    };
    const Case cases[] = {
        {false, QStringLiteral("105"), QStringLiteral("Admin"), false, QStringLiteral("操作员名称“Admin”已经存在，请重新输入！")},
        {false, QStringLiteral("105"), QStringLiteral("Admin"), true, QStringLiteral("操作员名称“Admin”已经存在，请重新输入！")},
        {false, QStringLiteral("105"), QStringLiteral("系统管理员"), true, QStringLiteral("操作员名称“系统管理员”与已有的角色重名，请重新输入！")},
        {false, QStringLiteral("JS001"), QStringLiteral("某人"), true, QStringLiteral("操作员编号“JS001”已经存在，请重新输入！")},
        {true, QStringLiteral("JS9"), QStringLiteral("系统管理员"), false, QStringLiteral("角色名称“系统管理员”已经存在，请重新输入！")},
        {true, QStringLiteral("JS9"), QStringLiteral("系统管理员"), true, QStringLiteral("角色名称“系统管理员”已经存在，请重新输入！")},
        {true, QStringLiteral("JS9"), QStringLiteral("Admin"), true, QStringLiteral("角色名称“Admin”与已有的操作员重名，请重新输入！")},
        {true, QStringLiteral("001"), QStringLiteral("文员"), true, QStringLiteral("角色编号“001”已经存在，请重新输入！")},
    };
    for (const Case &c : cases) {
        // The log is emptied so last() is this save's message. When viaSelect is set, the check
        // must also run after pressing the select button.
        messages.clear();
        newRecord(c.role, c.code, c.name);
        if (c.viaSelect) {
            click(c.role ? QStringLiteral("btnSelectRole") : QStringLiteral("btnSelect"));
            // Still a new record: its code and name can be corrected.
            EXPECT_FALSE(child<QLineEdit>(w.get(), c.role ? "edtRoleName" : "edtOperatorName")->isReadOnly());
        }
        save(c.role);
        EXPECT_EQ(messages.last(), c.message) << c.name.toStdString();
        click(c.role ? QStringLiteral("btnCancelRole") : QStringLiteral("btnCancel"));
    }
    // No case saved anything: only the two seeded rows exist, and no grant row belongs to anyone
    // else.
    EXPECT_EQ(count(QStringLiteral("DicOperator")), 2);
    EXPECT_EQ(count(QStringLiteral("DicAuthoritys where UserCode not in ('001','JS001')")), 0);
}

// 2: a new record starts with no rights; the tree shows what is stored.
TEST_P(Rights, NewRecordStartsWithoutRights)
{
    for (bool role : {false, true}) {
        // A fully granted record is shown first. Every node of the new record being unticked then
        // proves the tree was reset rather than carried over.
        showRow(role, role ? QStringLiteral("JS001") : QStringLiteral("001"));  // everything granted
        EXPECT_EQ(node(role, QStringLiteral("0103"))->checkState(0), Qt::Checked);
        const QString code = role ? QStringLiteral("JS9") : QStringLiteral("301");
        newRecord(role, code, role ? QStringLiteral("文员") : QStringLiteral("新人"));
        for (QTreeWidgetItemIterator it(child<QTreeWidget>(w.get(), role ? "ctvRole" : "ctvUser")); *it; ++it)
            EXPECT_EQ((*it)->checkState(0), Qt::Unchecked) << (*it)->text(0).toStdString();
        save(role);
        // A save writes one grant row per catalogue entry, and each is at level 1, meaning no
        // right.
        EXPECT_EQ(count(QStringLiteral("DicAuthoritys where UserCode=") + Sql::quoted(code)),
                  count(QStringLiteral("DicAuthority")));
        EXPECT_EQ(count(QStringLiteral("DicAuthoritys where Authoritied<>1 and UserCode=") + Sql::quoted(code)), 0);
    }
    ASSERT_TRUE(logIn(QStringLiteral("新人"), QStringLiteral("pw")));
    for (const QString &code : catalogueCodes())
        EXPECT_FALSE(allowed(code)) << code.toStdString();
}

// 3: a new operator needs a password; an empty box keeps it; a failed hash
// stores nothing.
TEST_P(Rights, PasswordsAreNeverLeftEmpty)
{
    newRecord(false, QStringLiteral("401"), QStringLiteral("钱七"), QStringLiteral("old-pw"));
    save(false);
    const QString before = stored(QStringLiteral("401"), "OperatorPassWord");
    ASSERT_TRUE(PasswordHash::verify(before, QStringLiteral("old-pw")));

    // The cases cover a new operator with an empty password, a hash failure on a new and on an
    // existing operator, and an edit with an empty box, which saves the other fields and keeps the
    // stored hash.
    struct Case {
        bool fresh;
        QString password;
        bool hashFails;
        QString message;
    };
    const Case cases[] = {
        {true, QString(), false, QStringLiteral("新建操作员必须设置登录密码，请输入操作员密码！")},
        {true, QStringLiteral("pw"), true, QStringLiteral("密码加密失败，操作员未保存，请重试！")},
        {false, QString(), false, QStringLiteral("恭喜您，系统成功保存操作员及其权限！")},
        {false, QStringLiteral("new-pw"), true, QStringLiteral("密码加密失败，操作员未保存，请重试！")},
    };
    for (const Case &c : cases) {
        messages.clear();
        if (c.fresh) {
            newRecord(false, QStringLiteral("402"), QStringLiteral("孙八"), c.password);
        } else {
            showRow(false, QStringLiteral("401"));
            click(QStringLiteral("btnEdit"));
            type("edtOperatorTel", QStringLiteral("123"));
            type("edtOperatorPassWord", c.password);
        }
        // The failing switch is turned off right after the save, so later cases and logins hash
        // normally.
        PasswordHash::setFailingForTests(c.hashFails);
        save(false);
        PasswordHash::setFailingForTests(false);
        EXPECT_EQ(messages.last(), c.message);
        // After every case, 402 does not exist and 401 keeps its first hash.
        EXPECT_EQ(count(QStringLiteral("DicOperator where OperatorCode='402'")), 0);
        EXPECT_EQ(stored(QStringLiteral("401"), "OperatorPassWord"), before);
        // A successful save leaves the edit state, so cancel is clicked only when the page is
        // still editing.
        if (w->operatorPage().edit)
            click(QStringLiteral("btnCancel"));
    }
    // Only the third case saved, and it stored the telephone number.
    EXPECT_EQ(stored(QStringLiteral("401"), "OperatorTel"), QStringLiteral("123"));
    EXPECT_FALSE(logIn(QStringLiteral("钱七"), QString()));
    EXPECT_TRUE(logIn(QStringLiteral("钱七"), QStringLiteral("old-pw")));
}

// 4: browsing writes nothing shared; a save stores its own tree, all or nothing.
TEST_P(Rights, BrowsingWritesNothingAndASaveIsOneTransaction)
{
    newRecord(false, QStringLiteral("501"), QStringLiteral("周九"));
    grantOnly(false, {QStringLiteral("0101")});
    save(false);
    const QString catalogue = snapshot(QStringLiteral("DicAuthority"));
    const QString grants = snapshot(QStringLiteral("DicAuthoritys"));
    // A second workstation browsing both pages.
    TfrmOperatorMng other;
    for (const char *code : {"001", "501", "001"})
        showRow(false, QLatin1String(code));
    showRow(true, QStringLiteral("JS001"));
    EXPECT_EQ(snapshot(QStringLiteral("DicAuthority")), catalogue);
    EXPECT_EQ(snapshot(QStringLiteral("DicAuthoritys")), grants);

    // Whatever another session leaves in the catalogue, the tree is stored.
    showRow(false, QStringLiteral("501"));
    click(QStringLiteral("btnEdit"));
    node(false, QStringLiteral("0102"))->setCheckState(0, Qt::Checked);
    // Every catalogue row is set to level 3. The save must still store the levels from this
    // window's tree.
    ASSERT_TRUE(db().exec(QStringLiteral("update DicAuthority set Authoritied=3")));
    other.operatorPage().cds->first();
    save(false);
    // 0101 and 0102 are ticked (2), 0103 is not (1), and their parent 01 is partly ticked (3).
    // Exactly these three rows are above level 1.
    EXPECT_EQ(grant(QStringLiteral("501"), QStringLiteral("0101")), 2);
    EXPECT_EQ(grant(QStringLiteral("501"), QStringLiteral("0102")), 2);
    EXPECT_EQ(grant(QStringLiteral("501"), QStringLiteral("0103")), 1);
    EXPECT_EQ(grant(QStringLiteral("501"), QStringLiteral("01")), 3);
    EXPECT_EQ(count(QStringLiteral("DicAuthoritys where UserCode='501' and Authoritied>1")), 3);

    // The engine refuses one grant row: neither the record nor any grant changes.
    const bool pg = GetParam() == Engine::PostgreSQL;
    // The trigger aborts any insert of AuthorityID 0103. PostgreSQL needs a function and then a
    // trigger; SQLite does it in one statement with raise(abort).
    ASSERT_TRUE(db().exec(pg ? QStringLiteral("create function vt_refuse() returns trigger language plpgsql as $$ begin "
                                              "if new.authorityid = '0103' then raise exception 'refused'; end if; return new; end $$")
                             : QStringLiteral("create trigger vt_refuse before insert on DicAuthoritys when new.AuthorityID='0103' "
                                              "begin select raise(abort, 'refused'); end")))
        << db().lastError().toStdString();
    if (pg)
        ASSERT_TRUE(db().exec(QStringLiteral("create trigger vt_refuse before insert on DicAuthoritys for each row execute function vt_refuse()")));
    const QString kept = snapshot(QStringLiteral("DicAuthoritys"));
    click(QStringLiteral("btnEdit"));
    type("edtOperatorTel", QStringLiteral("555"));
    // Ticking the whole module includes 0103, so the refused row is inside this save.
    grantOnly(false, {QStringLiteral("01")});
    messages.clear();
    save(false);
    ASSERT_FALSE(messages.log.empty());
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
    // The page stays in edit, and the telephone number was not stored.
    EXPECT_TRUE(w->operatorPage().edit);
    EXPECT_EQ(stored(QStringLiteral("501"), "OperatorTel"), QString());
    click(QStringLiteral("btnCancel"));
    // A new operator also writes a 0103 row, since every catalogue entry gets one, so this save
    // fails as well and leaves the grants as kept.
    newRecord(false, QStringLiteral("502"), QStringLiteral("吴十"));
    messages.clear();
    save(false);
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
    EXPECT_EQ(count(QStringLiteral("DicOperator where OperatorCode='502'")), 0);
    EXPECT_EQ(snapshot(QStringLiteral("DicAuthoritys")), kept);
}

// 5: the last enabled operator who can manage operators stays so.
TEST_P(Rights, NobodyLocksTheFirmOut)
{
    const QString lastOne = QStringLiteral("不能删除最后一位拥有管理操作员权限的启用操作员！");
    const QString disable = QStringLiteral("不能停用最后一位拥有管理操作员权限的启用操作员！");
    const QString demote = QStringLiteral("保存后将没有启用的操作员拥有管理操作员的权限，请重新设置！");
    const QString savedOp = QStringLiteral("恭喜您，系统成功保存操作员及其权限！");
    const QString savedRole = QStringLiteral("恭喜您，系统成功保存角色及其权限！");
    // The steps run in order and share the database. Each one sets who works in the window and
    // expects one last message. The administrator 001 starts as the only enabled operator with the
    // right to manage operators, through his own tree and through role JS001.
    struct Step {
        const char *what;
        QString as;  // who works in the window
        std::function<void()> act;
        QString message;
    };
    auto editAdmin = [this] {
        showRow(false, QStringLiteral("001"));
        click(QStringLiteral("btnEdit"));
    };
    auto editRole = [this] {
        showRow(true, QStringLiteral("JS001"));
        click(QStringLiteral("btnEditRole"));
    };
    auto del = [this](const QString &code) {
        showRow(false, code);
        messages.answers = {true};
        click(QStringLiteral("btnDel"));
    };
    const QString admin = QStringLiteral("001"), manager = QStringLiteral("601");
    const Step steps[] = {
        {"delete the only manager", admin, [&] { del(admin); }, lastOne},
        {"disable him", admin, [&] { editAdmin(); child<QCheckBox>(w.get(), "chkOperatorEnabled")->click(); save(false); }, disable},
        {"drop his own rights (the role still grants them)", admin, [&] { editAdmin(); trigger("mniSelectNone"); save(false); }, savedOp},
        {"then drop the role's", admin, [&] { editRole(); trigger("mniSelectNoneRole"); save(true); }, demote},
        {"or disable the role", admin, [&] { editRole(); child<QCheckBox>(w.get(), "chkRoleEnabled")->click(); save(true); }, demote},
        {"or take the role from him", admin, [&] { editAdmin(); choose("cbbOperatorRole", QString()); save(false); }, demote},
        {"a second manager", admin, [&] { newRecord(false, manager, QStringLiteral("经理")); trigger("mniSelectAll"); save(false); }, savedOp},
        {"now the role may go", manager, [&] { editRole(); child<QCheckBox>(w.get(), "chkRoleEnabled")->click(); save(true); }, savedRole},
        {"and the administrator be deleted", manager, [&] { del(admin); }, QStringLiteral("删除操作不可恢复，您确定要删除当前操作员吗？")},
        {"but not the last one", manager, [&] { del(manager); }, lastOne},
    };
    for (const Step &s : steps) {
        // asAdmin resets the login before the working operator is set. The manager has no role, so
        // his role code is cleared.
        asAdmin();
        loginState().operatorCode = s.as;
        if (s.as == manager)
            loginState().roleCode.clear();
        messages.clear();
        s.act();
        EXPECT_EQ(messages.last(), s.message) << s.what;
        // A refused save leaves its page in edit, so it is cancelled before the next step.
        if (w->operatorPage().edit)
            click(QStringLiteral("btnCancel"));
        if (w->rolePage().edit)
            click(QStringLiteral("btnCancelRole"));
    }
    EXPECT_EQ(count(QStringLiteral("DicOperator where OperatorCode='001'")), 0);
    EXPECT_EQ(count(QStringLiteral("DicOperator where OperatorCode='601' and OperatorEnabled=1")), 1);
    EXPECT_TRUE(logIn(QStringLiteral("经理"), QStringLiteral("pw")));
    // The remaining manager logs in and still holds S01M03A02.
    EXPECT_TRUE(allowed(QStringLiteral("S01M03A02")));
}

// 6: a disabled role grants nothing, at login and at every check.
TEST_P(Rights, DisabledRoleGrantsNothing)
{
    newRecord(true, QStringLiteral("JS9"), QStringLiteral("文员"));
    grantOnly(true, {QStringLiteral("0101")});
    save(true);
    newRecord(false, QStringLiteral("701"), QStringLiteral("郑一"));
    choose("cbbOperatorRole", QStringLiteral("文员"));
    save(false);
    // Reopens the window as administrator and clicks the box only when its state differs from the
    // wanted one.
    auto setRoleEnabled = [this](bool on) {
        asAdmin();
        openWindow();
        showRow(true, QStringLiteral("JS9"));
        click(QStringLiteral("btnEditRole"));
        auto *c = child<QCheckBox>(w.get(), "chkRoleEnabled");
        if (c->isChecked() != on)
            c->click();
        save(true);
    };

    ASSERT_TRUE(logIn(QStringLiteral("郑一"), QStringLiteral("pw")));
    EXPECT_EQ(loginState().roleCode, QStringLiteral("JS9"));
    EXPECT_TRUE(allowed(QStringLiteral("S01M01")));
    const LoginState zheng = loginState();
    setRoleEnabled(false);
    // Putting back the saved login state stands for a session that is still open. The refusal that
    // follows shows each check re-reads whether the role is enabled.
    loginState() = zheng;  // still logged in: the next check already refuses
    EXPECT_FALSE(allowed(QStringLiteral("S01M01")));
    // Logging in again while the role is disabled does not adopt it as the role code.
    ASSERT_TRUE(logIn(QStringLiteral("郑一"), QStringLiteral("pw")));
    EXPECT_TRUE(loginState().roleCode.isEmpty());
    EXPECT_FALSE(allowed(QStringLiteral("S01M01")));
    setRoleEnabled(true);
    ASSERT_TRUE(logIn(QStringLiteral("郑一"), QStringLiteral("pw")));
    EXPECT_TRUE(allowed(QStringLiteral("S01M01")));
}

// 7: role and department are chosen from their lists, read afresh on focus.
TEST_P(Rights, RoleAndDepartmentComeFromTheirLists)
{
    // The disabled role JS8 is left out of the role list, which holds an empty entry and the
    // enabled role only.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorEnabled) values ('JS8','停用角色','角色',0)")));
    newRecord(false, QStringLiteral("801"), QStringLiteral("王二"));
    auto *role = child<QComboBox>(w.get(), "cbbOperatorRole");
    auto *dept = child<QComboBox>(w.get(), "cbbOperatorDept");
    EXPECT_FALSE(role->isEditable());
    EXPECT_FALSE(dept->isEditable());
    EXPECT_EQ(entries("cbbOperatorRole"), (QStringList{QString(), QStringLiteral("系统管理员")}));
    EXPECT_FALSE(entries("cbbOperatorDept").contains(QStringLiteral("新设部门")));
    // The department is added after the window has read its list. Choosing it then shows the list
    // is read again.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOther (OtherType,OtherName) values ('部门资料','新设部门')")))
        << db().lastError().toStdString();
    choose("cbbOperatorDept", QStringLiteral("新设部门"));
    choose("cbbOperatorRole", QStringLiteral("系统管理员"));
    save(false);
    EXPECT_EQ(stored(QStringLiteral("801"), "OperatorDept"), QStringLiteral("新设部门"));
    EXPECT_EQ(stored(QStringLiteral("801"), "OperatorRole"), QStringLiteral("系统管理员"));

    // A department no longer offered is still shown as stored, and kept.
    ASSERT_TRUE(db().exec(QStringLiteral("delete from DicOther where OtherName='新设部门'")));
    click(QStringLiteral("btnEdit"));
    EXPECT_EQ(entries("cbbOperatorDept").count(QStringLiteral("新设部门")), 1);
    EXPECT_EQ(dept->currentText(), QStringLiteral("新设部门"));
    save(false);
    EXPECT_EQ(stored(QStringLiteral("801"), "OperatorDept"), QStringLiteral("新设部门"));
}

// Runs each test once for every engine listed by VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, Rights, VOSSEL_ENGINES);

}  // namespace
