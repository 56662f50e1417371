// 查询收支 on each engine: one row per summary line, the direction and
// closing choices, typed wildcards taken literally, the department scope,
// the whole-day date rule, 显示 into the register and 删行 on the results.
#include "PayAndRecFixture.h"
#include "WindowDriver.h"
#include "core/RecordSet.h"
#include "finance/PayAndRecFrm.h"
#include "finance/SeachPayAndRecFrm.h"
#include "reports/PrintMenu.h"
#include "shell/MainFrm.h"

#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

namespace {

// Three registrations share the seed. SZ-0001 is this operator's, in 财务部, with three lines.
// SZ-0002 has another maker, is a received payment, is closed and has no lines. SZ-0003 is in 销售部,
// made at 15:30 on 4 March, with one line.
class PayAndRecSearchTest : public PayAndRecTest {
protected:
    void SetUp() override
    {
        PayAndRecTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QDateTime day(QDate(2026, 3, 1), QTime());
        addRegistration(QStringLiteral("SZ-0001"), day, QStringLiteral("财务部"), QString(), {{"货款", 100}, {"运费", 20}, {"手续费", 5}});
        addRegistration(QStringLiteral("SZ-0002"), day, QStringLiteral("财务部"), QStringLiteral("外人"), {}, QStringLiteral("收款"), true);
        addRegistration(QStringLiteral("SZ-0003"), QDateTime(QDate(2026, 3, 4), QTime(15, 30)), QStringLiteral("销售部"), QString(),
                        {{"差旅费", 80}});
    }
    // Joins the PrCode of every result row in grid order. A registration with three lines appears
    // three times, e.g. "SZ-0001,SZ-0001,SZ-0001".
    static std::string found(TSearchWindow &w)
    {
        QStringList out;
        for (int i = 0; i < w.cds()->rowCount(); ++i)
            out << w.cds()->value(i, QStringLiteral("PrCode")).toString();
        return out.join(QLatin1Char(',')).toStdString();
    }
    // Clears both date edits so no date range narrows the results.
    static void noDates(TSearchWindow &w)
    {
        click(&w, "edtPrBDateClear");
        click(&w, "edtPrEDateClear");
    }
};

TEST_P(PayAndRecSearchTest, OneRowPerLineAndTheChoicesNarrowIt)
{
    // With this code the search reaches every department. Without it, only the operator's own is
    // searched, as the next test shows.
    grant(QStringLiteral("O03Y03A2B13B4"));
    TfrmSeachPayAndRec w;
    w.show();
    noDates(w);
    EXPECT_EQ(w.config().gridId, 37);
    EXPECT_EQ(w.printMenu()->PrintID, 22);
    click(&w, "btnFind");
    // Five rows: three for SZ-0001's lines, one for SZ-0002 even though it has no lines, and one
    // for SZ-0003.
    EXPECT_EQ(found(w), "SZ-0001,SZ-0001,SZ-0001,SZ-0002,SZ-0003");
    // Every grid column must have a field in the result set.
    EXPECT_EQ(columnsWithoutField(w.grid(), w.cds()), QStringList());
    // Two radio groups, 全部 chosen, with no captions the window does not have.
    for (const char *group : {"rgPOrR", "rgPrClosed"}) {
        QStringList texts;
        for (QRadioButton *r : w.findChildren<QRadioButton *>())
            if (r->objectName().startsWith(QLatin1String(group)))
                texts << r->text() + (r->isChecked() ? QStringLiteral("*") : QString());
        EXPECT_EQ(texts.size(), 3) << group;
        EXPECT_TRUE(texts.contains(QStringLiteral("全部*"))) << group;
    }
    for (QLabel *l : w.findChildren<QLabel *>())
        EXPECT_FALSE(l->text() == QStringLiteral("收付方向：") || l->text() == QStringLiteral("结案状态：")) << l->text().toStdString();
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cbbPOrR")), nullptr);
    // No count on this window's bottom bar.
    EXPECT_EQ(w.bottom()->countLabel()->text(), QStringLiteral("记录总数："));
    // Each case opens a fresh window, so criteria from earlier cases never add up.
    const struct {
        const char *control, *value;
        const char *expected;
    } cases[] = {
        {"rgPrClosed", "未结", "SZ-0001,SZ-0001,SZ-0001,SZ-0003"},
        {"rgPrClosed", "已结", "SZ-0002"},
        {"rgPOrR", "收款", "SZ-0002"},
        {"rgPOrR", "付款", "SZ-0001,SZ-0001,SZ-0001,SZ-0003"},
        {"edtPrCode", "0003", "SZ-0003"},
        {"cbbPrType", "货", ""},  // the type is matched whole
        {"cbbPrType", "货款", "SZ-0001,SZ-0001,SZ-0001,SZ-0002,SZ-0003"},
        {"cbbPrComp", "恒远%", ""},  // a typed wildcard is a character
        {"cbbPrResponsiDept", "销售", "SZ-0003"},
        {"cbbPrMaker", "外人", "SZ-0002"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        TfrmSeachPayAndRec one;
        one.show();
        noDates(one);
        // The control kind is told by the first letter of its name: 'e' for an edit, 'r' for a
        // radio group and anything else for a combo.
        if (c.control[0] == 'e') {
            type(&one, c.control, QString::fromUtf8(c.value));
        } else if (c.control[0] == 'r') {
            // The two radio groups: the button of that caption.
            QRadioButton *chosen = nullptr;
            // Buttons of a group share its name as a prefix. The one whose caption matches the
            // case value is clicked.
            for (QRadioButton *r : one.findChildren<QRadioButton *>())
                if (r->objectName().startsWith(QLatin1String(c.control)) && r->text() == QString::fromUtf8(c.value))
                    chosen = r;
            ASSERT_NE(chosen, nullptr) << c.value;
            chosen->click();
        } else {
            setCombo(&one, c.control, QString::fromUtf8(c.value));
        }
        click(&one, "btnFind");
        EXPECT_EQ(found(one), std::string(c.expected)) << c.value;
    }
}

TEST_P(PayAndRecSearchTest, OwnDepartmentOnlyWithoutTheCodeAndEqualDatesMeanTheWholeDay)
{
    {
        TfrmSeachPayAndRec w;
        w.show();
        noDates(w);
        click(&w, "btnFind");
        // Without the code, only 财务部 registrations come back and SZ-0003 of 销售部 is left out.
        EXPECT_EQ(found(w), "SZ-0001,SZ-0001,SZ-0001,SZ-0002");
        // The department criterion narrows within the scope, never widens it.
        setCombo(&w, "cbbPrResponsiDept", QStringLiteral("销售部"));
        click(&w, "btnFind");
        EXPECT_EQ(found(w), "");
        // An empty result shows the empty-state label with this text.
        EXPECT_TRUE(w.emptyLabel()->isVisible());
        EXPECT_EQ(w.emptyLabel()->text(), QStringLiteral("当前明细项目中，暂无项目构件"));
    }
    grant(QStringLiteral("O03Y03A2B13B4"));
    TfrmSeachPayAndRec w;
    w.show();
    // A registration made at 15:30 on the day searched.
    w.setDate(QStringLiteral("edtPrBDate"), QDate(2026, 3, 4));
    w.setDate(QStringLiteral("edtPrEDate"), QDate(2026, 3, 4));
    click(&w, "btnFind");
    EXPECT_EQ(found(w), "SZ-0003");
    w.setDate(QStringLiteral("edtPrBDate"), QDate(2026, 3, 1));
    // An open end date with a begin of 1 March returns all five rows.
    click(&w, "edtPrEDateClear");
    click(&w, "btnFind");
    EXPECT_EQ(found(w), "SZ-0001,SZ-0001,SZ-0001,SZ-0002,SZ-0003");
}

TEST_P(PayAndRecSearchTest, ShowListsThatRegistrationAloneAndDeleteLeavesTheDatabase)
{
    // O03Y03A2 lets the main window open the module. The second code widens the search to all
    // departments.
    grant(QStringLiteral("O03Y03A2"));
    grant(QStringLiteral("O03Y03A2B13B4"));
    TfrmMain main;
    Quotation::registerEntries();
    Finance::registerEntries();
    ASSERT_TRUE(main.openModule(QStringLiteral("TsSeachPayAndRec"), false));
    auto *w = qobject_cast<TfrmSeachPayAndRec *>(main.moduleWindow(QStringLiteral("TfrmSeachPayAndRec")));
    ASSERT_NE(w, nullptr);
    noDates(*w);
    click(w, "btnFind");
    // Five result rows, as in the first test.
    ASSERT_EQ(w->cds()->rowCount(), 5);
    // Another operator's registration, shown without the code: refused.
    ASSERT_TRUE(w->cds()->locate(QStringLiteral("PrCode"), QStringLiteral("SZ-0002")));
    click(w, "btnView");
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    // This code allows showing another operator's registration. The refused click before it opened
    // nothing.
    grant(QStringLiteral("O03Y03A2B13B1"));
    messages.clear();
    click(w, "btnView");
    auto *doc = qobject_cast<TfrmPayAndRec *>(main.moduleWindow(QStringLiteral("TfrmPayAndRec")));
    ASSERT_NE(doc, nullptr);
    // The register holds only the shown registration, in browse state, on the current tab.
    ASSERT_EQ(doc->cds()->rowCount(), 1);
    EXPECT_EQ(doc->cds()->text(QStringLiteral("PrCode")), QStringLiteral("SZ-0002"));
    EXPECT_FALSE(doc->isEditState());
    EXPECT_TRUE(main.pgcMain()->currentWidget()->isAncestorOf(doc));

    // Delete on a result removes that row from the list only.
    main.pgcMain()->setCurrentWidget(w);
    w->cds()->first();
    w->grid()->view()->setFocus();
    // Delete takes the first result row off the list. The four stored lines (SZ-0001's three plus
    // SZ-0003's one) all remain, and no message appears.
    QTest::keyClick(w->grid()->view(), Qt::Key_Delete);
    EXPECT_EQ(w->cds()->rowCount(), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPayAndRecs")), 4);
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

}  // namespace

// Every test in the suite runs once for each engine listed in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, PayAndRecSearchTest, VOSSEL_ENGINES);
