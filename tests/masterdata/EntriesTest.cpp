// The main menu's category, dictionary and company entries.
#include "MasterFixture.h"
#include "masterdata/Entries.h"
#include "masterdata/OtherFrm.h"
#include "masterdata/TypeFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QPointer>

namespace {

// Fixture that builds a main window with the master-data entries registered and replaces modal
// execution, so each dialog an entry opens is recorded and closed instead of run.
class EntriesTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // The module registry is reset before the main window is built so a previous test's
        // modules do not carry over; TearDown resets it again after the window is gone.
        Modules::resetForTests();
        main = new TfrmMain;
        MasterData::registerEntries();
        // Records the dialog's class, its caption once shown, and the list name (TfrmOther) or
        // category group (TfrmType); the list stays empty for other windows. It then closes the
        // dialog and returns 0, so trigger() comes back at once.
        Modal::setRunner([this](QDialog *d) {
            d->show();  // the category dialog takes its caption when shown
            opened.push_back({d->metaObject()->className(), d->windowTitle(), QString()});
            if (auto *o = qobject_cast<TfrmOther *>(d))
                opened.back().list = o->listName();
            if (auto *t = qobject_cast<TfrmType *>(d))
                opened.back().list = t->dicType().group;
            d->close();
            return 0;
        });
    }
    void TearDown() override
    {
        Modal::setRunner(nullptr);
        delete main.data();
        // Flushes the dialogs queued with deleteLater while the main window's registry still
        // exists, before the registry is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Modules::resetForTests();
        MasterDataTest::TearDown();
    }
    struct Opened {
        QString windowClass, caption, list;
    };
    QPointer<TfrmMain> main;
    // Cleared before each trigger; holds one entry per dialog that went through the runner.
    std::vector<Opened> opened;
};

TEST_F(EntriesTest, EachEntryOpensItsWindowWithItsCaption)
{
    // Each row gives the action's object name, the authority code that unlocks it, and the
    // expected window class, caption and list (empty for windows that are neither TfrmOther nor
    // TfrmType).
    const struct {
        const char *action, *code, *windowClass, *caption, *list;
    } cases[] = {
        {"mniGoodsType", "S02M01A01", "TfrmType", "商品类别管理", "商品"},
        {"mniGoodsUnit", "S02M01A02", "TfrmOther", "商品资料管理 - [商品单位]", "商品单位"},
        {"mniCurrency", "S02M01A03", "TfrmOther", "商品资料管理 - [交易货币]", "交易货币"},
        {"mniSafety", "S02M01A04", "TfrmOther", "商品资料管理 - [安全规范]", "安全规范"},
        {"mniGoodsProperty", "S02M01A05", "TfrmOther", "商品资料管理 - [商品属性]", "商品属性"},
        {"mniClientType", "S02M02A01", "TfrmType", "客户类别管理", "客户"},
        {"mniClientGrade", "S02M02A02", "TfrmOther", "客户资料管理 - [客户等级]", "客户等级"},
        {"mniSupplierType", "S02M03A01", "TfrmType", "供应商类别管理", "供应商"},
        {"mniSupplierGrade", "S02M03A02", "TfrmOther", "供应资料管理 - [供应等级]", "供应等级"},
        {"mniPostalArea", "S02M04A01", "TfrmPostalArea", "邮件区域管理", ""},
        {"mniBankAccount", "S02M04A02", "TfrmBankAccount", "银行账号管理", ""},
        {"mniDept", "S02M05A01", "TfrmOther", "企业资料管理 - [部门资料]", "部门资料"},
        {"mniEmployee", "S02M05A02", "TfrmOther", "企业资料管理 - [雇员资料]", "雇员资料"},
        {"mniStore", "S02M05A03", "TfrmOther", "企业资料管理 - [仓库资料]", "仓库资料"},
        {"mniCompany", "S02M05A04", "TfrmCompany", "企业资料", ""},
    };
    for (const auto &c : cases) {
        QAction *a = main->findChild<QAction *>(QLatin1String(c.action));
        ASSERT_NE(a, nullptr) << c.action;
        // Refused: the refusal and no window.
        messages.clear();
        opened.clear();
        // No code has been granted for this entry yet, so the trigger must show the refusal and
        // open nothing.
        a->trigger();
        EXPECT_TRUE(opened.empty()) << c.action;
        EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！")) << c.action;

        // After granting the entry's own code, the same trigger must open exactly one dialog.
        grant(QLatin1String(c.code));
        a->trigger();
        ASSERT_EQ(opened.size(), 1u) << c.action;
        EXPECT_EQ(opened[0].windowClass, QLatin1String(c.windowClass)) << c.action;
        EXPECT_EQ(opened[0].caption, QString::fromUtf8(c.caption)) << c.action;
        EXPECT_EQ(opened[0].list, QString::fromUtf8(c.list)) << c.action;
        // The dialog is freed when it closes; the next use makes a fresh one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked after the deferred deletes run, so a dialog kept alive would show up here as a
        // child of the main window.
        EXPECT_TRUE(main->findChildren<QDialog *>().isEmpty()) << c.action;
    }
}

}  // namespace
