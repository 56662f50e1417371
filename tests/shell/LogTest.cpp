/*
 * Tests the operation-log window TfrmLog against a seeded SysLog table. It covers date-range
 * searches, filters by rights code and operator name, emptying and deleting with a question first,
 * refusal for an operator without rights, the rights chooser, print preview and the operator name
 * list. SetUp installs an Admin login with role JS001 and shows a new form. Each test adds rows
 * with addEntry, clicks the form's buttons and reads the search result back through column.
 * Searching and emptying write entries of their own under operator code 001, which several
 * expectations allow for.
 */
#include "Fixture.h"

#include "core/LoginState.h"
#include "core/RecordSet.h"
#include "shell/LogFrm.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTreeWidget>

class LogWindow : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        LoginState &ls = loginState();
        ls = LoginState();
        ls.operatorName = QStringLiteral("Admin");
        ls.operatorCode = QStringLiteral("001");
        ls.operatorDept = QStringLiteral("总经理办公室");
        ls.roleCode = QStringLiteral("JS001");
        ls.dbKind = db().dbKind();
        form = new TfrmLog;
        form->show();
    }
    void TearDown() override
    {
        // form is a QPointer, so if the window has already been deleted, this deletes nothing.
        delete form.data();
        Modal::setRunner(nullptr);
        loginState() = LoginState();
        ProgramFixture::TearDown();
    }
    void click(const char *name)
    {
        auto *b = form->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // Every value goes through Sql::quoted, so a name such as O'Neil is stored as given; the
    // department is left empty.
    void addEntry(const QString &stamp, const char *code, const char *name = "Admin", const char *acode = "S01M01")
    {
        ASSERT_TRUE(db().exec(QStringLiteral("insert into SysLog (LogDate,LogOCode,LogOName,LogODept,LogACode) values(") + Sql::quoted(stamp)
                              + QLatin1Char(',') + Sql::quoted(QLatin1String(code)) + QLatin1Char(',') + Sql::quoted(QString::fromUtf8(name))
                              + QStringLiteral(",'',") + Sql::quoted(QLatin1String(acode)) + QLatin1Char(')')))
            << db().lastError().toStdString();
    }
    // Collects one field from every row of the form's result record set, in row order.
    QStringList column(const char *field)
    {
        QStringList out;
        RecordSet *rs = form->cdsLog();
        for (int r = 0; r < rs->rowCount(); ++r)
            out << rs->value(r, QLatin1String(field)).toString();
        return out;
    }
    int logCount() { return db().scalar(QStringLiteral("select count(*) from SysLog")).toInt(); }
    QString countText() { return form->findChild<QLabel *>(QStringLiteral("lblCount"))->text(); }
    QPointer<TfrmLog> form;
};

TEST_F(LogWindow, EqualBeginAndEndDatesFindOnlyMidnightEntries)
{
    addEntry(QStringLiteral("2026-05-20"), "A");            // midnight
    addEntry(QStringLiteral("2026-05-20 09:30:00"), "B");
    addEntry(QStringLiteral("2026-05-19 23:59:59"), "C");
    addEntry(QStringLiteral("2026-05-21"), "D");
    auto *b = form->findChild<QDateEdit *>(QStringLiteral("edtBDate"));
    auto *e = form->findChild<QDateEdit *>(QStringLiteral("edtEDate"));
    ASSERT_TRUE(b && e);
    // Equal dates find only the entry at exactly midnight of that day. The end date bounds the
    // search at its midnight, so the 09:30 entry of the same day is left out.
    b->setDate(QDate(2026, 5, 20));
    e->setDate(QDate(2026, 5, 20));
    click("btnSearch");
    EXPECT_EQ(column("LogOCode"), QStringList{QStringLiteral("A")});
    EXPECT_EQ(countText(), "记录总数：1");

    // Each case shows one kind of bound. A begin date with the next day as end takes in D at the
    // next midnight. An end at the date edit's minimum leaves the end open. A begin at its minimum
    // leaves the begin open and takes in C from the day before.
    struct { QDate begin, end; QStringList codes; } cases[] = {
        {QDate(2026, 5, 20), QDate(2026, 5, 21), {"A", "B", "D"}},
        {QDate(2026, 5, 20), QDate(), {"A", "B", "D"}},
        {QDate(), QDate(2026, 5, 20), {"A", "C"}},
    };
    for (const auto &c : cases) {
        b->setDate(c.begin.isValid() ? c.begin : b->minimumDate());
        e->setDate(c.end.isValid() ? c.end : e->minimumDate());
        click("btnSearch");
        QStringList codes = column("LogOCode");
        codes.removeAll(QStringLiteral("001"));  // the searches' own entries
        EXPECT_EQ(codes, c.codes) << c.begin.toString().toStdString() << " " << c.end.toString().toStdString();
    }
}

TEST_F(LogWindow, FiltersJoinTheRightsName)
{
    // The second name holds an apostrophe, and the search must still match it exactly.
    addEntry(QStringLiteral("2026-05-20 10:00:00"), "007", "张三", "S01M03");
    addEntry(QStringLiteral("2026-05-20 11:00:00"), "008", "O'Neil", "S01M03");
    form->findChild<QLineEdit *>(QStringLiteral("edtLogACode"))->setText(QStringLiteral("S01M03"));
    form->findChild<QComboBox *>(QStringLiteral("cbbLogOName"))->setEditText(QStringLiteral("O'Neil"));
    click("btnSearch");
    EXPECT_EQ(column("LogOCode"), QStringList{QStringLiteral("008")});
    // AuthorityName is the rights name for S01M03, joined into each result row.
    EXPECT_EQ(column("AuthorityName"), QStringList{QStringLiteral("管理操作员")});
}

TEST_F(LogWindow, EmptyLeavesExactlyTheSearchEntry)
{
    addEntry(QStringLiteral("2026-05-20 10:00:00"), "A");
    addEntry(QStringLiteral("2026-05-20 11:00:00"), "B");
    // The first question is answered with Cancel, so nothing is removed.
    messages.answers = {false};
    click("btnEmpty");
    EXPECT_EQ(messages.log.back().kind, "question");
    EXPECT_EQ(messages.log.back().caption, "询问");
    EXPECT_EQ(messages.log.back().text, "清空操作不可恢复，您确定要清空所有操作日志吗？");
    EXPECT_EQ(logCount(), 3);  // two entries and the 清空 check's own

    messages.answers = {true};
    click("btnEmpty");
    // After emptying, the only row left is the entry written by the search that followed, under
    // rights code S01M05E01, named 查询.
    EXPECT_EQ(logCount(), 1);
    EXPECT_EQ(column("LogACode"), QStringList{QStringLiteral("S01M05E01")});
    EXPECT_EQ(column("AuthorityName"), QStringList{QStringLiteral("查询")});
    EXPECT_EQ(countText(), "记录总数：1");
}

TEST_F(LogWindow, DeleteAsksAndRemovesTheCurrentEntry)
{
    addEntry(QStringLiteral("2026-05-20 10:00:00"), "A");
    addEntry(QStringLiteral("2026-05-20 11:00:00"), "B");
    // Filtering by B leaves just that entry as the current row.
    form->findChild<QLineEdit *>(QStringLiteral("edtLogOCode"))->setText(QStringLiteral("B"));
    click("btnSearch");
    ASSERT_EQ(column("LogOCode"), QStringList{QStringLiteral("B")});

    click("btnDelete");  // Cancel
    EXPECT_EQ(messages.last(), "删除操作不可恢复，您确定要删除当前操作日志吗？");
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SysLog where LogOCode='B'")).toInt(), 1);

    messages.answers = {true};
    click("btnDelete");
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SysLog where LogOCode='B'")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from SysLog where LogOCode='A'")).toInt(), 1);
    // The refreshed result is empty because the filter on B still holds, which also keeps out the
    // search entries under 001.
    EXPECT_TRUE(column("LogOCode").isEmpty());
    EXPECT_EQ(countText(), "记录总数：0");
}

TEST_F(LogWindow, RefusedOperatorIsToldAndNothingChanges)
{
    addEntry(QStringLiteral("2026-05-20 10:00:00"), "A");
    LoginState &ls = loginState();
    // Operator 009 with no role. The two queued answers would approve both questions if either
    // action got that far.
    ls.operatorCode = QStringLiteral("009");
    ls.roleCode.clear();
    messages.answers = {true, true};
    click("btnEmpty");
    click("btnDelete");
    click("btnSearch");
    EXPECT_EQ(messages.texts(), QStringList(3, QStringLiteral("您没有该操作权限，请联系管理员！")));
    EXPECT_EQ(logCount(), 1);
    // Printing is offered only with the print right.
    form->hide();
    // Hidden and shown again, so the window sets up its buttons for the new operator when it is
    // shown.
    form->show();
    EXPECT_FALSE(form->findChild<QPushButton *>(QStringLiteral("btnPrint"))->isEnabled());
}

TEST_F(LogWindow, ChooserPutsCodeAndNameIntoTheFilter)
{
    Modal::setRunner([](QDialog *d) {
        auto *chooser = qobject_cast<TfrmChooseAuthorityForLog *>(d);
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return 0;
        QTreeWidget *tree = chooser->tree();
        // Top level: module groups; the log's 清空 lies four levels down.
        const QList<QTreeWidgetItem *> hits = tree->findItems(QStringLiteral("-清空"), Qt::MatchEndsWith | Qt::MatchRecursive);
        EXPECT_EQ(hits.size(), 1);
        if (hits.isEmpty())
            return 0;
        EXPECT_EQ(hits[0]->parent()->text(0), "010504-操作日志");
        EXPECT_EQ(tree->topLevelItem(0)->text(0), "01-系统配置");
        tree->setCurrentItem(hits[0]);
        // Emitting the double-click chooses the item; the runner returns whatever result this sets
        // on the dialog.
        emit tree->itemDoubleClicked(hits[0], 0);
        return d->result();
    });
    // Opening the rights combo's popup brings up the chooser instead of a list.
    form->findChild<QComboBox *>(QStringLiteral("cbbLogAName"))->showPopup();
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("edtLogACode"))->text(), "S01M05E03");
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("cbbLogAName"))->currentText(), "清空");
    EXPECT_TRUE(TfrmChooseAuthorityForLog::exists());
}

TEST_F(LogWindow, PrintOpensThePreviewWithTheResultTitle)
{
    click("btnSearch");
    QString title;
    Modal::setRunner([&](QDialog *d) {
        // Returning 0 closes the preview without printing; only its title is kept.
        EXPECT_NE(qobject_cast<QPrintPreviewDialog *>(d), nullptr);
        title = d->windowTitle();
        return 0;
    });
    click("btnPrint");
    EXPECT_TRUE(title.endsWith(QStringLiteral("操作日志查询结果"))) << title.toStdString();
}

TEST_F(LogWindow, NameListHoldsEveryOperatorWithAnEmptyFirstEntry)
{
    // A disabled operator, added next to the fixture's Admin.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorEnabled) values('002','停用者','操作员',0)")));
    auto *names = form->findChild<QComboBox *>(QStringLiteral("cbbLogOName"));
    names->setFocus();
    // The list is filled on focus-in with every operator, enabled or not, after an empty first
    // entry.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(names, &in);
    ASSERT_EQ(names->count(), 3);
    EXPECT_EQ(names->itemText(0), "");
    EXPECT_EQ(names->itemText(1), "Admin");
    EXPECT_EQ(names->itemText(2), "停用者");
}
