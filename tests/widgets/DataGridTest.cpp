// The shared grid over a record set: search panel, filter row, footer and sorting.
#include "Fixture.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"

#include <QLineEdit>

namespace {

// Builds a four-row goods table and opens it through the record set, ordered by code, then binds a
// grid with three columns, a filter row and a price sum whose label goes in column 0.
class DataGridTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(db().exec(QStringLiteral("create table TGoodsTest (GCode text primary key, GName text, GPrice double)")));
        // The prices 1.5, 2.25, 0.5 and 10 add up to 14.25, which the footer test expects.
        ASSERT_TRUE(db().exec(QStringLiteral("insert into TGoodsTest values ('G01','螺丝',1.5),('G02','螺母',2.25),('G03','垫片',0.5),('G04','Bolt',10)")));
        rs.setTable(QStringLiteral("TGoodsTest"));
        rs.setKeyFields({QStringLiteral("GCode")});
        ASSERT_TRUE(rs.open(QStringLiteral("select * from TGoodsTest order by GCode")));
        grid.setRecordSet(&rs);
        QVector<GridColumn> cols(3);
        cols[0].field = QStringLiteral("GCode");
        cols[0].caption = QStringLiteral("编号");
        cols[1].field = QStringLiteral("GName");
        cols[1].caption = QStringLiteral("名称");
        cols[2].field = QStringLiteral("GPrice");
        cols[2].caption = QStringLiteral("单价");
        cols[2].format = QStringLiteral("0.00");
        cols[2].sum = true;
        grid.setColumns(cols);
        GridOptions o;
        o.filterRow = true;
        o.sumTextColumn = 0;
        o.footText = QStringLiteral("合计");
        grid.setOptions(o);
        grid.show();
    }
    // Reads codes straight from the record set, so the search, filter and sort results show up
    // here as its rows and their order.
    QStringList codes()
    {
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, QStringLiteral("GCode")).toString();
        return out;
    }
    RecordSet rs;
    DataGrid grid;
};

TEST_F(DataGridTest, SearchPanelFiltersWhileTypingAndFollowsEdits)
{
    auto *search = grid.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    ASSERT_NE(search, nullptr);
    const struct {
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"螺", {"G01", "G02"}}, {"螺母", {"G02"}}, {"bolt", {"G04"}}, {"2.25", {"G02"}}, {"没有", {}}, {"", {"G01", "G02", "G03", "G04"}},
    };
    for (const auto &c : cases) {
        search->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(codes(), c.expected) << c.typed;
    }
    // An edited and an appended row are found by their new texts.
    ASSERT_TRUE(rs.locate(QStringLiteral("GCode"), QStringLiteral("G03")));
    rs.setValue(QStringLiteral("GName"), QStringLiteral("弹簧垫圈"));
    rs.append();
    rs.setValue(QStringLiteral("GCode"), QStringLiteral("G05"));
    rs.setValue(QStringLiteral("GName"), QStringLiteral("弹簧"));
    search->setText(QStringLiteral("弹簧"));
    EXPECT_EQ(codes(), (QStringList{"G03", "G05"}));
    search->setText(QStringLiteral("垫片"));
    // G05 (弹簧) does not match, but it stays because it is not yet applied; G03 drops out because
    // its new name lacks the text.
    EXPECT_EQ(codes(), QStringList{"G05"});  // a row still being entered never hides
    ASSERT_EQ(rs.apply(), 0);
    search->setText(QStringLiteral("垫"));
    // Once applied, G05 is filtered like any other row, and G03 matches by its new name 弹簧垫圈.
    EXPECT_EQ(codes(), QStringList{"G03"});
    search->setText(QStringLiteral("垫片"));
    EXPECT_TRUE(codes().isEmpty()) << codes().join(QLatin1Char(',')).toStdString();
}

TEST_F(DataGridTest, FooterSumsTheRowsShownAndFilterRowNarrows)
{
    EXPECT_EQ(grid.footerText(0), QStringLiteral("合计"));
    // 14.25 is the sum shown with the column format "0.00".
    EXPECT_EQ(grid.footerText(2), QStringLiteral("14.25"));
    grid.setColumnFilter(1, QStringLiteral("螺"));
    EXPECT_EQ(codes(), (QStringList{"G01", "G02"}));
    // Only G01 and G02 remain, so the sum is 1.5 + 2.25 = 3.75.
    EXPECT_EQ(grid.footerText(2), QStringLiteral("3.75"));
    grid.clearFilters();
    grid.sortByColumn(2, false);
    // With false, G03 comes first because it has the lowest price, 0.5.
    EXPECT_EQ(codes().first(), QStringLiteral("G03"));
    // The raw value 0.5 appears as "0.50" under the column format.
    EXPECT_EQ(grid.displayText(0, 2), QStringLiteral("0.50"));
}

}  // namespace
