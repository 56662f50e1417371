// 收支登记 on each engine: the toolbar and lists, the save of header and
// lines as one, the audit and closing rules, the counterparty lookup, the
// bank picker, cancel and delete.
#include "PayAndRecFixture.h"
#include "WindowDriver.h"
#include "core/RecordSet.h"
#include "finance/ChooseBankForPayAndRecFrm.h"
#include "finance/PayAndRecFrm.h"
#include "quotation/ChooseClientOrSupplierFrm.h"
#include "reports/PrintMenu.h"
#include "shell/DocLines.h"
#include "shell/MainFrm.h"
#include "widgets/DropDownButton.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

namespace {

// The refusal text shown whenever the operator lacks a permission code.
const QString Refused = QStringLiteral("您没有该操作权限，请联系管理员！");

class PayAndRecFrmTest : public PayAndRecTest {
protected:
    // Captions of the toolbar's tool buttons in action order. Actions without a tool button are
    // skipped.
    static QStringList toolbar(TfrmPayAndRec *w)
    {
        QStringList captions;
        QToolBar *bar = w->bar();
        for (QAction *a : bar->actions())
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                captions << b->text();
        return captions;
    }
    // Each suffix is appended to O03Y03A2B, e.g. "04" grants O03Y03A2B04.
    static void grantAll(std::initializer_list<const char *> suffixes)
    {
        for (const char *s : suffixes)
            grant(QStringLiteral("O03Y03A2B") + QLatin1String(s));
    }
    // A new registration with the required fields and one summary line.
    static void fillNew(TfrmPayAndRec *w, const char *summary = "货款")
    {
        setCombo(w, "cbbPrComp", QStringLiteral("恒远机电"));
        setCombo(w, "cbbPrType", QStringLiteral("货款"));
        setCombo(w, "cbbPrResponsiDept", QStringLiteral("财务部"));
        click(w, "btnAddRow");
        // The new row is the current line of the lines set, so the summary is typed into column 0
        // of that row.
        DataGrid *g = w->summaryLines()->grid();
        typeIntoCell(g, w->summaryLines()->cds()->recNo(), 0, QString::fromUtf8(summary));
    }
    // Counts the stored lines of one registration number.
    static int lines(const QString &number)
    {
        return count(QStringLiteral("select count(*) from TPayAndRecs where PrCode=") + Sql::quoted(number));
    }
};

TEST_P(PayAndRecFrmTest, ToolbarSideBarOwnListAndSummaryPickList)
{
    addRegistration(QStringLiteral("SZ-0001"), QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("财务部"));
    addRegistration(QStringLiteral("SZ-0002"), QDateTime(QDate(2026, 3, 2), QTime()), QStringLiteral("财务部"));
    addRegistration(QStringLiteral("SZ-0003"), QDateTime(QDate(2026, 3, 2), QTime()), QStringLiteral("财务部"), QStringLiteral("外人"));
    for (int i = 0; i < 5; ++i)  // 6 seeded + 5 = 11 entries: ten rows at a time
        exec(QStringLiteral("insert into DicOther (OtherType,OtherName) values ('收支摘要','摘要%1')").arg(i));
    auto w = open<TfrmPayAndRec>();
    EXPECT_EQ(toolbar(w.get()), (QStringList{"新建 &N", "编辑 &E", "复制 &C", "删除 &D", "增行 &U", "删行 &I", "保存 &S", "取消 &U",
                                             "首项 &F", "前项 &P", "后项 &X", "末项 &L", "查找 &F", "打印 &P", "审核 &A", "结案 &O",
                                             "导出 &E", "刷新 &R", "关闭 &C"}));
    // The operator's own registrations, newest number first.
    ASSERT_EQ(w->cds()->rowCount(), 2);
    EXPECT_EQ(w->cds()->text(QStringLiteral("PrCode")), QStringLiteral("SZ-0002"));
    EXPECT_EQ(w->config().gridId, 23);
    EXPECT_EQ(w->printMenu()->PrintID, 11);
    QStringList sets;
    for (const auto &s : w->printMenu()->dataSets())
        sets << s.name;
    EXPECT_EQ(sets, (QStringList{"收支登记列表", "收支登记明细表", "收支登记单", "收支登记单明细"}));
    const DataGrid::PickList pl = w->summaryLines()->grid()->pickList(QStringLiteral("PrsSummary"));
    // The 6 seeded summaries plus the 5 added make 11 items, with 货款 first and 10 shown at once.
    EXPECT_EQ(pl.items.size(), 11);
    EXPECT_EQ(pl.items.first(), QStringLiteral("货款"));
    EXPECT_EQ(pl.rows, 10);
    // Browse state: no line commands, program fields never typed.
    EXPECT_FALSE(enabled(w.get(), "btnAddRow"));
    EXPECT_FALSE(enabled(w.get(), "btnSave"));
    EXPECT_FALSE(w->bankPicker()->isAvailable());
    EXPECT_FALSE(w->clientPicker()->isAvailable());
    EXPECT_EQ(w->bottom()->countLabel()->text(), QStringLiteral("记录总数："));

    // The side bar opens each list with its own caption.
    QStringList titles;
    // Only OtherList entries open a dialog. Seven captions are expected: five of this module and
    // two of the quotation module.
    for (const SideEntry &e : w->config().side.entries)
        if (e.kind == SideEntry::OtherList)
            titles << w->sidePanel()->dialogCaption(e);
    EXPECT_EQ(titles.join(','), QStringLiteral("收支登记管理 - [收支类型],收支登记管理 - [交通工具],收支登记管理 - [收支项目],"
                                               "收支登记管理 - [收支事由],收支登记管理 - [收支摘要],报价资料管理 - [交易货币],"
                                               "报价资料管理 - [货币符号]"));
}

TEST_P(PayAndRecFrmTest, SaveRedrawsTheNumberCarriesItIntoTheLinesAndNeedsTheRequiredFields)
{
    // "01" is the code for new registrations.
    grantAll({"01"});
    auto w = open<TfrmPayAndRec>();
    click(w.get(), "btnNew");
    const QString shown = w->cds()->text(QStringLiteral("PrCode"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("SZ"))) << shown.toStdString();
    EXPECT_EQ(w->cds()->text(QStringLiteral("POrR")), QStringLiteral("付款"));
    EXPECT_TRUE(child<QRadioButton>(w.get(), "rbPay")->isChecked());
    // A new registration starts as a payment, dated on the business date and made by the operator.
    EXPECT_EQ(w->cds()->value(QStringLiteral("PrDate")).toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(w->cds()->text(QStringLiteral("PrMaker")), loginState().operatorName);
    EXPECT_TRUE(w->bankPicker()->isAvailable());

    // Required: counterparty, type, department.
    setCombo(w.get(), "cbbPrComp", QStringLiteral("恒远机电"));
    click(w.get(), "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("登记类型、往来单位、所属部门为必填项目！"));
    EXPECT_TRUE(w->isEditState());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPayAndRec")), 0);

    // Another workstation stores the number shown meanwhile.
    addRegistration(shown, QDateTime(QDate(2026, 3, 5), QTime()), QStringLiteral("财务部"), QStringLiteral("外人"));
    fillNew(w.get(), "运费");
    child<QRadioButton>(w.get(), "rbReceive")->click();
    messages.clear();
    click(w.get(), "btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_FALSE(w->isEditState());
    const QString number = w->cds()->text(QStringLiteral("PrCode"));
    // The saved registration took a new SZ number, and its one line carries that number. The other
    // maker's row under the shown number has no lines.
    EXPECT_NE(number, shown);
    EXPECT_TRUE(number.startsWith(QStringLiteral("SZ")));
    EXPECT_EQ(column(number, "POrR"), QStringLiteral("收款"));
    EXPECT_EQ(column(number, "PrMaker"), loginState().operatorName);
    EXPECT_EQ(lines(number), 1);
    EXPECT_EQ(stored(QStringLiteral("select PrsSummary from TPayAndRecs where PrCode=") + Sql::quoted(number)), QStringLiteral("运费"));
    EXPECT_EQ(lines(shown), 0);
}

TEST_P(PayAndRecFrmTest, AFailedSaveStoresNothingAndKeepsTheInput)
{
    grantAll({"01"});
    auto w = open<TfrmPayAndRec>();
    click(w.get(), "btnNew");
    fillNew(w.get());
    // The lines cannot be written: the header must not be stored alone.
    exec(QStringLiteral("alter table TPayAndRecs rename to TPayAndRecsGone"));
    click(w.get(), "btnSave");
    ASSERT_FALSE(messages.log.empty());
    // Only the start of the message is compared, since error detail may follow it.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("保存失败，数据没有写入数据库！"))) << messages.last().toStdString();
    EXPECT_TRUE(w->isEditState());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPayAndRec")), 0);
    // The header input and the one typed line survive the failure.
    EXPECT_EQ(w->cds()->text(QStringLiteral("PrComp")), QStringLiteral("恒远机电"));
    EXPECT_EQ(w->summaryLines()->cds()->rowCount(), 1);
    // With the table restored, the same input saves with its line.
    exec(QStringLiteral("alter table TPayAndRecsGone rename to TPayAndRecs"));
    messages.clear();
    click(w.get(), "btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(lines(w->cds()->text(QStringLiteral("PrCode"))), 1);
}

TEST_P(PayAndRecFrmTest, CopyOfAnAuditedRegistrationIsANewUnauditedPayment)
{
    addRegistration(QStringLiteral("SZ-0001"), QDateTime(QDate(2026, 2, 1), QTime()), QStringLiteral("财务部"), QString(),
                    {{"货款", 100}}, QStringLiteral("收款"));
    // Fills fields that a copy either keeps or clears.
    exec(QStringLiteral("update TPayAndRec set PrAuditor='审核人',PrSubmitMan='李明',PrAnnexAmount=3,PrBankNo='6222',PrCashier='周静'"));
    grantAll({"01"});
    auto w = open<TfrmPayAndRec>();
    click(w.get(), "btnCopy");
    ASSERT_TRUE(w->isEditState());
    EXPECT_NE(w->cds()->text(QStringLiteral("PrCode")), QStringLiteral("SZ-0001"));
    const struct {
        const char *field, *value;
    } expected[] = {{"PrComp", "恒远机电"}, {"PrType", "货款"}, {"PrResponsiDept", "财务部"}, {"PrBankNo", "6222"}, {"PrCashier", "周静"},
                    {"POrR", "付款"},       {"PrAuditor", ""},   {"PrSubmitMan", ""},         {"PrAnnexAmount", ""}};
    for (const auto &e : expected)
        EXPECT_EQ(w->cds()->text(QLatin1String(e.field)), QString::fromUtf8(e.value)) << e.field;
    // The copy is dated on the business date and takes none of the source's lines.
    EXPECT_EQ(w->cds()->value(QStringLiteral("PrDate")).toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(w->summaryLines()->cds()->rowCount(), 0);
    click(w.get(), "btnSave");
    // Two headers but one line: only the source has a line.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPayAndRec")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPayAndRecs")), 1);
}

TEST_P(PayAndRecFrmTest, AuditAndClosingCheckTheirCodesAndEachOther)
{
    addRegistration(QStringLiteral("SZ-0001"), QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("财务部"));
    const QString n = QStringLiteral("SZ-0001");
    auto w = open<TfrmPayAndRec>();
    auto step = [&](const char *button, const QString &message) {
        messages.clear();
        click(w.get(), button);
        EXPECT_EQ(messages.last(), message) << button;
    };
    // Each direction has its own code, chosen by the caption.
    step("btnAudit", Refused);
    EXPECT_EQ(column(n, "PrAuditor"), QString());
    // "04" allows audit. "02" is for the edit attempt below, which is refused because the
    // registration is audited, not for lack of a code.
    grantAll({"04", "02"});
    step("btnAudit", QString());
    EXPECT_EQ(column(n, "PrAuditor"), loginState().operatorName);
    EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("反审 &A"));
    step("btnEdit", QStringLiteral("单据已经被审核，不能进行编辑！"));
    EXPECT_FALSE(w->isEditState());
    // With the caption at 反审, the click needs "04B", which is not granted yet.
    step("btnAudit", Refused);
    grantAll({"04B"});
    step("btnAudit", QString());
    EXPECT_EQ(column(n, "PrAuditor"), QString());
    EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("审核 &A"));

    // Closing needs no audit; a closed registration refuses both audit directions.
    step("btnClosing", Refused);
    grantAll({"12"});
    step("btnClosing", QString());
    EXPECT_FALSE(column(n, "PrClosedDate").isEmpty());
    EXPECT_EQ(caption(w.get(), "btnClosing"), QStringLiteral("反结 &O"));
    // Once closed, audit is refused and PrAuditor stays empty.
    step("btnAudit", QStringLiteral("已经结案的单据不允许审核或反审核的操作！"));
    EXPECT_EQ(column(n, "PrAuditor"), QString());
    // A closed, unaudited registration may still be edited.
    step("btnEdit", QString());
    // While editing, closing and audit are disabled.
    EXPECT_TRUE(w->isEditState());
    EXPECT_FALSE(enabled(w.get(), "btnClosing"));
    EXPECT_FALSE(enabled(w.get(), "btnAudit"));
    click(w.get(), "btnCancel");
    // Reopening (反结) needs its own code "12B".
    step("btnClosing", Refused);
    grantAll({"12B"});
    step("btnClosing", QString());
    EXPECT_TRUE(column(n, "PrClosedDate").isEmpty());
    EXPECT_EQ(caption(w.get(), "btnClosing"), QStringLiteral("结案 &O"));

    // Audited and closed again: 反审 is refused until it is reopened.
    step("btnAudit", QString());
    step("btnClosing", QString());
    step("btnAudit", QStringLiteral("已经结案的单据不允许审核或反审核的操作！"));
    EXPECT_EQ(column(n, "PrAuditor"), loginState().operatorName);
}

TEST_P(PayAndRecFrmTest, LookupFillsTheBankFieldsOnlyForOneMatchAndThePickerOverwritesThem)
{
    addPartner(QStringLiteral("KH001"), QStringLiteral("恒远机电"), QStringLiteral("客户"), QStringLiteral("中国银行"), QStringLiteral("5331"));
    addPartner(QStringLiteral("GY001"), QStringLiteral("恒达五金"), QStringLiteral("供应商"), QStringLiteral("工商银行"), QStringLiteral("6222"));
    addPartner(QStringLiteral("KH002"), QStringLiteral("东方机电"), QStringLiteral("客户"));
    // Two own-company accounts for the bank picker.
    exec(QStringLiteral("insert into TBankAccount (BaType,BaBankAccount,BaBankName,BaBankNo) values "
                        "('基本户','本公司','建设银行','4367'),('一般户','本公司','农业银行','9559')"));
    grantAll({"01"});
    auto w = open<TfrmPayAndRec>();
    click(w.get(), "btnNew");
    QComboBox *box = w->counterpartyBox();
    // setText alone does not emit textEdited. Emitting it imitates typing, which starts the
    // counterparty lookup.
    auto typeName = [&](const QString &text) {
        box->lineEdit()->setText(text);
        emit box->lineEdit()->textEdited(text);
    };
    auto bank = [&] {
        return QStringList{w->cds()->text(QStringLiteral("PrBankName")), w->cds()->text(QStringLiteral("PrBankAccount")),
                           w->cds()->text(QStringLiteral("PrBankNo"))};
    };
    // Two matches (a client and a supplier): the list only.
    typeName(QStringLiteral("恒"));
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(bank(), (QStringList{"", "", ""}));
    EXPECT_EQ(box->currentText(), QStringLiteral("恒"));
    // No match: an empty list, nothing filled.
    typeName(QStringLiteral("100%"));
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(bank(), (QStringList{"", "", ""}));
    // One match: the name and its bank data.
    typeName(QStringLiteral("恒远"));
    EXPECT_EQ(w->cds()->text(QStringLiteral("PrComp")), QStringLiteral("恒远机电"));
    EXPECT_EQ(bank(), (QStringList{"中国银行", "恒远机电", "5331"}));
    EXPECT_EQ(box->currentText(), QStringLiteral("恒远机电"));

    // A partner chosen in the picker brings its bank as a typed name does.
    ASSERT_TRUE(w->clientPicker()->open());
    auto *partners = TfrmChooseClientOrSupplier::instance();
    ASSERT_TRUE(partners->isDropped());
    ASSERT_TRUE(partners->cds()->locate(QStringLiteral("ClientName"), QStringLiteral("恒达五金")));
    // A double-click on a partner row chooses it, like the one match above.
    emit partners->grid()->doubleClicked(partners->cds()->recNo());
    EXPECT_EQ(w->cds()->text(QStringLiteral("PrComp")), QStringLiteral("恒达五金"));
    EXPECT_EQ(bank(), (QStringList{"工商银行", "恒达五金", "6222"}));

    // The bank picker reads the accounts at each opening and overwrites all three.
    ASSERT_TRUE(w->bankPicker()->open());
    auto *picker = TfrmChooseBankForPayAndRec::instance();
    ASSERT_TRUE(picker->isDropped());
    ASSERT_EQ(picker->cds()->rowCount(), 2);
    // Row 1 here is the 农业银行 account, and OK writes all three bank fields.
    picker->cds()->setRecNo(1);
    child<QPushButton>(picker, "btnOK")->click();
    EXPECT_EQ(bank(), (QStringList{"农业银行", "本公司", "9559"}));
    // 取消 hands nothing back.
    ASSERT_TRUE(w->bankPicker()->open());
    // Cancel leaves the fields from the previous choice.
    picker->cds()->setRecNo(0);
    child<QPushButton>(picker, "btnCancel")->click();
    EXPECT_EQ(bank(), (QStringList{"农业银行", "本公司", "9559"}));

    // Type and department complete the required fields, so the save succeeds.
    setCombo(w.get(), "cbbPrType", QStringLiteral("货款"));
    setCombo(w.get(), "cbbPrResponsiDept", QStringLiteral("财务部"));
    click(w.get(), "btnSave");
    const QString n = w->cds()->text(QStringLiteral("PrCode"));
    EXPECT_EQ(column(n, "PrComp"), QStringLiteral("恒达五金"));
    EXPECT_EQ(column(n, "PrBankName"), QStringLiteral("农业银行"));
    // Browse state: typing looks nothing up and the pickers are away.
    EXPECT_FALSE(w->bankPicker()->open());
}

TEST_P(PayAndRecFrmTest, CancelDropsHeaderAndLineChangesTogether)
{
    addRegistration(QStringLiteral("SZ-0001"), QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("财务部"), QString(),
                    {{"货款", 100}, {"运费", 20}});
    grantAll({"02"});
    auto w = open<TfrmPayAndRec>();
    ASSERT_EQ(w->summaryLines()->cds()->rowCount(), 2);
    click(w.get(), "btnEdit");
    setCombo(w.get(), "cbbPrComp", QStringLiteral("别家"));
    DataGrid *g = w->summaryLines()->grid();
    // A header change, a line edit and an added line, all made before cancel.
    typeIntoCell(g, 0, 0, QStringLiteral("改过的摘要"));
    click(w.get(), "btnAddRow");
    click(w.get(), "btnCancel");
    EXPECT_FALSE(w->isEditState());
    EXPECT_EQ(w->cds()->text(QStringLiteral("PrComp")), QStringLiteral("恒远机电"));
    // Both the dataset and the visible combo return to the stored counterparty.
    EXPECT_EQ(w->counterpartyBox()->currentText(), QStringLiteral("恒远机电"));
    ASSERT_EQ(w->summaryLines()->cds()->rowCount(), 2);
    EXPECT_EQ(w->summaryLines()->cds()->value(0, w->summaryLines()->cds()->fieldIndex(QStringLiteral("PrsSummary"))).toString(),
              QStringLiteral("货款"));
    // Neither change reached the database.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPayAndRecs where PrsSummary='改过的摘要'")), 0);
    EXPECT_EQ(column(QStringLiteral("SZ-0001"), "PrComp"), QStringLiteral("恒远机电"));
}

TEST_P(PayAndRecFrmTest, DeleteAsksAndRemovesTheRegistrationWithItsLines)
{
    auto w0 = open<TfrmPayAndRec>();
    click(w0.get(), "btnDel");
    // On an empty register, delete only reports that there is nothing to delete.
    EXPECT_EQ(messages.last(), QStringLiteral("没有可删除的数据！"));
    // The window is closed before seeding so the next one loads the new row.
    w0.reset();
    addRegistration(QStringLiteral("SZ-0001"), QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("财务部"), QString(),
                    {{"货款", 100}, {"运费", 20}}, QStringLiteral("付款"), true);
    auto w = open<TfrmPayAndRec>();
    messages.clear();
    click(w.get(), "btnDel");
    // Delete needs "03".
    EXPECT_EQ(messages.last(), Refused);
    grantAll({"03"});
    // The queued answer declines the confirmation, so the row stays.
    messages.answers = {false};
    click(w.get(), "btnDel");
    EXPECT_EQ(messages.last(), QStringLiteral("删除操作不可恢复，您确定要删除当前记录吗？"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPayAndRec")), 1);
    // Closed registrations can be deleted; their lines go with them.
    messages.answers = {true};
    click(w.get(), "btnDel");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPayAndRec")), 0);
    EXPECT_EQ(lines(QStringLiteral("SZ-0001")), 0);
    EXPECT_TRUE(w->cds()->isEmpty());
}

TEST_P(PayAndRecFrmTest, MainWindowEntryOpensTheRegisterAndItsSearch)
{
    grant(QStringLiteral("O03Y03A2"));
    TfrmMain main;
    Quotation::registerEntries();
    Finance::registerEntries();
    // The navigation entry opens the register with only the O03Y03A2 grant.
    QToolButton *entry = button(&main, "nbiPayAndRec");
    ASSERT_NE(entry, nullptr);
    entry->click();
    auto *w = qobject_cast<TfrmPayAndRec *>(main.moduleWindow(QStringLiteral("TfrmPayAndRec")));
    ASSERT_NE(w, nullptr);
    // Opening the register makes the bank picker available.
    EXPECT_NE(Modules::picker(Modules::BankForPayAndRec), nullptr);
    click(w, "btnFind");
    // Find opens the search as a second tab, with no message shown.
    EXPECT_NE(main.moduleWindow(QStringLiteral("TfrmSeachPayAndRec")), nullptr);
    EXPECT_EQ(main.pgcMain()->count(), 2);
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, PayAndRecFrmTest, VOSSEL_ENGINES);
