// The register kind on each engine: a register with lines stored and deleted
// with its header, the code stem without 复制, the options a register
// declares (audit captions, a delete refusal, 结案 after the audit with its
// operator, no 审核 or 导出, a key apart from the number, a command of its
// own), and the search with its lines grid and its criteria rules.
#include "Fixture.h"
#include "WindowDriver.h"
#include "core/LoginState.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/DocLines.h"
#include "shell/RegisterKind.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QTest>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Runs three tests on each engine in VOSSEL_ENGINES, driving real windows through their toolbar
// buttons and then checking the database directly. SetUpTestSuite adds the two tables below to the
// built-in schema. SetUp opens a fresh PostgreSQL database when that engine is chosen, creates
// each table and its indexes if missing, registers bill 904 for TKindReg and logs in operator
// T001. Each test grants only the codes it needs with grant(), seeds rows with add(), and builds
// KindReg or KindRegSearch, which both take their lines table from kindLines().
const char *const kTables = R"(
store business
table TKindReg
  KrID         identity
  KrCode       text 30
  KrDate       date
  KrMaker      text 50
  KrAuditor    text 50
  KrAuditDate  date
  KrTitle      text 50
  KrQty        int default 0
  KrMoney      money default 0
  KrClosed     datetime
  KrCloser     text 50
  index idxKrCode KrCode unique

table TKindRegs
  KrsID    identity
  KrCode   text 30
  KrsNote  text 50
)";

const QString Refused = QStringLiteral("您没有该操作权限，请联系管理员！");

// Lines belong to the document whose KrCode they carry, and KrsID identifies each line.
// reportDataSet names the print data set for the lines, which the search test looks for in the
// print menu.
RegisterKind::Lines kindLines()
{
    RegisterKind::Lines l;
    l.table = QStringLiteral("TKindRegs");
    l.idField = QStringLiteral("KrsID");
    l.keyField = QStringLiteral("KrCode");
    l.reportDataSet = QStringLiteral("测试明细");
    return l;
}

class KindReg : public TDocWindow {
public:
    // Builds the register config, then lets a test change it through more. This runs before
    // TDocWindow is built, so every option is in place when the base constructor reads it.
    static Config declare(const std::function<void(Config &)> &more)
    {
        // From the stem TKR the codes run TKR01 (new) to TKR06 (print), as the first test checks,
        // and WithoutCopy leaves the copy code empty.
        Config c = RegisterKind::config(QStringLiteral("TKindReg"), QStringLiteral("Kr"), QStringLiteral("TKR"), RegisterKind::Codes::WithoutCopy);
        c.requiredMessage = QStringLiteral("主题为必填项目！");
        c.fields = {FieldDecl::text(QStringLiteral("KrCode"), QStringLiteral("edtKrCode"), QStringLiteral("编号")),
                    FieldDecl::text(QStringLiteral("KrTitle"), QStringLiteral("edtKrTitle"), QStringLiteral("主题")).isRequired()};
        c.reportDataSet = QStringLiteral("测试列表");
        // more is empty by default, and then the register config stands as built.
        if (more)
            more(c);
        return c;
    }
    explicit KindReg(const std::function<void(Config &)> &more = {}) : TDocWindow(declare(more))
    {
        // The lines are attached after the base window exists, and the pointer is kept so tests
        // can reach the lines record set through lines->cds().
        lines = RegisterKind::addLines(this, kindLines());
    }
    TDocLines *lines = nullptr;
};

class KindRegSearch : public TSearchWindow {
public:
    static Config config()
    {
        // The test grants only TKR10B5, and that is enough for btnFind to be enabled, since
        // click() asserts that it is.
        Config c = RegisterKind::search(QStringLiteral("SearchKindReg"), QStringLiteral("TKindReg"), QStringLiteral("Kr"),
                                        QStringLiteral("TKR10"), QString());
        // The title criterion takes wildcards: a typed % matches any text and _ stays a literal
        // character. The two numberText criteria match a fragment of the number's digits, and the
        // date pair starts empty, so no date limit applies until one is entered.
        c.criteria = {SearchCriterion::text(QStringLiteral("编号："), QStringLiteral("edtKrCode"), QStringLiteral("KrCode")),
                      SearchCriterion::text(QStringLiteral("主题："), QStringLiteral("edtKrTitle"), QStringLiteral("KrTitle"),
                                            SearchCriterion::Wildcards),
                      SearchCriterion::numberText(QStringLiteral("份数："), QStringLiteral("edtKrQty"), QStringLiteral("KrQty")),
                      SearchCriterion::numberText(QStringLiteral("金额："), QStringLiteral("edtKrMoney"), QStringLiteral("KrMoney")),
                      SearchCriterion::dates(QStringLiteral("KrDate"), QStringLiteral("edtKrBDate"), QStringLiteral("edtKrEDate")).opensEmpty()};
        // Adds the lower lines grid, which follows the current result row, and the lines print
        // data set.
        RegisterKind::searchLines(c, kindLines());
        return c;
    }
    KindRegSearch() : TSearchWindow(config()) {}
};

class RegisterKindTest : public ProgramFixture, public ::testing::WithParamInterface<Engine> {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        // The static local makes extendBuiltin run only once per process. If that first run fails,
        // extended stays false and the assertion fails for every later suite too.
        static bool extended = Schema::extendBuiltin(QString::fromUtf8(kTables), &error);
        ASSERT_TRUE(extended) << error.toStdString();
    }
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Without a server the test is skipped. Otherwise the default connection is closed and
        // reopened on the database that TestPg::freshDatabase prepares.
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            db().close();
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
        const Engine e = GetParam();
        for (const char *t : {"TKindReg", "TKindRegs"}) {
            const QString name = QLatin1String(t);
            // PostgreSQL folds unquoted identifiers to lower case, so its catalog is searched by
            // the lowered name. SQLite's catalog keeps the name as written.
            const QString exists = e == Engine::SQLite
                ? QStringLiteral("select count(*) from sqlite_master where name=") + Sql::quoted(name)
                : QStringLiteral("select count(*) from information_schema.tables where lower(table_name)=") + Sql::quoted(name.toLower());
            if (db().scalar(exists).toInt() == 0) {
                ASSERT_TRUE(db().exec(Schema::createTableSql(*Schema::builtin().table(name), e))) << db().lastError().toStdString();
                const TableDef *t = Schema::builtin().table(name);
                // The unique idxKrCode is what makes a number already taken collide on save in the
                // first test.
                for (const IndexDef &i : t->indexes)
                    ASSERT_TRUE(db().exec(Schema::createIndexSql(*t, i))) << db().lastError().toStdString();
            }
        }
        // Bill 904 ties numbering to TKindReg.KrCode with prefix KR. The new numbers shown and
        // stored in the first test come from this row.
        exec(QStringLiteral("insert into DicBill (BillID,BillCaption,BillTableName,BillRecNoField,BillPrefix1,BillPrefix2,BillDateLenght,"
                            "BillNumLenght,BillDigital) values (904,'种类登记','TKindReg','KrCode','KR','',2,4,0)"));
        // The login is reset before the operator is set, so nothing carries over from an earlier
        // test. The auditor and closer stamps checked later must equal this operator name.
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("测试员");
        loginState().operatorCode = QStringLiteral("T001");
        loginState().operatorDept = QStringLiteral("销售部");
        loginState().businessDate = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorDept) values "
                            "('T001','测试员','操作员','销售部')"));
    }
    // An ASSERT inside a void helper returns only from the helper. The failure is recorded, but
    // the calling test keeps running.
    static void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << db().lastError().toStdString() << "\n" << sql.toStdString(); }
    // Grants one right to T001: the code serves as the authority ID, code and name, with
    // Authoritied set to 2.
    static void grant(const QString &code)
    {
        exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) values ('T001',")
             + Sql::quoted(code) + QStringLiteral(",2,") + Sql::quoted(code) + QLatin1Char(',') + Sql::quoted(code) + QLatin1Char(')'));
    }
    static int count(const QString &sql) { return db().scalar(sql).toInt(); }
    static void click(QWidget *w, const char *name)
    {
        // Asserting the button exists and is enabled makes a missing grant fail here rather than
        // as a silent no-op. processEvents then lets the work queued by the click finish.
        auto *b = w->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
        QCoreApplication::processEvents();
    }
    static void typeTitle(QWidget *w, const QString &text)
    {
        auto *e = w->findChild<QLineEdit *>(QStringLiteral("edtKrTitle"));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        // selectAll followed by a key press carrying the whole text replaces the field's content
        // as typed input. Tab then moves focus away, as a user leaving the field would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    template <class W>
    static void show(W &w)
    {
        // A fixed size and a processEvents pass give the window its layout before any button is
        // looked up.
        w.resize(1200, 800);
        w.show();
        QCoreApplication::processEvents();
    }
    // A stored document with its lines.
    static void add(const QString &code, const QString &title, int qty, double money, const QStringList &lines = {},
                    const QString &date = QStringLiteral("2026-11-20"))
    {
        // The maker is always 测试员. The default date is meant to sit inside any range the tests
        // use, and KR-03 passes 2020-01-01 to lie outside it.
        exec(QStringLiteral("insert into TKindReg (KrCode,KrDate,KrMaker,KrTitle,KrQty,KrMoney) values (") + Sql::quoted(code) + ','
             + Sql::quoted(date) + QStringLiteral(",'测试员',") + Sql::quoted(title) + ',' + Sql::number(qty) + ',' + Sql::number(money) + ')');
        for (const QString &l : lines)
            exec(QStringLiteral("insert into TKindRegs (KrCode,KrsNote) values (") + Sql::quoted(code) + ',' + Sql::quoted(l) + ')');
    }
};

TEST_P(RegisterKindTest, LinesAreStoredWithTheirDocumentUnderItsFinalNumberAndDeletedWithIt)
{
    for (const char *c : {"TKR01", "TKR03"})
        grant(QLatin1String(c));
    KindReg w;
    show(w);
    // Each code is the stem followed by a two-digit step.
    EXPECT_EQ(w.config().codes.newCode, QStringLiteral("TKR01"));
    EXPECT_EQ(w.config().codes.editCode, QStringLiteral("TKR02"));
    EXPECT_EQ(w.config().codes.delCode, QStringLiteral("TKR03"));
    EXPECT_EQ(w.config().codes.auditCode, QStringLiteral("TKR04"));
    EXPECT_EQ(w.config().codes.exportCode, QStringLiteral("TKR05"));
    EXPECT_EQ(w.config().codes.printCode, QStringLiteral("TKR06"));
    EXPECT_TRUE(w.config().codes.copyCode.isEmpty());
    // 增行 has nothing to add to before 新建.
    EXPECT_FALSE(w.findChild<QToolButton *>(QStringLiteral("btnAddRow"))->isEnabled());
    click(&w, "btnNew");
    // This is the number shown at 新建, captured before another row takes it.
    const QString shown = w.cds()->text(QStringLiteral("KrCode"));
    // Another workstation stores the number shown meanwhile.
    add(shown, QStringLiteral("别人的"), 0, 0);
    // Each added row takes the document's current number into KrCode, as row 0 shows.
    click(&w, "btnAddRow");
    click(&w, "btnAddRow");
    ASSERT_EQ(w.lines->cds()->rowCount(), 2);
    EXPECT_EQ(w.lines->cds()->value(0, QStringLiteral("KrCode")).toString(), shown);
    w.lines->cds()->setValue(QStringLiteral("KrsNote"), QStringLiteral("第二行"));
    typeTitle(&w, QStringLiteral("本单"));
    // Clearing the log means only the messages from saving are checked.
    messages.clear();
    click(&w, "btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    ASSERT_FALSE(w.isEditState());
    const QString number = w.cds()->text(QStringLiteral("KrCode"));
    // The shown number is taken by now, so saving stores the document under a new number. Both
    // lines follow it, and none is left under the shown one.
    EXPECT_NE(number, shown);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKindRegs where KrCode=") + Sql::quoted(number)), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKindRegs where KrCode=") + Sql::quoted(shown)), 0);

    // 复制 is there and does nothing.
    click(&w, "btnCopy");
    EXPECT_FALSE(w.isEditState());
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();

    // The lines go with their document, in one transaction: a line that
    // cannot be deleted keeps the document too.
    if (GetParam() == Engine::SQLite) {
        // SQLite's raise(abort) makes deleting a line fail. The counts afterwards show that the
        // document's delete was rolled back as well. This runs only on SQLite because the trigger
        // uses SQLite syntax.
        exec(QStringLiteral("create trigger KeepKindRegs before delete on TKindRegs begin select raise(abort, 'kept'); end"));
        // The single true answers the delete question with yes.
        messages.answers = {true};
        click(&w, "btnDel");
        EXPECT_EQ(count(QStringLiteral("select count(*) from TKindReg where KrCode=") + Sql::quoted(number)), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TKindRegs where KrCode=") + Sql::quoted(number)), 2);
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("删除失败"))) << messages.last().toStdString();
        exec(QStringLiteral("drop trigger KeepKindRegs"));
    }
    messages.answers = {true};
    click(&w, "btnDel");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKindReg where KrCode=") + Sql::quoted(number)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKindRegs where KrCode=") + Sql::quoted(number)), 0);
    // The other workstation's document keeps its own.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKindReg where KrCode=") + Sql::quoted(shown)), 1);
}

TEST_P(RegisterKindTest, DeclaredOptionsNameTheAuditRefuseDeletesCloseAfterTheAuditAndAddACommand)
{
    for (const char *c : {"TKR01", "TKR02", "TKR03", "TKR04", "TKR07", "TKR07B"})
        grant(QLatin1String(c));
    add(QStringLiteral("KR-1"), QStringLiteral("已付"), 1, 0);
    add(QStringLiteral("KR-2"), QStringLiteral("未付"), 1, 0);
    int extraRuns = 0;
    KindReg w([&](TDocWindow::Config &c) {
        // Ordering by KrCode makes KR-1 (已付) the current row when the window opens.
        c.sql = QStringLiteral("select * from TKindReg order by KrCode");
        c.audit.doCaption = QStringLiteral("核销 &A");
        c.audit.undoCaption = QStringLiteral("反核 &A");
        c.audit.editRefusal = QStringLiteral("单据已经核销，不能编辑！");
        // A non-empty string refuses the delete and is shown. An empty string lets the delete go
        // on.
        c.deleteRefusal = [](const RecordSet &doc) {
            return doc.text(QStringLiteral("KrTitle")) == QStringLiteral("已付") ? QStringLiteral("已付的单据不能删除！") : QString();
        };
        c.closing.field = QStringLiteral("KrClosed");
        c.closing.closeCode = QStringLiteral("TKR07");
        c.closing.reopenCode = QStringLiteral("TKR07B");
        c.closing.operatorField = QStringLiteral("KrCloser");
        c.closing.needsAudit = true;
        c.hasExport = false;
        // The command gets its own button, btnOwn, which runs the lambda and counts the runs.
        c.extra = {QStringLiteral("btnOwn"), QStringLiteral("自有 &W"), [&](TDocWindow &) { ++extraRuns; }};
    });
    show(w);
    EXPECT_EQ(w.findChild<QToolButton *>(QStringLiteral("btnExport")), nullptr);
    EXPECT_EQ(w.bar()->button(QStringLiteral("btnAudit"))->text(), QStringLiteral("核销 &A"));
    click(&w, "btnOwn");
    EXPECT_EQ(extraRuns, 1);

    // The delete refusal comes after the code and before the question.
    messages.clear();
    click(&w, "btnDel");
    // The refusal is the only message: no question was asked, and the row is still there.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("已付的单据不能删除！")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKindReg where KrCode='KR-1'")), 1);

    // 结案 waits for the audit, then stamps time and operator.
    click(&w, "btnClosing");
    EXPECT_EQ(messages.last(), QStringLiteral("单据尚未审核，不能结案！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKindReg where KrClosed is not null")), 0);
    click(&w, "btnAudit");
    // After the audit the button shows undoCaption, and the auditor is stamped with the operator
    // name.
    EXPECT_EQ(w.bar()->button(QStringLiteral("btnAudit"))->text(), QStringLiteral("反核 &A"));
    EXPECT_EQ(db().scalar(QStringLiteral("select KrAuditor from TKindReg where KrCode='KR-1'")).toString(), QStringLiteral("测试员"));
    messages.clear();
    // An audited document refuses editing with editRefusal.
    click(&w, "btnEdit");
    EXPECT_EQ(messages.last(), QStringLiteral("单据已经核销，不能编辑！"));
    // Closing stamps the closer and changes the caption to 反结 &O. A second click reopens the
    // document, clearing both the closer and the close time.
    click(&w, "btnClosing");
    EXPECT_EQ(db().scalar(QStringLiteral("select KrCloser from TKindReg where KrCode='KR-1'")).toString(), QStringLiteral("测试员"));
    EXPECT_EQ(w.bar()->button(QStringLiteral("btnClosing"))->text(), QStringLiteral("反结 &O"));
    click(&w, "btnClosing");
    EXPECT_EQ(db().scalar(QStringLiteral("select KrCloser from TKindReg where KrCode='KR-1'")).toString(), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TKindReg where KrClosed is not null")), 0);

    // Without 审核 the bar has none; a key apart from the number lists one.
    KindReg bare([](TDocWindow::Config &c) {
        c.hasAudit = false;
        c.keyField = QStringLiteral("KrTitle");
    });
    show(bare);
    EXPECT_EQ(bare.findChild<QToolButton *>(QStringLiteral("btnAudit")), nullptr);
    // With keyField set to KrTitle, showOnly finds the document by its title, not by its number.
    ASSERT_TRUE(bare.showOnly(QStringLiteral("未付")));
    ASSERT_EQ(bare.cds()->rowCount(), 1);
    EXPECT_EQ(bare.cds()->text(QStringLiteral("KrCode")), QStringLiteral("KR-2"));
}

TEST_P(RegisterKindTest, SearchFindsDigitsInNumbersTakesTypedWildcardsOpensWithoutDatesAndShowsTheLines)
{
    // Only the find right is granted.
    grant(QStringLiteral("TKR10B5"));
    add(QStringLiteral("KR-02"), QStringLiteral("甲乙丙"), 2, 1.5, {QStringLiteral("二之一")});
    add(QStringLiteral("KR-12"), QStringLiteral("甲丙"), 12, 12, {QStringLiteral("十二之一"), QStringLiteral("十二之二")});
    // This title holds a literal %, so the wildcard search on 乙%丙 matches it as well as 甲乙丙.
    add(QStringLiteral("KR-20"), QStringLiteral("乙%丙"), 20, 200.25);
    // KR-03 is dated years before the others, which shows that the empty date pair sets no limit.
    add(QStringLiteral("KR-03"), QStringLiteral("丁"), 3, 3, {}, QStringLiteral("2020-01-01"));
    KindRegSearch s;
    show(s);
    // The date pair opens empty: every date is found.
    EXPECT_FALSE(s.dateOf(QStringLiteral("edtKrBDate")).isValid());
    EXPECT_FALSE(s.dateOf(QStringLiteral("edtKrEDate")).isValid());
    // Clears the other three boxes, fills one, runs a find and returns the KrCodes of the result
    // joined by commas.
    auto found = [&](const char *control, const QString &value) {
        for (const char *c : {"edtKrCode", "edtKrTitle", "edtKrQty", "edtKrMoney"})
            qobject_cast<QLineEdit *>(s.box(QLatin1String(c)))->setText(QLatin1String(c) == QLatin1String(control) ? value : QString());
        messages.clear();
        click(&s, "btnFind");
        QStringList out;
        for (int i = 0; i < s.cds()->rowCount(); ++i)
            out << s.cds()->value(i, QStringLiteral("KrCode")).toString();
        return out.join(QLatin1Char(',')).toStdString();
    };
    // With every box empty, all four rows come back, including the 2020 one.
    EXPECT_EQ(found("edtKrQty", QString()), "KR-02,KR-12,KR-20,KR-03");
    // A fragment of a number, on an integer and on a money column.
    EXPECT_EQ(found("edtKrQty", QStringLiteral("2")), "KR-02,KR-12,KR-20");
    // On money, 12 matches 12 but not 1.5, 200.25 or 3.
    EXPECT_EQ(found("edtKrMoney", QStringLiteral("12")), "KR-12");
    // 0.2 occurs only in 200.25.
    EXPECT_EQ(found("edtKrMoney", QStringLiteral("0.2")), "KR-20");
    // What is not a number is refused before any statement is made.
    found("edtKrQty", QStringLiteral("2'--"));
    EXPECT_EQ(messages.last(), Sql::badNumberMessage(QStringLiteral("2'--")));
    // A typed "%" stands for any text; "_" stays a character.
    EXPECT_EQ(found("edtKrTitle", QStringLiteral("甲%丙")), "KR-02,KR-12");
    EXPECT_EQ(found("edtKrTitle", QStringLiteral("乙%丙")), "KR-02,KR-20");
    EXPECT_EQ(found("edtKrTitle", QStringLiteral("甲_")), "");

    // The lower grid shows the current result's lines.
    found("edtKrCode", QString());
    ASSERT_NE(s.linesCds(), nullptr);
    ASSERT_NE(s.linesGrid(), nullptr);
    EXPECT_EQ(s.linesCds()->rowCount(), 1);
    s.cds()->next();
    EXPECT_EQ(s.linesCds()->rowCount(), 2);
    EXPECT_EQ(s.linesCds()->text(QStringLiteral("KrsNote")), QStringLiteral("十二之一"));
    s.cds()->next();
    EXPECT_EQ(s.linesCds()->rowCount(), 0);
    QStringList sets;
    // The lines data set from kindLines() is offered in the print menu next to the list.
    for (const auto &d : s.printMenu()->dataSets())
        sets << d.name;
    EXPECT_TRUE(sets.contains(QStringLiteral("测试明细"))) << sets.join(',').toStdString();
    // An empty result leaves no lines.
    found("edtKrCode", QStringLiteral("无此号"));
    EXPECT_EQ(s.linesCds()->rowCount(), 0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, RegisterKindTest, VOSSEL_ENGINES);
