// 合同查询 on each engine: contracts only, with the contract labels, layout
// and print kind; 显示 moves the contract window within its own list.
#include "PactFixture.h"
#include "WindowDriver.h"
#include "contract/SeachPactFrm.h"
#include "reports/PrintMenu.h"
#include "shell/DocWindow.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The contract window as 显示 sees it: a document window over the
// operator's own contracts.
class OwnContracts : public TDocWindow {
public:
    OwnContracts() : TDocWindow(config()) {}
    static Config config()
    {
        Config c;
        c.table = QStringLiteral("TQuo");
        c.sql = QStringLiteral("select * from TQuo where QuoFlag=") + Sql::quoted(QStringLiteral("合同")) + QStringLiteral(" and QuoMaker=")
                + Sql::quoted(loginState().operatorName) + QStringLiteral(" order by QuoACode");
        c.numberField = QStringLiteral("QuoACode");
        return c;
    }
};

class SearchPact : public TfrmSeachPact {
public:
    OwnContracts contracts;

protected:
    QWidget *documentWindow() override
    {
        if (!contracts.isVisible())
            contracts.show();
        return &contracts;
    }
};

class PactSearchTest : public PactTest {};

TEST_P(PactSearchTest, FindsContractsAndShowsOnlyThoseInTheContractList)
{
    addContract(QStringLiteral("HT-1"), 1234.5);
    exec(QStringLiteral("update TQuo set Auditer='审核人' where QuoACode='HT-1'"));
    addContract(QStringLiteral("HT-2"));
    exec(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoMaker) values ('合同','HT-20261213-0001-9','外人'),('报价单','BJ-1',")
         + Sql::quoted(loginState().operatorName) + QLatin1Char(')'));
    grant(QStringLiteral("Y02Y02A4B05"));
    grant(QStringLiteral("Y02Y02A4B01"));
    SearchPact w;
    w.show();
    click(&w, "edtQuoBDateClear");
    click(&w, "edtQuoEDateClear");
    EXPECT_EQ(w.config().gridId, 14);
    ASSERT_EQ(w.printMenu()->dataSets().size(), 1);
    EXPECT_EQ(w.printMenu()->dataSets().first().name, QStringLiteral("合同查询结果"));
    EXPECT_EQ(w.printMenu()->PrintID, 19);
    QStringList labels;
    for (QLabel *l : w.panel()->findChildren<QLabel *>())
        labels << l->text();
    for (const char *l : {"合同主题：", "合同类别：", "经办人："})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(l))) << l;
    click(&w, "btnFind");
    QStringList found;
    for (int i = 0; i < w.cds()->rowCount(); ++i)
        found << w.cds()->value(i, QStringLiteral("QuoACode")).toString();
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("HT-1"), QStringLiteral("HT-2"), QStringLiteral("HT-20261213-0001-9")}));
    // A long number is read whole in its column.
    const int numberColumn = w.grid()->columnOf(QStringLiteral("QuoACode"));
    ASSERT_GE(numberColumn, 0);
    EXPECT_GE(w.grid()->view()->columnWidth(numberColumn),
              w.grid()->view()->fontMetrics().horizontalAdvance(QStringLiteral("HT-20261213-0001-9")));
    // Every column the layout shows is one the statement returns.
    EXPECT_EQ(columnsWithoutField(w.grid(), w.cds()), QStringList());
    ASSERT_TRUE(w.cds()->locate(QStringLiteral("QuoACode"), QStringLiteral("HT-1")));
    EXPECT_NEAR(w.cds()->value(QStringLiteral("QuoMoney")).toDouble(), 1234.5, 1e-9);
    EXPECT_EQ(w.cds()->text(QStringLiteral("Auditer")), QStringLiteral("审核人"));

    // His own contract: the contract window moves to it, keeping its list.
    ASSERT_TRUE(w.cds()->locate(QStringLiteral("QuoACode"), QStringLiteral("HT-2")));
    click(&w, "btnView");
    EXPECT_EQ(w.contracts.cds()->text(QStringLiteral("QuoACode")), QStringLiteral("HT-2"));
    EXPECT_EQ(w.contracts.cds()->rowCount(), 2);
    // Another operator's contract: the window stays where it was.
    ASSERT_TRUE(w.cds()->locate(QStringLiteral("QuoACode"), QStringLiteral("HT-20261213-0001-9")));
    click(&w, "btnView");
    EXPECT_EQ(w.contracts.cds()->text(QStringLiteral("QuoACode")), QStringLiteral("HT-2"));
    EXPECT_EQ(w.contracts.cds()->rowCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, PactSearchTest, VOSSEL_ENGINES);

}  // namespace
