// The goods picker driven through a line grid laid out with button style 18,
// and the client/supplier picker with the own-partners rule.
#include "QuotationFixture.h"
#include "core/RecordSet.h"
#include "widgets/GridStyle.h"
#include "quotation/ChooseClientOrSupplierFrm.h"
#include "quotation/ChooseGoodsForBillFrm.h"
#include "widgets/DataGrid.h"
#include "widgets/DropDownButton.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Text typed as an input method commits it: one key event carrying it all.
void typeInto(QWidget *w, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

class GoodsPickerTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsType,GoodsSpec,GoodsModel,GoodsUnits,GoodsQDPrice,GoodsBarcode,"
                            "GoodsSupplier) values ('G01','螺丝','01','M3','LS-3','个',1.5,'690001','甲厂'),"
                            "('G02','垫片','01','','DP','片',null,'',''),('G03','螺母','01','M3','LM','个',2,'','')"));
        // A line grid whose goods column opens the goods picker.
        exec(QStringLiteral("create table TLineTest (LineID integer primary key, BillGoodsCode text, GoodsName text, GoodsSpec text, "
                            "QuosPrice double precision, QuosNumber double precision)"));
        exec(QStringLiteral("insert into TLineTest values (1,'','','',9,5),(2,'G03','螺母','M3',2,1)"));
        exec(QStringLiteral("insert into DicGrid (GridID,ShowText,Editing) values (9001,'测试明细',1)"));
        const struct {
            int id;
            const char *field;
            int style;
            const char *pass, *back;
        } cols[] = {{1, "BillGoodsCode", 18, "BillGoodsCode", "BillGoodsCode;GoodsName;GoodsSpec;QuosPrice;QuosNumber"},
                    {2, "GoodsName", 0, "", ""}, {3, "GoodsSpec", 0, "", ""}, {4, "QuosPrice", 0, "", ""}, {5, "QuosNumber", 0, "", ""}};
        for (const auto &c : cols)
            exec(QStringLiteral("insert into DicGrids (GridID,ShowID,FieldName,Caption,Show,Width,ButtonStyle,DDPassFieldNames,"
                                "DDAssignBackFieldNames,GridUser) values (9001,")
                 + Sql::number(c.id) + ',' + Sql::quoted(QLatin1String(c.field)) + ',' + Sql::quoted(QLatin1String(c.field)) + ",1,90,"
                 + Sql::number(c.style) + ',' + Sql::quoted(QLatin1String(c.pass)) + ',' + Sql::quoted(QLatin1String(c.back))
                 + QStringLiteral(",'系统默认')"));
        rs.setTable(QStringLiteral("TLineTest"));
        rs.setKeyFields({QStringLiteral("LineID")});
        ASSERT_TRUE(rs.open(QStringLiteral("select * from TLineTest order by LineID")));
        grid = new DataGrid(&window, QStringLiteral("dbgrdhTest"));
        (new QVBoxLayout(&window))->addWidget(grid);
        grid->setRecordSet(&rs);
        ApplyGridStyle(grid, 9001);
        grid->setReadOnly(false);  // the window's edit state
        window.resize(700, 500);
        window.show();
    }
    // The button at the right end of a row's goods cell, clicked.
    TfrmChooseGoodsForBill *openFromCell(int row)
    {
        QTableView *v = grid->view();
        const QRect cell = v->visualRect(grid->model()->index(row, grid->columnOf(QStringLiteral("BillGoodsCode"))));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 5, cell.center().y()));
        return Modules::picker(Modules::GoodsForBill) ? TfrmChooseGoodsForBill::instance() : nullptr;
    }
    QLineEdit *box(TfrmChooseGoodsForBill *p, const char *name) { return p->findChild<QLineEdit *>(QLatin1String(name)); }
    void retype(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(e, text);
    }
    QVariant line(int row, const char *field) { return rs.value(row, QLatin1String(field)); }
    QWidget window;
    DataGrid *grid = nullptr;
    RecordSet rs;
};

TEST_P(GoodsPickerTest, ThePriceAndNumberBoxesDecideWhatTheLineGets)
{
    const struct {
        const char *what, *search;
        const char *price, *number;  // null: left as shown
        const char *shownPrice, *amount;
        const char *code;
        double linePrice, lineNumber;
    } cases[] = {
        {"as shown", "螺丝", nullptr, nullptr, "1.5", "1.5", "G01", 1.5, 1},
        {"goods without a quoted price", "垫片", nullptr, nullptr, "0", "0", "G02", 0, 1},
        {"price box cleared: the goods' own price", "螺丝", "", nullptr, "1.5", "", "G01", 1.5, 1},
        {"number box cleared: the line keeps its quantity", "螺丝", nullptr, "", "1.5", "", "G01", 1.5, 5},
        {"price and number typed", "螺母", "7", "3", "2", "21", "G03", 7, 3},
    };
    for (const auto &c : cases) {
        rs.cancelAll();
        TfrmChooseGoodsForBill *p = openFromCell(0);
        ASSERT_NE(p, nullptr) << c.what;
        ASSERT_TRUE(p->isDropped()) << c.what;
        EXPECT_EQ(box(p, "edtNumber")->text(), QStringLiteral("1"));
        // The boxes of the bar stand clear of its buttons.
        const QRect amount = box(p, "edtAmount")->geometry();
        EXPECT_FALSE(amount.intersects(p->findChild<QWidget *>(QStringLiteral("btnOk"))->geometry())) << c.what;
        EXPECT_GE(amount.width(), 60) << c.what;
        // Typing in the rows filters them through the search panel.
        typeInto(p->grid()->view(), QString::fromUtf8(c.search));
        EXPECT_EQ(p->grid()->searchText(), QString::fromUtf8(c.search));
        ASSERT_EQ(p->cds()->rowCount(), 1) << c.what;
        EXPECT_EQ(box(p, "edtPrice")->text(), QString::fromUtf8(c.shownPrice)) << c.what;
        if (c.price)
            retype(box(p, "edtPrice"), QString::fromUtf8(c.price));
        if (c.number)
            retype(box(p, "edtNumber"), QString::fromUtf8(c.number));
        EXPECT_EQ(box(p, "edtAmount")->text(), c.price || c.number ? QString::fromUtf8(c.amount) : box(p, "edtAmount")->text());
        if (!c.price && !c.number)
            EXPECT_EQ(box(p, "edtAmount")->text(), QString::fromUtf8(c.amount)) << c.what;
        p->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        EXPECT_FALSE(p->isDropped()) << c.what;
        EXPECT_EQ(line(0, "BillGoodsCode").toString(), QLatin1String(c.code)) << c.what;
        EXPECT_DOUBLE_EQ(line(0, "QuosPrice").toDouble(), c.linePrice) << c.what;
        EXPECT_DOUBLE_EQ(line(0, "QuosNumber").toDouble(), c.lineNumber) << c.what;
    }
    // The last choice is stored with the grid's rows, and the goods' name and
    // specification came with it.
    EXPECT_EQ(rs.apply(), 0);
    EXPECT_EQ(stored(QStringLiteral("select GoodsName from TLineTest where LineID=1")), QStringLiteral("螺母"));
    EXPECT_EQ(stored(QStringLiteral("select GoodsSpec from TLineTest where LineID=1")), QStringLiteral("M3"));
}

TEST_P(GoodsPickerTest, KeyboardOnlyArrowsMoveEnterTakesEscapeLeavesTheLine)
{
    TfrmChooseGoodsForBill *p = openFromCell(1);
    ASSERT_TRUE(p && p->isDropped());
    // 438×294, or wider where the bar's boxes and buttons need it.
    EXPECT_EQ(p->size(), QSize(std::max(438, p->minimumWidth()), 294));
    QTableView *rows = p->grid()->view();
    EXPECT_TRUE(rows->hasFocus() || QApplication::focusWidget() == rows);
    typeInto(rows, QStringLiteral("m3"));  // 螺丝 and 螺母
    ASSERT_EQ(p->cds()->rowCount(), 2);
    QTest::keyClick(rows, Qt::Key_Backspace);
    EXPECT_EQ(p->grid()->searchText(), QStringLiteral("m"));
    typeInto(rows, QStringLiteral("3"));
    QTest::keyClick(rows, Qt::Key_Down);
    EXPECT_EQ(p->cds()->text(QStringLiteral("GoodsCode")), QStringLiteral("G03"));
    EXPECT_EQ(box(p, "edtPrice")->text(), QStringLiteral("2"));
    QTest::keyClick(rows, Qt::Key_Escape);
    EXPECT_FALSE(p->isDropped());
    EXPECT_EQ(line(1, "BillGoodsCode").toString(), QStringLiteral("G03"));
    EXPECT_FALSE(rs.hasPending());

    // Opened again: the search is empty and every goods is offered; F4 in
    // the cell opens it as well.
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(grid->model()->index(1, grid->columnOf(QStringLiteral("BillGoodsCode"))));
    QTest::keyClick(grid->view(), Qt::Key_F4);
    ASSERT_TRUE(p->isDropped());
    EXPECT_EQ(p->grid()->searchText(), QString());
    EXPECT_EQ(p->cds()->rowCount(), 3);
    QTest::keyClick(rows, Qt::Key_Down);
    const QString code = p->cds()->text(QStringLiteral("GoodsCode"));
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_FALSE(p->isDropped());
    EXPECT_EQ(line(1, "BillGoodsCode").toString(), code);
}

TEST_P(GoodsPickerTest, ABadNumberIsRefusedWithAMessageAndTheDropDownStays)
{
    TfrmChooseGoodsForBill *p = openFromCell(0);
    ASSERT_TRUE(p && p->isDropped());
    retype(box(p, "edtPrice"), QStringLiteral("-"));
    p->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    EXPECT_EQ(messages.last(), QStringLiteral("“-”不是有效的数字，请重新输入！"));
    EXPECT_TRUE(p->isDropped());
    EXPECT_DOUBLE_EQ(line(0, "QuosPrice").toDouble(), 9);
    // Letters cannot be typed at all.
    retype(box(p, "edtNumber"), QStringLiteral("x2"));
    EXPECT_EQ(box(p, "edtNumber")->text(), QStringLiteral("2"));
    p->closeCancel();
}

TEST_P(GoodsPickerTest, TheButtonsKeepTheirDistanceFromTheRightEdge)
{
    TfrmChooseGoodsForBill *p = openFromCell(0);
    ASSERT_TRUE(p && p->isDropped());
    QWidget *bar = p->findChild<QWidget *>(QStringLiteral("pnlBar"));
    auto *ok = p->findChild<QPushButton *>(QStringLiteral("btnOk"));
    auto *cancel = p->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    for (int width : {438, 600, 800}) {
        p->resize(width, 300);
        QCoreApplication::processEvents();
        // The buttons at the right edge, clear of the boxes, whatever the width.
        EXPECT_LE(bar->width() - cancel->geometry().right(), 30) << width;
        EXPECT_LT(ok->geometry().right(), cancel->x()) << width;
        EXPECT_FALSE(box(p, "edtAmount")->geometry().intersects(ok->geometry())) << width;
    }
    p->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    EXPECT_FALSE(p->isDropped());
    EXPECT_FALSE(rs.hasPending());
}

class ClientPickerTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        exec(QStringLiteral("insert into TClient (ClientCode,ClientFlag,ClientName,ClientSalesman) values "
                            "('C1','客户','甲公司','测试员'),('C2','客户','乙公司','别人'),('C3','客户','丙公司',''),"
                            "('S1','供应商','丁工厂','测试员'),('S2','供应商','戊工厂','别人')"));
    }
    static QStringList offered(TfrmChooseClientOrSupplier *p)
    {
        QStringList out;
        for (int r = 0; r < p->cds()->rowCount(); ++r)
            out << p->cds()->value(r, QStringLiteral("ClientName")).toString();
        out.sort();
        return out;
    }
};

TEST_P(ClientPickerTest, OwnPartnersCodesLimitEachKindToTheOperatorsOwn)
{
    QWidget window;
    auto *edt = new QLineEdit(&window);
    edt->setObjectName(QStringLiteral("edtBillClientName"));
    AttachClientOrSupplierPicker(edt, QStringLiteral("btnClient"));
    window.resize(600, 400);
    window.show();
    const struct {
        QStringList held;
        QStringList expected;
    } cases[] = {
        {{}, {"丁工厂", "丙公司", "乙公司", "戊工厂", "甲公司"}},
        {{"S03B02B08"}, {"丁工厂", "戊工厂", "甲公司"}},
        {{"S03B03B08"}, {"丁工厂", "丙公司", "乙公司", "甲公司"}},
        {{"S03B02B08", "S03B03B08"}, {"丁工厂", "甲公司"}},
    };
    for (const auto &c : cases) {
        revokeAll();
        for (const QString &code : c.held)
            grant(code);
        QTest::keyClick(edt, Qt::Key_F4);
        auto *p = TfrmChooseClientOrSupplier::instance();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->isDropped());
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(offered(p), expected) << c.held.join(QLatin1Char(',')).toStdString();
        QTest::keyClick(p->grid()->view(), Qt::Key_Escape);
        EXPECT_FALSE(p->isDropped());
    }
    // The tests are silent: no log rows, no messages.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SysLog")), 0);
    EXPECT_TRUE(messages.log.empty());
    EXPECT_TRUE(edt->text().isEmpty());
}

TEST_P(ClientPickerTest, TypingFiltersAndEnterOrADoubleClickTakesTheName)
{
    QWidget window;
    auto *edt = new QLineEdit(&window);
    DropDownButton *b = AttachClientOrSupplierPicker(edt, QStringLiteral("btnClient"));
    QString typedByPerson;
    QObject::connect(edt, &QLineEdit::textEdited, edt, [&](const QString &t) { typedByPerson = t; });
    window.resize(600, 400);
    window.show();
    b->action()->trigger();
    auto *p = TfrmChooseClientOrSupplier::instance();
    ASSERT_TRUE(p->isDropped());
    EXPECT_EQ(p->size(), QSize(308, 225));
    typeInto(p->grid()->view(), QStringLiteral("工厂"));
    EXPECT_EQ(p->cds()->rowCount(), 2);
    QTest::keyClick(p->grid()->view(), Qt::Key_Down);
    const QString chosen = p->cds()->text(QStringLiteral("ClientName"));
    QTest::keyClick(p->grid()->view(), Qt::Key_Return);
    EXPECT_EQ(edt->text(), chosen);
    // A bound box hears it as typed text and stores it.
    EXPECT_EQ(typedByPerson, chosen);

    // The next opening starts with an empty search; a double click takes.
    b->open();
    EXPECT_EQ(p->grid()->searchText(), QString());
    EXPECT_EQ(p->cds()->rowCount(), 5);
    p->cds()->setRecNo(p->cds()->rowCount() - 1);
    const QString last = p->cds()->text(QStringLiteral("ClientName"));
    emit p->grid()->doubleClicked(p->cds()->recNo());
    EXPECT_EQ(edt->text(), last);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, GoodsPickerTest, VOSSEL_ENGINES);
INSTANTIATE_TEST_SUITE_P(Engines, ClientPickerTest, VOSSEL_ENGINES);
