// 后台管理: several statements in one text run in one transaction, a refused
// one shows the database's error and undoes the rest, changes are confirmed
// and logged; the table and field browser, keywords and the example library.
#include "MaintenanceFixture.h"
#include "admin/Entries.h"
#include "admin/SqlMngFrm.h"
#include "core/RecordSet.h"
#include "core/SqlScript.h"
#include "shell/Modules.h"
#include "widgets/DataGrid.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace {

class SqlMng : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // Returning here leaves no seed rows and no window, and TearDown still runs; resetting an
        // empty unique_ptr does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The expected counts and values below depend on this seed: exactly two clients, C1 with
        // telephone '1' and C2 with telephone '2'.
        exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientTel) values ('C1','甲公司','1')"));
        exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientTel) values ('C2','乙公司','2')"));
        w = std::make_unique<TfrmSqlMng>();
        w->show();
        // The log is cleared after the window is shown, so each test sees only the messages its
        // own actions cause.
        messages.clear();
    }
    void TearDown() override
    {
        // The window is destroyed before the base teardown runs, the reverse of the order in
        // SetUp.
        w.reset();
        MaintenanceTest::TearDown();
    }
    QPlainTextEdit *editor() { return child<QPlainTextEdit>(w.get(), "mmoSql"); }
    // Because ASSERT_* only returns from the function it is in, a missing or disabled button ends
    // this helper, not the calling test; the test goes on with a recorded fatal failure.
    void click(const char *name)
    {
        auto *b = w->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    bool enabled(const char *name) { return w->findChild<QToolButton *>(QLatin1String(name))->isEnabled(); }
    // One answer is queued for the confirmation question. It is used only if the window asks,
    // which a text of queries alone never does, so passing false there changes nothing.
    void run(const QString &text, bool confirm)
    {
        editor()->setPlainText(text);
        messages.clear();
        messages.answers = {confirm};
        click("btnRun");
    }
    // Reads straight from the database rather than from the window, so the check shows what was
    // actually committed or rolled back.
    QString tel(const char *code)
    {
        return db().scalar(QStringLiteral("select ClientTel from TClient where ClientCode='%1'").arg(QLatin1String(code))).toString();
    }
    // Counts the SysLog rows the console writes for a confirmed change. The tests expect one after
    // a committed change and none after a query, a refusal or a cancel.
    int consoleLogs() { return count(QStringLiteral("SysLog where LogACode='S01M05F' and LogOCode='001'")); }

    std::unique_ptr<TfrmSqlMng> w;
};

// The text has three statements. The ';' inside '9;9' and inside the comment line must not split
// it. The changed-row count is derived as 1 (the first update, C1) + 2 (the second update, C1 and
// C2) = 3, and the select adds nothing.
TEST_P(SqlMng, SeveralStatementsRunInOneConfirmedTransaction)
{
    run(QStringLiteral("update TClient set ClientTel='9;9' where ClientCode='C1';\n"
                       "-- a note; not a statement\n"
                       "UpDate TClient Set ClientName='丙''s 公司' Where ClientCode in ('C1','C2');\n"
                       "select ClientCode, ClientTel from TClient order by ClientCode;"),
        true);
    // Two messages are expected: the question asked before running, then the success report.
    ASSERT_EQ(messages.log.size(), 2u) << messages.last().toStdString();
    EXPECT_EQ(messages.log.front().caption, QStringLiteral("询问"));
    EXPECT_EQ(messages.last(), QStringLiteral("语句已成功执行，共更改 3 行数据。"));
    EXPECT_EQ(tel("C1"), QStringLiteral("9;9"));
    EXPECT_EQ(count(QStringLiteral("TClient where ClientName='丙''s 公司'")), 2);
    EXPECT_EQ(consoleLogs(), 1);
    // The grid holds the last statement's result, ordered by code. Row 0 is C1, whose column 1
    // (ClientTel) is 9;9, and row 1 is C2.
    RecordSet *rs = w->cdsResult();
    ASSERT_EQ(rs->rowCount(), 2);
    EXPECT_EQ(rs->value(0, 1).toString(), QStringLiteral("9;9"));
    EXPECT_EQ(rs->value(1, 0).toString(), QStringLiteral("C2"));

    // A query alone asks nothing and logs nothing.
    run(QStringLiteral("select * from TClient where ClientCode='C2'"), false);
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(w->cdsResult()->rowCount(), 1);
    EXPECT_EQ(consoleLogs(), 1);
}

TEST_P(SqlMng, ARefusedOrCancelledTextChangesNothing)
{
    // Each case pairs a text with the answer given to the question. In the first three, statement
    // 2 fails (a misspelt keyword, a missing table, a missing column) and must undo statement 1.
    struct Case {
        const char *text;
        bool confirm;
        const char *says;  // the start of the one error shown; null: nothing but the question
    } cases[] = {
        {"update TClient set ClientTel='x'; selec * from TClient", true, "第 2 条语句执行有误，所有语句均未生效。"},
        {"delete from TClient; insert into NoSuchTable values (1)", true, "第 2 条语句执行有误，所有语句均未生效。"},
        {"update TClient set ClientTel='x'; select NoSuchColumn from TClient", true, "第 2 条语句执行有误，所有语句均未生效。"},
        {"delete from TClient", false, nullptr},
    };
    for (const Case &c : cases) {
        run(QString::fromUtf8(c.text), c.confirm);
        SCOPED_TRACE(c.text);
        if (c.says) {
            ASSERT_EQ(messages.log.size(), 2u);
            EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
            EXPECT_TRUE(messages.last().startsWith(QString::fromUtf8(c.says))) << messages.last().toStdString();
            // The database's own words are shown.
            EXPECT_TRUE(messages.last().contains(QStringLiteral("数据库返回的错误："))) << messages.last().toStdString();
            // The label has 9 characters, so a size greater than its index + 12 means at least 4
            // more characters follow it. The database's message can therefore not be empty.
            EXPECT_GT(messages.last().size(), messages.last().indexOf(QStringLiteral("数据库返回的错误：")) + 12);
        } else {
            ASSERT_EQ(messages.log.size(), 1u);
        }
        // These checks are the same whether the database refused or the user cancelled: both rows
        // are still there, C1 keeps telephone '1', nothing is logged and the grid shows no rows.
        EXPECT_EQ(count(QStringLiteral("TClient")), 2);
        EXPECT_EQ(tel("C1"), QStringLiteral("1"));
        EXPECT_EQ(consoleLogs(), 0);
        EXPECT_FALSE(w->cdsResult()->isOpen() && w->cdsResult()->rowCount() > 0);
    }
    // A transaction of one's own is refused before anything runs.
    run(QStringLiteral("begin; delete from TClient; commit"), true);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("后台管理的全部语句在同一个事务中执行"))) << messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("TClient")), 2);
}

TEST_P(SqlMng, BrowserAndKeywordsWriteIntoTheEditor)
{
    RecordSet *tables = w->cdsTable();
    // Moving to DicOperator in the table list fills the field list; no click is needed.
    ASSERT_TRUE(tables->locate(QStringLiteral("TableName"), QStringLiteral("DicOperator")));
    auto *fields = child<QListWidget>(w.get(), "lstFields");
    ASSERT_GT(fields->count(), 5);
    EXPECT_EQ(fields->item(0)->text(), QStringLiteral("OperatorCode"));

    editor()->clear();
    // Each step inserts at the cursor in order: table name, keyword, field, operator. The expected
    // string shows the exact separators the window writes, including none between the table name
    // and Where.
    w->dbgrdhTableDblClick();
    child<QPushButton>(w.get(), "btnKeyWhere")->click();
    fields->setCurrentRow(0);
    emit fields->itemDoubleClicked(fields->item(0));
    child<QPushButton>(w.get(), "btnKeyNe")->click();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("DicOperatorWhere OperatorCode,<>"));

    // A keyword replaces the selection.
    editor()->selectAll();
    child<QPushButton>(w.get(), "btnKeyUpdate")->click();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("UpDate "));

    // A registered name that is no table.
    exec(QStringLiteral("insert into DicGrid (GridID,ShowText,TableName) values (990,'虚拟','NoSuchTable')"));
    // The window is rebuilt so that its table list includes the new DicGrid row 990.
    w->close();
    w = std::make_unique<TfrmSqlMng>();
    w->show();
    messages.clear();
    // Locating the row loads its fields. For a name with no real table this shows exactly one
    // message and leaves the field list empty.
    ASSERT_TRUE(w->cdsTable()->locate(QStringLiteral("GridID"), 990));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("当前表为虚拟表名，并不存在，所以没有法加载字段名。")});
    EXPECT_EQ(child<QListWidget>(w.get(), "lstFields")->count(), 0);

    click("btnClear");
    EXPECT_TRUE(editor()->toPlainText().isEmpty());
}

TEST_P(SqlMng, TheExampleLibraryKeepsStatements)
{
    RecordSet *rs = w->cdsStatement();
    const int seeded = count(QStringLiteral("TStatement"));
    ASSERT_GT(seeded, 3);
    // Browse state: only the actions that need no open edit are enabled.
    for (const char *b : {"btnNew", "btnEdit", "btnCopy", "btnRun"})
        EXPECT_TRUE(enabled(b)) << b;
    for (const char *b : {"btnDel", "btnSave", "btnCancel"})
        EXPECT_FALSE(enabled(b)) << b;

    click("btnNew");
    EXPECT_FALSE(enabled("btnNew"));
    EXPECT_TRUE(enabled("btnDel"));
    auto *title = child<QLineEdit>(w.get(), "edtSmTitle");
    title->setText(QStringLiteral("本月客户"));
    // QLineEdit::setText does not emit textEdited, so the signal is raised here by hand for the
    // window to treat the title as typed.
    emit title->textEdited(title->text());
    child<QPlainTextEdit>(w.get(), "mmoSmContent")->setPlainText(QStringLiteral("select * from TClient"));
    click("btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("TStatement where SmTitle='本月客户' and SmContent='select * from TClient'")), 1);

    // Copy fills the form from the current example. The title is the same, and saving stores a
    // second row with that title.
    click("btnCopy");
    EXPECT_EQ(child<QLineEdit>(w.get(), "edtSmTitle")->text(), QStringLiteral("本月客户"));
    click("btnSave");
    EXPECT_EQ(count(QStringLiteral("TStatement where SmTitle='本月客户'")), 2);

    // Cancel at the question keeps the example; OK deletes it.
    click("btnEdit");
    // The first answer (false) keeps both copies. The second (true) removes one, so the count
    // becomes seeded + 2 saved − 1 deleted = seeded + 1.
    messages.answers = {false};
    click("btnDel");
    EXPECT_EQ(count(QStringLiteral("TStatement where SmTitle='本月客户'")), 2);
    messages.answers = {true};
    click("btnDel");
    // The question is the last message, so a confirmed delete reports nothing afterwards.
    EXPECT_EQ(messages.last(), QStringLiteral("您确定要删除当前的查询语句示例吗？"));
    EXPECT_EQ(count(QStringLiteral("TStatement")), seeded + 1);
    EXPECT_TRUE(enabled("btnNew"));

    // A double click copies the example into the editor; running it fills the grid.
    ASSERT_TRUE(rs->locate(QStringLiteral("SmTitle"), QStringLiteral("本月客户")));
    w->dbgrdhStatementDblClick();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("select * from TClient"));
    // The example is a query, so the false answer is never used; the grid shows both seeded
    // clients.
    run(editor()->toPlainText(), false);
    EXPECT_EQ(w->cdsResult()->rowCount(), 2);
}

TEST_P(SqlMng, EverySeededExampleThatOnlyReadsRuns)
{
    // A RecordSet separate from the window reads the library straight from TStatement.
    RecordSet rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select SmTitle, SmContent from TStatement")));
    for (int i = 0; i < rs.rowCount(); ++i) {
        const QString text = rs.value(i, 1).toString();
        // Only texts SqlScript::isQuery classifies as queries are run. The rest are skipped, so no
        // seeded example can change data or ask a question here.
        if (!SqlScript::isQuery(text))
            continue;
        run(text, false);
        EXPECT_TRUE(messages.log.empty()) << rs.value(i, 0).toString().toStdString() << ": " << messages.last().toStdString();
        EXPECT_TRUE(w->cdsResult()->isOpen());
    }
}

}  // namespace

// Every SqlMng test runs once for each engine listed in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, SqlMng, VOSSEL_ENGINES);

namespace {

TEST_F(ProgramFixture, TheMenuEntriesOpenTheMaintenanceTools)
{
    // The module registry is reset before and after, so entries registered here do not leak into
    // other tests.
    Modules::resetForTests();
    Admin::registerEntries();
    ModalScript script;
    QStringList opened;
    // One scripted step per modal dialog expected. Each step records the dialog's object name and
    // title, deletes it and returns Rejected, so neither tool does any work.
    for (int i = 0; i < 2; ++i)
        script.steps.push_back([&opened](QDialog *d) {
            opened << d->objectName() + QLatin1Char(':') + d->windowTitle();
            delete d;
            return int(QDialog::Rejected);
        });
    EXPECT_TRUE(Modules::runAction(QStringLiteral("mniBackupDataBase")));
    EXPECT_TRUE(Modules::runAction(QStringLiteral("mniClearData")));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frmBackupDataBase:备份与恢复数据库"), QStringLiteral("frmClearData:数据初始化")}));
    // The SQL console is not modal. It is created through the registered window factory with no
    // parent and owned by the unique_ptr.
    const auto factory = Modules::windowFactory(QStringLiteral("TfrmSqlMng"));
    ASSERT_TRUE(bool(factory));
    std::unique_ptr<QWidget> console(factory(nullptr));
    EXPECT_EQ(console->objectName(), QStringLiteral("frmSqlMng"));
    Modules::resetForTests();
}

}  // namespace
