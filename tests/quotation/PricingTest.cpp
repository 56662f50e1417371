// Extra charges of a quotation item: the charge chain on the shipped
// formulas and template, manual lines, 新建 and 费率, refused and rejected
// formulas, the casing of line 4, the rates window, the item price and the
// cost sheet print.
#include "QuotationFixture.h"
#include "core/RecordSet.h"
#include "quotation/FjCalcFrm.h"
#include "quotation/KetiFrm.h"
#include "quotation/PlusCharge.h"
#include "quotation/PlusChargeSheet.h"
#include "quotation/QuoteFrm.h"
#include "quotation/QuoteLines.h"
#include "reports/PrintMenu.h"
#include "shell/DocLines.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kQuo = QStringLiteral("BJ-0001");

class PricingTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The lines table as the quotation lines make it, when that part is absent.
        createTestTable(QStringLiteral("store business\ntable TQuos\n  QuosItemID identity\n  QuosACode text 50\n  ItemID int\n"
                                       "  QuosShowID int\n  BillGoodsCode text 30\n  QuosGoodsName text 100\n  QuosPrice money\n"
                                       "  QuosNumber double\n  QuosMoney money\n"),
                        QStringLiteral("TQuos"));
        for (const char *code : {"Y02Y01A5B01", "Y02Y01A5B02", "Y02Y01A5B03", "Y02Y01A5B04", "Y02Y01A5B05", "Y02Y01A5B06"})
            grant(QLatin1String(code));
    }
    void TearDown() override
    {
        Modal::setRunner(nullptr);
        QuotationTest::TearDown();
    }
    static qlonglong addLine(qlonglong item, double money, const QString &name = QString())
    {
        const QString sql = QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,QuosGoodsName,QuosPrice,QuosNumber,QuosMoney) values (")
                            + Sql::quoted(kQuo) + ',' + Sql::number(item) + QStringLiteral(",1,") + Sql::quoted(name) + ','
                            + Sql::number(money) + QStringLiteral(",1,") + Sql::number(money) + ')';
        EXPECT_TRUE(db().exec(sql)) << db().lastError().toStdString();
        return db().scalar(QStringLiteral("select max(QuosItemID) from TQuos")).toLongLong();
    }
    // An item whose components add up to 100.
    static qlonglong itemOf100()
    {
        const qlonglong item = addLine(0, 0, QStringLiteral("配电柜"));
        addLine(item, 60);
        addLine(item, 40);
        return item;
    }
    static double amount(qlonglong item, int line)
    {
        return db().scalar(QStringLiteral("select ") + Charge::amountColumn(line) + QStringLiteral(" from TPlusCharge where ItemID=")
                           + Sql::number(item))
            .toDouble();
    }
    static QVector<double> amounts(qlonglong item)
    {
        QVector<double> out;
        for (int n = 1; n <= Charge::kLines; ++n)
            out << amount(item, n);
        return out;
    }
    static void setFormula(int line, const QString &formula)
    {
        exec(QStringLiteral("update DicFjCaption set FjGS%1=").arg(line, 2, 10, QLatin1Char('0')) + Sql::quoted(formula));
    }
    // The casing window opened from the 壳体 field takes casing "K50" by name.
    void pickCasing(TPlusChargeSheet &sheet, bool *opened = nullptr)
    {
        exec(QStringLiteral("insert into TKeTi (KtCode,KtName,KtSpec,KtModel,KtPrice,KtType) values ('K50','铝壳','600x400','A',50,'01')"));
        Modal::setRunner([&](QDialog *d) {
            d->show();
            if (opened)
                *opened = true;
            auto *w = static_cast<TfrmKeTi *>(d);
            EXPECT_TRUE(w->cds()->locate(QStringLiteral("KtCode"), QStringLiteral("K50")));
            w->findChild<QAction *>(QStringLiteral("mniN3"))->trigger();
            const int r = d->result();
            d->close();
            return r;
        });
        sheet.findChild<QAction *>(QStringLiteral("edtKeTiEditButtons0"))->trigger();
        Modal::setRunner(nullptr);
    }
    static void expectAmounts(qlonglong item, const std::vector<double> &expected, const char *what)
    {
        const QVector<double> got = amounts(item);
        for (int n = 1; n <= Charge::kLines; ++n)
            EXPECT_NEAR(got[n - 1], expected[size_t(n - 1)], 1e-9) << what << " line " << n;
    }
};

const std::vector<double> kExample{100, 10, 10, 50, 170, 8.5, 8.5, 187, 18.7, 31.79, 237.49};

TEST_P(PricingTest, TheShippedFormulasAndTemplateGiveTheWorkedExample)
{
    const qlonglong item = itemOf100();
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("lblFjXM06"))->text(), QStringLiteral("(6).包装费计"));
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("lblFjLY05"))->text(), QStringLiteral("(1) +(2) +(3) +(4)"));

    click(&sheet, "btnNewPlusCharge");
    ASSERT_TRUE(sheet.isEditState());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPlusCharge where ItemID=") + Sql::number(item)), 1);
    EXPECT_EQ(stored(QStringLiteral("select QuosACode from TPlusCharge")), kQuo);
    EXPECT_EQ(edit(&sheet, "edtPP10")->text(), QStringLiteral("0.170"));
    EXPECT_FALSE(sheet.findChild<QCheckBox *>(QStringLiteral("chkIsCalc4"))->isChecked());

    pickCasing(sheet);
    EXPECT_EQ(edit(&sheet, "edtKeTi")->text(), QStringLiteral("铝壳"));
    click(&sheet, "btnCalcPlusCharge");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    expectAmounts(item, kExample, "汇算");
    EXPECT_EQ(edit(&sheet, "edtPP11Money")->text(), QStringLiteral("237.49"));
    EXPECT_EQ(edit(&sheet, "edtPP10Money")->text(), QStringLiteral("31.79"));
    EXPECT_EQ(stored(QStringLiteral("select KeTi from TPlusCharge")), QStringLiteral("铝壳"));

    click(&sheet, "btnSavePlusCharge");
    EXPECT_FALSE(sheet.isEditState());
    expectAmounts(item, kExample, "保存");
}

TEST_P(PricingTest, StatesFollowTheSheetAndTheCasingButtonActsOnlyInEditState)
{
    const qlonglong item = itemOf100();
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    auto check = [&](bool editState) {
        for (const char *b : {"btnNewPlusCharge", "btnEditPlusCharge"})
            EXPECT_EQ(button(&sheet, b)->isEnabled(), !editState) << b;
        for (const char *b : {"btnDelPlusCharge", "btnSavePlusCharge", "btnSelectPlusCharge", "btnCalcPlusCharge"})
            EXPECT_EQ(button(&sheet, b)->isEnabled(), editState) << b;
        for (const char *e : {"edtQuosCost", "edtPP2", "edtPP4Money", "edtPP11Money", "edtKeTi", "edtRemark04"})
            EXPECT_EQ(edit(&sheet, e)->isReadOnly(), !editState) << e;
    };
    check(false);
    EXPECT_FALSE(button(&sheet, "btnCancelPlusCharge")->isVisible());
    // 编辑 without a sheet makes one.
    click(&sheet, "btnEditPlusCharge");
    check(true);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPlusCharge")), 1);
    click(&sheet, "btnSavePlusCharge");
    check(false);

    bool opened = false;
    pickCasing(sheet, &opened);
    EXPECT_FALSE(opened);
    EXPECT_DOUBLE_EQ(amount(item, 4), 0.0);

    // Another item shows its own (missing) sheet in browse state; an item not
    // yet stored has none and the sheet cannot be made for it.
    click(&sheet, "btnEditPlusCharge");
    sheet.setItem(addLine(0, 0), kQuo);
    check(false);
    EXPECT_TRUE(sheet.charges()->isEmpty());
    sheet.setItem(QVariant(), kQuo);
    click(&sheet, "btnNewPlusCharge");
    EXPECT_EQ(messages.last(), QStringLiteral("当前项目尚未保存，请先保存单据再编辑附加费用。"));
    EXPECT_FALSE(sheet.isEditState());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPlusCharge")), 1);

    // 删除 asks first; Cancel keeps the sheet.
    sheet.setItem(item, kQuo);
    click(&sheet, "btnEditPlusCharge");
    click(&sheet, "btnDelPlusCharge");
    EXPECT_EQ(messages.last(), QStringLiteral("删除操作不可恢复，您确定要删除当前记录吗？"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPlusCharge")), 1);
    messages.answers.push_back(true);
    click(&sheet, "btnDelPlusCharge");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPlusCharge")), 0);
    check(false);
}

TEST_P(PricingTest, TheSheetFollowsTheCurrentItem)
{
    const qlonglong a = itemOf100();
    const qlonglong b = addLine(0, 0, QStringLiteral("乙"));
    exec(QStringLiteral("insert into TPlusCharge (ItemID,QuosACode,PP11Money) values (") + Sql::number(a) + ',' + Sql::quoted(kQuo)
         + QStringLiteral(",111)"));
    exec(QStringLiteral("insert into TPlusCharge (ItemID,QuosACode,PP11Money) values (") + Sql::number(b) + ',' + Sql::quoted(kQuo)
         + QStringLiteral(",222)"));
    RecordSet items;
    ASSERT_TRUE(items.open(QStringLiteral("select * from TQuos where ItemID=0 order by QuosItemID")));
    QWidget page;
    TPlusChargeSheet *sheet = TPlusChargeSheet::attach(&page, &items);
    page.show();
    EXPECT_EQ(edit(sheet, "edtPP11Money")->text(), QStringLiteral("111.00"));
    // While the sheet is edited its item stays current.
    click(sheet, "btnEditPlusCharge");
    EXPECT_FALSE(items.next());
    EXPECT_EQ(edit(sheet, "edtPP11Money")->text(), QStringLiteral("111.00"));
    EXPECT_TRUE(sheet->isEditState());
    click(sheet, "btnCancelPlusCharge");
    items.next();
    EXPECT_EQ(edit(sheet, "edtPP11Money")->text(), QStringLiteral("222.00"));
    EXPECT_FALSE(sheet->isEditState());
    // A new item, not yet stored, has no sheet to show.
    items.append();
    EXPECT_TRUE(sheet->charges()->isEmpty());
    EXPECT_EQ(edit(sheet, "edtPP11Money")->text(), QString());
    items.first();
    EXPECT_EQ(edit(sheet, "edtPP11Money")->text(), QStringLiteral("111.00"));
}

TEST_P(PricingTest, ALineWithItsFlagOffKeepsItsTypedAmountAndLaterLinesUseIt)
{
    struct Case {
        int line;
        const char *typed;
        std::vector<double> expected;
    } cases[] = {
        {3, "25", {100, 10, 25, 50, 185, 9.25, 9.25, 203.5, 20.35, 34.595, 258.445}},
        {8, "200", {100, 10, 10, 50, 170, 8.5, 8.5, 200, 20, 34, 254}},
        {11, "999.5", {100, 10, 10, 50, 170, 8.5, 8.5, 187, 18.7, 31.79, 999.5}},
    };
    for (const Case &c : cases) {
        const qlonglong item = itemOf100();
        TPlusChargeSheet sheet;
        sheet.show();
        sheet.setItem(item, kQuo);
        click(&sheet, "btnNewPlusCharge");
        type(&sheet, "edtPP4Money", QStringLiteral("50"));
        sheet.findChild<QCheckBox *>(QStringLiteral("chkIsCalc%1").arg(c.line))->click();
        type(&sheet, QStringLiteral("edtPP%1Money").arg(c.line).toLatin1().constData(), QString::fromLatin1(c.typed));
        click(&sheet, "btnCalcPlusCharge");
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
        expectAmounts(item, c.expected, c.typed);
        EXPECT_EQ(count(QStringLiteral("select IsCalc%1 from TPlusCharge where ItemID=").arg(c.line) + Sql::number(item)), 0);
    }
}

TEST_P(PricingTest, NewOnAnExistingSheetResetsRatesAndFlagsAndKeepsAmounts)
{
    const qlonglong item = itemOf100();
    exec(QStringLiteral("insert into TPlusCharge (ItemID,QuosACode,QuosCost,PP2,PP4,PP11,PP2Money,PP4Money,PP11Money,IsCalc2,IsCalc4,IsCalc11,KeTi) "
                        "values (")
         + Sql::number(item) + ',' + Sql::quoted(kQuo) + QStringLiteral(",7,0.9,0.8,0.7,11,44,1111,0,1,0,'旧壳')"));
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    click(&sheet, "btnNewPlusCharge");
    EXPECT_TRUE(sheet.isEditState());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPlusCharge")), 1);
    const QString row = QStringLiteral(" from TPlusCharge where ItemID=") + Sql::number(item);
    // Rates and flags of the default template.
    const struct {
        const char *column;
        double value;
    } expected[] = {{"PP2", 0.1}, {"PP3", 0.1}, {"PP4", 0}, {"PP6", 0.05}, {"PP9", 0.1}, {"PP10", 0.17}, {"PP11", 0},
                    {"IsCalc2", 1}, {"IsCalc4", 0}, {"IsCalc11", 1},
                    // Amounts and the casing stay.
                    {"QuosCost", 7}, {"PP2Money", 11}, {"PP4Money", 44}, {"PP11Money", 1111}};
    for (const auto &e : expected)
        EXPECT_NEAR(db().scalar(QStringLiteral("select ") + QLatin1String(e.column) + row).toDouble(), e.value, 1e-9) << e.column;
    EXPECT_EQ(stored(QStringLiteral("select KeTi") + row), QStringLiteral("旧壳"));

    // Without a default template the rates become 0 and every line manual.
    exec(QStringLiteral("update DicCalc set Tdefault=0"));
    click(&sheet, "btnSavePlusCharge");
    click(&sheet, "btnNewPlusCharge");
    EXPECT_EQ(count(QStringLiteral("select count(*)") + row + QStringLiteral(" and PP2=0 and PP10=0 and IsCalc2=0 and IsCalc11=0")), 1);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select PP11Money") + row).toDouble(), 1111.0);
}

TEST_P(PricingTest, TheRateTemplateCopiesOnlyTheSixShownRatesAndTheFlags)
{
    exec(QStringLiteral("insert into DicCalc (CName,PP2,PP3,PP4,PP5,PP6,PP7,PP8,PP9,PP10,PP11,IsCalc2,IsCalc3,IsCalc4,IsCalc5,IsCalc6,IsCalc7,"
                        "IsCalc8,IsCalc9,IsCalc10,IsCalc11,Tdefault) values ('出口',0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,0.13,0.11,1,0,1,1,1,1,1,1,1,0,0)"));
    const qlonglong item = itemOf100();
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    click(&sheet, "btnNewPlusCharge");
    exec(QStringLiteral("update TPlusCharge set PP4=4,PP5=5,PP8=8,PP11=11"));
    sheet.setItem(item, kQuo);
    click(&sheet, "btnEditPlusCharge");

    bool selectShown = false;
    Modal::setRunner([&](QDialog *d) {
        d->show();
        auto *w = static_cast<TfrmFjCalc *>(d);
        selectShown = button(w, "btnSelect")->isVisible();
        EXPECT_TRUE(w->templates()->locate(QStringLiteral("CName"), QStringLiteral("出口")));
        emit w->grid()->doubleClicked(w->templates()->recNo());
        const int r = d->result();
        d->close();
        return r;
    });
    click(&sheet, "btnSelectPlusCharge");
    Modal::setRunner(nullptr);
    EXPECT_TRUE(selectShown);
    const QString row = QStringLiteral(" from TPlusCharge where ItemID=") + Sql::number(item);
    const struct {
        const char *column;
        double value;
    } expected[] = {{"PP2", 0.2}, {"PP3", 0.3}, {"PP6", 0.6},  {"PP7", 0.7},  {"PP9", 0.9}, {"PP10", 0.13},
                    {"PP4", 4},   {"PP5", 5},   {"PP8", 8},    {"PP11", 11},  {"IsCalc3", 0}, {"IsCalc4", 1},
                    {"IsCalc11", 0}};
    for (const auto &e : expected)
        EXPECT_NEAR(db().scalar(QStringLiteral("select ") + QLatin1String(e.column) + row).toDouble(), e.value, 1e-9) << e.column;
    EXPECT_EQ(edit(&sheet, "edtPP10")->text(), QStringLiteral("0.130"));
    EXPECT_TRUE(sheet.isEditState());

    // A double click in the window opened for maintenance chooses nothing.
    Modal::setRunner([&](QDialog *d) {
        d->show();
        auto *w = static_cast<TfrmFjCalc *>(d);
        EXPECT_FALSE(button(w, "btnSelect")->isVisible());
        emit w->grid()->doubleClicked(0);
        EXPECT_TRUE(w->isVisible());
        d->close();
        return int(QDialog::Rejected);
    });
    ShowFjCalc();
}

TEST_P(PricingTest, AFormulaTheDatabaseRejectsLeavesTheSheetAsItWas)
{
    const qlonglong item = itemOf100();
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    click(&sheet, "btnNewPlusCharge");
    type(&sheet, "edtPP4Money", QStringLiteral("50"));
    click(&sheet, "btnCalcPlusCharge");
    expectAmounts(item, kExample, "first 汇算");

    // Components change, the casing is retyped, and line 6's formula is broken:
    // lines 1 to 5 would be computed before line 6 fails.
    addLine(item, 900);
    setFormula(6, QStringLiteral("pc5 *"));
    type(&sheet, "edtPP4Money", QStringLiteral("80"));
    messages.clear();
    click(&sheet, "btnCalcPlusCharge");
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, QStringLiteral("error"));
    expectAmounts(item, kExample, "rejected");
    // The window keeps the operator's input in edit state, for a second try.
    EXPECT_TRUE(sheet.isEditState());
    EXPECT_EQ(edit(&sheet, "edtPP4Money")->text(), QStringLiteral("80.00"));
    EXPECT_EQ(edit(&sheet, "edtQuosCost")->text(), QStringLiteral("100.00"));

    setFormula(6, QStringLiteral("pc5*pp6"));
    messages.clear();
    click(&sheet, "btnCalcPlusCharge");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_NEAR(amount(item, 1), 1000, 1e-9);
    EXPECT_NEAR(amount(item, 5), 1000 + 100 + 100 + 80, 1e-9);
}

TEST_P(PricingTest, AFormulaNamingAnythingElseIsRefusedBeforeAnythingRuns)
{
    const struct {
        const char *formula;
        const char *reason;
    } refused[] = {
        {"QuosACode", "不允许使用“QuosACode”"},
        {"pc1*(select max(QuosMoney) from TQuos)", "不允许使用“select”"},
        {"pc1; delete from TQuos", "不允许使用“;”"},
        {"pc1 where PcID>0", "不允许使用“where”"},
        {"pc1*'2'", "不允许使用“'”"},
        {"pc12+pp1", "不允许使用“pc12”"},
        {"sqlite_version()", "不允许使用“sqlite_version”"},
        {"pc1 -- comment", "不允许使用“comment”"},
        {"(pc1", "括号不配对"},
        {"pc1, pc2", "逗号只能用于分隔函数的参数"},
        {"round pc1", "函数名后面必须紧跟“(”"},
        {"1e5", "“1e”不是有效的数字"},
        {"pc1＋pc2", "不允许使用“＋”"},
    };
    for (const auto &c : refused) {
        const Charge::Expr e = Charge::formulaSql(QString::fromUtf8(c.formula), db().engine());
        EXPECT_FALSE(e.ok()) << c.formula;
        EXPECT_EQ(e.error, QString::fromUtf8(c.reason)) << c.formula;
    }
    // Names are taken in any case, the stored column names too; tokens stand apart.
    const struct {
        const char *formula, *sql;
    } taken[] = {{"pc1*pp2", "(QuosCost * PP2)"},
                 {"PC5 + QuosCost - pp11money", "(PP5Money + QuosCost - PP11Money)"},
                 {"pc1--pc2", "(QuosCost - - PP2Money)"},
                 {"abs(pc8)/.5", "(abs ( PP8Money ) / 0.5)"},
                 {"", ""}};
    for (const auto &c : taken) {
        const Charge::Expr e = Charge::formulaSql(QString::fromUtf8(c.formula), db().engine());
        EXPECT_TRUE(e.ok()) << c.formula << ": " << e.error.toStdString();
        EXPECT_EQ(e.sql, QString::fromUtf8(c.sql)) << c.formula;
    }

    // Through the sheet: the message, and nothing stored (not even line 1).
    const qlonglong item = itemOf100();
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    click(&sheet, "btnNewPlusCharge");
    setFormula(9, QStringLiteral("pc8*pp9+(select 1)"));
    messages.clear();
    click(&sheet, "btnCalcPlusCharge");
    EXPECT_EQ(messages.last(), QStringLiteral("“(9).管理费”的计算公式不能使用：不允许使用“select”。公式中只能使用 pc1～pc11（各行金额）、"
                                              "pp2～pp11（各行费率）、数字、+ - * / ( ) 以及函数 round、abs。"));
    expectAmounts(item, std::vector<double>(11, 0.0), "refused");
}

TEST_P(PricingTest, RoundingAFormulaWorksOnEveryEngine)
{
    setFormula(10, QStringLiteral("round(pc8*pp10, 1)"));
    setFormula(11, QStringLiteral("round(pc8+pc9)"));
    const qlonglong item = itemOf100();
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    click(&sheet, "btnNewPlusCharge");
    type(&sheet, "edtPP4Money", QStringLiteral("50"));
    click(&sheet, "btnCalcPlusCharge");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_NEAR(amount(item, 10), 31.8, 1e-9);
    EXPECT_NEAR(amount(item, 11), 206, 1e-9);
}

TEST_P(PricingTest, TheRatesWindowKeepsTemplatesAndFormulas)
{
    for (const char *code : {"Y01Y02A3B03B1", "Y01Y02A3B03B2", "Y01Y02A3B03B3"})
        grant(QLatin1String(code));
    Modal::setRunner([&](QDialog *d) {
        d->show();
        auto *w = static_cast<TfrmFjCalc *>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("附加费用设定"));
        EXPECT_EQ(w->templates()->rowCount(), 1);
        EXPECT_EQ(w->grid()->caption(w->grid()->columnOf(QStringLiteral("PP10"))), QStringLiteral("税率"));
        EXPECT_TRUE(w->grid()->isReadOnly());
        EXPECT_FALSE(button(w, "btnDel")->isEnabled());

        // A template added in the grid.
        click(w, "btnNew");
        EXPECT_FALSE(w->grid()->isReadOnly());
        w->templates()->setValue(QStringLiteral("CName"), QStringLiteral("内销"));
        w->templates()->setValue(QStringLiteral("PP2"), 0.08);
        click(w, "btnSave");
        EXPECT_FALSE(w->isEditState());

        // 删除 warns; Cancel keeps it.
        click(w, "btnEdit");
        click(w, "btnDel");
        EXPECT_EQ(messages.log.back().caption, QStringLiteral("警告"));
        EXPECT_EQ(messages.last(), QStringLiteral("此操作不可逆转。您确定要删除当前的费率设置吗？"));
        EXPECT_FALSE(w->isEditState());

        // Formulas: a forbidden one is not stored; 默认 brings the shipped ones back.
        auto *gs05 = edit(w, "edtFjGS05");
        if (!gs05) {
            ADD_FAILURE() << "no edtFjGS05";
            d->close();
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(gs05->text(), QStringLiteral("pc1+pc2+pc3+pc4"));
        EXPECT_EQ(edit(w, "edtFjGS01"), nullptr);
        // The formula page takes the window's own code: without it nothing is stored.
        type(w, "edtFjGS05", QStringLiteral("pc1"));
        for (const char *b : {"btn2", "btntDefault"}) {
            w->findChild<QPushButton *>(QLatin1String(b))->click();
            EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！")) << b;
            EXPECT_EQ(stored(QStringLiteral("select FjGS05 from DicFjCaption")), QStringLiteral("pc1+pc2+pc3+pc4")) << b;
        }
        grant(QStringLiteral("Y01Y01A3B03"));
        type(w, "edtFjGS05", QStringLiteral("pc1+QuosACode"));
        type(w, "edtFjXM05", QStringLiteral("(5).直接费用"));
        w->findChild<QPushButton *>(QStringLiteral("btn2"))->click();
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("“(5).直接费用”的计算公式不能使用：不允许使用“QuosACode”"))) << messages.last().toStdString();
        EXPECT_EQ(stored(QStringLiteral("select FjGS05 from DicFjCaption")), QStringLiteral("pc1+pc2+pc3+pc4"));
        type(w, "edtFjGS05", QStringLiteral("pc1+pc2+pc3"));
        w->findChild<QPushButton *>(QStringLiteral("btn2"))->click();
        EXPECT_EQ(messages.last(), QStringLiteral("保存设置成功！公式的引用即时有效。"));
        EXPECT_EQ(stored(QStringLiteral("select FjGS05 from DicFjCaption")), QStringLiteral("pc1+pc2+pc3"));
        EXPECT_EQ(stored(QStringLiteral("select FjXM05 from DicFjCaption")), QStringLiteral("(5).直接费用"));
        w->findChild<QPushButton *>(QStringLiteral("btntDefault"))->click();
        EXPECT_EQ(messages.last(), QStringLiteral("恢复默认设置成功！公式的引用即时有效。"));
        EXPECT_EQ(gs05->text(), QStringLiteral("pc1+pc2+pc3+pc4"));
        d->close();
        return int(QDialog::Rejected);
    });
    ShowFjCalc();
    Modal::setRunner(nullptr);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DicCalc where CName='内销' and PP2>0.07")), 1);
    EXPECT_EQ(stored(QStringLiteral("select FjGS05 from DicFjCaption")), QStringLiteral("pc1+pc2+pc3+pc4"));
    EXPECT_EQ(stored(QStringLiteral("select FjXM05 from DicFjCaption")), QStringLiteral("(5).直接费"));
}

TEST_P(PricingTest, AnItemsPriceFollowsItsComponents)
{
    const qlonglong item = addLine(0, 0, QStringLiteral("控制箱"));
    addLine(item, 33.333);
    addLine(item, 10);
    const qlonglong other = addLine(0, 0);
    addLine(other, 999);
    RecordSet items;
    ASSERT_TRUE(items.open(QStringLiteral("select * from TQuos where ItemID=0 order by QuosItemID")));
    ASSERT_TRUE(items.locate(QStringLiteral("QuosItemID"), item));

    ASSERT_TRUE(Charge::CalcQuoItemPrice(&items));
    const QString price = QStringLiteral("select QuosPrice from TQuos where QuosItemID=") + Sql::number(item);
    EXPECT_NEAR(db().scalar(price).toDouble(), 43.33, 1e-9);  // stored rounded
    EXPECT_NEAR(items.value(QStringLiteral("QuosPrice")).toDouble(), 43.33, 1e-9);
    EXPECT_EQ(items.rowState(items.recNo()), RecordSet::Unchanged);

    addLine(item, 6.675);
    ASSERT_TRUE(Charge::CalcQuoItemPrice(&items));
    EXPECT_NEAR(db().scalar(price).toDouble(), 50.01, 1e-9);
    EXPECT_NEAR(db().scalar(QStringLiteral("select QuosPrice from TQuos where QuosItemID=") + Sql::number(other)).toDouble(), 0, 1e-9);

    // The component total of the sheet's line 1 comes from the same lines.
    EXPECT_NEAR(*Charge::ProjCost(item), 50.008, 1e-9);

    // A setting that would run a second statement is refused; so is the command without its code.
    exec(QStringLiteral("update SysConfig set ConfigText='sum(QuosMoney); delete from TQuos' where ConfigCode='Y01QP003'"));
    EXPECT_FALSE(Charge::CalcQuoItemPrice(&items));
    EXPECT_EQ(messages.last(), QStringLiteral("帐套属性中的“汇算项目单价公式”不能使用：公式中不能含有分号。"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TQuos")), 6);
    revokeAll();
    EXPECT_FALSE(Charge::CalcQuoItemPrice(&items));
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
}

// 汇算 stores the item's amount with its price: quantity 3 of an item whose
// components come to 10 + 5 is priced 15.00 and amounts to 45.00, by the line
// formula when there is one and by quantity times price without one.
TEST_P(PricingTest, AnItemsAmountIsStoredWithItsPrice)
{
    for (const QString &formula : {QStringLiteral("QuosMoney=QuosNumber*QuosPrice"), QString()}) {
        SCOPED_TRACE(formula.toStdString());
        exec(QStringLiteral("delete from TQuos"));
        const qlonglong item = addLine(0, 2, QStringLiteral("控制箱"));
        exec(QStringLiteral("update TQuos set QuosNumber=3 where QuosItemID=") + Sql::number(item));
        addLine(item, 10);
        addLine(item, 5);
        RecordSet items;
        ASSERT_TRUE(items.open(QStringLiteral("select * from TQuos where ItemID=0")));
        ASSERT_TRUE(Charge::CalcQuoItemPrice(&items, formula));
        const QString where = QStringLiteral(" from TQuos where QuosItemID=") + Sql::number(item);
        EXPECT_NEAR(db().scalar(QStringLiteral("select QuosPrice") + where).toDouble(), 15, 1e-9);
        EXPECT_NEAR(db().scalar(QStringLiteral("select QuosMoney") + where).toDouble(), 45, 1e-9);
        EXPECT_NEAR(items.value(QStringLiteral("QuosMoney")).toDouble(), 45, 1e-9);
        EXPECT_EQ(items.rowState(items.recNo()), RecordSet::Unchanged);
    }
}

// An item without components would be priced 0: a typed price is replaced
// only when the operator agrees.
TEST_P(PricingTest, ATypedPriceOfAnItemWithoutComponentsIsReplacedOnlyWhenAgreed)
{
    const qlonglong item = addLine(0, 20, QStringLiteral("外购件"));
    RecordSet items;
    ASSERT_TRUE(items.open(QStringLiteral("select * from TQuos where ItemID=0")));
    const QString where = QStringLiteral(" from TQuos where QuosItemID=") + Sql::number(item);
    messages.answers = {false};
    EXPECT_FALSE(Charge::CalcQuoItemPrice(&items, QStringLiteral("QuosMoney=QuosNumber*QuosPrice")));
    ASSERT_GE(messages.log.size(), 2u);
    EXPECT_EQ(messages.log[messages.log.size() - 2].text, QStringLiteral("当前项目没有构件，汇算将把单价由 20.00 改为 0.00，确定吗？"));
    EXPECT_NEAR(db().scalar(QStringLiteral("select QuosPrice") + where).toDouble(), 20, 1e-9);
    EXPECT_NEAR(db().scalar(QStringLiteral("select QuosMoney") + where).toDouble(), 20, 1e-9);

    messages.answers = {true};
    EXPECT_TRUE(Charge::CalcQuoItemPrice(&items, QStringLiteral("QuosMoney=QuosNumber*QuosPrice")));
    EXPECT_NEAR(db().scalar(QStringLiteral("select QuosPrice") + where).toDouble(), 0, 1e-9);
    EXPECT_NEAR(db().scalar(QStringLiteral("select QuosMoney") + where).toDouble(), 0, 1e-9);
}

TEST_P(PricingTest, CommandsWithoutTheirCodeAreRefused)
{
    const qlonglong item = itemOf100();
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    click(&sheet, "btnNewPlusCharge");
    revokeAll();
    for (const char *b : {"btnCalcPlusCharge", "btnSelectPlusCharge", "btnDelPlusCharge"}) {
        messages.clear();
        click(&sheet, b);
        EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！")) << b;
    }
    click(&sheet, "btnSavePlusCharge");
    for (const char *b : {"btnNewPlusCharge", "btnEditPlusCharge"}) {
        messages.clear();
        click(&sheet, b);
        EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！")) << b;
        EXPECT_FALSE(sheet.isEditState());
    }
    expectAmounts(item, std::vector<double>(11, 0.0), "refused");
}

TEST_P(PricingTest, TheCostSheetPrintsLinesRatesAmountsAndTheCostInCapitals)
{
    const qlonglong item = itemOf100();
    TPlusChargeSheet sheet;
    sheet.show();
    sheet.setItem(item, kQuo);
    click(&sheet, "btnNewPlusCharge");
    type(&sheet, "edtPP4Money", QStringLiteral("50"));
    type(&sheet, "edtRemark09", QStringLiteral("按一成计"));
    click(&sheet, "btnCalcPlusCharge");
    click(&sheet, "btnSavePlusCharge");

    RecordSet header, items;
    ASSERT_TRUE(header.open(QStringLiteral("select ") + Sql::quoted(kQuo) + QStringLiteral(" as QuoACode, '甲公司' as ClientName")));
    ASSERT_TRUE(items.open(QStringLiteral("select * from TQuos where QuosItemID=") + Sql::number(item)));
    TMPonChick print(5);
    print.addDataSet(QStringLiteral("报价列表"), &header);
    print.addDataSet(QStringLiteral("报价项目"), &items);
    sheet.addReportDataSets(&print);
    const int mni = db().scalar(QStringLiteral("select mniID from DicPrints where PrintID=5 and mniFr3Name='CostSheet.fr3'")).toInt();
    ASSERT_GT(mni, 0);
    Reports::Report report;
    print.loadReport(mni, report);
    ASSERT_TRUE(report.prepare()) << report.lastError().toStdString();
    ASSERT_EQ(report.pageCount(), 1);
    QVector<QStringList> rows = report.textRows(0);
    // A printed row holding every piece, in any cells.
    auto printed = [&rows](const QStringList &pieces) {
        for (const QStringList &row : rows) {
            const QString line = row.join(QLatin1Char('|'));
            bool all = true;
            for (const QString &p : pieces)
                all = all && line.contains(p);
            if (all)
                return true;
        }
        return false;
    };
    const QStringList wanted[] = {{"项目造价单"},
                                  {"报价单号：BJ-0001"},
                                  {"项目：配电柜"},
                                  {"(2).辅助材料费", "0.100", "10.00", "(1) X"},
                                  {"(4).壳体", "50.00"},
                                  {"(9).管理费", "0.100", "18.70", "(8) X", "按一成计"},
                                  {"(10).税费", "0.170", "31.79"},
                                  {"造      价", "237.49", "(8) +(9) +(10)"},
                                  {"造价（大写）：贰佰叁拾柒元肆角玖分"}};
    for (const QStringList &w : wanted) {
        QString dump;
        for (const QStringList &row : rows)
            dump += row.join(QLatin1Char('|')) + QLatin1Char('\n');
        EXPECT_TRUE(printed(w)) << w.join(QLatin1Char(' ')).toStdString() << "\n" << dump.toStdString();
    }
}

TEST_P(PricingTest, TheQuotationWindowShowsTheCurrentItemsSheetAndPricesItsItems)
{
    setConfig("Y01QP001", true);
    exec(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoType,QuoDate,QuoMaker) values ('报价单',") + Sql::quoted(kQuo)
         + QStringLiteral(",'常规报价',") + Sql::date(QDate(2026, 3, 9), db().dialect()) + ',' + Sql::quoted(loginState().operatorName) + ')');
    const qlonglong a = itemOf100();
    const qlonglong b = addLine(0, 0, QStringLiteral("乙"));
    addLine(b, 7.5);
    exec(QStringLiteral("insert into TPlusCharge (ItemID,QuosACode,PP11Money) values (") + Sql::number(b) + ',' + Sql::quoted(kQuo)
         + QStringLiteral(",222)"));
    TfrmQuote w;
    w.resize(1400, 900);
    w.show();
    TPlusChargeSheet *sheet = w.lines()->chargeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(w.lines()->items()->value(QStringLiteral("QuosItemID")).toLongLong(), a);
    EXPECT_TRUE(sheet->charges()->isEmpty());
    EXPECT_FALSE(sheet->isEditState());

    click(sheet, "btnNewPlusCharge");
    type(sheet, "edtPP4Money", QStringLiteral("50"));
    click(sheet, "btnCalcPlusCharge");
    click(sheet, "btnSavePlusCharge");
    expectAmounts(a, kExample, "window");

    // The next item shows its own sheet; 汇算 of the item page prices it from its components.
    click(&w, "btnNextQuoItem");
    EXPECT_EQ(edit(sheet, "edtPP11Money")->text(), QStringLiteral("222.00"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblNote"))->text(), QString());
    click(&w, "btnCalcQuoItem");
    EXPECT_NEAR(db().scalar(QStringLiteral("select QuosPrice from TQuos where QuosItemID=") + Sql::number(b)).toDouble(), 7.5, 1e-9);
    // The replaced price is marked and said on the window's bottom line.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblNote"))->text(), QStringLiteral("单价已按构件重新计算"));
    DataGrid *grid = w.lines()->itemLines()->grid();
    const int row = w.lines()->items()->recNo();
    EXPECT_TRUE(grid->isMarked(row, QStringLiteral("QuosPrice")));
    EXPECT_FALSE(grid->isMarked(row, QStringLiteral("QuosMoney")));
    EXPECT_FALSE(grid->isMarked(0, QStringLiteral("QuosPrice")));
    click(&w, "btnFirstQuoItem");
    EXPECT_EQ(edit(sheet, "edtPP11Money")->text(), QStringLiteral("237.49"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PricingTest, VOSSEL_ENGINES);

}  // namespace
