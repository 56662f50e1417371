// 单据核销 on each engine: the ordered checks of 核销 and 结案, the refusals of
// a written-off or closed bill, 复制, repeated bill numbers, and the search
// whose people and kind criteria now narrow the result.
#include "PayAndRecFixture.h"
#include "reports/PrintMenu.h"
#include "WindowDriver.h"
#include "finance/SearchWriteOffsBillFrm.h"
#include "finance/WriteOffsBillFrm.h"
#include "widgets/DropDownButton.h"

#include <QDateEdit>

namespace {

// Drives the write-off bill window and its search window on every engine in VOSSEL_ENGINES, using
// the fixture's message log, queued answers and permission grants. SetUp grants three base codes.
// Each test then saves bills through the window or inserts them by SQL, and reads single stored
// columns back through bill() to see what a button wrote. The first test walks one bill through
// write-off, closing and both reversals. It grants each action's code only after one refused
// click. The second covers required fields, copying and the list report. The third seeds rows and
// applies one search criterion at a time.
const QString Refused = QStringLiteral("您没有该操作权限，请联系管理员！");

// Adds to PayAndRecTest a form filler, a single-column reader and an SQL bill inserter, all
// static, so the three tests share one way of creating and inspecting TWriteOffsBill rows.
class WriteOffsBillTest : public PayAndRecTest {
protected:
    void SetUp() override
    {
        PayAndRecTest::SetUp();
        // A skip or fatal failure inside a called SetUp only returns from that call, so the rest
        // of this SetUp would still run without this check.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the 01, 02 and 03 suffixes are granted here. The codes ending 04, 04B, 12 and 12B
        // stay withheld, so the first test can see each refusal before it grants them.
        for (const char *c : {"01", "02", "03"})
            grant(QStringLiteral("O03Y03A4B") + QLatin1String(c));
    }
    // Fills exactly the three fields that btnSave insists on, the ones named together in the
    // refusal checked by the copy test.
    static void fillRequired(TfrmWriteOffsBill *w, const QString &billNo)
    {
        type(w, "edtWobSCode", billNo);
        setCombo(w, "cbbWobType", QStringLiteral("送货单"));
        setCombo(w, "cbbWobComp", QStringLiteral("上海明达电气有限公司"));
    }
    // field is pasted into the SQL unquoted, so it must be a real column name. code goes through
    // Sql::quoted.
    static QString bill(const QString &code, const char *field)
    {
        return stored(QStringLiteral("select ") + QLatin1String(field) + QStringLiteral(" from TWriteOffsBill where WobACode=") + Sql::quoted(code));
    }
    // Writes the six columns every bill needs, then one extra column per entry of more, in the
    // map's key order.
    static void addBill(const char *code, const char *billNo, const char *maker, const QMap<QString, QString> &more = {},
                        const QDate &date = QDate(2026, 3, 4))
    {
        QString cols = QStringLiteral("WobACode,WobSCode,WobType,WobComp,WobMaker,WobDate"), vals;
        vals = Sql::quoted(QLatin1String(code)) + ',' + Sql::quoted(QLatin1String(billNo)) + QStringLiteral(",'送货单','上海明达电气有限公司',")
               + Sql::quoted(QString::fromUtf8(maker)) + ',' + db().litDate(date);
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            cols += ',' + it.key();
            // Keys ending in Date are parsed as ISO text and written as the engine's own date
            // literal through litDate; every other value is quoted as a string. For example,
            // WobBillDate becomes a date literal while WobBillType stays a quoted string.
            vals += ',' + (it.key().endsWith(QLatin1String("Date")) ? db().litDate(QDate::fromString(it.value(), Qt::ISODate)) : Sql::quoted(it.value()));
        }
        // The two-argument arg replaces %1 and %2 in one pass, so a % inside a quoted value is not
        // substituted again.
        exec(QStringLiteral("insert into TWriteOffsBill (%1) values (%2)").arg(cols, vals));
    }
};

TEST_P(WriteOffsBillTest, WriteOffAndClosingFollowTheirOrderAndRefuseEditAndDelete)
{
    auto w = open<TfrmWriteOffsBill>();
    click(w.get(), "btnNew");
    fillRequired(w.get(), QStringLiteral("FH-0001"));
    // The key is read before saving because btnNew already filled it. bill() needs it afterwards
    // to find the row.
    const QString code = edit(w.get(), "edtWobACode")->text();
    click(w.get(), "btnSave");
    // On failure, the last message explains why the save was refused.
    ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
    EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("核销 &A"));
    EXPECT_EQ(caption(w.get(), "btnClosing"), QStringLiteral("结案 &O"));

    // 结案: the code first, then the write-off it needs.
    click(w.get(), "btnClosing");
    // Without the closing code the refusal comes first, before the check that the bill is written
    // off.
    EXPECT_EQ(messages.last(), Refused);
    grant(QStringLiteral("O03Y03A4B12"));
    click(w.get(), "btnClosing");
    EXPECT_EQ(messages.last(), QStringLiteral("单据还未核销，不能结案！"));
    // The refused attempts wrote nothing: the closer column is still empty.
    EXPECT_EQ(bill(code, "WobCloseMen"), QString());

    click(w.get(), "btnAudit");
    EXPECT_EQ(messages.last(), Refused);
    grant(QStringLiteral("O03Y03A4B04"));
    click(w.get(), "btnAudit");
    EXPECT_EQ(bill(code, "WobWriteOffs"), loginState().operatorName);
    // left(10) keeps only the yyyy-MM-dd part, so any time of day the engine stores with it does
    // not matter.
    EXPECT_EQ(bill(code, "WobWriteOffsDate").left(10), QStringLiteral("2026-03-05"));
    EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("反销 &A"));

    // A written-off bill is neither edited nor deleted.
    click(w.get(), "btnEdit");
    EXPECT_EQ(messages.last(), QStringLiteral("单据已经被核销或已结案，不能进行编辑！"));
    EXPECT_FALSE(w->isEditState());
    // A queued yes answers any confirmation the delete asks for. The queue is cleared afterwards
    // so it cannot answer a later prompt.
    messages.answers = {true};
    click(w.get(), "btnDel");
    EXPECT_EQ(messages.last(), QStringLiteral("单据已经被核销或已结案，不能删除！"));
    // The refused delete leaves the single row in place.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TWriteOffsBill")), 1);
    messages.answers.clear();

    click(w.get(), "btnClosing");
    EXPECT_EQ(bill(code, "WobCloseMen"), loginState().operatorName);
    EXPECT_FALSE(bill(code, "WobCloseDate").isEmpty());
    EXPECT_EQ(caption(w.get(), "btnClosing"), QStringLiteral("反结 &O"));

    // A closed bill keeps its write-off: 反销 is refused before its code is asked.
    click(w.get(), "btnAudit");
    // The 04B code has not been granted yet, but the closed-bill message appears instead of
    // Refused. So the closed state is checked before the reversal's code.
    EXPECT_EQ(messages.last(), QStringLiteral("已经结案的单据不允许核销或反核销的操作！"));
    EXPECT_EQ(bill(code, "WobWriteOffs"), loginState().operatorName);

    click(w.get(), "btnClosing");
    EXPECT_EQ(messages.last(), Refused);
    // Reopening a closed bill needs its own code, separate from the one that closes it.
    grant(QStringLiteral("O03Y03A4B12B"));
    click(w.get(), "btnClosing");
    EXPECT_EQ(bill(code, "WobCloseMen"), QString());
    EXPECT_EQ(bill(code, "WobCloseDate"), QString());
    EXPECT_EQ(caption(w.get(), "btnClosing"), QStringLiteral("结案 &O"));

    click(w.get(), "btnAudit");
    EXPECT_EQ(messages.last(), Refused);
    grant(QStringLiteral("O03Y03A4B04B"));
    click(w.get(), "btnAudit");
    // Reversing the write-off empties both the writer and the date columns.
    EXPECT_EQ(bill(code, "WobWriteOffs"), QString());
    EXPECT_EQ(bill(code, "WobWriteOffsDate"), QString());
    EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("核销 &A"));

    // Back to registered: edit and delete work again.
    click(w.get(), "btnEdit");
    // With neither write-off nor close set, edit is allowed again. It is then cancelled so the
    // delete runs on a non-editing window.
    EXPECT_TRUE(w->isEditState());
    click(w.get(), "btnCancel");
    messages.answers = {true};
    click(w.get(), "btnDel");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TWriteOffsBill")), 0);
}

TEST_P(WriteOffsBillTest, CopyCarriesItsEightFieldsAsNotReturnedAndBillNumbersMayRepeat)
{
    auto w = open<TfrmWriteOffsBill>();
    // The partner picker shows while a bill is edited only.
    ASSERT_NE(w->clientPicker(), nullptr);
    // Before btnNew the picker exists but is unavailable. It becomes available in edit state and
    // goes back after the save.
    EXPECT_FALSE(w->clientPicker()->isAvailable());
    click(w.get(), "btnNew");
    EXPECT_TRUE(w->clientPicker()->isAvailable());
    // A new bill starts at 单据未回. The copy is later checked for returning to this value.
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cbbWobBillEstate"))->currentText(), QStringLiteral("单据未回"));
    click(w.get(), "btnSave");
    // Saving with nothing filled gives one message naming all three required fields.
    EXPECT_EQ(messages.last(), QStringLiteral("单据号码、登记类别、往来单位为必填项目！"));
    fillRequired(w.get(), QStringLiteral("FH-0007"));
    // The order of carried must match fields below: the loop pairs the two arrays by index.
    const struct {
        const char *control, *value;
    } carried[] = {{"cbbWobBillType", "发票"},       {"cbbWobBillPayMode", "月结"}, {"cbbWobBillDepot", "一号仓"},
                   {"cbbWobBillOperation", "李明"}, {"cbbWobBillMerchandiser", "张丽"}, {"cbbWobBillMaker", "王强"}};
    for (const auto &c : carried)
        setCombo(w.get(), c.control, QString::fromUtf8(c.value));
    // The estate and the waybill get values other than their defaults, so the copy can show that
    // it resets them.
    setCombo(w.get(), "cbbWobBillEstate", QStringLiteral("单据已回"));
    type(w.get(), "edtWobBillAWB", QStringLiteral("SF100200"));
    click(w.get(), "btnSave");
    ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
    EXPECT_FALSE(w->clientPicker()->isAvailable());

    click(w.get(), "btnCopy");
    ASSERT_TRUE(w->isEditState());
    // The copy already has its own new key, separate from the saved bill's, before it is saved.
    const QString copy = edit(w.get(), "edtWobACode")->text();
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cbbWobBillEstate"))->currentText(), QStringLiteral("单据未回"));
    // The bill number and the waybill are not carried into the copy.
    EXPECT_EQ(edit(w.get(), "edtWobSCode")->text(), QString());
    EXPECT_EQ(edit(w.get(), "edtWobBillAWB")->text(), QString());
    // The same bill number again: nothing forbids it.
    type(w.get(), "edtWobSCode", QStringLiteral("FH-0007"));
    click(w.get(), "btnSave");
    ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
    // Two rows now share one bill number, and the save raised no message.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TWriteOffsBill where WobSCode='FH-0007'")), 2);
    EXPECT_EQ(bill(copy, "WobBillEstate"), QStringLiteral("单据未回"));
    EXPECT_EQ(bill(copy, "WobComp"), QStringLiteral("上海明达电气有限公司"));
    EXPECT_EQ(bill(copy, "WobType"), QStringLiteral("送货单"));
    const char *fields[] = {"WobBillType", "WobBillPayMode", "WobBillDepot", "WobBillOperation", "WobBillMerchandiser", "WobBillMaker"};
    // Each of the six carried columns of the copy equals the value set on the original, matched by
    // index into carried.
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(bill(copy, fields[i]), QString::fromUtf8(carried[i].value)) << fields[i];
    EXPECT_EQ(bill(copy, "WobBillDeliveryDate").left(10), QStringLiteral("2026-03-05"));
    // The default list form of the window's print kind prints both bills and counts them.
    Reports::Report r;
    // Every prepared page is walked, collecting the text of items named RowSCode and CountText.
    // Two bills with none written off or closed should give two RowSCode texts and one count line
    // of 共 2 张单据、已核销 0 张、已结案 0 张.
    w->printMenu()->loadReport(1, r);
    ASSERT_TRUE(r.prepare());
    QStringList bills, counts;
    for (int p = 0; p < r.pageCount(); ++p)
        for (const Reports::PreparedItem &it : r.page(p).items) {
            if (it.obj->name == QLatin1String("RowSCode"))
                bills << it.text;
            if (it.obj->name == QLatin1String("CountText"))
                counts << it.text;
        }
    EXPECT_EQ(bills, (QStringList{QStringLiteral("FH-0007"), QStringLiteral("FH-0007")}));
    EXPECT_EQ(counts, QStringList{QStringLiteral("共 2 张单据，其中已核销 0 张、已结案 0 张")});
}

TEST_P(WriteOffsBillTest, SearchCriteriaOnceIgnoredNowNarrowTheResult)
{
    // Three bills with different makers. HX-1 and HX-2 share an operation value. HX-3's
    // merchandiser begins with HX-1's, and the merchandiser case expects both, so that criterion
    // does not require the whole value. Only HX-2 has a closer.
    addBill("HX-1", "FH-1", "测试员", {{QStringLiteral("WobBillMerchandiser"), QStringLiteral("张丽")},
                                        {QStringLiteral("WobBillOperation"), QStringLiteral("李明")},
                                        {QStringLiteral("WobBillType"), QStringLiteral("发票")},
                                        {QStringLiteral("WobBillDate"), QStringLiteral("2026-03-02")}});
    addBill("HX-2", "FH-2", "测试员二", {{QStringLiteral("WobBillMerchandiser"), QStringLiteral("王强")},
                                          {QStringLiteral("WobBillOperation"), QStringLiteral("李明")},
                                          {QStringLiteral("WobBillType"), QStringLiteral("送货单")},
                                          {QStringLiteral("WobCloseMen"), QStringLiteral("陈国华")},
                                          {QStringLiteral("WobBillDate"), QStringLiteral("2026-03-03")}});
    addBill("HX-3", "FH-3", "别人", {{QStringLiteral("WobBillMerchandiser"), QStringLiteral("张丽华")}});
    auto s = open<TfrmSearchWriteOffsBill>();
    // The registration dates open at the last 30 days, the bill and delivery dates empty.
    EXPECT_EQ(s->dateOf(QStringLiteral("edtWobBDate")), QDate::currentDate().addDays(-30));
    EXPECT_FALSE(s->dateOf(QStringLiteral("edtWobBillBDate")).isValid());
    EXPECT_FALSE(s->dateOf(QStringLiteral("edtWobDeliveryEDate")).isValid());
    s->setDate(QStringLiteral("edtWobBDate"), QDate());
    s->setDate(QStringLiteral("edtWobEDate"), QDate());
    // Lists the found keys in row order, joined by commas, so each expected string checks the
    // order as well as the members.
    auto found = [&s] {
        QStringList out;
        for (int r = 0; r < s->cds()->rowCount(); ++r)
            out << s->cds()->value(r, QStringLiteral("WobACode")).toString();
        return out.join(QLatin1Char(','));
    };
    click(s.get(), "btnFind");
    // Every operator's bills, in the order they were registered, in the register's own columns.
    EXPECT_EQ(found(), QStringLiteral("HX-1,HX-2,HX-3"));
    EXPECT_EQ(s->grid()->caption(s->grid()->columnOf(QStringLiteral("WobSCode"))), QStringLiteral("单据号码"));
    const struct {
        const char *control, *value, *expected;
    } cases[] = {{"cbbWobBillMerchandiser", "张丽", "HX-1,HX-3"},
                 {"cbbWobBillOperation", "李明", "HX-1,HX-2"},
                 {"cbbWobCloseMen", "陈国华", "HX-2"},
                 {"cbbWobBillType", "发票", "HX-1"},
                 {"edtWobMaker", "测试员", "HX-1"},
                 {"edtWobMaker", "测试员%", "HX-1,HX-2"}};
    // Combo criteria are set through their edit text, plain edits by typing. Each criterion is
    // cleared after its search, so every case narrows by one criterion alone.
    for (const auto &c : cases) {
        QWidget *b = s->box(QLatin1String(c.control));
        ASSERT_NE(b, nullptr) << c.control;
        if (auto *cb = qobject_cast<QComboBox *>(b))
            cb->setEditText(QString::fromUtf8(c.value));
        else
            type(s.get(), c.control, QString::fromUtf8(c.value));
        click(s.get(), "btnFind");
        // The maker field matches whole text: 测试员 finds only HX-1, although HX-2's maker starts
        // with it. A trailing % turns it into a prefix match.
        EXPECT_EQ(found(), QLatin1String(c.expected)) << c.control << "=" << c.value;
        if (auto *cb = qobject_cast<QComboBox *>(b))
            cb->setEditText(QString());
        else
            edit(s.get(), c.control)->clear();
    }
    // The bill dates begin and end on the same day: that day's bills.
    s->setDate(QStringLiteral("edtWobBillBDate"), QDate(2026, 3, 3));
    // Only HX-2 was given this bill date. HX-3 has no bill date at all, and HX-1's is another day.
    s->setDate(QStringLiteral("edtWobBillEDate"), QDate(2026, 3, 3));
    click(s.get(), "btnFind");
    EXPECT_EQ(found(), QStringLiteral("HX-2"));
    // The date's button empties it again.
    click(s.get(), "edtWobBillBDateClear");
    // Both clear buttons are needed. After them, all three bills come back in registration order.
    click(s.get(), "edtWobBillEDateClear");
    click(s.get(), "btnFind");
    EXPECT_EQ(found(), QStringLiteral("HX-1,HX-2,HX-3"));
}

// Each test runs once per engine listed in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, WriteOffsBillTest, VOSSEL_ENGINES);

}  // namespace
