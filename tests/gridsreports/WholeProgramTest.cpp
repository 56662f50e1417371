// The whole program as the administrator sees it: every entry of the main
// window opens its window (or does nothing yet) without an error.
#include "Fixture.h"
#include "admin/Entries.h"
#include "core/LoginState.h"
#include "gridsreports/Entries.h"
#include "gridsreports/ReportEntries.h"
#include "masterdata/Entries.h"
#include "shell/DM.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "shell/ShellEntries.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace {

TEST(WholeProgram, EveryEntryOpensForTheAdministrator)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The local struct turns ProgramFixture into an object this plain TEST can drive by hand:
    // TestBody must be overridden to make it concrete, and the using-declarations expose the
    // protected SetUp, TearDown and message log.
    struct Fx : ProgramFixture {
        void TestBody() override {}
        using ProgramFixture::SetUp;
        using ProgramFixture::TearDown;
        using ProgramFixture::messages;
    } fx;
    fx.SetUp();
    // The login state is reset first so no operator from an earlier test carries over, then filled
    // in as the administrator for whom every entry is checked.
    loginState() = LoginState();
    loginState().operatorName = QStringLiteral("Admin");
    loginState().operatorCode = QStringLiteral("001");
    loginState().roleCode = QStringLiteral("JS001");
    {
        // If the company database fails to open, the ASSERT ends the test before any window or
        // entry is built on top of it.
        TfrmDM dm;
        ASSERT_TRUE(dm.openCompany());
        TfrmMain main;
        // The module registry is reset before the registrations and again at the end, so these
        // entries start from an empty registry and none are left behind.
        Modules::resetForTests();
        Shell::registerEntries();
        Admin::registerEntries();
        MasterData::registerEntries();
        GridsReports::registerEntries();
        GridsReports::registerReportEntries();
        main.show();

        QStringList opened;
        // Each dialog handed to the modal runner is recorded by class name and answered Rejected,
        // so no window waits on a person.
        Modal::setRunner([&](QDialog *d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        });
        // Launches, exit and change of operator leave the program or the desktop.
        const QStringList skipped = {QStringLiteral("mniExit"),     QStringLiteral("mniChangeOperator"), QStringLiteral("mniCalc"),
                                     QStringLiteral("mniNotepad"),  QStringLiteral("mniHelpFile"),       QStringLiteral("mniFeedback"),
                                     QStringLiteral("mniHomePage")};
        int triggered = 0;
        // Only leaf actions named with the mni prefix are triggered: submenu holders, separators,
        // unnamed actions and the skipped entries are passed over.
        for (QAction *a : main.findChildren<QAction *>()) {
            if (a->menu() || a->isSeparator() || a->objectName().isEmpty() || !a->objectName().startsWith(QLatin1String("mni"))
                || skipped.contains(a->objectName()))
                continue;
            a->trigger();
            ++triggered;
        }
        // A tool button that is not found is skipped without a failure.
        for (const char *b : {"btnQuote", "btnPact", "btnGoods", "btnClient", "btnSupplier", "btnNavigation"})
            if (auto *t = main.findChild<QToolButton *>(QLatin1String(b)))
                t->click();
        Modal::setRunner(nullptr);
        // Requiring more than 30 triggered actions guards against the loop passing because the
        // menus came up nearly empty.
        EXPECT_GT(triggered, 30);
        for (const RecordedMessage &m : fx.messages.log)
            EXPECT_NE(m.kind, QStringLiteral("error")) << m.text.toStdString();
        for (const char *cls : {"TfrmPassWord", "TfrmAccount", "TfrmBillSet", "TfrmLog", "TfrmCompany", "TfrmOther", "TfrmType",
                                "TfrmPostalArea", "TfrmBankAccount", "TfrmRPDesigner"})
            EXPECT_TRUE(opened.contains(QLatin1String(cls))) << cls;
        ASSERT_NE(main.pgcMain(), nullptr);
        QStringList tabs;
        for (int i = 0; i < main.pgcMain()->count(); ++i)
            tabs << main.pgcMain()->tabText(i);
        for (const char *t : {"管理操作员", "网格风格", "报表配置", "商品管理", "客户管理", "供应商管理"})
            EXPECT_TRUE(tabs.contains(QString::fromUtf8(t))) << t;
        // The tab host is torn down and the registry cleared while main still exists.
        main.destroyTabHost();
        Modules::resetForTests();
    }
    // TearDown is called by hand because gtest never runs fx as a test of its own.
    fx.TearDown();
}

}  // namespace
