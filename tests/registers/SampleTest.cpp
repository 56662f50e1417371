// 样品管理 on each engine: the goods drop-down filling the five goods fields,
// the counterparty found from a fragment, the register's rules, and the
// search by fragments within the operator's scope.
#include "WindowDriver.h"
#include "quotation/QuotationFixture.h"
#include "registers/ChooseGoodsForCbbFrm.h"
#include "registers/Entries.h"
#include "registers/SampleFrm.h"
#include "registers/SeachSampleFrm.h"
#include "widgets/DropDownButton.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

class SampleTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Fixed business date, so dates the windows derive from it don't depend on the day the
        // test runs.
        loginState().businessDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        // 销售部 is also the department given to both makers in the search test, so the department
        // scope covers both of their samples.
        loginState().operatorDept = QStringLiteral("销售部");
        // Entries are registered before any window is built in the tests.
        Registers::registerEntries();
        // Grants six codes; the buttons the tests click are expected to work with these granted.
        for (const char *c : {"O01Y01A1B01", "O01Y01A1B02", "O01Y01A1B03", "O01Y01A1B04", "O01Y01A1B05", "O01Y01A1B06"})
            grant(QLatin1String(c));
        // Exactly two goods rows: the drop-down test asserts a row count of 2, so any other TGoods
        // row would break it.
        exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsSpec,GoodsModel,GoodsUnits) values "
                            "('G-100','断路器','3P 63A','DZ47-63','只'),('G-200','接触器','220V','CJX2-1810','台')"));
    }
    // Shows the window at a fixed size and processes events before returning. The returned owner
    // destroys the window when the test ends.
    static std::unique_ptr<TfrmSample> openSample()
    {
        auto w = std::make_unique<TfrmSample>();
        w->resize(1400, 900);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    // Requires the combo to be enabled and editable, which holds only in edit state. A failing
    // ASSERT here returns from this helper only, so the calling test goes on.
    static void setCombo(QWidget *w, const char *name, const QString &text)
    {
        auto *c = w->findChild<QComboBox *>(QLatin1String(name));
        ASSERT_NE(c, nullptr) << name;
        ASSERT_TRUE(c->isEnabled() && c->isEditable()) << name;
        c->setEditText(text);
    }
    // Fills the four fields named in the required-field message: demand type, counterparty, goods
    // name and required date.
    static void fillRequired(TfrmSample *w)
    {
        setCombo(w, "cbbSpType", QStringLiteral("新品打样"));
        setCombo(w, "cbbSpComp", QStringLiteral("上海明达电气有限公司"));
        type(w, "edtSpGoodsName", QStringLiteral("断路器"));
        auto *d = w->findChild<QDateEdit *>(QStringLiteral("edtSpRequiredDate"));
        ASSERT_NE(d, nullptr);
        d->setDate(QDate(2026, 3, 20));
    }
    // Reads one column of the stored sample with the given code. The field is spliced in as raw
    // SQL, so pass a column name only.
    static QString sample(const QString &code, const char *field)
    {
        return stored(QStringLiteral("select ") + QLatin1String(field) + QStringLiteral(" from TSample where SpCode=") + Sql::quoted(code));
    }
    // Inserts a partner row; the flag is either 客户 or 供应商 in these tests.
    static void addPartner(const char *code, const char *name, const char *flag)
    {
        exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values (") + Sql::quoted(QLatin1String(code)) + ','
             + Sql::quoted(QString::fromUtf8(name)) + ',' + Sql::quoted(QString::fromUtf8(flag)) + ')');
    }
};

TEST_P(SampleTest, TheGoodsDropDownFillsTheFiveGoodsFieldsWhichStayTypable)
{
    auto w = openSample();
    DropDownButton *picker = w->goodsPicker();
    ASSERT_NE(picker, nullptr);
    // Browse state: no picker.
    EXPECT_FALSE(picker->isAvailable());
    // 新增 puts the window into edit state, which is what makes the picker available.
    click(w.get(), "btnNew");
    EXPECT_TRUE(picker->isAvailable());
    ASSERT_TRUE(picker->open());
    // The picker form is reached through a shared instance, so the same object is cancelled again
    // later in this test.
    TfrmChooseGoodsForCbb *form = TfrmChooseGoodsForCbb::instance();
    ASSERT_TRUE(form->isDropped());
    // The two rows are the G-100 and G-200 goods from SetUp.
    ASSERT_EQ(form->cds()->rowCount(), 2);
    // Moves the current row to G-200; 确定 hands back the current row.
    ASSERT_TRUE(form->cds()->locate(QStringLiteral("GoodsCode"), QStringLiteral("G-200")));
    form->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    EXPECT_FALSE(form->isDropped());
    const struct {
        const char *control, *value;
    } filled[] = {{"edtSpGoodsCode", "G-200"}, {"edtSpGoodsName", "接触器"}, {"edtSpGoodsSpec", "220V"},
                  {"edtSpGoodsModel", "CJX2-1810"}, {"edtSpGoodsUnits", "台"}};
    for (const auto &f : filled)
        EXPECT_EQ(edit(w.get(), f.control)->text(), QString::fromUtf8(f.value)) << f.control;
    // The name and unit are typed over; amount and price leave the total as typed.
    type(w.get(), "edtSpGoodsName", QStringLiteral("接触器（加长线圈）"));
    type(w.get(), "edtSpGoodsUnits", QStringLiteral("只"));
    // At 3 × 40 a computed total would be 120, yet the 100 typed next is what gets stored.
    type(w.get(), "edtSpAmount", QStringLiteral("3"));
    type(w.get(), "edtSpPrice", QStringLiteral("40"));
    type(w.get(), "edtSpMoney", QStringLiteral("100"));
    // The goods name is already typed, so only the other three required fields are filled here.
    setCombo(w.get(), "cbbSpType", QStringLiteral("新品打样"));
    setCombo(w.get(), "cbbSpComp", QStringLiteral("上海明达电气有限公司"));
    w->findChild<QDateEdit *>(QStringLiteral("edtSpRequiredDate"))->setDate(QDate(2026, 3, 20));
    // The stored row is looked up under the code shown before saving.
    const QString code = edit(w.get(), "edtSpCode")->text();
    click(w.get(), "btnSave");
    ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
    // The code and model come from the picker. The name and units are the typed-over values.
    EXPECT_EQ(sample(code, "SpGoodsCode"), QStringLiteral("G-200"));
    EXPECT_EQ(sample(code, "SpGoodsName"), QStringLiteral("接触器（加长线圈）"));
    EXPECT_EQ(sample(code, "SpGoodsModel"), QStringLiteral("CJX2-1810"));
    EXPECT_EQ(sample(code, "SpGoodsUnits"), QStringLiteral("只"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select SpMoney from TSample where SpCode=") + Sql::quoted(code)).toDouble(), 100.0);
    // 取消 of the drop-down hands nothing back.
    click(w.get(), "btnEdit");
    // Reopening works because 修改 returned the window to edit state.
    ASSERT_TRUE(picker->open());
    form->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(edit(w.get(), "edtSpGoodsCode")->text(), QStringLiteral("G-200"));
}

TEST_P(SampleTest, ACounterpartyFragmentMatchingOnePartnerBecomesItsFullName)
{
    // 明达 occurs in one client and one supplier, so the fragment matches both whatever their flag.
    // 恒远 occurs only in C03.
    addPartner("C01", "上海明达电气有限公司", "客户");
    addPartner("C02", "苏州明达精密机械", "供应商");
    addPartner("C03", "杭州恒远五金", "客户");
    auto w = openSample();
    click(w.get(), "btnNew");
    QComboBox *comp = w->companyBox();
    ASSERT_NE(comp, nullptr);
    comp->lineEdit()->setText(QStringLiteral("明达"));
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to run the
    // lookup as if typed.
    emit comp->lineEdit()->textEdited(QStringLiteral("明达"));
    // Two matches: offered, the text stays.
    EXPECT_EQ(comp->currentText(), QStringLiteral("明达"));
    EXPECT_EQ(comp->count(), 2);
    comp->lineEdit()->setText(QStringLiteral("恒远"));
    emit comp->lineEdit()->textEdited(QStringLiteral("恒远"));
    // A single match replaces the fragment with the partner's full name.
    EXPECT_EQ(comp->currentText(), QStringLiteral("杭州恒远五金"));
    fillRequired(w.get());
    // fillRequired set another company, so the looked-up name is put back before saving.
    setCombo(w.get(), "cbbSpComp", QStringLiteral("杭州恒远五金"));
    const QString code = edit(w.get(), "edtSpCode")->text();
    click(w.get(), "btnSave");
    EXPECT_EQ(sample(code, "SpComp"), QStringLiteral("杭州恒远五金"));
}

TEST_P(SampleTest, RequiredFieldsNumberAuditAndACopyThatChangesNothing)
{
    auto w = openSample();
    click(w.get(), "btnNew");
    const QString shown = edit(w.get(), "edtSpCode")->text();
    // A new sample's code starts with YP.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("YP"))) << shown.toStdString();
    // Saving with nothing filled keeps edit state and reports the four required fields.
    click(w.get(), "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("需求类别、对方公司、商品名称、需求日期为必填项目！"));
    fillRequired(w.get());
    click(w.get(), "btnSave");
    ASSERT_FALSE(w->isEditState());
    const QString code = edit(w.get(), "edtSpCode")->text();
    EXPECT_EQ(sample(code, "SpMaker"), loginState().operatorName);
    // Only the first ten characters, the yyyy-MM-dd part, are compared, so any time part in the
    // stored text does not matter.
    EXPECT_EQ(sample(code, "SpRequiredDate").left(10), QStringLiteral("2026-03-20"));
    // 复制 checks the edit code and leaves the window as it was.
    click(w.get(), "btnCopy");
    EXPECT_FALSE(w->isEditState());
    // Still one row, so 复制 stored nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TSample")), 1);
    // Auditing stores the operator as auditor and turns the caption into 反审.
    click(w.get(), "btnAudit");
    EXPECT_EQ(sample(code, "SpAuditor"), loginState().operatorName);
    EXPECT_EQ(button(w.get(), "btnAudit")->text(), QStringLiteral("反审 &A"));
    click(w.get(), "btnEdit");
    EXPECT_EQ(messages.last(), QStringLiteral("单据已经被审核，不能进行编辑！"));
    EXPECT_FALSE(w->isEditState());
    // Queues a yes for the delete confirmation.
    messages.answers = {true};
    click(w.get(), "btnDel");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TSample")), 0);
}

TEST_P(SampleTest, SearchFindsFragmentsOfGoodsAndMakerWithinTheScope)
{
    // Inserts samples directly with one date used for both the required date and the document
    // date.
    const auto add = [](const char *code, const char *maker, const char *model, const QDate &date) {
        exec(QStringLiteral("insert into TSample (SpCode,SpType,SpComp,SpGoodsName,SpGoodsModel,SpRequiredDate,SpDate,SpMaker) values (")
             + Sql::quoted(QLatin1String(code)) + QStringLiteral(",'新品打样','上海明达','断路器',") + Sql::quoted(QLatin1String(model)) + ','
             + db().litDate(date) + ',' + db().litDate(date) + ',' + Sql::quoted(QString::fromUtf8(maker)) + ')');
    };
    // Dates 1, 3 and 2 March; two samples by 测试员 and one by 王测试.
    add("YP-1", "测试员", "DZ47-63", QDate(2026, 3, 1));
    add("YP-2", "测试员", "CJX2-1810", QDate(2026, 3, 3));
    add("YP-3", "王测试", "DZ47-32", QDate(2026, 3, 2));
    // Both makers are in 销售部, the operator's department from SetUp.
    exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorDept) values ('T009','王测试','销售部'),('T001','测试员','销售部')"));
    auto s = std::make_unique<TfrmSeachSample>();
    s->show();
    QCoreApplication::processEvents();
    // The range covers all of March, so dates exclude none of the three.
    s->setDate(QStringLiteral("edtSpBDate"), QDate(2026, 3, 1));
    s->setDate(QStringLiteral("edtSpEDate"), QDate(2026, 3, 31));
    // Joins the result codes in grid order, e.g. "YP-2,YP-1".
    auto found = [&s] {
        QStringList out;
        for (int r = 0; r < s->cds()->rowCount(); ++r)
            out << s->cds()->value(r, QStringLiteral("SpCode")).toString();
        return out.join(QLatin1Char(','));
    };
    // YP-3 belongs to 王测试 and is left out. YP-2, dated 3 March, sorts ahead of YP-1, dated 1
    // March.
    click(s.get(), "btnFind");
    // The own samples, newest first.
    EXPECT_EQ(found(), QStringLiteral("YP-2,YP-1"));
    // DZ47 matches DZ47-63 and DZ47-32, but YP-3 is not among the own samples, so YP-1 remains.
    type(s.get(), "edtSpGoodsModel", QStringLiteral("DZ47"));
    click(s.get(), "btnFind");
    EXPECT_EQ(found(), QStringLiteral("YP-1"));
    // The department's samples with that code; part of a maker's name finds every such maker.
    grant(QStringLiteral("O01Y02A1B04"));
    // With the model fragment still set, YP-2 drops out. YP-3 (2 March) comes before YP-1 (1
    // March).
    click(s.get(), "btnFind");
    EXPECT_EQ(found(), QStringLiteral("YP-3,YP-1"));
    auto *maker = s->findChild<QComboBox *>(QStringLiteral("cbbSpMaker"));
    ASSERT_NE(maker, nullptr);
    // 王 occurs in 王测试 but not in 测试员, leaving YP-3.
    maker->setEditText(QStringLiteral("王"));
    click(s.get(), "btnFind");
    EXPECT_EQ(found(), QStringLiteral("YP-3"));
    maker->setEditText(QString());
    // The maker is cleared first, so only the model fragment rules out every sample.
    type(s.get(), "edtSpGoodsModel", QStringLiteral("无此型号"));
    click(s.get(), "btnFind");
    EXPECT_TRUE(s->emptyLabel()->isVisible());
    EXPECT_EQ(s->emptyLabel()->text(), QStringLiteral("当前明细项目中，暂无项目构件"));
}

// Runs every test of the suite once per engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, SampleTest, VOSSEL_ENGINES);

}  // namespace
