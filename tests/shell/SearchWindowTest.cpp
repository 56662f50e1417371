// The search-window kind on each engine: literal criteria, the date rule,
// the operator's scope, 显示 into the document window, 删行, the count line.
#include "Fixture.h"
#include "WindowDriver.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/SearchWindow.h"

#include <QComboBox>
#include <QRadioButton>
#include <QDateEdit>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

const char *const kTables = R"(
store business
table TKindFind
  FindID     identity
  FindCode   text 30
  FindTitle  text 100
  FindState  text 10
  FindQty    double
  FindDay    datetime
  FindMaker  text 50
  FindClosed date
)";

class KindFind : public TSearchWindow {
public:
    static Config config()
    {
        Config c;
        c.name = QStringLiteral("SeachKindFind");
        // The base query ends in "where 1=1 " so that the fixed condition and each criterion can
        // be appended as " and …" clauses. The left join on DicOperator by operator name brings in
        // each maker's department, which the department scope needs.
        c.baseSql = QStringLiteral("select * from TKindFind as b left join DicOperator on DicOperator.OperatorName=b.FindMaker where 1=1 ");
        // The fixed condition applies to every search, whatever the boxes hold.
        // EqualsNumberAndChoiceCriteria adds a row whose FindCode is this value and expects it
        // never to appear, even when its state and quantity match the criteria.
        c.fixedCondition = QStringLiteral(" and FindCode <> ") + Sql::quoted(QStringLiteral("隐藏"));
        c.orderBy = QStringLiteral(" order by FindID");
        // The combo uses Equals, so "新" finds state "新" but not "新单". The choice maps its three
        // labels to the three conditions by position, and the empty condition for 全部 adds no
        // clause. The dates pair bounds FindDay and is cleared through the buttons that clearDates
        // clicks.
        c.criteria = {SearchCriterion::text(QStringLiteral("主题："), QStringLiteral("edtFindTitle"), QStringLiteral("FindTitle")),
                      SearchCriterion::combo(QStringLiteral("状态："), QStringLiteral("cbbFindState"), QStringLiteral("FindState"),
                                             QString(), SearchCriterion::Equals),
                      SearchCriterion::number(QStringLiteral("数量："), QStringLiteral("edtFindQty"), QStringLiteral("FindQty")),
                      SearchCriterion::choice(QStringLiteral("结案："), QStringLiteral("cbbFindClosed"),
                                              {QStringLiteral("未结"), QStringLiteral("已结"), QStringLiteral("全部")},
                                              {QStringLiteral("FindClosed is null"), QStringLiteral("FindClosed is not null"), QString()}),
                      SearchCriterion::dates(QStringLiteral("FindDay"), QStringLiteral("edtFindBDate"), QStringLiteral("edtFindEDate"))};
        // With neither code granted, only rows whose makerColumn holds the operator's name are
        // found. TKF04 widens this to makers of the same department, and TKF05 widens it to all
        // makers. ScopeFollowsTheSilentCodes checks each combination.
        c.scope.allCode = QStringLiteral("TKF05");
        c.scope.deptCode = QStringLiteral("TKF04");
        c.scope.makerColumn = QStringLiteral("FindMaker");
        // printId must match the PrintID of the DicPrint/DicPrints rows inserted in
        // ExportAndPrintFollowTheirCodes. reportDataSet becomes the name of the print menu's
        // single data set, which points at cds().
        c.printId = 78;
        c.reportDataSet = QStringLiteral("测试查询结果");
        c.exportTitle = QStringLiteral("测试查询结果");
        c.emptyText = QStringLiteral("当前条件下没有查询到任何结果");
        // These three codes gate 显示, export and print. The tests grant them through DicAuthoritys,
        // and each button is refused or disabled until its code is granted.
        c.viewCode = QStringLiteral("TKF01");
        c.exportCode = QStringLiteral("TKF02");
        c.printCode = QStringLiteral("TKF03");
        // On 显示, the current row's FindCode is handed to showDocument as the key. With rows R1,
        // R2, R3 and record number 1, the key is "R2".
        c.keyField = QStringLiteral("FindCode");
        // The key is appended to the widget's "shown" list rather than replacing it, so every 显示
        // leaves a trace. An empty list means nothing was shown.
        c.showDocument = [](QWidget *doc, const QString &key) {
            doc->setProperty("shown", doc->property("shown").toStringList() << key);
        };
        // This enables btnDelRow, which ShowDeleteRowCountLineAndEnter uses to take the current
        // row out of the results.
        c.hasDelRow = true;
        return c;
    }
    KindFind() : TSearchWindow(config()) {}
    QWidget doc;
    QStringList shown() const { return doc.property("shown").toStringList(); }

protected:
    // The base window reaches its document widget only through this override. Returning the member
    // doc puts every key that showDocument records where shown() reads it back, as the 显示 check in
    // ShowDeleteRowCountLineAndEnter expects.
    QWidget *documentWindow() override { return &doc; }
};

// Each TEST_P runs once for each Engine listed in VOSSEL_ENGINES. GetParam() selects the
// engine-specific setup and catalog query.
class SearchWindowTest : public ProgramFixture, public ::testing::WithParamInterface<Engine> {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        // The function-local static makes extendBuiltin run once per process, however many times
        // SetUpTestSuite is called. Its result and error are kept for the assertion below.
        static bool extended = Schema::extendBuiltin(QString::fromUtf8(kTables), &error);
        ASSERT_TRUE(extended) << error.toStdString();
    }
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // On PostgreSQL, the test is skipped when no server is configured. Otherwise the fixture's
        // connection is closed and reopened on a freshly made database, so rows from earlier tests
        // cannot leak into this one.
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            db().close();
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
        // The test table may come with the template database already.
        const QString exists = GetParam() == Engine::SQLite
            ? QStringLiteral("select count(*) from sqlite_master where name='TKindFind'")
            : QStringLiteral("select count(*) from information_schema.tables where lower(table_name)='tkindfind'");
        // The existence check queries each engine's own catalog. PostgreSQL folds unquoted names
        // to lower case, hence lower(table_name). The table is created from the builtin schema,
        // extended above, only when the count is zero.
        if (db().scalar(exists).toInt() == 0)
            ASSERT_TRUE(db().exec(Schema::createTableSql(*Schema::builtin().table(QStringLiteral("TKindFind")), GetParam())))
                << db().lastError().toStdString();
        // The login state is reset so that no field carries over from another test. T001 and T002
        // share the department 销售部 while T003 does not, which is how the scope cases tell the rows
        // S1, S2 and S3 apart.
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("测试员");
        loginState().operatorCode = QStringLiteral("T001");
        loginState().operatorDept = QStringLiteral("销售部");
        exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorDept) values "
                            "('T001','测试员','操作员','销售部'),('T002','同事','操作员','销售部'),('T003','外人','操作员','工程部')"));
    }
    // On failure, ASSERT_TRUE ends only this helper. The calling test goes on with the failure
    // recorded, and the message includes the statement and the database error.
    static void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << db().lastError().toStdString() << "\n" << sql.toStdString(); }
    // Adds one authority row for user T001. The code fills AuthorityID, AuthorityCode and
    // AuthorityName alike, so a check by any of those columns finds it.
    static void grant(const QString &code)
    {
        exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) values ('T001',")
             + Sql::quoted(code) + QStringLiteral(",2,") + Sql::quoted(code) + QLatin1Char(',') + Sql::quoted(code) + QLatin1Char(')'));
    }
    // An empty closed date is written as SQL null, which the 未结 condition ("FindClosed is null")
    // matches. An empty state is written as a quoted empty string, not null.
    static void add(const QString &code, const QString &title, const QString &maker = QStringLiteral("测试员"),
                    const QString &day = QStringLiteral("2026-03-10"), const QString &state = QString(), double qty = 0,
                    const QString &closed = QString())
    {
        exec(QStringLiteral("insert into TKindFind (FindCode,FindTitle,FindMaker,FindDay,FindState,FindQty,FindClosed) values (")
             + Sql::quoted(code) + QLatin1Char(',') + Sql::quoted(title) + QLatin1Char(',') + Sql::quoted(maker) + QLatin1Char(',')
             + Sql::quoted(day) + QLatin1Char(',') + Sql::quoted(state) + QLatin1Char(',') + Sql::number(qty) + QLatin1Char(',')
             + (closed.isEmpty() ? QStringLiteral("null") : Sql::quoted(closed)) + QLatin1Char(')'));
    }
    // The control is handled by widget kind. A line edit gets the text directly. An editable combo
    // gets edit text, while a fixed one selects the item with that text. Anything else is taken as
    // a choice, and the radio button whose label equals the text is clicked; with no matching
    // label, nothing is clicked and the previous choice stays.
    static void setText(KindFind &w, const char *control, const QString &text)
    {
        QWidget *b = w.box(QLatin1String(control));
        ASSERT_NE(b, nullptr) << control;
        if (auto *e = qobject_cast<QLineEdit *>(b))
            e->setText(text);
        else if (auto *c = qobject_cast<QComboBox *>(b))
            c->isEditable() ? c->setEditText(text) : c->setCurrentText(text);
        else  // a choice: its radio buttons
            for (QRadioButton *r : b->findChildren<QRadioButton *>())
                if (r->text() == text)
                    r->click();
    }
    // Reads FindCode from each row of the result set in row order. Because orderBy is FindID, that
    // order follows the order in which rows were added.
    static QStringList found(KindFind &w)
    {
        QStringList codes;
        for (int i = 0; i < w.cds()->rowCount(); ++i)
            codes << w.cds()->value(i, QStringLiteral("FindCode")).toString();
        return codes;
    }
    // Runs the search exactly as the Find button does, then reports the codes now in the results.
    // A refused search leaves the previous rows in place.
    static QStringList search(KindFind &w)
    {
        w.findChild<QToolButton *>(QStringLiteral("btnFind"))->click();
        return found(w);
    }
    // Dates cleared, so only the criterion under test counts.
    static void clearDates(KindFind &w)
    {
        // Each date box has a companion clear button named after it with the suffix "Clear".
        // Clicking both removes the FindDay condition entirely.
        child<QToolButton>(&w, "edtFindBDateClear")->click();
        child<QToolButton>(&w, "edtFindEDateClear")->click();
    }
};

// Each typed string must be matched as plain characters inside the title. "%" finds P1 but not P2,
// and "_" finds U1 but not U2, so neither acts as a wildcard. "12号" finds both H1 and H2, which
// shows the match is a substring match.
TEST_P(SearchWindowTest, TypedTextIsSearchedLiterally)
{
    add(QStringLiteral("Q1"), QStringLiteral("甲'乙"));
    add(QStringLiteral("P1"), QStringLiteral("五折50%优惠"));
    add(QStringLiteral("P2"), QStringLiteral("五折5000优惠"));
    add(QStringLiteral("U1"), QStringLiteral("a_b"));
    add(QStringLiteral("U2"), QStringLiteral("axb"));
    add(QStringLiteral("H1"), QStringLiteral("#12号"));
    add(QStringLiteral("H2"), QStringLiteral("12号"));
    add(QStringLiteral("E1"), QStringLiteral("感叹!号[1]"));
    add(QStringLiteral("B1"), QStringLiteral("路径\\甲"));
    KindFind w;
    w.show();
    clearDates(w);
    const struct {
        const char *typed;
        QStringList codes;
    } cases[] = {
        {"'", {QStringLiteral("Q1")}},
        {"甲'乙", {QStringLiteral("Q1")}},
        {"%", {QStringLiteral("P1")}},
        {"0%优", {QStringLiteral("P1")}},
        {"_", {QStringLiteral("U1")}},
        {"a_b", {QStringLiteral("U1")}},
        {"#", {QStringLiteral("H1")}},
        {"#12", {QStringLiteral("H1")}},
        {"!号[", {QStringLiteral("E1")}},
        {"[1]", {QStringLiteral("E1")}},
        {"\\", {QStringLiteral("B1")}},
        {"12号", {QStringLiteral("H1"), QStringLiteral("H2")}},
    };
    for (const auto &c : cases) {
        setText(w, "edtFindTitle", QString::fromUtf8(c.typed));
        EXPECT_EQ(search(w), c.codes) << c.typed;
    }
    // An empty message log shows that none of these inputs was refused or reported as an error.
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

TEST_P(SearchWindowTest, DateRangeCoversWholeDaysAndClearedBoxesDropIt)
{
    add(QStringLiteral("D0"), QStringLiteral("前一天"), QStringLiteral("测试员"), QStringLiteral("2026-02-28"));
    add(QStringLiteral("D1"), QStringLiteral("第一天"), QStringLiteral("测试员"), QStringLiteral("2026-03-01"));
    add(QStringLiteral("D2"), QStringLiteral("最后一天"), QStringLiteral("测试员"), QStringLiteral("2026-03-31"));
    // D3 falls on the last day at 15:20. It is found whenever the end date is 2026-03-31, which
    // shows the end bound covers the whole day rather than stopping at midnight.
    add(QStringLiteral("D3"), QStringLiteral("最后一天下午"), QStringLiteral("测试员"), QStringLiteral("2026-03-31 15:20:00"));
    add(QStringLiteral("D4"), QStringLiteral("后一天"), QStringLiteral("测试员"), QStringLiteral("2026-04-01"));
    KindFind w;
    w.show();
    // The boxes open at 30 days back to today.
    EXPECT_EQ(w.dateOf(QStringLiteral("edtFindBDate")), QDate::currentDate().addDays(-30));
    EXPECT_EQ(w.dateOf(QStringLiteral("edtFindEDate")), QDate::currentDate());
    // A null QDate leaves that side of the range open: with no begin date, D0 from February is
    // found. A begin date after the end date matches nothing rather than swapping the two.
    const QDate none;
    const struct {
        QDate begin, end;
        QStringList codes;
    } cases[] = {
        {QDate(2026, 3, 1), QDate(2026, 3, 31), {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")}},
        {none, QDate(2026, 3, 31), {QStringLiteral("D0"), QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")}},
        {QDate(2026, 3, 31), none, {QStringLiteral("D2"), QStringLiteral("D3"), QStringLiteral("D4")}},
        {QDate(2026, 3, 31), QDate(2026, 3, 31), {QStringLiteral("D2"), QStringLiteral("D3")}},
        {QDate(2026, 3, 1), QDate(2026, 3, 1), {QStringLiteral("D1")}},
        {QDate(2026, 4, 2), QDate(2026, 3, 1), {}},
    };
    for (const auto &c : cases) {
        w.setDate(QStringLiteral("edtFindBDate"), c.begin);
        w.setDate(QStringLiteral("edtFindEDate"), c.end);
        EXPECT_EQ(search(w), c.codes) << c.begin.toString(Qt::ISODate).toStdString() << " " << c.end.toString(Qt::ISODate).toStdString();
    }
    // With both boxes cleared, the criterion text is empty and the date condition is dropped, so
    // all five rows come back.
    clearDates(w);
    EXPECT_TRUE(w.criterionText(QStringLiteral("edtFindBDate")).isEmpty());
    EXPECT_EQ(search(w).size(), 5);
}

TEST_P(SearchWindowTest, ScopeFollowsTheSilentCodes)
{
    add(QStringLiteral("S1"), QStringLiteral("自己的"), QStringLiteral("测试员"));
    add(QStringLiteral("S2"), QStringLiteral("同部门的"), QStringLiteral("同事"));
    add(QStringLiteral("S3"), QStringLiteral("别部门的"), QStringLiteral("外人"));
    const struct {
        QStringList codes;
        QStringList found;
    } cases[] = {
        {{}, {QStringLiteral("S1")}},
        {{QStringLiteral("TKF04")}, {QStringLiteral("S1"), QStringLiteral("S2")}},
        {{QStringLiteral("TKF05")}, {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}},
        {{QStringLiteral("TKF04"), QStringLiteral("TKF05")}, {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}},
    };
    for (const auto &c : cases) {
        // The operator's authorities are wiped before each case, so only that case's codes are in
        // force. The window is built after the grants.
        exec(QStringLiteral("delete from DicAuthoritys where UserCode='T001'"));
        for (const QString &code : c.codes)
            grant(code);
        KindFind w;
        w.show();
        clearDates(w);
        EXPECT_EQ(search(w), c.found) << c.codes.join(QLatin1Char(',')).toStdString();
    }
    // Being out of scope is never reported: no message and no SysLog row come from testing the
    // scope codes.
    EXPECT_TRUE(messages.log.empty());  // the scope codes are tested silently
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SysLog")).toInt(), 0);
}

TEST_P(SearchWindowTest, EqualsNumberAndChoiceCriteria)
{
    add(QStringLiteral("N1"), QStringLiteral("甲"), QStringLiteral("测试员"), QStringLiteral("2026-03-10"), QStringLiteral("新"), 2.5);
    add(QStringLiteral("N2"), QStringLiteral("乙"), QStringLiteral("测试员"), QStringLiteral("2026-03-10"), QStringLiteral("新单"), 3,
        QStringLiteral("2026-03-20"));
    add(QStringLiteral("隐藏"), QStringLiteral("丙"), QStringLiteral("测试员"), QStringLiteral("2026-03-10"), QStringLiteral("新"), 2.5);
    KindFind w;
    w.show();
    clearDates(w);
    setText(w, "cbbFindState", QStringLiteral("新"));
    // N2's state "新单" only starts with "新", so Equals leaves it out. The row coded 隐藏 matches on
    // state but is removed by the fixed condition.
    EXPECT_EQ(search(w), QStringList{QStringLiteral("N1")});  // equals, and the fixed condition hides the third
    setText(w, "cbbFindState", QString());
    setText(w, "edtFindQty", QStringLiteral("3"));
    EXPECT_EQ(search(w), QStringList{QStringLiteral("N2")});
    // The number box does not take this text as a number. The search is refused with
    // Sql::badNumberMessage, and the results of the previous search, N2, remain.
    setText(w, "edtFindQty", QStringLiteral("3 or 1=1"));
    EXPECT_EQ(search(w), QStringList{QStringLiteral("N2")});  // refused: the last result stays
    EXPECT_EQ(messages.last(), Sql::badNumberMessage(QStringLiteral("3 or 1=1")));
    setText(w, "edtFindQty", QString());
    const struct {
        const char *choice;
        QStringList codes;
    } cases[] = {{"未结", {QStringLiteral("N1")}}, {"已结", {QStringLiteral("N2")}}, {"全部", {QStringLiteral("N1"), QStringLiteral("N2")}}};
    for (const auto &c : cases) {
        setText(w, "cbbFindClosed", QString::fromUtf8(c.choice));
        EXPECT_EQ(search(w), c.codes) << c.choice;
    }
}

TEST_P(SearchWindowTest, ShowDeleteRowCountLineAndEnter)
{
    add(QStringLiteral("R1"), QStringLiteral("甲"));
    add(QStringLiteral("R2"), QStringLiteral("乙"));
    add(QStringLiteral("R3"), QStringLiteral("丙"));
    KindFind w;
    w.show();
    clearDates(w);
    auto *count = child<QLabel>(&w, "lblRecordCount");
    // Before any search, the count label shows only its caption, and the empty label is visible.
    EXPECT_EQ(count->text(), QStringLiteral("记录总数："));
    EXPECT_TRUE(w.emptyLabel()->isVisibleTo(&w));

    // Without TKF01, 显示 gives the permission message.
    child<QToolButton>(&w, "btnView")->click();  // refused without the code
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    grant(QStringLiteral("TKF01"));
    messages.clear();
    // Once granted, 显示 with no rows yet does nothing, neither showing a document nor giving a
    // message.
    child<QToolButton>(&w, "btnView")->click();  // before any search: nothing
    EXPECT_TRUE(w.shown().isEmpty());
    EXPECT_TRUE(messages.log.empty());

    // Enter in a criterion box runs the search.
    auto *title = child<QLineEdit>(&w, "edtFindTitle");
    // Focus must be in the box for the Return key to reach it. Enter there runs the same search as
    // btnFind.
    title->setFocus();
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(found(w), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    EXPECT_EQ(count->text(), QStringLiteral("符合条件的记录数为：3"));
    EXPECT_FALSE(w.emptyLabel()->isVisibleTo(&w));

    // With rows R1, R2, R3, record number 1 makes R2 current, so the record number counts from
    // zero.
    w.cds()->setRecNo(1);
    child<QToolButton>(&w, "btnView")->click();
    EXPECT_EQ(w.shown(), QStringList{QStringLiteral("R2")});

    // 删行 and Delete take rows out of the results only.
    child<QToolButton>(&w, "btnDelRow")->click();
    EXPECT_EQ(found(w), (QStringList{QStringLiteral("R1"), QStringLiteral("R3")}));
    QTest::keyClick(w.grid()->view(), Qt::Key_Delete);
    EXPECT_EQ(found(w).size(), 1);
    EXPECT_EQ(count->text(), QStringLiteral("符合条件的记录数为：1"));
    // The table still holds all three rows and the result set has nothing pending. Taking a row
    // out changes only what is shown and never queues a delete.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from TKindFind")).toInt(), 3);
    EXPECT_FALSE(w.cds()->hasPending());

    setText(w, "edtFindTitle", QStringLiteral("没有的"));
    EXPECT_TRUE(search(w).isEmpty());
    EXPECT_EQ(count->text(), QStringLiteral("符合条件的记录数为：0"));
    EXPECT_TRUE(w.emptyLabel()->isVisibleTo(&w));
    EXPECT_EQ(w.emptyLabel()->text(), QStringLiteral("当前条件下没有查询到任何结果"));
}

TEST_P(SearchWindowTest, ExportAndPrintFollowTheirCodes)
{
    // One print definition with id 78 and one item with mniID 1 make a print menu of exactly one
    // action.
    exec(QStringLiteral("insert into DicPrint (PrintID,PrintName,HotKey) values (78,'测试查询',0)"));
    exec(QStringLiteral("insert into DicPrints (PrintID,mniID,mniCaption,mniHotKey) values (78,1,'查询结果','')"));
    {
        KindFind w;
        w.show();
        // Without TKF03, the print button starts disabled. TKF02 is never granted in this test, so
        // export is refused with the permission message.
        EXPECT_FALSE(child<QToolButton>(&w, "btnPrint")->isEnabled());
        child<QToolButton>(&w, "btnExp")->click();
        EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    }
    grant(QStringLiteral("TKF03"));
    KindFind w;
    w.show();
    auto *print = child<QToolButton>(&w, "btnPrint");
    EXPECT_TRUE(print->isEnabled());
    ASSERT_NE(print->menu(), nullptr);
    ASSERT_EQ(print->menu()->actions().size(), 1);
    // The action's objectName is "mni" followed by the item's mniID.
    EXPECT_EQ(print->menu()->actions().first()->objectName(), QStringLiteral("mni1"));
    ASSERT_EQ(w.printMenu()->dataSets().size(), 1);
    EXPECT_EQ(w.printMenu()->dataSets().first().name, QStringLiteral("测试查询结果"));
    EXPECT_EQ(w.printMenu()->dataSets().first().rs, w.cds());
}

// This instantiates the suite once per engine in VOSSEL_ENGINES. A PostgreSQL run skips in SetUp
// when no server is available.
INSTANTIATE_TEST_SUITE_P(Engines, SearchWindowTest, VOSSEL_ENGINES);

}  // namespace
