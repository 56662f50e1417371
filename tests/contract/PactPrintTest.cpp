// The contract form printed from the contract window to PDF: the contract's
// own total with its discount and tax, only the instalments it has, ratios
// as percentages.
#include "PactFixture.h"
#include "PrintDriver.h"
#include "reports/Report.h"
#include "shell/DM.h"
#include "contract/PactFrm.h"

#include <memory>

namespace {

class PactPrintTest : public PactTest {
protected:
    void SetUp() override
    {
        PactTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The company and operator rows every template prints, as after a login.
        dm = std::make_unique<TfrmDM>();
        ASSERT_TRUE(dm->openCompany());
        Reports::registerGlobalDataSet(TfrmDM::companyDataSetName(), [this] { return dm ? dm->cdsCompany() : nullptr; });
        Reports::registerGlobalDataSet(TfrmDM::operatorDataSetName(), [this] { return dm ? dm->qryOperator() : nullptr; });
        grant(QStringLiteral("Y02Y02A1B11"));
    }
    void TearDown() override
    {
        Modal::setRunner(nullptr);
        Reports::unregisterGlobalDataSet(TfrmDM::companyDataSetName());
        Reports::unregisterGlobalDataSet(TfrmDM::operatorDataSetName());
        dm.reset();
        PactTest::TearDown();
    }
    std::unique_ptr<TfrmDM> dm;
};

TEST_P(PactPrintTest, TheFormTotalsTheContractAndPrintsOnlyItsInstalments)
{
    addPartner(QStringLiteral("K01"), QStringLiteral("甲公司"), QStringLiteral("客户"));
    // Items of 250 in all; the contract itself is worth 300 (typed), with tax and discount.
    addContract(QStringLiteral("HT-1"), 300, QStringLiteral("K01"));
    exec(QStringLiteral("update TQuo set QuoCoin='人民币', QuoCoinSign='¥', QuoTaxRate=13, QuoDiscount=95, QuoPrepayMents=90, "
                        "QuoPrepayMentsPC=30, InstallMent01=210, InstallMenttPC01=70 where QuoACode='HT-1'"));
    for (const auto &[name, money] : {std::pair{"配电柜", 200.0}, std::pair{"控制箱", 50.0}})
        exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosGoodsName,QuosNumber,QuosPrice,QuosMoney) values ('HT-1',0,")
             + Sql::quoted(QString::fromUtf8(name)) + QStringLiteral(",1,") + Sql::number(money) + ',' + Sql::number(money) + ')');
    TfrmPact w;
    w.resize(1400, 900);
    w.show();
    ASSERT_EQ(w.cds()->text(QStringLiteral("QuoACode")), QStringLiteral("HT-1"));
    const QString text = printedText(w.findChild<QToolButton *>(QStringLiteral("btnPrint")), QStringLiteral("合同"));
    EXPECT_FALSE(text.contains(QStringLiteral("表达式错误"))) << text.toStdString();
    for (const char *p : {"项目合计（人民币）", "¥250.00", "业务折扣：95%", "业务税率：13%", "合同总金额（人民币）", "¥300.00",
                          "合同总金额（大写）：叁佰元整", "预付款", "30%", "第一期", "70%"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(p))) << p << "\n" << text.toStdString();
    for (const char *p : {"第二期", "第三期", "第四期", "贰佰伍拾元整"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(p))) << p << "\n" << text.toStdString();

    // Without a typed total the contract is worth its items.
    exec(QStringLiteral("update TQuo set QuoMoney=0 where QuoACode='HT-1'"));
    TfrmPact again;
    again.resize(1400, 900);
    again.show();
    const QString lines = printedText(again.findChild<QToolButton *>(QStringLiteral("btnPrint")), QStringLiteral("合同"));
    EXPECT_TRUE(lines.contains(QStringLiteral("合同总金额（大写）：贰佰伍拾元整"))) << lines.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, PactPrintTest, VOSSEL_ENGINES);

}  // namespace
