// Printing from the quotation window as a person does: 打印 on the window's
// toolbar and on the components bar, the report written to PDF and its text
// read back.
#include "QuotationFixture.h"
#include "PrintDriver.h"
#include "reports/Report.h"
#include "shell/DM.h"
#include "quotation/QuoteFrm.h"
#include "quotation/QuoteLines.h"
#include "shell/CommandBar.h"

#include <QToolButton>

#include <memory>

namespace {

const QString kQuo = QStringLiteral("BJ-0001");

class QuotePrintTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The company and operator rows every template prints, as after a login.
        dm = std::make_unique<TfrmDM>();
        ASSERT_TRUE(dm->openCompany());
        Reports::registerGlobalDataSet(TfrmDM::companyDataSetName(), [this] { return dm ? dm->cdsCompany() : nullptr; });
        Reports::registerGlobalDataSet(TfrmDM::operatorDataSetName(), [this] { return dm ? dm->qryOperator() : nullptr; });
        for (const char *code : {"Y01Y01A1B11", "Y02Y02A1B11"})
            grant(QLatin1String(code));
        setConfig("Y01QP001", true);
        setConfig("Y01QP002", true);
        exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values ('KH1','甲公司','客户')"));
    }
    void TearDown() override
    {
        Modal::setRunner(nullptr);
        Reports::unregisterGlobalDataSet(TfrmDM::companyDataSetName());
        Reports::unregisterGlobalDataSet(TfrmDM::operatorDataSetName());
        dm.reset();
        QuotationTest::TearDown();
    }
    std::unique_ptr<TfrmDM> dm;
    // A quotation of two items, each with components of its own.
    void storeQuotation(const QString &coin, double taxRate, double discount)
    {
        exec(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoDate,QuoMaker,BillClientCode,QuoCoin,QuoTaxRate,QuoDiscount) values "
                            "('报价单',")
             + Sql::quoted(kQuo) + ',' + Sql::date(QDate(2026, 3, 9), db().dialect()) + ',' + Sql::quoted(loginState().operatorName)
             + QStringLiteral(",'KH1',") + Sql::quoted(coin) + ',' + Sql::number(taxRate) + ',' + Sql::number(discount) + ')');
        const qlonglong a = line(0, QStringLiteral("配电柜"), 2, 100);
        line(a, QStringLiteral("甲构件一"), 1, 60);
        line(a, QStringLiteral("甲构件二"), 1, 40);
        const qlonglong b = line(0, QStringLiteral("控制箱"), 1, 50);
        line(b, QStringLiteral("乙构件一"), 2, 25);
    }
    static qlonglong line(qlonglong item, const QString &name, double qty, double price)
    {
        static int show = 0;
        exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,QuosGoodsName,QuosNumber,QuosPrice,QuosMoney) values (")
             + Sql::quoted(kQuo) + ',' + Sql::number(item) + ',' + Sql::number(++show) + ',' + Sql::quoted(name) + ','
             + Sql::number(qty) + ',' + Sql::number(price) + ',' + Sql::number(qty * price) + ')');
        return db().scalar(QStringLiteral("select max(QuosItemID) from TQuos")).toLongLong();
    }
};

// Every item prints with its own components, whichever item is current,
// from the window's 打印 and from the components bar's.
TEST_P(QuotePrintTest, EveryItemPrintsWithItsOwnComponents)
{
    storeQuotation(QStringLiteral("人民币"), 0, 0);
    TfrmQuote w;
    w.resize(1400, 900);
    w.show();
    ASSERT_EQ(w.cds()->text(QStringLiteral("QuoACode")), kQuo);
    click(&w, "btnLastQuoItem");  // the second item is current
    const QStringList order{QStringLiteral("配电柜"), QStringLiteral("甲构件一"), QStringLiteral("甲构件二"), QStringLiteral("控制箱"),
                            QStringLiteral("乙构件一")};
    const QString withParts = printedText(w.findChild<QToolButton *>(QStringLiteral("btnPrint")), QStringLiteral("报价单（含构件）"));
    EXPECT_EQ(foundInOrder(withParts, order), order) << withParts.toStdString();

    QToolButton *partsPrint = w.findChild<QToolButton *>(QStringLiteral("btnPrintQuoItems"));
    const QString partList = printedText(partsPrint, QStringLiteral("项目构件清单"));
    EXPECT_EQ(foundInOrder(partList, order), order) << partList.toStdString();
    // The header set is there: number and client, no unknown data set.
    EXPECT_FALSE(partList.contains(QStringLiteral("未知数据集"))) << partList.toStdString();
    EXPECT_TRUE(partList.contains(kQuo)) << partList.toStdString();
    EXPECT_TRUE(partList.contains(QStringLiteral("甲公司"))) << partList.toStdString();
}

// The quotation form writes the total in capitals in its currency, prints
// tax rate and discount, and no caption stands without its value.
TEST_P(QuotePrintTest, TheFormsTotalFollowsItsCurrencyWithTaxAndDiscountAndNoBareCaptions)
{
    const struct {
        const char *coin;
        double tax, discount;
        QStringList present, absent;
    } cases[] = {
        {"英镑", 13, 95, {"合计（英镑）", "英镑贰佰伍拾", "业务税率：13%", "业务折扣：95%"}, {"元", "交货方式", "付款方式", "有效期至"}},
        {"", 0, 0, {"合计", "贰佰伍拾元整"}, {"合计（）", "交易货币", "业务税率", "业务折扣", "手机：", "报价主题："}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.coin);
        exec(QStringLiteral("delete from TQuos"));
        exec(QStringLiteral("delete from TQuo"));
        storeQuotation(QString::fromUtf8(c.coin), c.tax, c.discount);
        TfrmQuote w;
        w.resize(1400, 900);
        w.show();
        const QString text = printedText(w.findChild<QToolButton *>(QStringLiteral("btnPrint")), QStringLiteral("报价单"));
        EXPECT_FALSE(text.contains(QStringLiteral("表达式错误"))) << text.toStdString();
        for (const QString &p : c.present)
            EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString &p : c.absent) {
            // "元" may stand in the company's own texts; the capitals line must not carry it.
            if (p == QStringLiteral("元")) {
                const int at = text.indexOf(QStringLiteral("合计金额（大写）"));
                ASSERT_GE(at, 0);
                EXPECT_FALSE(text.mid(at, text.indexOf(QLatin1Char('\n'), at) - at).contains(p)) << text.toStdString();
            } else {
                EXPECT_FALSE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, QuotePrintTest, VOSSEL_ENGINES);

}  // namespace
