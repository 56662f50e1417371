// The five office registers on each engine: what they share (new, the
// required fields, the number, audit twice, search by number and by date,
// print kind, delete) in one table, then each register's own differences.
#include "WindowDriver.h"
#include "core/RecordSet.h"
#include "quotation/QuotationFixture.h"
#include "registers/ContactLetterFrm.h"
#include "registers/Entries.h"
#include "registers/LeaveFrm.h"
#include "registers/PrivateCarFrm.h"
#include "registers/RegisterSearches.h"
#include "registers/SendFrm.h"
#include "registers/TravelFrm.h"
#include "reports/PrintMenu.h"
#include "shell/MainFrm.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace {

// The message a register shows when an action's permission code is missing.
const QString Refused = QStringLiteral("您没有该操作权限，请联系管理员！");

// One entry to make: a control's object name and its text. The stored column is the name without
// its first three characters, so cbbSendType is checked in SendType.
struct Fill {
    const char *control, *value;
};

// One register's row in the shared table. Field names are prefix plus Code, Date, Maker or
// Auditor, and drawn numbers start with numberPrefix. The three codes unlock new, audit and
// delete, and printKind is the expected PrintID. make and search return raw windows that shown()
// takes ownership of.
struct Register {
    const char *name, *table, *prefix, *numberPrefix;
    const char *newCode, *auditCode, *delCode;
    int printKind;
    const char *printSet;  // the current document, as the default template reads it
    const char *requiredMessage;
    QVector<Fill> fills;
    std::function<TDocWindow *()> make;
    std::function<TSearchWindow *()> search;
};

const QVector<Register> &registers()
{
    // Built once, on the first call. The order matters: later tests take fills by position, with 2
    // for leave, 3 for travel and 4 for letters.
    static const QVector<Register> all{
        {"货物寄送", "TSend", "Send", "JS", "O02Y02A1B01", "O02Y02A1B05", "O02Y02A1B04", 2, "货物寄送单",
         "寄送类型、包裹货物、收寄件单位、寄送单位及单号为必填项目！",
         {{"cbbSendType", "文件"}, {"edtSendGoods", "样品两箱"}, {"cbbSendComp", "顺丰速运"}, {"edtSendNo", "SF1234567890"},
          {"cbbSendSjComp", "恒远机电"}},
         [] { return new TfrmSend; }, [] { return new TfrmSearchSend; }},
        {"用车登记", "TPrivateCar", "PCar", "YC", "O02Y02A2B01", "O02Y02A2B05", "O02Y02A2B04", 1, "用车登记单", "用车类型、车牌号码为必填项目！",
         {{"cbbPCarType", "公务用车"}, {"cbbPCarPlate", "粤B12345"}},
         [] { return new TfrmPrivateCar; }, [] { return new TfrmSearchPrivateCar; }},
        {"请假登记", "TLeave", "L", "QJ", "O02Y02A3B01", "O02Y02A3B05", "O02Y02A3B04", 14, "请假单", "请假类型、职工编号、职工名称、事由为必填项目！",
         {{"edtLCardID", "E001"}, {"edtLName", "李明"}, {"memLSubject", "回乡探亲"}, {"cbbLType", "事假"}},
         [] { return new TfrmLeave; }, [] { return new TfrmSearchLeave; }},
        {"出差申请", "TTravel", "T", "CC", "O02Y02A4B01", "O02Y02A4B05", "O02Y02A4B04", 15, "出差申请单", "出差类型、职工编号及姓名、事由为必填项目！",
         {{"edtTCardID", "E002"}, {"edtTName", "周静"}, {"memTSubject", "拜访客户"}, {"cbbTType", "国内出差"}},
         [] { return new TfrmTravel; }, [] { return new TfrmSearchTravel; }},
        {"联络函件", "TContactLetter", "CL", "LH", "O02Y02A5B01", "O02Y02A5B04", "O02Y02A5B03", 8, "联络函单", "联络类型、主题、事由为必填项目！",
         {{"memCLTheme", "交货安排"}, {"memCLSubject", "请安排本周交货"}, {"cbbCLType", "内部联络"}},
         [] { return new TfrmContactLetter; }, [] { return new TfrmSearchContactLetter; }},
    };
    return all;
}

class RegistersTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every register's date defaults to this day, which the date searches rely on.
        loginState().businessDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        loginState().operatorDept = QStringLiteral("行政部");
        Registers::registerEntries();
    }
    template <class W>
    static std::unique_ptr<W> shown(W *w)
    {
        // Ownership is taken at once, so the window is freed even when an assertion ends the test.
        std::unique_ptr<W> p(w);
        p->resize(1400, 900);
        p->show();
        // Handles the pending show and layout events before the test acts on the window.
        QCoreApplication::processEvents();
        return p;
    }
    static void enter(QWidget *w, const Fill &f)
    {
        const QString value = QString::fromUtf8(f.value);
        // Combo boxes get their edit text, plain-text editors their content, and anything else is
        // typed through the driver. A disabled or read-only control fails the helper.
        if (auto *c = w->findChild<QComboBox *>(QLatin1String(f.control))) {
            ASSERT_TRUE(c->isEnabled() && c->isEditable()) << f.control;
            c->setEditText(value);
        } else if (auto *m = w->findChild<QPlainTextEdit *>(QLatin1String(f.control))) {
            ASSERT_FALSE(m->isReadOnly()) << f.control;
            m->setPlainText(value);
        } else {
            type(w, f.control, value);
        }
    }
    static bool enabled(QWidget *w, const char *name)
    {
        // Reports false when no such button exists.
        QToolButton *b = button(w, name);
        return b && b->isEnabled();
    }
    static QString caption(QWidget *w, const char *name)
    {
        QToolButton *b = button(w, name);
        // Returns an empty text when no such button exists.
        return b ? b->text() : QString();
    }
    // Joins the field's value from each result row with commas; no rows gives "".
    static std::string found(TSearchWindow *s, const QString &field)
    {
        QStringList out;
        for (int i = 0; i < s->cds()->rowCount(); ++i)
            out << s->cds()->value(i, field).toString();
        return out.join(QLatin1Char(',')).toStdString();
    }
};

TEST_P(RegistersTest, EachRegisterNumbersSavesAuditsFindsPrintsAndDeletes)
{
    for (const Register &r : registers()) {
        SCOPED_TRACE(r.name);
        const QString p = QLatin1String(r.prefix), table = QLatin1String(r.table);
        auto field = [&](const char *s) { return p + QLatin1String(s); };
        // Starts every register with no permissions, so 新建 must be refused first.
        revokeAll();
        auto w = shown(r.make());
        messages.clear();
        click(w.get(), "btnNew");
        EXPECT_EQ(messages.last(), Refused);
        EXPECT_FALSE(w->isEditState());
        for (const char *code : {r.newCode, r.auditCode, r.delCode})
            grant(QLatin1String(code));
        click(w.get(), "btnNew");
        ASSERT_TRUE(w->isEditState());
        // The new record gets a number with this register's prefix, the business date and the
        // operator as maker.
        EXPECT_TRUE(w->cds()->text(field("Code")).startsWith(QLatin1String(r.numberPrefix))) << w->cds()->text(field("Code")).toStdString();
        EXPECT_EQ(w->cds()->value(field("Date")).toDate(), QDate(2026, 3, 5));
        EXPECT_EQ(w->cds()->text(field("Maker")), loginState().operatorName);
        // Required fields first.
        messages.clear();
        // Saving with nothing filled gives the register's required-field message and keeps the
        // window editing.
        click(w.get(), "btnSave");
        EXPECT_EQ(messages.last(), QString::fromUtf8(r.requiredMessage));
        EXPECT_TRUE(w->isEditState());
        for (const Fill &f : r.fills)
            enter(w.get(), f);
        messages.clear();
        click(w.get(), "btnSave");
        // The save must raise no message at all.
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
        ASSERT_FALSE(w->isEditState());
        const QString number = w->cds()->text(field("Code"));
        const QString where = QStringLiteral(" from ") + table + QStringLiteral(" where ") + field("Code") + QLatin1Char('=') + Sql::quoted(number);
        EXPECT_EQ(count(QStringLiteral("select count(*)") + where), 1);
        for (const Fill &f : r.fills) {
            // The column name comes from the control name: memLSubject becomes LSubject.
            const QString column = QLatin1String(f.control).mid(3);
            EXPECT_EQ(stored(QStringLiteral("select ") + column + where), QString::fromUtf8(f.value)) << f.control;
        }
        // One code audits and un-audits.
        click(w.get(), "btnAudit");
        EXPECT_EQ(stored(QStringLiteral("select ") + field("Auditor") + where), loginState().operatorName);
        EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("反审 &A"));
        // Derives the edit code from the new code: O02Y02A1B01 becomes O02Y02A1B02. Even with it
        // granted, an audited document refuses editing.
        grant(QLatin1String(r.newCode).chopped(2) + QStringLiteral("02"));
        messages.clear();
        click(w.get(), "btnEdit");
        EXPECT_EQ(messages.last(), QStringLiteral("单据已经被审核，不能进行编辑！"));
        // The audit code alone un-audits: the auditor is cleared and the caption goes back to 审核.
        click(w.get(), "btnAudit");
        EXPECT_EQ(stored(QStringLiteral("select ") + field("Auditor") + where), QString());
        EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("审核 &A"));
        EXPECT_EQ(w->printMenu()->PrintID, r.printKind);
        QStringList sets;
        for (const auto &d : w->printMenu()->dataSets())
            sets << d.name;
        // The print menu offers the current document's data set, and at least one template exists
        // for this kind.
        EXPECT_TRUE(sets.contains(QString::fromUtf8(r.printSet))) << sets.join(',').toStdString();
        EXPECT_GE(count(QStringLiteral("select count(*) from DicPrints where PrintID=%1").arg(r.printKind)), 1);
        EXPECT_EQ(w->bottom()->countLabel()->text(), QStringLiteral("记录总数："));

        // Found by its number, and by its day with begin and end equal.
        {
            auto s = shown(r.search());
            // Searches on the number's last four characters, with both dates cleared so the date
            // range restricts nothing.
            type(s.get(), QStringLiteral("edt%1Code").arg(p).toLatin1().constData(), number.right(4));
            click(s.get(), QStringLiteral("edt%1BDateClear").arg(p).toLatin1().constData());
            click(s.get(), QStringLiteral("edt%1EDateClear").arg(p).toLatin1().constData());
            click(s.get(), "btnFind");
            EXPECT_EQ(found(s.get(), field("Code")), number.toStdString());
            // Every column the layout shows is one the statement returns.
            EXPECT_EQ(columnsWithoutField(s->grid(), s->cds()), QStringList());
            EXPECT_EQ(s->printMenu()->PrintID, r.printKind);
            // The register's templates read the current result's document.
            QStringList searchSets;
            for (const auto &d : s->printMenu()->dataSets())
                searchSets << d.name;
            EXPECT_TRUE(searchSets.contains(QString::fromUtf8(r.printSet))) << searchSets.join(',').toStdString();
        }
        {
            auto s = shown(r.search());
            // Begin and end equal to the document's day find it; the next day finds nothing.
            s->setDate(QStringLiteral("edt%1BDate").arg(p), QDate(2026, 3, 5));
            s->setDate(QStringLiteral("edt%1EDate").arg(p), QDate(2026, 3, 5));
            click(s.get(), "btnFind");
            EXPECT_EQ(found(s.get(), field("Code")), number.toStdString());
            s->setDate(QStringLiteral("edt%1BDate").arg(p), QDate(2026, 3, 6));
            s->setDate(QStringLiteral("edt%1EDate").arg(p), QDate(2026, 3, 6));
            click(s.get(), "btnFind");
            EXPECT_EQ(found(s.get(), field("Code")), "");
        }
        // Replaces the answer queue with a single yes for the confirmation.
        messages.answers = {true};
        click(w.get(), "btnDel");
        EXPECT_EQ(count(QStringLiteral("select count(*)") + where), 0);
        messages.clear();
        // With the only document gone, a second delete reports there is nothing to delete.
        click(w.get(), "btnDel");
        EXPECT_EQ(messages.last(), QStringLiteral("没有可删除的数据！"));
    }
}

TEST_P(RegistersTest, AShipmentLeavesFromTheFirmAndTheBlocksExchangeAndLookUp)
{
    // Leaves one firm record, which a new shipment copies into its sender block. Its country is 中国
    // and it has no province.
    exec(QStringLiteral("delete from DicComp"));
    exec(QStringLiteral("insert into DicComp (CoCnName,CoCnContact,CoCnPhone,CoTel,CoCnAddress,CoZip) values "
                        "('华达贸易','王芳','13800000000','020-1234','广州市天河路1号','510000')"));
    // Two customers begin with 恒, so typing 恒 alone matches both; KH002 has no contact details.
    exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag,ClientContact,ClientContactMP,ClientTel,ClientAddress,ClientZip) "
                        "values ('KH001','恒远机电','客户','赵强','13900000000','0755-8888','深圳市南山区','518000'),"
                        "('KH002','恒达五金','客户','','','','','')"));
    grant(QStringLiteral("O02Y02A1B01"));
    auto w = shown(new TfrmSend);
    click(w.get(), "btnNew");
    auto text = [&](const char *f) { return w->cds()->text(QLatin1String(f)); };
    EXPECT_EQ(text("SendJjComp"), QStringLiteral("华达贸易"));
    EXPECT_EQ(text("SendJjPerson"), QStringLiteral("王芳"));
    EXPECT_EQ(text("SendJjAddress"), QStringLiteral("广州市天河路1号"));
    EXPECT_EQ(text("SendJjCountry"), QStringLiteral("中国"));
    // Province and city typed first are kept by the lookup.
    type(w.get(), "edtSendSjProvince", QStringLiteral("广东"));
    type(w.get(), "edtSendSjCity", QStringLiteral("深圳"));
    QComboBox *box = w->companyBox(QStringLiteral("Sj"));
    // Emits textEdited() by hand because setText() does not emit that user-only signal.
    auto typeName = [&](const QString &t) {
        box->lineEdit()->setText(t);
        emit box->lineEdit()->textEdited(t);
    };
    typeName(QStringLiteral("恒"));
    // Two matches list both names and fill nothing into the block.
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(text("SendSjPerson"), QString());
    typeName(QStringLiteral("恒远"));
    // A single match fills the recipient block but keeps the province and city typed before it.
    EXPECT_EQ(text("SendSjComp"), QStringLiteral("恒远机电"));
    EXPECT_EQ(text("SendSjPerson"), QStringLiteral("赵强"));
    EXPECT_EQ(text("SendSjMobile"), QStringLiteral("13900000000"));
    EXPECT_EQ(text("SendSjTel"), QStringLiteral("0755-8888"));
    EXPECT_EQ(text("SendSjZip"), QStringLiteral("518000"));
    EXPECT_EQ(text("SendSjCountry"), QStringLiteral("中国"));
    EXPECT_EQ(text("SendSjProvince"), QStringLiteral("广东"));
    EXPECT_EQ(text("SendSjCity"), QStringLiteral("深圳"));
    // 交换: the firm becomes the recipient.
    child<QPushButton>(w.get(), "btnExchange")->click();
    EXPECT_EQ(text("SendSjComp"), QStringLiteral("华达贸易"));
    EXPECT_EQ(text("SendJjComp"), QStringLiteral("恒远机电"));
    EXPECT_EQ(text("SendJjProvince"), QStringLiteral("广东"));
    EXPECT_EQ(text("SendSjProvince"), QString());
    // Opening a company's drop-down looks its text up: one match takes the name only.
    box = w->companyBox(QStringLiteral("Jj"));
    box->setEditText(QStringLiteral("恒达"));
    // F4 opens the drop-down, which looks up its text: the one match for 恒达 completes the name,
    // and 恒 lists both customers.
    QTest::keyClick(box->lineEdit(), Qt::Key_F4);
    box->hidePopup();
    EXPECT_EQ(box->currentText(), QStringLiteral("恒达五金"));
    box->setEditText(QStringLiteral("恒"));
    QTest::keyClick(box->lineEdit(), Qt::Key_F4);
    box->hidePopup();
    EXPECT_EQ(box->count(), 2);
    click(w.get(), "btnCancel");
    // Outside editing the exchange button is disabled.
    EXPECT_FALSE(child<QPushButton>(w.get(), "btnExchange")->isEnabled());

    // The search fills a block's criteria from one match and clears them otherwise.
    TfrmSearchSend s;
    s.show();
    auto *crit = qobject_cast<QComboBox *>(s.box(QStringLiteral("cbbSendSjComp")));
    ASSERT_NE(crit, nullptr);
    // In the search, a single match fills the block's other criteria. After the exchange those
    // criteria sit in the other block, and two matches leave them empty.
    crit->lineEdit()->setText(QStringLiteral("恒远"));
    emit crit->lineEdit()->textEdited(QStringLiteral("恒远"));
    EXPECT_EQ(s.criterionText(QStringLiteral("edtSendSjPerson")), QStringLiteral("赵强"));
    EXPECT_EQ(s.criterionText(QStringLiteral("cbbSendSjComp")), QStringLiteral("恒远机电"));
    click(&s, "btnExchange");
    EXPECT_EQ(s.criterionText(QStringLiteral("edtSendJjPerson")), QStringLiteral("赵强"));
    EXPECT_EQ(s.criterionText(QStringLiteral("edtSendSjPerson")), QString());
    crit = qobject_cast<QComboBox *>(s.box(QStringLiteral("cbbSendJjComp")));
    crit->lineEdit()->setText(QStringLiteral("恒"));
    emit crit->lineEdit()->textEdited(QStringLiteral("恒"));
    EXPECT_EQ(s.criterionText(QStringLiteral("edtSendJjPerson")), QString());
}

TEST_P(RegistersTest, AVehicleCannotReturnBeforeItLeftAndItsAuditStaysOpenWhileEditing)
{
    grant(QStringLiteral("O02Y02A2B01"));
    auto w = shown(new TfrmPrivateCar);
    click(w.get(), "btnNew");
    // The departure defaults to the business date, and unlike a quotation the audit button stays
    // enabled while editing.
    EXPECT_EQ(w->cds()->value(QStringLiteral("PCarBeginTime")).toDate(), QDate(2026, 3, 5));
    EXPECT_TRUE(enabled(w.get(), "btnAudit"));
    enter(w.get(), {"cbbPCarType", "公务用车"});
    enter(w.get(), {"cbbPCarPlate", "粤B12345"});
    child<QDateTimeEdit>(w.get(), "edtPCarBeginTime")->setDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    // A return an hour before departure is refused on save, and nothing is stored.
    child<QDateTimeEdit>(w.get(), "edtPCarEndTime")->setDateTime(QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    click(w.get(), "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("回程时间不能早于出车时间！"));
    EXPECT_TRUE(w->isEditState());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPrivateCar")), 0);
    // 现在 sets the current time.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    click(w.get(), "edtPCarEndTimeNow");
    EXPECT_GE(w->cds()->value(QStringLiteral("PCarEndTime")).toDateTime(), before);
    messages.clear();
    click(w.get(), "btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPrivateCar")), 1);
    // Outside editing the 现在 button is disabled.
    EXPECT_FALSE(enabled(w.get(), "edtPCarEndTimeNow"));

    // The search offers the plates stored.
    auto s = shown(new TfrmSearchPrivateCar);
    auto *plate = qobject_cast<QComboBox *>(s->box(QStringLiteral("cbbPCarPlate")));
    ASSERT_NE(plate, nullptr);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // Entering the plate box fills it with the plates stored, including the one just saved.
    QCoreApplication::sendEvent(plate, &in);
    EXPECT_GE(plate->findText(QStringLiteral("粤B12345")), 0);
}

TEST_P(RegistersTest, LeaveAndTravelCountTheirDaysCopyNothingAndHoldTheirPlace)
{
    for (int travel = 0; travel < 2; ++travel) {
        SCOPED_TRACE(travel ? "travel" : "leave");
        const QString p = travel ? QStringLiteral("T") : QStringLiteral("L");
        const QString stem = travel ? QStringLiteral("O02Y02A4B") : QStringLiteral("O02Y02A3B");
        revokeAll();
        for (const char *c : {"01", "02", "03"})
            grant(stem + QLatin1String(c));
        // Both windows are held through their shared base so one loop body drives either.
        std::unique_ptr<TStaffRegister> w(travel ? static_cast<TStaffRegister *>(new TfrmTravel) : new TfrmLeave);
        w->resize(1400, 900);
        w->show();
        click(w.get(), "btnNew");
        EXPECT_FALSE(enabled(w.get(), "btnNext"));
        EXPECT_FALSE(enabled(w.get(), "btnFirst"));
        auto *b = w->findChild<QDateTimeEdit *>(QStringLiteral("edt") + p + QStringLiteral("BeginTime"));
        auto *e = w->findChild<QDateTimeEdit *>(QStringLiteral("edt") + p + QStringLiteral("EndTime"));
        ASSERT_TRUE(b && e);
        b->setDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        e->setDateTime(QDateTime(QDate(2026, 3, 7), QTime(17, 0)));
        // From 5 March 9:00 to 7 March 17:00 the label reads 共 3 天; an end before the begin
        // replaces the count with a warning.
        EXPECT_EQ(w->spanLabel()->text(), QStringLiteral("共 3 天"));
        e->setDateTime(QDateTime(QDate(2026, 3, 4), QTime(17, 0)));
        const QString what = travel ? QStringLiteral("出差") : QStringLiteral("请假");
        EXPECT_EQ(w->spanLabel()->text(), what + QStringLiteral("止于早于起于"));
        for (const Fill &f : registers().at(travel ? 3 : 2).fills)
            enter(w.get(), f);
        click(w.get(), "btnSave");
        // The save gives the matching refusal; moving the end to 6 March 12:00 lets it store.
        EXPECT_EQ(messages.last(), what + QStringLiteral("止于不能早于") + what + QStringLiteral("起于！"));
        e->setDateTime(QDateTime(QDate(2026, 3, 6), QTime(12, 0)));
        messages.clear();
        click(w.get(), "btnSave");
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
        EXPECT_TRUE(enabled(w.get(), "btnFirst"));
        // 复制 checks its code and changes nothing.
        click(w.get(), "btnCopy");
        EXPECT_FALSE(w->isEditState());
        EXPECT_EQ(w->cds()->rowCount(), 1);
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    }
}

TEST_P(RegistersTest, ALetterIsNumberedByItsRuleAndItsCopyDoesNothing)
{
    grant(QStringLiteral("O02Y02A5B01"));
    auto w = shown(new TfrmContactLetter);
    click(w.get(), "btnNew");
    // Letters draw numbers beginning with LH.
    EXPECT_TRUE(w->cds()->text(QStringLiteral("CLCode")).startsWith(QStringLiteral("LH")));
    for (const Fill &f : registers().at(4).fills)
        enter(w.get(), f);
    click(w.get(), "btnSave");
    ASSERT_FALSE(w->isEditState());
    messages.clear();
    // Copy leaves the table with the one letter and raises no message.
    click(w.get(), "btnCopy");
    EXPECT_FALSE(w->isEditState());
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TContactLetter")), 1);
}

TEST_P(RegistersTest, TheNavigationBarOpensEachRegisterAndItsSearch)
{
    TfrmMain main;
    // Both module entry sets are registered so the navigation bar holds its buttons.
    Quotation::registerEntries();
    Registers::registerEntries();
    const struct {
        const char *entry, *code, *window, *search;
    } rows[] = {{"nbiSend", "O02Y02A1", "TfrmSend", "TfrmSearchSend"},
                {"nbiPrivateCar", "O02Y02A2", "TfrmPrivateCar", "TfrmSearchPrivateCar"},
                {"nbiLeave", "O02Y02A3", "TfrmLeave", "TfrmSearchLeave"},
                {"nbiTravel", "O02Y02A4", "TfrmTravel", "TfrmSearchTravel"},
                {"nbiContactLetter", "O02Y02A5", "TfrmContactLetter", "TfrmSearchContactLetter"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.entry);
        grant(QLatin1String(r.code));
        QToolButton *b = button(&main, r.entry);
        ASSERT_NE(b, nullptr);
        b->click();
        QWidget *w = main.moduleWindow(QLatin1String(r.window));
        ASSERT_NE(w, nullptr);
        // 查询 from each register's window opens that register's search as a module window of its
        // own.
        click(w, "btnFind");
        EXPECT_NE(main.moduleWindow(QLatin1String(r.search)), nullptr);
    }
    // With five registers and their five searches open, the main window holds ten pages.
    EXPECT_EQ(main.pgcMain()->count(), 10);
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

}  // namespace

// Runs every register test once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, RegistersTest, VOSSEL_ENGINES);
