// The default templates of quotations, contracts and the receipts and payments
// register printed on the data sets their windows hand over, made from the
// real tables.
#include "Fixture.h"
#include "FormsCompany.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "reports/Report.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSqlQuery>
#include <array>
#include <gtest/gtest.h>

using namespace Reports;

namespace {

// Every literal in this file holds UTF-8 text, so each goes through QString::fromUtf8 rather than
// being read as Latin-1.
QString S(const char *s) { return QString::fromUtf8(s); }

// Tables the fixture needs; created here with their documented columns where
// the database does not have them yet.
void ensureTable(const QString &table, const QStringList &columns)
{
    // The check ignores case, and an existing table is left as it stands, so a schema that already
    // declares the table keeps its own columns and none are added.
    if (db().handle().tables().contains(table, Qt::CaseInsensitive))
        return;
    // ASSERT_TRUE returns from this helper only. SetUp looks for that failure with HasFatalFailure
    // after seeding.
    ASSERT_TRUE(db().exec(QStringLiteral("create table %1 (%2)").arg(table, columns.join(QLatin1Char(','))))) << table.toStdString();
}

// Builds zero-padded column definitions. For example, ("QuoText", 1, 12, "text") gives "QuoText01
// text" through "QuoText12 text", and ("QuosDate", 1, 3, "date") gives "QuosDate01 date" through
// "QuosDate03 date".
QStringList numbered(const QString &prefix, int from, int to, const QString &type)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2 %3").arg(prefix).arg(i, 2, 10, QLatin1Char('0')).arg(type);
    return out;
}

// Builds the column lists of the quotation header (TQuo), its lines (TQuos), the contract payments
// (TPactPAndRs) and the contract warnings (TPactWarning). Each table is created only when the
// database lacks it.
void makeTables()
{
    QStringList quo{QStringLiteral("QuoID integer primary key")};
    for (const char *c : {"QuoFlag", "QuoACode", "QuoSCode", "QuoType", "QuoTitle", "BillClientCode", "QuoDeliverMode", "QuoDeliverPlace",
                          "QuoPayMode", "QuoPayPlace", "QuoCoin", "QuoCoinSign", "QuoOperation", "Quoter", "QuoMaker", "QuoEstate", "Auditer",
                          "QuoUpDateMen", "QuoOwner", "QuoEditer", "QuoBriefNote", "QuoMemo", "QuoParagraph01", "QuoParagraph02",
                          "QuoParagraph03", "QuoFileName01", "QuoFileName02"})
        quo << QString::fromLatin1(c) + QStringLiteral(" text");
    for (const char *c : {"QuoDate", "QuoVDate", "QuoBDate", "QuoEDate", "AuditDate", "QuoUpDateDate"})
        quo << QString::fromLatin1(c) + QStringLiteral(" date");
    for (const char *c : {"QuoMoney", "QuoBalance", "QuoTaxRate", "QuoDiscount", "QuoPrepayMents", "QuoPrepayMentsPC", "InstallMent01",
                          "InstallMent02", "InstallMent03", "InstallMent04", "InstallMenttPC01", "InstallMenttPC02", "InstallMenttPC03",
                          "InstallMenttPC04"})
        quo << QString::fromLatin1(c) + QStringLiteral(" double");
    quo << numbered(QStringLiteral("QuoText"), 1, 12, QStringLiteral("text")) << numbered(QStringLiteral("QuoNumber"), 1, 6, QStringLiteral("double"));
    ensureTable(QStringLiteral("TQuo"), quo);

    QStringList lines{QStringLiteral("QuosItemID integer primary key"), QStringLiteral("QuosACode text"), QStringLiteral("ItemID integer"),
                      QStringLiteral("QuosShowID integer")};
    for (const char *c : {"BillGoodsCode", "QuosGoodsName", "QuosMemo", "QuosFormula", "ProjPicNo", "ProjPinNo", "ProjMaker", "ProjAuditer",
                          "QuosFileName01", "QuosFileName02"})
        lines << QString::fromLatin1(c) + QStringLiteral(" text");
    for (const char *c : {"QuosPrice", "QuosNumber", "QuosExchange", "QuosMoney", "QuosCost", "QuosDiscount", "QuosTax", "QuosGain"})
        lines << QString::fromLatin1(c) + QStringLiteral(" double");
    lines << QStringLiteral("ProjMakerDate date") << QStringLiteral("ProjAuditerDate date");
    lines << numbered(QStringLiteral("QuosNumber"), 1, 20, QStringLiteral("double")) << numbered(QStringLiteral("QuosText"), 1, 40, QStringLiteral("text"))
          << numbered(QStringLiteral("QuosDate"), 1, 3, QStringLiteral("date"));
    ensureTable(QStringLiteral("TQuos"), lines);

    QStringList ppr{QStringLiteral("PprID integer primary key")};
    for (const char *c : {"QuoACode", "PprACode", "PprMaker", "PprAuditor", "PprType", "PprPayMode", "PprCoin", "PprCoinSign", "PprSCode",
                          "PprBankName", "PprBankAccount", "PprBankNo", "PprMemo"})
        ppr << QString::fromLatin1(c) + QStringLiteral(" text");
    ppr << QStringLiteral("PprDate date") << QStringLiteral("PprAuditDate date") << QStringLiteral("PprPJMoney double")
        << QStringLiteral("PprSJMoney double");
    ensureTable(QStringLiteral("TPactPAndRs"), ppr);

    QStringList pw{QStringLiteral("PwID integer primary key")};
    for (const char *c : {"QuoACode", "PwACode", "PwMaker", "PwUpDateMen", "PwType", "PwTitle", "PwFinish", "PwOverAll", "PwDept",
                          "PwDeptMen", "PwProcess", "PwContent"})
        pw << QString::fromLatin1(c) + QStringLiteral(" text");
    pw << QStringLiteral("PwDate date") << QStringLiteral("PwUpDate date") << QStringLiteral("PwBDate date") << QStringLiteral("PwEDate date");
    ensureTable(QStringLiteral("TPactWarning"), pw);
}

// One insert through the literal helpers: texts quoted, numbers as numbers.
void insertRow(const QString &table, const QList<QPair<QString, QVariant>> &values)
{
    QStringList cols, vals;
    for (const auto &[c, v] : values) {
        cols << c;
        vals << (v.typeId() == QMetaType::QString ? Sql::quoted(v.toString()) : Sql::number(v.toDouble()));
    }
    ASSERT_TRUE(db().exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')))))
        << table.toStdString();
}

// Reads the largest id as the id of the row just inserted. On an empty table max gives NULL, which
// reads as 0, and a query that returns no row also gives 0.
int lastId(const QString &idField, const QString &table)
{
    QSqlQuery q(db().handle());
    q.exec(QStringLiteral("select max(%1) from %2").arg(idField, table));
    return q.next() ? q.value(0).toInt() : 0;
}

// An empty alias means the line has no name of its own; the quotation test expects the goods name
// to print in its place.
struct Item {
    const char *goods, *alias;
    double qty, price;
    int parts;  // components under it
};

// A quotation or contract (flag) with its items, each with `parts` components.
QVector<int> makeDocument(const QString &number, const QString &flag, const QString &client, const QVector<Item> &items)
{
    // The header has fixed dates, terms and instalments. QuoMoney 18295 matches ThreeItems: 2×6000
    // + 40×85.5 + 12.5×230 = 12000 + 3420 + 2875.
    insertRow(QStringLiteral("TQuo"),
              {{"QuoFlag", flag}, {"QuoACode", number}, {"QuoType", S("设备")}, {"QuoTitle", S("配电工程成套设备")},
               {"BillClientCode", client}, {"QuoDate", S("2026-12-01")}, {"QuoVDate", S("2026-12-31")}, {"QuoBDate", S("2027-01-05")},
               {"QuoEDate", S("2027-03-31")}, {"QuoDeliverMode", S("送货上门")}, {"QuoDeliverPlace", S("买方工地")},
               {"QuoPayMode", S("银行转账")}, {"QuoPayPlace", S("上海")}, {"QuoCoin", S("人民币")}, {"QuoCoinSign", S("¥")},
               {"QuoMoney", 18295.0}, {"QuoPrepayMents", 5488.5}, {"QuoPrepayMentsPC", 30.0}, {"InstallMent01", 7318.0},
               {"InstallMenttPC01", 40.0}, {"InstallMent02", 3659.0}, {"InstallMenttPC02", 20.0}, {"InstallMent03", 1829.5},
               {"InstallMenttPC03", 10.0}, {"InstallMent04", 0.0}, {"InstallMenttPC04", 0.0}, {"QuoOperation", S("李明")},
               {"Quoter", S("周静")}, {"QuoMaker", S("周静")}, {"QuoMemo", S("价格含运输费，不含安装调试。")},
               {"QuoParagraph01", S("质量标准：按国家标准 GB 7251 执行。")}, {"QuoParagraph02", S("质保期：验收合格之日起十二个月。")},
               {"QuoParagraph03", S("争议解决：协商不成的，提交供方所在地人民法院诉讼解决。")}});
    QVector<int> ids;
    // Item lines are numbered 1, 2, 3… in QuosShowID and carry ItemID 0. Components carry their
    // item's QuosItemID in ItemID and restart their own QuosShowID at 1.
    int show = 0;
    for (const Item &it : items) {
        insertRow(QStringLiteral("TQuos"), {{"QuosACode", number}, {"ItemID", 0}, {"QuosShowID", ++show}, {"BillGoodsCode", S(it.goods)},
                                            {"QuosGoodsName", S(it.alias)}, {"QuosNumber", it.qty}, {"QuosPrice", it.price},
                                            {"QuosMoney", it.qty * it.price}, {"QuosMemo", S("含配件")}});
        // The id must be read before this item's components are inserted. Otherwise max() would
        // return the last component's id and the components would point at the wrong row.
        const int id = lastId(QStringLiteral("QuosItemID"), QStringLiteral("TQuos"));
        ids << id;
        for (int k = 1; k <= it.parts; ++k)
            insertRow(QStringLiteral("TQuos"), {{"QuosACode", number}, {"ItemID", id}, {"QuosShowID", k}, {"BillGoodsCode", S("G003")},
                                                {"QuosGoodsName", QStringLiteral("构件%1-%2").arg(show).arg(k)}, {"QuosNumber", double(k)},
                                                {"QuosPrice", 10.0}, {"QuosMoney", 10.0 * k}, {"QuosMemo", S("")}});
    }
    // Returns the QuosItemID of each item, in the order the items were given.
    return ids;
}

QString headerSql(const QString &flag)
{
    // Returns every document of one flag together with its client. openWindowSets then moves the
    // cursor to the wanted number.
    return QStringLiteral("select * from TQuo  Left join TClient on TClient.ClientCode=TQuo.BillClientCode  where QuoFlag=") + Sql::quoted(flag)
           + QStringLiteral(" order by QuoDate desc");
}
QString itemsSql(const QString &number)
{
    // Selects only the item lines (ItemID=0) with their goods and the goods' type from the
    // dictionary group. Ordering by QuosShowID and then QuosItemID keeps the input order of the
    // items.
    return QStringLiteral("select * from TQuos  Left join (select * from TGoods Left join (select * from DicType where DicType.TypeGroup=")
           + Sql::quoted(S("商品"))
           + QStringLiteral(") as b on TGoods.GoodsType=b.TypeCode) as TGoods on TQuos.BillGoodsCode=TGoods.GoodsCode where QuosACode=")
           + Sql::quoted(number) + QStringLiteral(" and ItemID=0 order by QuosShowID,QuosItemID");
}
// Every component of a document, or those of one item.
QString partsSql(const QString &number, int item = -1)
{
    // A negative item selects every component (ItemID>0); otherwise only that item's components
    // are selected. Ordering by ItemID first keeps each item's components together.
    return QStringLiteral("select * from TQuos  Left join TGoods on TQuos.BillGoodsCode=TGoods.GoodsCode where QuosACode=") + Sql::quoted(number)
           + (item < 0 ? QStringLiteral(" and ItemID>0") : QStringLiteral(" and ItemID=") + Sql::number(item))
           + QStringLiteral(" order by ItemID,QuosShowID,QuosItemID");
}

// Collects, in the order of the page's prepared items, the text of every item whose template
// object has this name.
QStringList textsOf(const Report &r, int page, const QString &name)
{
    QStringList out;
    for (const PreparedItem &it : r.page(page).items)
        if (it.obj->name == name)
            out << it.text;
    return out;
}
// Returns pointers into the report's page items. They are used at once and are not kept past the
// report.
std::vector<const PreparedItem *> itemsNamed(const Report &r, int page, const QString &name)
{
    std::vector<const PreparedItem *> out;
    for (const PreparedItem &it : r.page(page).items)
        if (it.obj->name == name)
            out.push_back(&it);
    return out;
}
// Returns the first match, or an empty string when the object did not print on that page.
QString textOf(const Report &r, int page, const QString &name) { return textsOf(r, page, name).value(0); }
// A text wherever it printed (forms that run over a page).
QString textAnywhere(const Report &r, const QString &name)
{
    // Returns the text from the first page that holds the object, or an empty string when it
    // printed nowhere.
    for (int p = 0; p < r.pageCount(); ++p)
        if (!textsOf(r, p, name).isEmpty())
            return textOf(r, p, name);
    return QString();
}

class DefaultForms : public ProgramFixture {
protected:
    // The order matters here. The schema and company come first, and the sets are opened only if
    // no helper hit a fatal assert. The global data sets hand out pointers to members of this
    // fixture.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        makeTables();
        seedFormsCompany();
        if (HasFatalFailure())
            return;
        company_.open(QStringLiteral("select * from DicComp"));
        operator_.open(QStringLiteral("select * from DicOperator"));
        registerGlobalDataSet(S("企业资料"), [this] { return &company_; });
        registerGlobalDataSet(S("操作员资料"), [this] { return &operator_; });

        // Contact, address, bank and tax fields shared by both clients, so that every client field
        // in the forms resolves.
        const QList<QPair<QString, QVariant>> common{{"ClientContactMP", S("139 1234 5678")}, {"ClientAddress", S("上海市闵行区莘庄工业区春东路 508 号")},
                                                     {"ClientLegal", S("赵建国")}, {"ClientBank", S("工商银行莘庄支行")}, {"ClientZh", S("1001 2345 6789")},
                                                     {"ClientTax", S("91310112MA1GB1234X")}};
        // The customer KH001. Contracts with a customer put this side in the supplier's role.
        insertRow(QStringLiteral("TClient"), QList<QPair<QString, QVariant>>{{"ClientCode", S("KH001")}, {"ClientFlag", S("客户")},
                                                                            {"ClientName", S("上海明达电气有限公司")}, {"ClientContact", S("王经理")},
                                                                            {"ClientTel", S("021-5488 1200")}, {"ClientFax", S("021-5488 1201")}}
                                                 + common);
        // The supplier GY001, which swaps the parties' roles in the contract test.
        insertRow(QStringLiteral("TClient"), QList<QPair<QString, QVariant>>{{"ClientCode", S("GY001")}, {"ClientFlag", S("供应商")},
                                                                            {"ClientName", S("无锡华光钢材厂")}, {"ClientContact", S("钱科长")},
                                                                            {"ClientTel", S("0510-8270 0001")}, {"ClientFax", S("0510-8270 0002")}}
                                                 + common);
        // Three goods. G003, which has no model, is the goods of every component made by
        // makeDocument.
        for (const auto &g : {std::array<const char *, 5>{"G001", "低压开关柜", "GGD-1", "A型", "台"}, {"G002", "断路器", "DZ47-63", "C32", "只"},
                              {"G003", "母线铜排", "TMY-60×6", "", "米"}})
            insertRow(QStringLiteral("TGoods"), {{"GoodsCode", S(g[0])}, {"GoodsName", S(g[1])}, {"GoodsSpec", S(g[2])}, {"GoodsModel", S(g[3])},
                                                 {"GoodsUnits", S(g[4])}});
    }
    // Unregisters the global data sets before the fixture ends, so that no lambda still returns a
    // pointer into this object.
    void TearDown() override
    {
        unregisterGlobalDataSet(S("企业资料"));
        unregisterGlobalDataSet(S("操作员资料"));
        ProgramFixture::TearDown();
    }

    // The print menu of a quotation or contract window, as the window fills it.
    // allParts: the components of the whole document (read at print time),
    // else the component set holds the current item's only.
    void openWindowSets(const QString &flag, const QString &number, int currentItem = 0)
    {
        // Opens the sets the way the document window holds them. It locates the header of number,
        // opens the item lines and moves to the row currentItem (0-based). It then reads only that
        // item's components, opens the contract's payments and warnings, and asserts that each
        // step succeeds.
        ASSERT_TRUE(head_.open(headerSql(flag)));
        ASSERT_TRUE(head_.locate(QStringLiteral("QuoACode"), number));
        ASSERT_TRUE(items_.open(itemsSql(number)));
        items_.setRecNo(currentItem);
        // With ThreeItems, row 1 is the breaker, which has no components, so the component set is
        // empty. Row 2 holds three components.
        ASSERT_TRUE(parts_.open(partsSql(number, items_.value(currentItem, QStringLiteral("QuosItemID")).toInt())));
        ASSERT_TRUE(payments_.open(QStringLiteral("select * from TPactPAndRs where QuoACode=") + Sql::quoted(number) + QStringLiteral(" order by PprID")));
        ASSERT_TRUE(warnings_.open(QStringLiteral("select * from TPactWarning where QuoACode=") + Sql::quoted(number) + QStringLiteral(" order by PwID")));
    }
    // Set names depend on the flag: the quotation names are used for the quotation flag, the
    // contract names for any other. Only contracts add the payments and warnings sets.
    void fillMenu(TMPonChick &mp, const QString &flag, const QString &number, bool allParts)
    {
        const bool quote = flag == S("报价单");
        mp.addDataSet(quote ? S("报价列表") : S("合同列表"), &head_);
        mp.addDataSet(quote ? S("报价项目") : S("合同项目"), &items_);
        const QString parts = quote ? S("报价项目构件") : S("合同项目构件");
        // The query set is read again when the report prints and holds every component of the
        // document, unlike parts_, which holds the current item's only.
        if (allParts)
            mp.addQueryDataSet(parts, [number] { return partsSql(number); });
        else
            mp.addDataSet(parts, &parts_);
        if (!quote) {
            mp.addDataSet(S("合同收付款列表"), &payments_);
            mp.addDataSet(S("预警明细表"), &warnings_);
        }
    }
    // kind is the PrintID whose menu is built and mniID the template within it, as listed in
    // DicPrints.
    void print(int kind, int mniID, const QString &flag, const QString &number, Report &r, bool allParts = true)
    {
        TMPonChick mp(kind);
        fillMenu(mp, flag, number, allParts);
        prepare(mp, mniID, r);
    }
    // Fixes the report's clock so that date fields come out the same on every run. It asserts that
    // a template was found and that at least one page came out.
    void prepare(const TMPonChick &mp, int mniID, Report &r)
    {
        mp.loadReport(mniID, r);
        ASSERT_FALSE(r.templ().isEmpty()) << mp.PrintID << "/" << mniID;
        r.setNow(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
        r.prepare();
        ASSERT_GE(r.pageCount(), 1);
    }

    // A receipt or payment registration with three lines, every field filled.
    void makeRegistration(const QString &code, const QString &direction)
    {
        // Every header field is filled. The three lines below total 12000 + 3420 + 875.56 =
        // 16295.56.
        insertRow(QStringLiteral("TPayAndRec"),
                  {{"PrCode", code}, {"POrR", direction}, {"PrComp", S("上海明达电气有限公司")}, {"PrType", S("货款")},
                   {"PrResponsiDept", S("财务部")}, {"PrReason", S("配电工程成套设备货款")}, {"PrSubmitDate", S("2026-12-08")},
                   {"PrSubmitMan", S("李明")}, {"PrResponsible", S("周静")}, {"PrTransportation", S("公司车辆")},
                   {"PrProject", S("配电工程成套设备")}, {"PrAnnexAmount", 3.0}, {"PrCoin", S("人民币")}, {"PrCoinSign", S("¥")},
                   {"PrBankName", S("中国银行苏州木渎支行")}, {"PrBankAccount", S("苏州恒远机电设备有限公司")}, {"PrBankNo", S("5331 5802 1234")},
                   {"PrApproveLeader", S("陈国华")}, {"PrDeptHead", S("王立")}, {"PrCEO", S("孙敏")}, {"PrBookkeeper", S("刘芳")},
                   {"PrCashier", S("吴红")}, {"PrRemark", S("款项已核对合同 HT-001。")}, {"PrDate", S("2026-12-10")}, {"PrMaker", S("周静")},
                   {"PrAuditor", S("陈国华")}, {"PrAuditDate", S("2026-12-11")}, {"PrClosedDate", S("2026-12-20 16:30:00")}});
        const struct { const char *summary; double money; const char *memo; } lines[] = {
            {"设备预付款", 12000, "合同首付"}, {"运输费", 3420, "含装卸"}, {"安装调试费", 875.56, "现场调试"}};
        for (const auto &l : lines)
            insertRow(QStringLiteral("TPayAndRecs"),
                      {{"PrCode", code}, {"PrsSummary", S(l.summary)}, {"PrsMoney", l.money}, {"PrsMemo", S(l.memo)}});
    }
    // The register window's sets: its list, and the registration `code` with
    // its lines read when printed; the search window's rows, one per line.
    void openRegisterSets(const QString &code)
    {
        // The list is ordered by code descending: "SK-…" sorts above "FK-…".
        ASSERT_TRUE(register_.open(QStringLiteral("select * from TPayAndRec order by PrCode desc")));
        registrationCode_ = code;
    }
    void printRegister(int kind, int mniID, Report &r)
    {
        TMPonChick mp(kind);
        // The code is copied into the lambdas when the menu is built. Their SQL is built when the
        // report prints.
        const QString code = registrationCode_;
        mp.addDataSet(S("收支登记列表"), &register_);
        mp.addQueryDataSet(S("收支登记单"), [code] { return QStringLiteral("select * from TPayAndRec where PrCode = ") + Sql::quoted(code); });
        mp.addQueryDataSet(S("收支登记单明细"), [code] {
            return QStringLiteral("select * from TPayAndRecs where PrCode = ") + Sql::quoted(code) + QStringLiteral(" order by PrsID");
        });
        // The left join gives a registration without lines one row of its own. The PrCode alias
        // takes the header's code, because the line's PrCode is NULL on such a row.
        mp.addQueryDataSet(S("收支查询结果"), [] {
            return QStringLiteral("select *,TPayAndRec.PrCode as PrCode from TPayAndRec left join TPayAndRecs on "
                                  "TPayAndRec.PrCode=TPayAndRecs.PrCode where 1=1 order by PrID,PrsID");
        });
        prepare(mp, mniID, r);
    }

    void makePayments(const QString &number)
    {
        // Planned (PJ) and actual (SJ) amounts differ: PJ totals 13488.5 and SJ totals 5488.5 +
        // 7318 + 3659 = 16465.5. Some auditors and memos are left empty.
        const struct { const char *code, *type, *auditor, *memo; double pj, sj; } rows[] = {
            {"SF-0001", "预收款", "陈国华", "首付款", 5488.5, 5488.5},
            {"SF-0002", "进度款", "", "", 8000, 7318},
            {"SF-0003", "进度款", "陈国华", "", 0, 3659},
        };
        for (const auto &p : rows)
            insertRow(QStringLiteral("TPactPAndRs"), {{"QuoACode", number}, {"PprACode", S(p.code)}, {"PprDate", S("2026-12-05")}, {"PprMaker", S("周静")},
                                                      {"PprAuditor", S(p.auditor)}, {"PprType", S(p.type)}, {"PprPayMode", S("银行转账")},
                                                      {"PprCoin", S("人民币")}, {"PprCoinSign", S("¥")}, {"PprSCode", S("ZP-778")},
                                                      {"PprPJMoney", p.pj}, {"PprSJMoney", p.sj}, {"PprBankName", S("中国银行")},
                                                      {"PprBankAccount", S("恒远机电")}, {"PprBankNo", S("5331 5802 1234")}, {"PprMemo", S(p.memo)}});
    }
    void makeWarnings(const QString &number)
    {
        // Finish flags are stored as the strings "True" and "False", so two of the three warnings
        // are open. The second has no content, which leaves out its content line.
        const struct { const char *code, *title, *finish, *content; } rows[] = {
            {"YJ-0001", "预付款到账", "True", "合同签订后七日内收取预付款。"},
            {"YJ-0002", "发货前检验", "False", ""},
            {"YJ-0003", "质保金回收", "False", "质保期满后收回质保金。"},
        };
        for (const auto &w : rows)
            insertRow(QStringLiteral("TPactWarning"), {{"QuoACode", number}, {"PwACode", S(w.code)}, {"PwDate", S("2026-12-02")}, {"PwMaker", S("周静")},
                                                       {"PwUpDateMen", S("周静")}, {"PwUpDate", S("2026-12-03")}, {"PwType", S("收款")},
                                                       {"PwBDate", S("2026-12-02")}, {"PwEDate", S("2026-12-09")}, {"PwTitle", S(w.title)},
                                                       {"PwFinish", S(w.finish)}, {"PwOverAll", S("False")}, {"PwDept", S("销售部")},
                                                       {"PwDeptMen", S("李明")}, {"PwProcess", S("跟进中")}, {"PwContent", S(w.content)}});
    }

    // Members are reused across the cases of one test. openWindowSets reopens them, and the
    // fixture's data sets point at them.
    RecordSet company_, operator_, head_, items_, parts_, payments_, warnings_, register_;
    QString registrationCode_;
};

// Item 1 has no alias and 2 components. Item 2 has an alias and none. Item 3 reuses G001 under an
// alias and has 3 components.
const QVector<Item> ThreeItems{{"G001", "", 2, 6000, 2}, {"G002", "进线断路器", 40, 85.5, 0}, {"G001", "出线柜", 12.5, 230, 3}};

}  // namespace

TEST_F(DefaultForms, EveryDefaultTemplatePrintsEveryPartAndResolvesEveryField)
{
    makeDocument(S("BJ-001"), S("报价单"), S("KH001"), ThreeItems);
    makeDocument(S("HT-001"), S("合同"), S("KH001"), ThreeItems);
    makePayments(S("HT-001"));
    makeWarnings(S("HT-001"));
    makeRegistration(S("SK-001"), S("收款"));
    makeRegistration(S("FK-001"), S("付款"));
    // Every field filled: a fourth instalment, tax rate and discount as well.
    ASSERT_TRUE(db().exec(QStringLiteral("update TQuo set InstallMent04=1000, InstallMenttPC04=5, QuoTaxRate=13, QuoDiscount=95")));
    // The cost sheet prints the charge sheet's sets and is tested with the sheet.
    RecordSet rows;
    // Lists every seeded template of the quotation, contract and register menus except the cost
    // sheet. The expected list below also fixes which templates exist.
    ASSERT_TRUE(rows.open(QStringLiteral("select PrintID, mniID, mniFr3Name from DicPrints where PrintID in (5,6,11,17,18,21,22)"
                                         " and mniFr3Name<>'CostSheet.fr3' order by PrintID, mniID")));
    QStringList seeded;
    for (int i = 0; i < rows.rowCount(); ++i)
        seeded << QStringLiteral("%1/%2 %3").arg(rows.value(i, 0).toInt()).arg(rows.value(i, 1).toInt()).arg(rows.value(i, 2).toString());
    EXPECT_EQ(seeded, (QStringList{"5/1 Quote.fr3", "5/2 QuoteParts.fr3", "6/1 QuotePartList.fr3", "11/1 PayAndRec.fr3",
                                   "11/2 PayAndRecList.fr3", "17/1 Pact.fr3", "18/1 PactPartList.fr3", "21/1 PactPayments.fr3",
                                   "21/2 PactWarnings.fr3", "22/1 PayAndRecSearch.fr3"}));
    // Runs each template. The register kinds (11, 22) get the register sets; the others get a
    // window whose current item is row 2, the item with three components.
    for (int i = 0; i < rows.rowCount(); ++i) {
        const int kind = rows.value(i, 0).toInt(), id = rows.value(i, 1).toInt();
        const bool quote = kind == 5 || kind == 6;
        SCOPED_TRACE(seeded.at(i).toStdString());
        Report r;
        if (kind == 11 || kind == 22) {
            openRegisterSets(S("SK-001"));
            printRegister(kind, id, r);
        } else {
            openWindowSets(quote ? S("报价单") : S("合同"), quote ? S("BJ-001") : S("HT-001"), 2);
            print(kind, id, quote ? S("报价单") : S("合同"), quote ? S("BJ-001") : S("HT-001"), r);
        }
        QSet<const ReportObject *> printed;
        for (int p = 0; p < r.pageCount(); ++p)
            for (const PreparedItem &it : r.page(p).items) {
                printed.insert(it.obj);
                // Every field named exists and every expression is whole.
                EXPECT_FALSE(it.text.contains(QLatin1Char('['))) << it.obj->name.toStdString() << ": " << it.text.toStdString();
                if (it.obj->kind == ReportObject::Picture)
                    EXPECT_FALSE(it.image.isNull()) << it.obj->name.toStdString();
            }
        // With every field of the fixture filled, every band and object prints.
        for (const ReportPage &pg : r.templ().pages)
            for (const ReportBand &b : pg.bands)
                for (const ReportObject &o : b.objects)
                    if (r.pageCount() > 1 || !o.visibleExpr.contains(QLatin1String("Page#")))  // continuation lines
                        EXPECT_TRUE(printed.contains(&o)) << b.name.toStdString() << "." << o.name.toStdString();
    }
}

TEST_F(DefaultForms, QuotationShowsBothPartiesItemsTotalInCapitalsAndTerms)
{
    makeDocument(S("BJ-001"), S("报价单"), S("KH001"), ThreeItems);
    openWindowSets(S("报价单"), S("BJ-001"));
    Report r;
    print(5, 1, S("报价单"), S("BJ-001"), r);
    // Three items fit on one page; the texts below are read from page 0.
    ASSERT_EQ(r.pageCount(), 1);
    const struct { const char *object, *text; } cases[] = {
        {"CoName", "苏州恒远机电设备有限公司"},
        {"CoTel", "电话：0512-6651 2288    传真：0512-6651 2289    电邮：sales@hengyuan.example"},
        {"DocNo", "报价单号：BJ-001"},
        {"DocPage", "第 1 页 / 共 1 页"},
        {"ClientName", "客户名称：上海明达电气有限公司"},
        {"ClientContact", "联 系 人：王经理    手机：139 1234 5678"},
        {"QuoDate", "报价日期：2026-12-01"},
        {"QuoVDate", "有效日期：2026-12-31"},
        {"TotalCaption", "合计（人民币）"},
        {"TotalFigure", "¥18,295.00"},
        {"TotalCn", "合计金额（大写）：壹万捌仟贰佰玖拾伍元整"},
        {"TermCoin", "交易货币：人民币（¥）"},
        {"TermDeliver", "交货方式：送货上门；交货地点：买方工地"},
        {"TermValid", "本报价有效期至：2026-12-31"},
        {"Para2Text", "质保期：验收合格之日起十二个月。"},
        {"RemarkText", "价格含运输费，不含安装调试。"},
        {"SignOurs", "报价单位（盖章）：苏州恒远机电设备有限公司"},
        {"SignTheirs", "客户确认（盖章）：上海明达电气有限公司"},
    };
    // The total figure is 18295, the sum worked out above for ThreeItems; the amount in capitals
    // is the same sum in words.
    for (const auto &c : cases)
        EXPECT_EQ(textOf(r, 0, QString::fromLatin1(c.object)), S(c.text)) << c.object;
    // Items: the goods name where the line has no name of its own; specification and model joined.
    EXPECT_EQ(textsOf(r, 0, QStringLiteral("ItemName")), (QStringList{S("低压开关柜"), S("进线断路器"), S("出线柜")}));
    EXPECT_EQ(textsOf(r, 0, QStringLiteral("ItemSpec")), (QStringList{S("GGD-1 A型"), S("DZ47-63 C32"), S("GGD-1 A型")}));
    EXPECT_EQ(textsOf(r, 0, QStringLiteral("ItemQty")), (QStringList{"2", "40", "12.5"}));
    EXPECT_EQ(textsOf(r, 0, QStringLiteral("ItemPrice")), (QStringList{"6,000.00", "85.50", "230.00"}));
    EXPECT_EQ(textsOf(r, 0, QStringLiteral("ItemAmount")), (QStringList{"12,000.00", "3,420.00", "2,875.00"}));
    EXPECT_EQ(textsOf(r, 0, QStringLiteral("ItemUnit")), (QStringList{S("台"), S("只"), S("台")}));

    // Empty terms are left out, not printed as empty captions.
    ASSERT_TRUE(db().exec(S("update TQuo set QuoParagraph02='', QuoMemo=null where QuoACode='BJ-001'")));
    openWindowSets(S("报价单"), S("BJ-001"));
    Report again;
    print(5, 1, S("报价单"), S("BJ-001"), again);
    EXPECT_TRUE(textsOf(again, 0, QStringLiteral("Para2Caption")).isEmpty());
    EXPECT_TRUE(textsOf(again, 0, QStringLiteral("RemarkCaption")).isEmpty());
    EXPECT_EQ(textsOf(again, 0, QStringLiteral("Para3Caption")), QStringList{S("报价条款三")});
}

TEST_F(DefaultForms, LongQuotationRepeatsItsHeaderOnEveryPage)
{
    QVector<Item> many;
    // Odd i gives G001 and even i gives G002, with qty 1 and price 10 + i. The total is 70×10 + (0
    // + … + 69) = 700 + 2415 = 3115.
    for (int i = 0; i < 70; ++i)
        many.append({i % 2 ? "G001" : "G002", "", 1, 10.0 + i, 0});
    makeDocument(S("BJ-070"), S("报价单"), S("KH001"), many);
    openWindowSets(S("报价单"), S("BJ-070"));
    Report r;
    print(5, 1, S("报价单"), S("BJ-070"), r);
    ASSERT_GE(r.pageCount(), 2);
    const int n = r.pageCount();
    QStringList numbers;
    double lastBottom = 0;
    // Checks on every page which header, table title and party blocks appear, and that the page
    // numbers count to n.
    for (int p = 0; p < n; ++p) {
        SCOPED_TRACE(p);
        // The letterhead on the first page; the company and the title in the header of the others.
        EXPECT_EQ(textsOf(r, p, QStringLiteral("CoName")).size(), p == 0 ? 1 : 0);
        EXPECT_EQ(textsOf(r, p, QStringLiteral("ContTitle")), p == 0 ? QStringList() : QStringList{S("苏州恒远机电设备有限公司  报价单")});
        EXPECT_EQ(textsOf(r, p, QStringLiteral("DocNo")), QStringList{S("报价单号：BJ-070")});
        EXPECT_EQ(textsOf(r, p, QStringLiteral("DocPage")), QStringList{QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(n)});
        EXPECT_EQ(textsOf(r, p, QStringLiteral("PageNo")), QStringList{QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(n)});
        // Every page the item table runs on starts it with its column titles.
        const QStringList rows = textsOf(r, p, QStringLiteral("ItemNo"));
        EXPECT_EQ(textsOf(r, p, QStringLiteral("HeadName")).size(), rows.isEmpty() ? 0 : 1);
        if (!rows.isEmpty())
            EXPECT_LT(itemsNamed(r, p, QStringLiteral("HeadName")).front()->rect.top(), itemsNamed(r, p, QStringLiteral("ItemNo")).front()->rect.top());
        // The parties print once, on the first page; the signatures once, at the end.
        EXPECT_EQ(textsOf(r, p, QStringLiteral("ClientName")).size(), p == 0 ? 1 : 0);
        EXPECT_EQ(textsOf(r, p, QStringLiteral("SignOurs")).size(), p == n - 1 ? 1 : 0);
        numbers << rows;
        // Records the largest distance any printed item reaches past its page's bottom edge. It
        // must stay within 0.01, so nothing runs off a page.
        for (const PreparedItem &it : r.page(p).items)
            lastBottom = qMax(lastBottom, it.rect.bottom() - r.page(p).size.height());
    }
    EXPECT_LE(lastBottom, 0.01);
    QStringList expected;
    for (int i = 1; i <= 70; ++i)
        expected << QString::number(i);
    // The item numbers collected across all pages must run 1 to 70 once each, in order, so no row
    // is lost or repeated at a page break.
    EXPECT_EQ(numbers, expected);
    double sum = 0;
    for (int i = 0; i < 70; ++i)
        sum += 10.0 + i;
    EXPECT_DOUBLE_EQ(sum, 3115);
    // Page 1 is the second page; its column titles prove that the table went on past the first
    // page.
    EXPECT_GE(textsOf(r, 1, QStringLiteral("HeadName")).size(), 1);  // the table went on over a page
    EXPECT_EQ(textAnywhere(r, QStringLiteral("TotalFigure")), S("¥3,115.00"));
    EXPECT_EQ(textAnywhere(r, QStringLiteral("TotalCn")), S("合计金额（大写）：叁仟壹佰壹拾伍元整"));
}

TEST_F(DefaultForms, ComponentsPrintUnderTheirOwnItemOnly)
{
    const QVector<int> ids = makeDocument(S("BJ-001"), S("报价单"), S("KH001"), ThreeItems);
    // BJ-002's four components share the same QuosGoodsName pattern. If the query ignored the
    // document number, they would show up in BJ-001's sequence.
    makeDocument(S("BJ-002"), S("报价单"), S("KH001"), {{"G002", "别的报价", 1, 1, 4}});  // another document's components stay out
    // Reading order of item and component names on the page.
    auto sequence = [](const Report &r, const QStringList &names) {
        QStringList out;
        for (const PreparedItem &it : r.page(0).items)
            if (names.contains(it.obj->name))
                out << it.text.trimmed();
        return out;
    };
    const struct {
        int kind;
        bool allParts;
        int current;
        QStringList expected;
    } cases[] = {
        // The quotation with components: every item, each followed by its own components and their subtotal.
        {5, true, 0, {S("低压开关柜"), S("1. 构件1-1"), S("2. 构件1-2"), "30.00", S("进线断路器"), S("出线柜"), S("1. 构件3-1"), S("2. 构件3-2"), S("3. 构件3-3"), "60.00"}},
        // The window holds the current item's components only: they still go under that item alone.
        {5, false, 2, {S("低压开关柜"), S("进线断路器"), S("出线柜"), S("1. 构件3-1"), S("2. 构件3-2"), S("3. 构件3-3"), "60.00"}},
        // The component list leaves out items without components.
        {6, true, 0, {S("项目：G001  低压开关柜"), S("构件1-1"), S("构件1-2"), "30.00", S("项目：G001  出线柜"), S("构件3-1"), S("构件3-2"), S("构件3-3"), "60.00"}},
        {6, false, 0, {S("项目：G001  低压开关柜"), S("构件1-1"), S("构件1-2"), "30.00"}},
        {6, false, 1, {}},
    };
    // Template 2 of menu 5 is the quotation with components, and template 1 of menu 6 is the
    // component list.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " all=" << c.allParts << " current=" << c.current);
        openWindowSets(S("报价单"), S("BJ-001"), c.current);
        Report r;
        print(c.kind, c.kind == 5 ? 2 : 1, S("报价单"), S("BJ-001"), r, c.allParts);
        ASSERT_EQ(r.pageCount(), 1);
        EXPECT_EQ(sequence(r, {QStringLiteral("ItemName"), QStringLiteral("PartName"), QStringLiteral("PartSum")}), c.expected);
        if (c.kind == 5)  // the quotation's total counts items, not their components
            EXPECT_EQ(textOf(r, 0, QStringLiteral("TotalFigure")), S("¥18,295.00"));
    }
    EXPECT_EQ(ids.size(), 3);
}

TEST_F(DefaultForms, ContractShowsBothPartiesInTheirRolesInstalmentsTermsAndSignatures)
{
    // Our side is the supplier when the client is a customer, and the buyer when the client is a
    // supplier.
    const struct { const char *client, *name, *ours, *theirs; } cases[] = {
        {"KH001", "上海明达电气有限公司", "甲方（供方）", "乙方（需方）"},
        {"GY001", "无锡华光钢材厂", "甲方（需方）", "乙方（供方）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.client);
        // Each case makes its own document, HT-KH001 or HT-GY001, so both stay in the table
        // without clashing.
        const QString number = QStringLiteral("HT-") + QString::fromLatin1(c.client);
        makeDocument(number, S("合同"), S(c.client), ThreeItems);
        openWindowSets(S("合同"), number);
        Report r;
        print(17, 1, S("合同"), number, r);
        const struct { const char *object; QString text; } fields[] = {
            {"DocTitle", S("合    同")},
            {"DocNo", S("合同编号：") + number},
            {"OursCaption", S(c.ours)},
            {"TheirsCaption", S(c.theirs)},
            {"OursName", S("名    称：苏州恒远机电设备有限公司")},
            {"TheirsName", S("名    称：") + S(c.name)},
            {"OursLegal", S("法定代表人：陈国华")},
            {"TheirsAccount", S("账    号：1001 2345 6789")},
            {"Period", S("合同期限：2027-01-05 至 2027-03-31")},
            {"TotalCn", S("合同总金额（大写）：壹万捌仟贰佰玖拾伍元整")},
            {"PactTotalFigure", S("¥18,295.00")},
            {"PreRatio", "30%"},
            {"PreMoney", "5,488.50"},
            {"Inst1Money", "7,318.00"},
            {"Inst3Ratio", "10%"},
            {"Inst4Money", ""},  // no fourth instalment: its row is left out
            {"Inst4Caption", ""},
            {"PayMode", S("付款方式：银行转账；付款地点：上海")},
            {"DeliverDate", S("交货期限：2027-03-31")},
            {"Para1Text", S("质量标准：按国家标准 GB 7251 执行。")},
            {"Para3Text", S("争议解决：协商不成的，提交供方所在地人民法院诉讼解决。")},
            {"SignOurs", S("甲方（盖章）：苏州恒远机电设备有限公司")},
            {"SignTheirs", S("乙方（盖章）：") + S(c.name)},
        };
        for (const auto &f : fields)
            EXPECT_EQ(textAnywhere(r, QString::fromLatin1(f.object)), f.text) << f.object;
        // The signatures close the contract, after its terms.
        const int last = r.pageCount() - 1;
        EXPECT_FALSE(textsOf(r, last, QStringLiteral("SignTheirs")).isEmpty());
        // The last page's number shows the same value twice, for example page 2 of 2.
        EXPECT_EQ(textsOf(r, last, QStringLiteral("PageNo")), QStringList{QStringLiteral("第 %1 页 / 共 %1 页").arg(last + 1)});
    }
}

TEST_F(DefaultForms, ContractReceiptsAndWarningsListsCountAndTotal)
{
    makeDocument(S("HT-001"), S("合同"), S("KH001"), ThreeItems);
    makePayments(S("HT-001"));
    makeWarnings(S("HT-001"));
    openWindowSets(S("合同"), S("HT-001"));
    Report pay;
    print(21, 1, S("合同"), S("HT-001"), pay);
    ASSERT_EQ(pay.pageCount(), 1);
    EXPECT_TRUE(pay.page(0).landscape);
    EXPECT_EQ(textsOf(pay, 0, QStringLiteral("RowCode")), (QStringList{"SF-0001", "SF-0002", "SF-0003"}));
    EXPECT_EQ(textsOf(pay, 0, QStringLiteral("RowSJ")), (QStringList{"5,488.50", "7,318.00", "3,659.00"}));
    EXPECT_EQ(textOf(pay, 0, QStringLiteral("SumCaption")), S("合计（3 笔）"));
    // Totals of makePayments: PJ is 5488.5 + 8000 + 0 = 13488.5 and SJ is 16465.5, which is also
    // spelled out in capitals.
    EXPECT_EQ(textOf(pay, 0, QStringLiteral("SumPJ")), S("13,488.50"));
    EXPECT_EQ(textOf(pay, 0, QStringLiteral("SumSJ")), S("16,465.50"));
    EXPECT_EQ(textOf(pay, 0, QStringLiteral("SumCn")), S("实际金额合计（大写）：壹万陆仟肆佰陆拾伍元伍角"));
    EXPECT_EQ(textOf(pay, 0, QStringLiteral("PactMoney")), S("合同金额：¥18,295.00"));

    Report warn;
    print(21, 2, S("合同"), S("HT-001"), warn);
    ASSERT_EQ(warn.pageCount(), 1);
    EXPECT_EQ(textsOf(warn, 0, QStringLiteral("RowTitle")), (QStringList{S("预付款到账"), S("发货前检验"), S("质保金回收")}));
    EXPECT_EQ(textsOf(warn, 0, QStringLiteral("RowFinish")), (QStringList{S("是"), S("否"), S("否")}));
    // The content line only under warnings that have one.
    EXPECT_EQ(textsOf(warn, 0, QStringLiteral("RowUnder")), (QStringList{S("内容：合同签订后七日内收取预付款。"), S("内容：质保期满后收回质保金。")}));
    // Three warnings, of which two are stored as "False" and count as not finished.
    EXPECT_EQ(textOf(warn, 0, QStringLiteral("SumCaption")), S("共 3 项预警，其中未完成 2 项"));
}

TEST_F(DefaultForms, RegistrationVoucherIsTitledByItsDirectionWithTotalInCapitalsAndBank)
{
    const struct { const char *code, *direction, *title; } cases[] = {
        {"SK-001", "收款", "收 款 单"},
        {"FK-001", "付款", "付 款 单"},
    };
    // Both registrations are made before either is printed. Each voucher must pick its own code
    // and lines out of the shared tables.
    for (const auto &c : cases)
        makeRegistration(S(c.code), S(c.direction));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        openRegisterSets(S(c.code));
        Report r;
        printRegister(11, 1, r);
        ASSERT_EQ(r.pageCount(), 1);
        const struct { const char *object; QString text; } fields[] = {
            {"DocTitle", S(c.title)},
            {"CoName", S("苏州恒远机电设备有限公司")},
            {"CoTel", S("电话：0512-6651 2288    传真：0512-6651 2289    电邮：sales@hengyuan.example")},
            {"DocNo", S("登记编码：") + S(c.code)},
            {"DocDate", S("制单日期：2026-12-10")},
            {"Comp", S("上海明达电气有限公司")},
            {"Coin", S("人民币（¥）")},
            {"SubmitDate", "2026-12-08"},
            {"ClosedDate", "2026-12-20"},
            {"TotalCaption", S("合计（人民币）")},
            {"TotalFigure", S("¥16,295.56")},
            {"TotalCn", S("金额（大写）：壹万陆仟贰佰玖拾伍元伍角陆分")},
            {"BankName", S("中国银行苏州木渎支行")},
            {"BankAccount", S("苏州恒远机电设备有限公司")},
            {"BankNo", "5331 5802 1234"},
            {"Annex", S("3 份")},
            {"CashierName", S("吴红")},
            {"AuditorName", S("陈国华")},
            {"AuditDate", S("审核日期：2026-12-11")},
        };
        for (const auto &f : fields)
            EXPECT_EQ(textOf(r, 0, QString::fromLatin1(f.object)), f.text) << f.object;
        EXPECT_EQ(textsOf(r, 0, QStringLiteral("LineSummary")), (QStringList{S("设备预付款"), S("运输费"), S("安装调试费")}));
        EXPECT_EQ(textsOf(r, 0, QStringLiteral("LineMoney")), (QStringList{"12,000.00", "3,420.00", "875.56"}));
    }
}

TEST_F(DefaultForms, RegisterListAndSearchCountAndTotalByDirection)
{
    makeRegistration(S("SK-001"), S("收款"));
    makeRegistration(S("FK-001"), S("付款"));
    // The extra line brings FK-001 to four lines and 16795.56. SK-002 has no lines at all.
    insertRow(QStringLiteral("TPayAndRecs"), {{"PrCode", S("FK-001")}, {"PrsSummary", S("差旅费")}, {"PrsMoney", 500.0}});
    insertRow(QStringLiteral("TPayAndRec"), {{"PrCode", S("SK-002")}, {"POrR", S("收款")}, {"PrDate", S("2026-12-12")}});  // no lines yet
    openRegisterSets(S("SK-001"));
    Report list;
    printRegister(11, 2, list);
    ASSERT_EQ(list.pageCount(), 1);
    // PrCode descending: SK-002, SK-001, FK-001. Two of the three are receipts.
    EXPECT_EQ(textsOf(list, 0, QStringLiteral("RowCode")), (QStringList{"SK-002", "SK-001", "FK-001"}));
    EXPECT_EQ(textOf(list, 0, QStringLiteral("CountText")), S("共 3 条登记，其中收款 2 条、付款 1 条"));

    Report found;
    printRegister(22, 1, found);
    ASSERT_EQ(found.pageCount(), 1);
    // Eight rows: three lines of SK-001, four of FK-001, and one row for SK-002 from the left
    // join. The sum is 16295.56 + 16795.56 = 33091.12.
    EXPECT_EQ(textsOf(found, 0, QStringLiteral("RowCode")), (QStringList{"SK-001", "SK-001", "SK-001", "FK-001", "FK-001", "FK-001", "FK-001", "SK-002"}));
    EXPECT_EQ(textOf(found, 0, QStringLiteral("CountText")), S("合计（共 8 行）"));
    EXPECT_EQ(textOf(found, 0, QStringLiteral("SumMoney")), "33,091.12");
    EXPECT_EQ(textOf(found, 0, QStringLiteral("SumByDir")), S("其中收款：16,295.56    付款：16,795.56"));
}

TEST(DefaultFormsEngine, DataSetsReadAtPrintTimeAndRowsWithoutDetails)
{
    // Reading the template keeps the flag that leaves rows without details out.
    ReportTemplate t;
    // M turns PrintIfDetailEmpty off. N leaves it out and so gets the default, which the checks
    // expect to be true.
    ASSERT_TRUE(t.load(QByteArrayLiteral(R"(<TfrxReport><TfrxReportPage Name="P">
  <TfrxMasterData Name="M" Top="0" Height="20" DataSetName="A" PrintIfDetailEmpty="False"/>
  <TfrxMasterData Name="N" Top="30" Height="20" DataSetName="A"/>
</TfrxReportPage></TfrxReport>)")));
    ASSERT_EQ(int(t.pages.size()), 1);
    EXPECT_FALSE(t.pages[0].bands[0].printIfDetailEmpty);
    EXPECT_TRUE(t.pages[0].bands[1].printIfDetailEmpty);
    ReportTemplate back;
    // A save followed by a load must keep the false flag.
    ASSERT_TRUE(back.load(t.save()));
    EXPECT_FALSE(back.pages[0].bands[0].printIfDetailEmpty);
}

TEST_F(DefaultForms, AQueryDataSetIsReadAgainAtEachPrintAndAFailingOneIsEmpty)
{
    // One master band over data set G prints each row's GoodsName in memo T.
    const QByteArray xml = QByteArrayLiteral(R"(<TfrxReport><TfrxReportPage Name="P">
  <TfrxMasterData Name="M" Top="0" Height="20" DataSetName="G"><TfrxMemoView Name="T" Width="200" Height="20" Memo.UTF8W="[G.&quot;GoodsName&quot;]"/></TfrxMasterData>
</TfrxReportPage></TfrxReport>)");
    QString sql = QStringLiteral("select GoodsName from TGoods order by GoodsCode");
    Report r;
    ASSERT_TRUE(r.loadFromData(xml));
    // sql is captured by reference, so each prepare runs whatever the variable holds at that time.
    r.addQueryDataSet(QStringLiteral("G"), [&sql] { return sql; });
    r.prepare();
    // Ordered by GoodsCode: G001, G002, G003.
    EXPECT_EQ(textsOf(r, 0, QStringLiteral("T")), (QStringList{S("低压开关柜"), S("断路器"), S("母线铜排")}));
    ASSERT_TRUE(db().exec(S("update TGoods set GoodsName='配电箱' where GoodsCode='G002'")));
    r.prepare();
    EXPECT_EQ(textsOf(r, 0, QStringLiteral("T")), (QStringList{S("低压开关柜"), S("配电箱"), S("母线铜排")}));
    sql = QStringLiteral("select GoodsName from NoSuchTable");
    // The table does not exist. The report still makes its single page, and the band prints no
    // rows.
    r.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(textsOf(r, 0, QStringLiteral("T")).isEmpty());
}
