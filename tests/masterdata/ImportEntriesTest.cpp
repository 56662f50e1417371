// The main menu's 导入数据 entries: goods, clients, suppliers and categories
// imported from workbooks, and what the master windows then show.
#include "MasterFixture.h"
#include "TestWorkbooks.h"
#include "WindowDriver.h"

#include "masterdata/Entries.h"
#include "masterdata/GoodsFrm.h"
#include "masterdata/PartnerFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "spreadsheet/ImportFrm.h"

#include <QAction>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>

using namespace TestWorkbooks;

namespace {

// Short helper that turns UTF-8 literals into QString.
QString S(const char *s) { return QString::fromUtf8(s); }

// Fixture with a main window whose entries are registered, over a real engine. Its importer helper
// drives the open dialog and the mapping dialog, and column reads one field from a window's
// dataset.
class ImportEntriesTest : public MasterEngineTest {
protected:
    void SetUp() override
    {
        MasterEngineTest::SetUp();
        if (IsSkipped())
            return;
        Modules::resetForTests();
        main = new TfrmMain;
        MasterData::registerEntries();
    }
    void TearDown() override
    {
        Modal::setRunner(nullptr);
        delete main.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Modules::resetForTests();
        MasterEngineTest::TearDown();
    }
    // Triggers the entry; the open dialog picks the file and the mapping
    // dialog imports with the remembered mapping. False when no mapping
    // dialog opened.
    bool importThrough(const char *action, const QString &file)
    {
        bool shown = false;
        ModalScript script;
        // First step: the open dialog selects the workbook. Any other dialog is rejected.
        script.steps.push_back([file](QDialog *d) {
            auto *f = qobject_cast<QFileDialog *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->selectFile(file);
            return int(QDialog::Accepted);
        });
        // Second step: on the mapping dialog it presses import and then rejects, which closes the
        // dialog. shown stays false when the entry was refused before any dialog.
        script.steps.push_back([&shown](QDialog *d) {
            auto *f = qobject_cast<TfrmImport *>(d);
            if (f) {
                shown = true;
                child<QPushButton>(f, "btnImport")->click();
            }
            return int(QDialog::Rejected);
        });
        QAction *a = main->findChild<QAction *>(QLatin1String(action));
        EXPECT_NE(a, nullptr) << action;
        if (a)
            a->trigger();
        return shown;
    }
    QString path(const char *name) const { return programDir() + QLatin1Char('/') + QString::fromUtf8(name); }
    // Sorted, so the expected lists do not depend on row order.
    template <class W>
    static QStringList column(W *w, const char *field)
    {
        QStringList out;
        for (int i = 0; i < w->cds()->rowCount(); ++i)
            out << w->cds()->value(i, QLatin1String(field)).toString();
        out.sort();
        return out;
    }
    QPointer<TfrmMain> main;
};

// Imported clients and suppliers get their kind, so each list shows its own;
// a phone number typed as a number keeps its digits.
TEST_P(ImportEntriesTest, ImportedPartnersShowInTheirLists)
{
    // The first phone is a numeric cell, 13800138000.0, which must be stored as the digits
    // "13800138000" with no decimal part.
    ASSERT_TRUE(writeXlsx(path("clients.xlsx"), {{S("客户"),
                                                 {{S("客户编号"), S("客户名称"), S("联系人电话")},
                                                  {S("K01"), S("东方机械有限公司"), 13800138000.0},
                                                  {S("K02"), S("南方电子有限公司"), S("0574-88886666")}}}}));
    ASSERT_TRUE(writeXlsx(path("suppliers.xlsx"),
                          {{S("供应商"), {{S("供应编号"), S("供应名称")}, {S("G01"), S("北方五金厂")}}}}));

    // Without the entry's code: the refusal, and no dialog.
    EXPECT_FALSE(importThrough("mniImportClient", path("clients.xlsx")));
    EXPECT_EQ(messages.last(), S("您没有该操作权限，请联系管理员！"));

    // An open client list is read again after the import.
    grant(QStringLiteral("S03B02"));
    main->show();
    // Opens the client module first, so its window is already open and empty when the import runs.
    ASSERT_TRUE(main->openModule(QStringLiteral("TsClient")));
    auto *open = qobject_cast<TfrmClient *>(main->moduleWindow(QStringLiteral("TfrmClient")));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->cds()->isOpen());
    EXPECT_EQ(open->cds()->rowCount(), 0);
    grant(QStringLiteral("S01M07A02"));
    ASSERT_TRUE(importThrough("mniImportClient", path("clients.xlsx")));
    EXPECT_EQ(messages.last(), S("导入数据：2条"));
    // The open window shows both new clients without being reopened.
    EXPECT_EQ(column(open, "ClientCode"), (QStringList{S("K01"), S("K02")}));
    grant(QStringLiteral("S01M07A03"));
    ASSERT_TRUE(importThrough("mniImportSupplier", path("suppliers.xlsx")));
    EXPECT_EQ(messages.last(), S("导入数据：1条"));

    TfrmClient clients;
    clients.show();
    EXPECT_EQ(column(&clients, "ClientCode"), (QStringList{S("K01"), S("K02")}));
    // Numeric and text phones are both kept as typed digits; the sort puts "0574-…" first.
    EXPECT_EQ(column(&clients, "ClientContactMP"), (QStringList{S("0574-88886666"), S("13800138000")}));
    TfrmSupplier suppliers;
    suppliers.show();
    // The supplier window shows only G01 and the client window only K01 and K02, so each list is
    // limited to its own kind.
    EXPECT_EQ(column(&suppliers, "ClientCode"), QStringList{S("G01")});

    // A client code again, now as a supplier: codes are unique across both kinds.
    ASSERT_TRUE(writeXlsx(path("again.xlsx"), {{S("供应商"), {{S("供应编号"), S("供应名称")}, {S("K01"), S("重复")}}}}));
    ASSERT_TRUE(importThrough("mniImportSupplier", path("again.xlsx")));
    // Row 2 is the first data row after the header. The import reports K01 as taken even though it
    // is a client.
    EXPECT_TRUE(messages.last().contains(S("第 2 行的供应编号“K01”已经存在"))) << messages.last().toStdString();
    // Still K01, K02 and G01; the duplicate added nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TClient")), 3);
}

// Goods (with their code) and categories (the hidden entry, no authority code).
TEST_P(ImportEntriesTest, GoodsAndCategories)
{
    // The barcode is a numeric cell stored as its full digits, the second price is text "0.5" read
    // as a number, and an empty QVariant leaves the barcode blank.
    ASSERT_TRUE(writeXlsx(path("goods.xlsx"), {{S("商品"),
                                               {{S("商品编号"), S("商品名称"), S("默认报价"), S("条形码")},
                                                {S("SP01"), S("螺丝"), 1.25, 6901234567892.0},
                                                {S("SP02"), S("螺母"), S("0.5"), QVariant()}}}}));
    grant(QStringLiteral("S01M07A01"));
    ASSERT_TRUE(importThrough("mniImportGoods", path("goods.xlsx")));
    EXPECT_EQ(messages.last(), S("导入数据：2条"));
    EXPECT_EQ(stored(QStringLiteral("select GoodsBarcode from TGoods where GoodsCode='SP01'")), S("6901234567892"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select GoodsQDPrice from TGoods where GoodsCode='SP02'")).toDouble(), 0.5);

    ASSERT_TRUE(writeXlsx(path("types.xlsx"), {{S("类别"),
                                               {{S("类别编号"), S("类别名称"), S("类别分组")},
                                                {S("09"), S("进口商品"), S("商品")},
                                                {S("0901"), S("日本"), S("商品")}}}}));
    // The category entry mniN28 is hidden and needs no authority code, so it only has to be shown
    // before it is triggered.
    main->showHiddenEntries();
    ASSERT_TRUE(importThrough("mniN28", path("types.xlsx")));
    EXPECT_EQ(messages.last(), S("导入数据：2条"));
    EXPECT_EQ(stored(QStringLiteral("select TypeName from DicType where TypeCode='0901' and TypeGroup='商品'")), S("日本"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ImportEntriesTest, VOSSEL_ENGINES);

}  // namespace
