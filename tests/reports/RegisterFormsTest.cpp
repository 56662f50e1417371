// The default templates of the five office registers, each printed on the
// one current row of its register handed over under the window's set name.
#include "Fixture.h"
#include "FormsCompany.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "reports/Report.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Reports;

namespace {

// Turns the UTF-8 literals used in the tables below into QStrings, so the Chinese values and
// expected texts compare as text.
QString S(const char *s) { return QString::fromUtf8(s); }

using Values = QList<QPair<QString, QVariant>>;

// Every column of the table gets a value (so every field of a form has
// something to print); the given values replace the made-up ones.
void insertFull(const QString &table, const Values &given)
{
    // The column list comes from the built-in schema, so a column added there is filled here
    // without changing this helper; an unknown table name stops the helper at this assertion.
    const TableDef *def = Schema::builtin().table(table);
    ASSERT_NE(def, nullptr) << table.toStdString();
    // Given values are looked up by column name; a column named twice in the given list keeps its
    // last value, because insert on a QHash replaces.
    QHash<QString, QVariant> v;
    for (const auto &[c, x] : given)
        v.insert(c, x);
    QStringList cols, vals;
    for (const ColumnDef &c : def->columns) {
        // Identity columns are left out of the insert so the database numbers them itself.
        if (c.type == ColumnDef::Identity)
            continue;
        // A column missing from the given list yields an invalid QVariant here, which selects the
        // made-up value below.
        QVariant x = v.value(c.name);
        if (!x.isValid()) {
            // Text and memo columns hold their own column name, e.g. an ungiven LSubject holds the
            // text LSubject, so a field printing it is never blank; every other type falls back to
            // 1.0.
            switch (c.type) {
            case ColumnDef::Date: x = S("2026-12-10"); break;
            case ColumnDef::DateTime: x = S("2026-12-10 08:30:00"); break;
            case ColumnDef::Text: case ColumnDef::Memo: x = c.name; break;
            default: x = 1.0; break;
            }
        }
        cols << c.name;
        vals << (x.typeId() == QMetaType::QString ? Sql::quoted(x.toString()) : Sql::number(x.toDouble()));
    }
    // One insert per call, checked so that a column the schema lists but the database rejects
    // fails here, naming the table.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')))))
        << table.toStdString();
}

// Scans every page in order and returns the text of the first prepared item whose object has the
// name.
QString textOf(const Report &r, const QString &name)
{
    for (int p = 0; p < r.pageCount(); ++p)
        for (const PreparedItem &it : r.page(p).items)
            if (it.obj->name == name)
                return it.text;
    // A marker rather than an empty string, so an expectation on an object that never printed
    // fails with a readable value instead of matching empty text.
    return QStringLiteral("<not printed>");
}

// One register's case: kind is the PrintID looked up in DicPrints and given to TMPonChick, file
// the template that row must name, dataSet the name the row is handed over under, table, codeField
// and code find the inserted row, row its given values and texts the expected printed text per
// object.
struct Form {
    int kind;
    const char *file, *dataSet, *table, *codeField, *code;
    Values row;
    QList<QPair<const char *, QString>> texts;  // object -> printed text
};

QList<Form> forms()
{
    // The expected texts follow from the rows: Charge 65.00 is SendShipping 45 plus SendPremiums
    // 20, Distance 128.5 is 12128.5 minus 12000, Cost 380.00 is fuel 300 plus toll 80, Back takes
    // PCarEndTime 17:20 rather than the planned 17:00, Amount joins 2 days with 4 hours, and Money
    // 1,250.00 is SpMoney with a thousands separator.
    return {
        {2, "Send.fr3", "货物寄送单", "TSend", "SendCode", "JS-0001",
         {{"SendCode", S("JS-0001")}, {"SendDate", S("2026-12-10")}, {"SendType", S("样品")}, {"SendGoods", S("断路器样品")},
          {"SendNumber", 3.0}, {"SendPrice", 15.0}, {"SendShipping", 45.0}, {"SendPremiums", 20.0}, {"SendComp", S("顺丰速运")},
          {"SendNo", S("SF1234567890")}, {"SendRemark", S("易碎品，请轻放。")}, {"SendSjComp", S("上海明达电气有限公司")},
          {"SendSjPerson", S("王经理")}, {"SendSjTel", S("021-5488 1200")}, {"SendSjMobile", S("139 1234 5678")},
          {"SendSjAddress", S("上海市闵行区莘庄工业区春东路 508 号")}, {"SendSjZip", S("201108")}, {"SendSjCity", S("上海市")},
          {"SendSjProvince", S("上海市")}, {"SendSjCountry", S("中国")}, {"SendJjComp", S("苏州恒远机电设备有限公司")},
          {"SendJjPerson", S("周静")}, {"SendJjTel", S("0512-6651 2288")}, {"SendJjMobile", S("138 0000 1111")},
          {"SendJjAddress", S("苏州市吴中区木渎镇金枫南路 88 号")}, {"SendJjZip", S("215101")}, {"SendJjCity", S("苏州市")},
          {"SendJjProvince", S("江苏省")}, {"SendJjCountry", S("中国")}, {"SendMaker", S("周静")}, {"SendAuditor", S("陈国华")},
          {"SendAuditDate", S("2026-12-11")}},
         {{"DocTitle", S("货 物 寄 送 单")},
          {"DocNo", S("单据编号：JS-0001")},
          {"DocDate", S("寄送日期：2026-12-10")},
          {"SenderComp", S("单    位：苏州恒远机电设备有限公司")},
          {"RecipientComp", S("单    位：上海明达电气有限公司")},
          {"RecipientPhone", S("固    话：021-5488 1200    手机：139 1234 5678")},
          {"RecipientRegion", S("国    家：中国    省份：上海市    城市：上海市")},
          {"Goods", S("断路器样品")},
          {"Number", "3"},
          {"Shipping", "45.00"},
          {"Charge", S("65.00（运费 + 保费）")},
          {"Carrier", S("顺丰速运")},
          {"Waybill", "SF1234567890"},
          {"RemarkText", S("易碎品，请轻放。")},
          {"Auditor", S("审核人：陈国华")},
          {"AuditDate", S("审核日期：2026-12-11")}}},
        {1, "PrivateCar.fr3", "用车登记单", "TPrivateCar", "PCarCode", "YC-0001",
         {{"PCarCode", S("YC-0001")}, {"PCarDate", S("2026-12-10")}, {"PCarType", S("公务用车")}, {"PCarPlate", S("苏E·A1234")},
          {"PCarDept", S("销售部")}, {"PCarDestination", S("客户现场")}, {"PCarBeginFTime", S("2026-12-10 08:30:00")},
          {"PCarEndFTime", S("2026-12-10 17:00:00")}, {"PCarBeginTime", S("2026-12-10 08:45:00")}, {"PCarEndTime", S("2026-12-10 17:20:00")},
          {"PCarBeginMileage", 12000.0}, {"PCarEndMileage", 12128.5}, {"PCarFuelCosts", 300.0}, {"PCarRoadToll", 80.0},
          {"PCarDeptManager", S("李明")}, {"PCarHrHead", S("张丽")}, {"PCarSecurityGuard", S("王强")}, {"PCarOtherPersonnel", S("赵工")},
          {"PCarStroke", S("苏州—上海莘庄—苏州")}, {"PCarSubject", S("送样并洽谈年度供货。")}},
         {{"DocTitle", S("用 车 申 请 单")},
          {"Plate", S("苏E·A1234")},
          {"PlanOut", "2026-12-10 08:30"},
          {"Back", "2026-12-10 17:20"},
          {"StartMile", "12,000"},
          {"Distance", "128.5"},
          {"Cost", "380.00"},
          {"StrokeText", S("苏州—上海莘庄—苏州")},
          {"ManagerName", S("李明")},
          {"HrCaption", S("人 事 部")},
          {"GuardName", S("王强")}}},
        {14, "Leave.fr3", "请假单", "TLeave", "LCode", "QJ-0001",
         {{"LCode", S("QJ-0001")}, {"LName", S("刘洋")}, {"LAge", 35.0}, {"LJoinDate", S("2020-03-02")}, {"LType", S("年假")},
          {"LBeginTime", S("2026-12-14 09:00:00")}, {"LEndTime", S("2026-12-16 13:00:00")}, {"LDayAmount", 2.0}, {"LHourAmount", 4.0},
          {"LSubject", S("回乡探亲。")}, {"LDeptHead", S("李明")}, {"LGeneralManager", S("陈国华")}},
         {{"DocTitle", S("请  假  单")},
          {"DocNo", S("请假单号：QJ-0001")},
          {"EmpName", S("刘洋")},
          {"Age", "35"},
          {"JoinDate", "2020-03-02"},
          {"TypeCaption", S("假期类别")},
          {"Begin", "2026-12-14 09:00"},
          {"Amount", S("2 天 4 小时")},
          {"SubjectText", S("回乡探亲。")},
          {"HeadName", S("李明")},
          {"GeneralName", S("陈国华")}}},
        {15, "Travel.fr3", "出差申请单", "TTravel", "TCode", "CC-0001",
         {{"TCode", S("CC-0001")}, {"TName", S("刘洋")}, {"TType", S("客户拜访")}, {"TBeginTime", S("2026-12-14 09:00:00")},
          {"TDayAmount", 3.0}, {"THourAmount", 0.5}, {"TSubject", S("拜访上海明达电气，商谈年度框架协议。")}},
         {{"DocTitle", S("出 差 申 请 单")},
          {"DocNo", S("出差单号：CC-0001")},
          {"TypeCaption", S("出差类别")},
          {"Type", S("客户拜访")},
          {"BeginCaption", S("出差起于")},
          {"Amount", S("3 天 0.5 小时")},
          {"SubjectText", S("拜访上海明达电气，商谈年度框架协议。")}}},
        {8, "ContactLetter.fr3", "联络函单", "TContactLetter", "CLCode", "LH-0001",
         {{"CLCode", S("LH-0001")}, {"CLDate", S("2026-12-10")}, {"CLType", S("信函")}, {"CLfhDepart", S("销售部")},
          {"CLshDepart", S("生产部")}, {"CLTheme", S("上海明达订单提前交货")}, {"CLSubject", S("客户要求 GGD 开关柜提前至 12 月 20 日交货。")},
          {"CLMeasure", S("请生产部调整排产，优先安排该订单。")}, {"CLResult", S("已回复")}, {"CLMaker", S("周静")}},
         {{"DocTitle", S("联  络  函")},
          {"CoTel", S("电话：0512-6651 2288    传真：0512-6651 2289    电邮：sales@hengyuan.example")},
          {"DocNo", S("编    号：LH-0001")},
          {"FromDept", S("销售部")},
          {"ToDept", S("生产部")},
          {"ThemeText", S("上海明达订单提前交货")},
          {"MeasureText", S("请生产部调整排产，优先安排该订单。")},
          {"Result", S("已回复")},
          {"Maker", S("制单人：周静")}}},
        {20, "Sample.fr3", "样品需求单", "TSample", "SpCode", "YP-0001",
         {{"SpCode", S("YP-0001")}, {"SpDate", S("2026-12-10")}, {"SpType", S("新品打样")}, {"SpComp", S("上海明达电气有限公司")},
          {"SpRequiredDate", S("2026-12-20")}, {"SpGoodsCode", S("G-100")}, {"SpGoodsName", S("断路器")}, {"SpGoodsSpec", S("3P 63A")},
          {"SpGoodsModel", S("DZ47-63")}, {"SpGoodsUnits", S("只")}, {"SpAmount", 5.0}, {"SpPrice", 250.0}, {"SpMoney", 1250.0},
          {"SpApplicant", S("周静")}, {"SpProducer", S("赵工")}, {"SpDirections", S("外壳印客户标志。")}, {"SpMaker", S("周静")}},
         {{"DocTitle", S("样 品 需 求 单")},
          {"DocNo", S("需求编号：YP-0001")},
          {"Comp", S("上海明达电气有限公司")},
          {"RequiredDate", "2026-12-20"},
          {"GoodsModel", "DZ47-63"},
          {"Money", "1,250.00"},
          {"MoneyCn", S("金额（大写）：壹仟贰佰伍拾元整")},
          {"DirectionsText", S("外壳印客户标志。")},
          {"Maker", S("制单人：周静")}}},
    };
}

class RegisterForms : public ProgramFixture {
protected:
    // Seeding runs before the company query so DicComp already holds the row the templates print
    // as CoName.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        seedFormsCompany();
        // A fatal failure while seeding ends set-up here, leaving the company data set unopened
        // and unregistered.
        if (HasFatalFailure())
            return;
        company_.open(QStringLiteral("select * from DicComp"));
        // The lambda hands out the fixture's own RecordSet, so this registration must not outlive
        // the fixture.
        registerGlobalDataSet(S("企业资料"), [this] { return &company_; });
    }
    void TearDown() override
    {
        // Unregistering first drops the lambda pointing at company_ before the base fixture tears
        // down.
        unregisterGlobalDataSet(S("企业资料"));
        ProgramFixture::TearDown();
    }
    RecordSet company_;
};

}  // namespace

// All forms run in one fixture, so rows inserted for earlier forms stay in their tables; each
// form's code picks out only its own row.
TEST_F(RegisterForms, EachTemplatePrintsItsDocumentWholeOnOnePage)
{
    for (const Form &f : forms()) {
        SCOPED_TRACE(f.file);
        // The default template recorded for this kind must be the expected file before anything is
        // printed.
        EXPECT_EQ(db().scalar(QStringLiteral("select mniFr3Name from DicPrints where mniID=1 and PrintID=") + Sql::number(f.kind)).toString(),
                  QString::fromLatin1(f.file));
        insertFull(QString::fromLatin1(f.table), f.row);
        RecordSet doc;
        ASSERT_TRUE(doc.open(QStringLiteral("select * from %1 where %2=%3").arg(QString::fromLatin1(f.table), QString::fromLatin1(f.codeField),
                                                                               Sql::quoted(QString::fromLatin1(f.code)))));
        // Exactly one row must match the code, as each form prints the single current row of its
        // data set.
        ASSERT_EQ(doc.rowCount(), 1);
        TMPonChick mp(f.kind);
        mp.addDataSet(S(f.dataSet), &doc);
        Report r;
        mp.loadReport(1, r);
        ASSERT_FALSE(r.templ().isEmpty());
        // A fixed now keeps any date or time taken from the clock the same on every run.
        r.setNow(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
        ASSERT_TRUE(r.prepare());
        ASSERT_EQ(r.pageCount(), 1);

        const PreparedPage &page = r.page(0);
        QSet<const ReportObject *> printed;
        for (const PreparedItem &it : page.items) {
            printed.insert(it.obj);
            const std::string name = it.obj->name.toStdString();
            // Printed text may hold no '[' at all, the opening sign of the bracketed expressions
            // the templates use, so an expression that came through as written fails here.
            EXPECT_FALSE(it.text.contains(QLatin1Char('['))) << name << ": " << it.text.toStdString();
            if (it.obj->kind == ReportObject::Picture)
                EXPECT_FALSE(it.image.isNull()) << name;
            // Within the 10 mm margins.
            const double margin = 10 / 25.4 * 96;
            // With 96 units per inch, 10 mm is 10 / 25.4 * 96, about 37.8; the 0.01 slack absorbs
            // rounding at each edge.
            EXPECT_TRUE(it.rect.left() >= margin - 0.01 && it.rect.top() >= margin - 0.01 && it.rect.right() <= page.size.width() - margin + 0.01
                        && it.rect.bottom() <= page.size.height() - margin + 0.01)
                << name;
            // Cells meet at their edges; none covers another.
            for (const PreparedItem &other : page.items) {
                // Each pair of distinct text items is checked in both orders; overlap counts only
                // when it exceeds 0.5 in both width and height, so cells sharing an edge pass.
                const QRectF both = it.rect.intersected(other.rect);
                if (&other != &it && it.obj->kind == ReportObject::Text && other.obj->kind == ReportObject::Text)
                    EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5) << name << " / " << other.obj->name.toStdString();
            }
        }
        // Prepared items point at the template's own objects, so pointer identity proves each
        // object of each band appears on the page at least once.
        for (const ReportPage &pg : r.templ().pages)
            for (const ReportBand &b : pg.bands)
                for (const ReportObject &o : b.objects)
                    EXPECT_TRUE(printed.contains(&o)) << b.name.toStdString() << "." << o.name.toStdString();

        // CoName comes from the company data set registered in SetUp, not from the form's row.
        EXPECT_EQ(textOf(r, QStringLiteral("CoName")).toStdString(), "苏州恒远机电设备有限公司");
        for (const auto &[object, text] : f.texts)
            EXPECT_EQ(textOf(r, QString::fromLatin1(object)).toStdString(), text.toStdString()) << object;
    }
}

TEST_F(RegisterForms, ALongTextGrowsItsRowWithItsCaptionAndPushesTheRestDown)
{
    // The sentence repeated eight times gives a subject far longer than one line of its cell.
    const QString subject = QString(S("拜访客户并商谈年度供货协议的价格、交期与付款条件。")).repeated(8);
    // Only the code and subject are given; the other columns get insertFull's made-up values.
    insertFull(QStringLiteral("TLeave"), {{"LCode", S("QJ-0002")}, {"LSubject", subject}});
    RecordSet doc;
    ASSERT_TRUE(doc.open(QStringLiteral("select * from TLeave where LCode='QJ-0002'")));
    TMPonChick mp(14);
    mp.addDataSet(S("请假单"), &doc);
    Report r;
    mp.loadReport(1, r);
    ASSERT_TRUE(r.prepare());
    ASSERT_EQ(r.pageCount(), 1);
    // An object missing from the page yields an empty rectangle, so the height checks below fail
    // for it.
    auto rectOf = [&r](const char *name) {
        for (const PreparedItem &it : r.page(0).items)
            if (it.obj->name == QLatin1String(name))
                return it.rect;
        return QRectF();
    };
    EXPECT_EQ(textOf(r, QStringLiteral("SubjectText")).toStdString(), subject.toStdString());
    const QRectF text = rectOf("SubjectText"), caption = rectOf("SubjectCaption"), handover = rectOf("HandoverCaption");
    // The text row must have grown past 36 units, and its caption must take the same height so the
    // row stays even.
    EXPECT_GT(text.height(), 36);
    EXPECT_DOUBLE_EQ(caption.height(), text.height());
    // The next caption must start at or below the grown text's bottom, within 0.01, showing it was
    // pushed down rather than covered.
    EXPECT_GE(handover.top(), text.bottom() - 0.01);
}
