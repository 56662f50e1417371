/*
 * Tests CheckAuthority against a freshly built default database on each engine, logged in as
 * Admin. On SQLite, one template database is built on first use and copied into a new folder for
 * each test; on PostgreSQL, a fresh database is made on the server, or the test is skipped when no
 * server is available. The tests cover several things: the shape of the authority catalogue, that
 * an announced check (second argument true) that is allowed writes one SysLog row naming the
 * operator, that a refused one shows a message and writes nothing, and that silent checks do
 * neither. They also cover grant states, grants inherited from the role, and quote characters in
 * the inputs.
 */
#include "Fixture.h"

#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/RecordSet.h"
#include "setup/Setup.h"

#include <QDir>
#include <QFile>
#include <QSet>

// The default database, made once for this file.
static QString templateDatabase()
{
    // Both statics are built on the first call only, so setup runs once per test program, and the
    // folder lives until the program exits. A failure stops the program through qFatal, because no
    // test in the file can run without the template.
    static QTemporaryDir dir;
    static const QString file = [] {
        QString error;
        if (!Setup::prepareProgramFolder(dir.path(), &error))
            qFatal("cannot make the default database: %s", qPrintable(error));
        return dir.filePath(QStringLiteral("Database/Vossel.mdb"));
    }();
    return file;
}

// db() opened on a fresh default database of each engine, logged in as Admin.
class Authority : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        QString error;
        LinkParams p;
        // On SQLite each test gets its own copy of the template in a Database folder under a new
        // temporary directory. The copy is then given owner read and write rights, whatever rights
        // it came with. The program folder is pointed at the temporary directory, so the bare name
        // "Vossel.mdb" resolves to that copy.
        if (GetParam() == Engine::SQLite) {
            QDir().mkpath(dir_->filePath(QStringLiteral("Database")));
            ASSERT_TRUE(QFile::copy(templateDatabase(), dir_->filePath(QStringLiteral("Database/Vossel.mdb"))));
            QFile::setPermissions(dir_->filePath(QStringLiteral("Database/Vossel.mdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            Paths::setProgramDir(dir_->path());
            p.database = QStringLiteral("Vossel.mdb");
        } else {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
        }
        ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        LoginState &ls = loginState();
        // The whole login state is reset before it is filled in, so nothing set by an earlier
        // test, such as by loginAs, carries over. Only dbKind is taken from the opened database.
        ls = LoginState();
        ls.operatorName = QStringLiteral("Admin");
        ls.operatorCode = QStringLiteral("001");
        ls.operatorDept = QStringLiteral("总经理办公室");
        ls.roleCode = QStringLiteral("JS001");
        ls.dbKind = db().dbKind();
    }
    void TearDown() override
    {
        db().close();
        // Clears the login so that later suites do not run as Admin.
        loginState() = LoginState();
    }
    // Counts every SysLog row, whoever wrote it.
    int logCount() { return db().scalar(QStringLiteral("select count(*) from SysLog")).toInt(); }
    // Copies AuthorityID, code and name from the catalogue row that has this code, with
    // Authoritied set to the given state. If the code is not in DicAuthority, the select finds no
    // rows and nothing is inserted.
    void grant(const QString &user, const QString &code, int state)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) "
                                             "select ")
                              + Sql::quoted(user) + QStringLiteral(",AuthorityID,") + Sql::number(state)
                              + QStringLiteral(",AuthorityCode,AuthorityName from DicAuthority where AuthorityCode=") + Sql::quoted(code)))
            << db().lastError().toStdString();
    }
    // Changes only these four fields and keeps dbKind from SetUp. An empty role means only the
    // operator's own grant rows can allow a check.
    void loginAs(const QString &name, const QString &code, const QString &dept, const QString &role)
    {
        LoginState &ls = loginState();
        ls.operatorName = name;
        ls.operatorCode = code;
        ls.operatorDept = dept;
        ls.roleCode = role;
    }
    std::unique_ptr<QTemporaryDir> dir_;
    MessageRecorder messages;
};

TEST_P(Authority, CatalogueIsATreeWithUniqueCodesAllGrantedToAdminAndRole)
{
    // Rows are ordered by AuthorityID as text, and a prefix sorts before the longer ids that start
    // with it. So each parent is already in ids when its children are checked; for example "01"
    // comes before "0101".
    auto q = db().select(QStringLiteral("select AuthorityID, AuthorityCode from DicAuthority order by AuthorityID"));
    ASSERT_TRUE(q);
    QSet<QString> ids, codes;
    int rows = 0;
    while (q->next()) {
        const QString id = q->value(0).toString(), code = q->value(1).toString();
        ++rows;
        // Ids have even length and form a tree: the parent of an id longer than two characters is
        // that id with its last two characters removed.
        EXPECT_EQ(id.size() % 2, 0) << id.toStdString();
        if (id.size() > 2)
            EXPECT_TRUE(ids.contains(id.left(id.size() - 2))) << "parent missing for " << id.toStdString();
        EXPECT_FALSE(codes.contains(code)) << "code twice: " << code.toStdString();
        ids.insert(id);
        codes.insert(code);
    }
    EXPECT_GT(rows, 300);
    // Every code but the two that would restrict the administrator to his own partners.
    for (const char *user : {"001", "JS001"}) {
        // State 2 means granted. The administrator 001 and the role JS001 each hold every
        // catalogue code but two, and the two checked next have no row at all for either of them,
        // not even a row in another state.
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicAuthoritys where Authoritied=2 and UserCode=")
                              + Sql::quoted(QLatin1String(user)))
                      .toInt(),
                  rows - 2)
            << user;
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicAuthoritys where AuthorityCode in ('S03B02B08','S03B03B08') and UserCode=")
                              + Sql::quoted(QLatin1String(user)))
                      .toInt(),
                  0)
            << user;
    }
}

TEST_P(Authority, AdminIsAllowedAndEachAnnouncedCheckIsLogged)
{
    const char *codes[] = {"Y01Y01A1", "S01M05E", "S01M05E03", "S02M05A04", "O03Y03A2B04B", "O03Y04A1B10B5",
                           "S03B02B07", "Y01Y02A3B02B1", "Y02Y01A5B06", "S01M09"};
    // CheckAuthority returns true for a refusal, so false means allowed. Each allowed announced
    // call adds one log row, which makes 10 rows for the 10 codes.
    for (const char *c : codes)
        EXPECT_FALSE(CheckAuthority(QLatin1String(c), true)) << c;
    EXPECT_EQ(logCount(), int(std::size(codes)));
    EXPECT_TRUE(messages.log.empty());
    // The earliest row by LogID belongs to the first check and records the operator's code, name
    // and department together with the code that was checked.
    auto q = db().select(QStringLiteral("select LogOCode, LogOName, LogODept, LogACode from SysLog order by LogID"));
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toString(), "001");
    EXPECT_EQ(q->value(1).toString(), "Admin");
    EXPECT_EQ(q->value(2).toString(), "总经理办公室");
    EXPECT_EQ(q->value(3).toString(), "Y01Y01A1");
}

TEST_P(Authority, StampIsTodaysDateAndTime)
{
    // The lower bound is taken one second early, and the stored time is then checked against one
    // more second below it and one second above the current time. This leaves slack for stored
    // times that are rounded to the second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_FALSE(CheckAuthority(QStringLiteral("S01M01"), true));
    const QDate today = QDate::currentDate();
    // Found by a search of today's whole day, the way the log window searches.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SysLog where LogDate>=") + db().litDate(today)
                          + QStringLiteral(" and LogDate<") + db().litDate(today.addDays(1)))
                  .toInt(),
              1);
    // Reads LogDate from row 0 as a date-time value, not as text, to compare it with the clock.
    RecordSet rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from SysLog")));
    const QDateTime at = rs.value(0, QStringLiteral("LogDate")).toDateTime();
    EXPECT_GE(at, before.addSecs(-1));
    EXPECT_LE(at, QDateTime::currentDateTime().addSecs(1));
}

TEST_P(Authority, RefusedAnnouncedCheckShowsTheMessageAndLogsNothing)
{
    // Operator 007 has no grant rows and no role, so the check is refused. Because it is
    // announced, exactly one info message is recorded.
    loginAs(QStringLiteral("张三"), QStringLiteral("007"), QStringLiteral("销售部"), QString());
    EXPECT_TRUE(CheckAuthority(QStringLiteral("S01M03"), true));
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, "info");
    EXPECT_EQ(messages.log[0].caption, "提示");
    EXPECT_EQ(messages.log[0].text, "您没有该操作权限，请联系管理员！");
    EXPECT_EQ(logCount(), 0);
}

TEST_P(Authority, SilentChecksNeitherWriteNorShow)
{
    // Admin holds this code, yet the silent check writes no log row.
    EXPECT_FALSE(CheckAuthority(QStringLiteral("S01M05E05"), false));  // held
    // Role JS999 has no grant rows, so the same code is now refused, again without a message or a
    // log row.
    loginAs(QStringLiteral("张三"), QStringLiteral("007"), QString(), QStringLiteral("JS999"));
    EXPECT_TRUE(CheckAuthority(QStringLiteral("S01M05E05"), false));  // not held
    EXPECT_EQ(logCount(), 0);
    EXPECT_TRUE(messages.log.empty());
}

// Grant states: 1 not granted, 2 granted, 3 partly granted (a module whose
// sub-rights are only partly granted still opens); 0 unknown.
TEST_P(Authority, GrantStatesAboveOneAllow)
{
    // With an empty role, only the rows granted to 007 here count. States 3 and 2 allow, and
    // states 1 and 0 refuse.
    loginAs(QStringLiteral("张三"), QStringLiteral("007"), QStringLiteral("销售部"), QString());
    struct { const char *code; int state; bool refused; } cases[] = {
        {"Y01Y01A1", 3, false}, {"Y01Y01A1B01", 2, false}, {"Y01Y01A1B02", 1, true}, {"Y01Y01A1B04", 0, true}};
    for (const auto &c : cases)
        grant(QStringLiteral("007"), QLatin1String(c.code), c.state);
    for (const auto &c : cases)
        EXPECT_EQ(CheckAuthority(QLatin1String(c.code), false), c.refused) << c.code;
    // A code without any row at all is refused.
    EXPECT_TRUE(CheckAuthority(QStringLiteral("Y01Y01A1B05"), false));
}

TEST_P(Authority, RoleGrantAllowsOperatorWithoutRowsAndLogsTheOperator)
{
    // Operator 008 has no rows of its own, so the check is allowed through role JS001. The log row
    // still names 008 and the finance department, not the role.
    loginAs(QStringLiteral("李四"), QStringLiteral("008"), QStringLiteral("财务部"), QStringLiteral("JS001"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicAuthoritys where UserCode='008'")).toInt(), 0);
    EXPECT_FALSE(CheckAuthority(QStringLiteral("O03Y03A2"), true));
    auto q = db().select(QStringLiteral("select LogOCode, LogOName, LogODept, LogACode from SysLog"));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), "008");
    EXPECT_EQ(q->value(1).toString(), "李四");
    EXPECT_EQ(q->value(2).toString(), "财务部");
    EXPECT_EQ(q->value(3).toString(), "O03Y03A2");
    EXPECT_FALSE(q->next());
    // The grant is read at every call: withdrawn from the role, refused at once.
    ASSERT_TRUE(db().exec(QStringLiteral("update DicAuthoritys set Authoritied=1 where UserCode='JS001' and AuthorityCode='O03Y03A2'")));
    EXPECT_TRUE(CheckAuthority(QStringLiteral("O03Y03A2"), false));
}

// Every field holds quote characters. Both checks are refused and nothing is logged: taken as
// plain characters, the operator code and the role match no grant rows, and the code with the
// appended clause is not in the catalogue.
TEST_P(Authority, QuotesInCodesAndNamesAreTakenLiterally)
{
    loginAs(QStringLiteral("O'Brien"), QStringLiteral("0' or '1'='1"), QStringLiteral("d'x"), QStringLiteral("' or 1=1 --"));
    EXPECT_TRUE(CheckAuthority(QStringLiteral("S01M01' or '1'='1"), true));
    EXPECT_TRUE(CheckAuthority(QStringLiteral("S01M01"), true));
    EXPECT_EQ(logCount(), 0);
}

// Runs every Authority test once for each engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, Authority, VOSSEL_ENGINES);
