// 数据初始化: the seeded actions, ticked ones run in one transaction after a
// safety copy, and a failure or a cancel that changes nothing.
#include "MaintenanceFixture.h"
#include "admin/ClearDataFrm.h"

#include <QListWidget>
#include <QRegularExpression>

namespace {

class ClearData : public MaintenanceTest {
protected:
    // Seeds two goods rows and one log row, so the deletes have counts to report. It returns first
    // when the base SetUp skipped (no PostgreSQL server) or failed fatally, because the database
    // may then not be usable.
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The "town" marker row sits in TPostalArea, which no test ticks, so its presence shows
        // that table was left alone.
        mark(QStringLiteral("town"));
        exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName) values ('G1','螺丝')"));
        exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName) values ('G2','螺母')"));
        exec(QStringLiteral("insert into SysLog (LogOCode,LogACode) values ('001','S01M04')"));
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this is harmless when a test never called
        // open().
        delete w;
        MaintenanceTest::TearDown();
    }
    void open()
    {
        // Any earlier window is destroyed first, so each call builds a new list from the current
        // DicClearData rows. The second test relies on this: it inserts an action and only then
        // opens the window.
        delete w;
        w = new TfrmClearData;
        // With delete-on-close set, Qt would free the window when it closes itself, leaving w
        // dangling for the next delete.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QListWidget *list() { return child<QListWidget>(w, "clbClearData"); }
    void tick(const QString &caption)
    {
        const auto found = list()->findItems(caption, Qt::MatchExactly);
        // A fatal assertion inside a helper only leaves the helper. A caption that matches zero or
        // two items fails the test, but the calling test keeps running.
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        found.first()->setCheckState(Qt::Checked);
    }
    void clear(bool confirm)
    {
        // The log is emptied first, so texts() and last() describe only this click. The single
        // queued answer is the reply to the confirmation question.
        messages.clear();
        messages.answers = {confirm};
        child<QPushButton>(w, "btnClear")->click();
    }
    int safetyCopies()
    {
        // Only file names holding a dash followed by fourteen digits count as safety copies. Other
        // files in that folder are ignored.
        static const QRegularExpression dated(QStringLiteral("-\\d{14}"));
        return int(filesIn(Backup::safetyFolder(db())).filter(dated).size());
    }

    TfrmClearData *w = nullptr;
};

const QString Question = QStringLiteral("程序将清空您选定的数据，您确定需要继续吗？");
const QString Done = QStringLiteral("您选择的数据已经被清除，请重新启动系统。");

TEST_P(ClearData, TheTickedActionsRunTogetherAfterASafetyCopy)
{
    open();
    // Every seeded action is offered, none ticked.
    ASSERT_GE(list()->count(), 5);
    for (int i = 0; i < list()->count(); ++i)
        EXPECT_EQ(list()->item(i)->checkState(), Qt::Unchecked) << list()->item(i)->text().toStdString();

    // Nothing ticked: only the closing message.
    clear(true);
    EXPECT_EQ(messages.texts(), (QStringList{Question, Done}));

    tick(QStringLiteral("清除商品资料"));
    tick(QStringLiteral("清除操作日志"));
    // Answering no shows the question alone and deletes nothing, so both goods rows remain.
    clear(false);
    EXPECT_EQ(messages.texts(), QStringList{Question});
    EXPECT_EQ(count(QStringLiteral("TGoods")), 2);

    // The count is taken before the confirmed clear, so the later +1 check proves exactly one new
    // safety copy was made.
    const int copies = safetyCopies();
    clear(true);
    ASSERT_EQ(messages.log.size(), 3u) << messages.last().toStdString();
    const QString summary = messages.log.at(1).text;
    // The summary has one line per ticked action, in list order, each with its deleted row count
    // (2 goods, 1 log row), joined by CR LF.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("已经清除商品资料（删除 2 行）\r\n已经清除操作日志（删除 1 行）"))) << summary.toStdString();
    EXPECT_EQ(messages.last(), Done);
    EXPECT_EQ(count(QStringLiteral("TGoods")), 0);
    EXPECT_EQ(count(QStringLiteral("SysLog")), 0);
    EXPECT_TRUE(marked(QStringLiteral("town")));
    EXPECT_EQ(safetyCopies(), copies + 1);
}

TEST_P(ClearData, AnActionThatFailsMidwayChangesNothing)
{
    // A flag of 1 makes this action start ticked. Its SQL has two statements: the first would
    // empty TPostalArea, and the second names a table that does not exist.
    exec(QStringLiteral("insert into DicClearData (CdAction,CdF_Flag,CdSQL) values ('清除邮政区域',1,"
                        "'delete from TPostalArea; delete from NoSuchTable')"));
    open();
    // The action's stored flag ticks it.
    EXPECT_EQ(list()->findItems(QStringLiteral("清除邮政区域"), Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
    tick(QStringLiteral("清除商品资料"));
    clear(true);
    // Only two messages appear, the question and an error, with no closing message.
    ASSERT_EQ(messages.log.size(), 2u);
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("清除数据失败，所有数据均未改动。“清除邮政区域”执行出错："))) << messages.last().toStdString();
    // The goods delete ran beside the failing action, yet both goods rows and the marker remain.
    // So every ticked action is rolled back together.
    EXPECT_EQ(count(QStringLiteral("TGoods")), 2);
    EXPECT_TRUE(marked(QStringLiteral("town")));
}

}  // namespace

// Runs each test once for every engine listed by VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, ClearData, VOSSEL_ENGINES);
