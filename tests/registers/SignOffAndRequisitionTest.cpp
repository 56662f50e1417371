// Invoice sign-off and purchase requisitions on each engine: what the two
// registers with lines share in one table (new with lines under the final
// number, required fields, audit both ways, delete with the lines, search by
// number, empty dates, scope, 显示 of another's document), then the sign-off's
// client lookup and number search, the requisition's goods column and
// amounts, the printed forms and the main window's entries.
#include "PrintDriver.h"
#include "WindowDriver.h"
#include "finance/Entries.h"
#include "finance/SearchSignInvoiceFrm.h"
#include "finance/SignInvoiceFrm.h"
#include "quotation/ChooseGoodsForBillFrm.h"
#include "quotation/QuotationFixture.h"
#include "registers/Entries.h"
#include "registers/SearchStockListFrm.h"
#include "registers/StockListFrm.h"
#include "reports/PrintMenu.h"
#include "reports/Report.h"
#include "shell/DocLines.h"
#include "shell/MainFrm.h"
#include "shell/DM.h"
#include "reports/FormsCompany.h"
#include "core/Upgrade.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <memory>

namespace {

// The message every refused action shows when its code has not been granted.
const QString Refused = QStringLiteral("您没有该操作权限，请联系管理员！");

// One control name and its text; enter() decides how to put it in from the control's widget type.
struct Fill {
    const char *control, *value;
};

// Describes one register so the shared tests can loop over both. The prefix begins every column
// name, and numberPrefix begins a new document's number. The stem is followed by 01–04 for the
// document buttons, and searchStem by B1, B4 or B5 for the search actions. searchSheet and the
// class names reach windows through the main window.
struct Kind {
    const char *name, *table, *linesTable, *prefix, *numberPrefix, *stem, *searchStem;
    const char *requiredMessage;
    QVector<Fill> fills;
    const char *lineField;  // a line column typed in
    const char *sheet, *searchSheet, *docClass, *searchClass;
    // Factories return new windows; shown() takes ownership of them.
    std::function<TDocWindow *()> make;
    std::function<TSearchWindow *()> search;
};

// Built once. Other tests index it, [0] for the sign-off and [1] for the requisition, so the order
// of the two entries matters.
const QVector<Kind> &kinds()
{
    static const QVector<Kind> all{
        {"发票签收", "TSignInvoice", "TSignInvoices", "Si", "FP", "O03Y03A3B", "O03Y03A3B10", "登记类型、客户名称为必填项目！",
         {{"cbbSiComp", "恒远机电"}, {"cbbSiType", "增值税发票"}}, "SisInvoiceNo", "TsSignInvoice", "TsSearchSignInvoice",
         "TfrmSignInvoice", "TfrmSearchSignInvoice", [] { return new TfrmSignInvoice; }, [] { return new TfrmSearchSignInvoice; }},
        {"物料申购", "TStockList", "TStockLists", "Sl", "SG", "O04Y04A1B", "O03Y04A1B10", "申购类别、申购部门、需求日期为必填项目！",
         {{"cbbSlDept", "生产部"}, {"edtSlRequiredDate", "2026-03-20"}, {"cbbSlType", "原材料"}}, "SlsGoodsName", "TsStockList",
         "TsSearchStockList", "TfrmStockList", "TfrmSearchStockList", [] { return new TfrmStockList; },
         [] { return new TfrmSearchStockList; }},
    };
    return all;
}

class SignOffAndRequisitionTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loginState().businessDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        // Two operators share the operator's department 财务部 and one is in 工程部, which separates
        // department scope from wider scope in the search test.
        loginState().operatorDept = QStringLiteral("财务部");
        exec(QStringLiteral("insert into DicOperator (OperatorCode,OperatorName,OperatorType,OperatorDept,OperatorEnabled) values "
                            "('T001','测试员','操作员','财务部',1),('T002','同事','操作员','财务部',1),('T003','外人','操作员','工程部',1)"));
        // Both modules' entries are needed because the tests open sign-off and requisition
        // windows.
        Finance::registerEntries();
        Registers::registerEntries();
    }
    // Takes ownership of a raw window from a factory, shows it at a fixed size and processes
    // events.
    template <class W>
    static std::unique_ptr<W> shown(W *w)
    {
        std::unique_ptr<W> p(w);
        p->resize(1400, 900);
        p->show();
        QCoreApplication::processEvents();
        return p;
    }
    // An editable combo gets the text. A date edit parses it as ISO, e.g. "2026-03-20"; other text
    // gives an invalid date. Anything else is typed into the edit of that name.
    static void enter(QWidget *w, const Fill &f)
    {
        const QString value = QString::fromUtf8(f.value);
        if (auto *c = w->findChild<QComboBox *>(QLatin1String(f.control))) {
            ASSERT_TRUE(c->isEnabled() && c->isEditable()) << f.control;
            c->setEditText(value);
        } else if (auto *d = w->findChild<QDateEdit *>(QLatin1String(f.control))) {
            ASSERT_TRUE(d->isEnabled() && !d->isReadOnly()) << f.control;
            d->setDate(QDate::fromString(value, Qt::ISODate));
        } else {
            type(w, f.control, value);
        }
    }
    // Returns an empty caption when the button is missing, so the comparison fails instead of
    // dereferencing null.
    static QString caption(QWidget *w, const char *name)
    {
        QToolButton *b = button(w, name);
        return b ? b->text() : QString();
    }
    // Joins one field of every result row in grid order. It returns std::string for gtest output.
    static std::string found(TSearchWindow *s, const QString &field)
    {
        QStringList out;
        for (int i = 0; i < s->cds()->rowCount(); ++i)
            out << s->cds()->value(i, field).toString();
        return out.join(QLatin1Char(',')).toStdString();
    }
    // A null QDate empties the from and to edits, e.g. edtSiBDate and edtSiEDate for the prefix
    // Si.
    static void clearDates(TSearchWindow *s, const QString &p)
    {
        s->setDate(QStringLiteral("edt%1BDate").arg(p), QDate());
        s->setDate(QStringLiteral("edt%1EDate").arg(p), QDate());
    }
    // A stored document of another maker (or this operator), with lines.
    static void addDocument(const Kind &k, const QString &number, const QString &maker, const QString &date, int lines, int amount = 0)
    {
        // For Si the columns start "SiCode,SiDate,SiMaker". The amount is used only for sign-offs.
        const QString p = QLatin1String(k.prefix);
        QString cols = p + QStringLiteral("Code,") + p + QStringLiteral("Date,") + p + QStringLiteral("Maker");
        QString vals = Sql::quoted(number) + ',' + Sql::quoted(date) + ',' + Sql::quoted(maker);
        // Each register gets its own required columns, so inserted rows look like saved documents.
        if (p == QLatin1String("Si")) {
            cols += QStringLiteral(",SiComp,SiType,SiInvoiceAmount");
            vals += QStringLiteral(",'恒远机电','增值税发票',") + Sql::number(amount);
        } else {
            cols += QStringLiteral(",SlDept,SlType,SlRequiredDate");
            vals += QStringLiteral(",'生产部','原材料','2026-03-20'");
        }
        exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(QLatin1String(k.table), cols, vals));
        // Lines are numbered 第1行, 第2行, … in lineField under the same number.
        for (int i = 0; i < lines; ++i)
            exec(QStringLiteral("insert into %1 (%2,%3) values (%4,%5)")
                     .arg(QLatin1String(k.linesTable), p + QStringLiteral("Code"), QLatin1String(k.lineField), Sql::quoted(number),
                          Sql::quoted(QStringLiteral("第%1行").arg(i + 1))));
    }
};

TEST_P(SignOffAndRequisitionTest, EachRegisterStoresItsLinesUnderTheFinalNumberAuditsAndDeletesThemWithIt)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        const QString p = QLatin1String(k.prefix), table = QLatin1String(k.table), linesTable = QLatin1String(k.linesTable);
        const QString stem = QLatin1String(k.stem);
        auto field = [&](const char *s) { return p + QLatin1String(s); };
        // Clears grants from the previous kind, so 新增 starts refused.
        revokeAll();
        auto w = shown(k.make());
        // A fresh window shows the count label without a number.
        EXPECT_EQ(w->bottom()->countLabel()->text(), QStringLiteral("记录总数："));
        messages.clear();
        click(w.get(), "btnNew");
        EXPECT_EQ(messages.last(), Refused);
        EXPECT_FALSE(w->isEditState());
        // Codes 01 to 04 under the stem let 新增 and the later buttons work.
        for (const char *c : {"01", "02", "03", "04"})
            grant(stem + QLatin1String(c));
        click(w.get(), "btnNew");
        ASSERT_TRUE(w->isEditState());
        // The number shown before saving, which this test then makes clash.
        const QString shownNumber = w->cds()->text(field("Code"));
        EXPECT_TRUE(shownNumber.startsWith(QLatin1String(k.numberPrefix))) << shownNumber.toStdString();
        // The new document's date is the business date from SetUp.
        EXPECT_EQ(w->cds()->value(field("Date")).toDate(), QDate(2026, 3, 5));
        EXPECT_EQ(w->cds()->text(field("Maker")), loginState().operatorName);
        // Two lines typed under the number shown ...
        TDocLines *lines = w->lines().value(0);
        ASSERT_NE(lines, nullptr);
        click(w.get(), "btnAddRow");
        click(w.get(), "btnAddRow");
        ASSERT_EQ(lines->cds()->rowCount(), 2);
        // An added line already carries the shown number in its Code column.
        EXPECT_EQ(lines->cds()->value(1, field("Code")).toString(), shownNumber);
        const int col = lines->grid()->columnOf(QLatin1String(k.lineField));
        ASSERT_GE(col, 0);
        // Only the first line gets text. The line at record number 1 is then deleted, leaving one
        // line, which is stored as 第一行.
        typeIntoCell(lines->grid(), 0, col, QStringLiteral("第一行"));
        lines->cds()->setRecNo(1);
        click(w.get(), "btnDelRow");
        ASSERT_EQ(lines->cds()->rowCount(), 1);
        // ... while another workstation stores a document under that number.
        addDocument(k, shownNumber, QStringLiteral("同事"), QStringLiteral("2026-03-05"), 0);
        // Required fields first; nothing is stored without them.
        messages.clear();
        // Without the required fields, saving shows the register's message and stays in edit
        // state.
        click(w.get(), "btnSave");
        EXPECT_EQ(messages.last(), QString::fromUtf8(k.requiredMessage));
        EXPECT_TRUE(w->isEditState());
        for (const Fill &f : k.fills)
            enter(w.get(), f);
        messages.clear();
        click(w.get(), "btnSave");
        // No message at all, not even about the taken number.
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
        ASSERT_FALSE(w->isEditState());
        const QString number = w->cds()->text(field("Code"));
        // The shown number was taken, so the document is stored under another number. The query
        // below shows that no line was left under the old one.
        EXPECT_NE(number, shownNumber);
        const QString where = QStringLiteral(" where ") + field("Code") + QLatin1Char('=') + Sql::quoted(number);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table + where), 1);
        EXPECT_EQ(stored(QStringLiteral("select ") + QLatin1String(k.lineField) + QStringLiteral(" from ") + linesTable + where),
                  QStringLiteral("第一行"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + linesTable + QStringLiteral(" where ") + field("Code") + '='
                        + Sql::quoted(shownNumber)),
                  0);
        // One code audits and un-audits; an audited document is not edited.
        click(w.get(), "btnAudit");
        // The auditor is the operator's name.
        EXPECT_EQ(stored(QStringLiteral("select ") + field("Auditor") + QStringLiteral(" from ") + table + where), loginState().operatorName);
        EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("反审 &A"));
        messages.clear();
        click(w.get(), "btnEdit");
        EXPECT_EQ(messages.last(), QStringLiteral("单据已经被审核，不能进行编辑！"));
        EXPECT_FALSE(w->isEditState());
        // A second click un-audits: the auditor is emptied and the caption goes back to 审核.
        click(w.get(), "btnAudit");
        EXPECT_EQ(stored(QStringLiteral("select ") + field("Auditor") + QStringLiteral(" from ") + table + where), QString());
        EXPECT_EQ(caption(w.get(), "btnAudit"), QStringLiteral("审核 &A"));
        // 复制 is there and does nothing.
        messages.clear();
        click(w.get(), "btnCopy");
        EXPECT_FALSE(w->isEditState());
        EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
        // Delete asks, then takes the lines with the document.
        messages.answers = {false};
        click(w.get(), "btnDel");
        EXPECT_EQ(messages.last(), QStringLiteral("删除操作不可恢复，您确定要删除当前记录吗？"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table + where), 1);
        messages.answers = {true};
        click(w.get(), "btnDel");
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table + where), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + linesTable + where), 0);
        messages.clear();
        // With nothing left, a third delete only reports there is no data to delete.
        click(w.get(), "btnDel");
        EXPECT_EQ(messages.last(), QStringLiteral("没有可删除的数据！"));
    }
}

TEST_P(SignOffAndRequisitionTest, SearchesFindByNumberAndEmptyDatesWithinTheScopeAndShowAnothersDocument)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        const QString p = QLatin1String(k.prefix), search = QLatin1String(k.searchStem);
        revokeAll();
        // Empties the main table so documents from other tests don't show in the results.
        exec(QStringLiteral("delete from ") + QLatin1String(k.table));
        // An own document on 1 March with two lines, a colleague's from January 2025 with one
        // line, and an outsider's on 2 March without lines.
        addDocument(k, QLatin1String(k.numberPrefix) + QStringLiteral("-0001"), QStringLiteral("测试员"), QStringLiteral("2026-03-01"), 2);
        addDocument(k, QLatin1String(k.numberPrefix) + QStringLiteral("-0002"), QStringLiteral("同事"), QStringLiteral("2025-01-10"), 1);
        addDocument(k, QLatin1String(k.numberPrefix) + QStringLiteral("-0003"), QStringLiteral("外人"), QStringLiteral("2026-03-02"), 0);
        auto s = shown(k.search());
        // The dates open at the last 30 days; emptied, they take every date.
        EXPECT_EQ(s->dateOf(QStringLiteral("edt%1EDate").arg(p)), QDate::currentDate());
        // Runs a search and returns the numbers found.
        auto find = [&] {
            click(s.get(), "btnFind");
            return found(s.get(), p + QStringLiteral("Code"));
        };
        const std::string n1 = std::string(k.numberPrefix) + "-0001", n2 = std::string(k.numberPrefix) + "-0002",
                          n3 = std::string(k.numberPrefix) + "-0003";
        // Emptied dates let the January 2025 document into range.
        clearDates(s.get(), p);
        // Without a scope code: the own documents only.
        EXPECT_EQ(find(), n1);
        // B4 adds the colleague from the same department. B5 adds the outsider from 工程部. Results
        // come in number order, not date order.
        grant(search + QStringLiteral("B4"));
        EXPECT_EQ(find(), n1 + "," + n2);
        grant(search + QStringLiteral("B5"));
        EXPECT_EQ(find(), n1 + "," + n2 + "," + n3);
        // A range of just 1 March leaves only -0001, since -0003 is dated 2 March.
        s->setDate(QStringLiteral("edt%1BDate").arg(p), QDate(2026, 3, 1));
        s->setDate(QStringLiteral("edt%1EDate").arg(p), QDate(2026, 3, 1));
        EXPECT_EQ(find(), n1);
        clearDates(s.get(), p);
        // The number fragment 0002 matches -0002 alone.
        type(s.get(), QStringLiteral("edt%1Code").arg(p).toLatin1().constData(), QStringLiteral("0002"));
        EXPECT_EQ(find(), n2);
        // The lower grid shows the current result's lines.
        ASSERT_NE(s->linesCds(), nullptr);
        // The lower grid holds -0002's single line.
        EXPECT_EQ(s->linesCds()->rowCount(), 1);
        // Every grid column has a field in its dataset.
        EXPECT_EQ(columnsWithoutField(s->grid(), s->cds()), QStringList());
        EXPECT_EQ(columnsWithoutField(s->linesGrid(), s->linesCds()), QStringList());

        // 显示 lists another operator's document alone in the register.
        TfrmMain main;
        // Drops the stem's last character, e.g. "O03Y03A3B" becomes "O03Y03A3", the same code the
        // main-window test grants for the entry.
        grant(QLatin1String(k.stem).chopped(1));
        ASSERT_TRUE(main.openModule(QLatin1String(k.searchSheet), false));
        auto *s2 = qobject_cast<TSearchWindow *>(main.moduleWindow(QLatin1String(k.searchClass)));
        ASSERT_NE(s2, nullptr);
        // This search window is separate from the one above, so its dates are cleared too.
        s2->setDate(QStringLiteral("edt%1BDate").arg(p), QDate());
        s2->setDate(QStringLiteral("edt%1EDate").arg(p), QDate());
        type(s2, QStringLiteral("edt%1Code").arg(p).toLatin1().constData(), QStringLiteral("0002"));
        click(s2, "btnFind");
        messages.clear();
        // 显示 stays refused until B1 under the search stem is granted.
        click(s2, "btnView");
        EXPECT_EQ(messages.last(), Refused);
        grant(search + QStringLiteral("B1"));
        click(s2, "btnView");
        // The register opened by 显示 holds only -0002 and its one line.
        auto *doc = qobject_cast<TDocWindow *>(main.moduleWindow(QLatin1String(k.docClass)));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->cds()->rowCount(), 1);
        EXPECT_EQ(doc->cds()->text(p + QStringLiteral("Code")).toStdString(), n2);
        EXPECT_EQ(doc->lines().value(0)->cds()->rowCount(), 1);
    }
}

TEST_P(SignOffAndRequisitionTest, ASignOffLooksItsClientUpIsValidWithoutLinesAndIsFoundByAFragmentOfItsInvoiceCount)
{
    // 恒 occurs in two names; 远达物流 is a supplier.
    exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values ('KH001','恒远机电','客户'),('KH002','恒达五金','客户'),"
                        "('GY001','远达物流','供应商')"));
    // Code 01 under the sign-off stem is enough for 新增 and saving here.
    grant(QStringLiteral("O03Y03A3B01"));
    auto w = shown(new TfrmSignInvoice);
    click(w.get(), "btnNew");
    QComboBox *box = w->clientBox();
    ASSERT_NE(box, nullptr);
    auto typeName = [&](const QString &t) {
        box->lineEdit()->setText(t);
        emit box->lineEdit()->textEdited(t);
    };
    // Two matches are offered, the typed text stays.
    typeName(QStringLiteral("恒"));
    // The two names containing 恒 are offered.
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), QStringLiteral("恒"));
    // One match, supplier or client, takes its full name.
    typeName(QStringLiteral("物流"));
    EXPECT_EQ(w->cds()->text(QStringLiteral("SiComp")), QStringLiteral("远达物流"));
    // The drop-down key looks the text up too.
    box->setEditText(QStringLiteral("恒远"));
    // F4 runs the lookup for the current text. The popup it opens is then hidden so it doesn't
    // stay open.
    QTest::keyClick(box->lineEdit(), Qt::Key_F4);
    box->hidePopup();
    EXPECT_EQ(w->cds()->text(QStringLiteral("SiComp")), QStringLiteral("恒远机电"));
    enter(w.get(), {"cbbSiType", "增值税发票"});
    // No line is added; the count below shows a sign-off is saved with none.
    type(w.get(), "edtSiInvoiceAmount", QStringLiteral("12"));
    messages.clear();
    click(w.get(), "btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TSignInvoice where SiComp='恒远机电' and SiInvoiceAmount=12")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TSignInvoices")), 0);

    // 发票份数 2 finds 2, 12 and 20, not 3.
    addDocument(kinds()[0], QStringLiteral("FP-0101"), QStringLiteral("测试员"), QStringLiteral("2026-03-02"), 0, 20);
    addDocument(kinds()[0], QStringLiteral("FP-0102"), QStringLiteral("测试员"), QStringLiteral("2026-03-02"), 0, 3);
    addDocument(kinds()[0], QStringLiteral("FP-0103"), QStringLiteral("测试员"), QStringLiteral("2026-03-02"), 0, 2);
    auto s = shown(new TfrmSearchSignInvoice);
    // The documents carry fixed 2026 dates, so the dates are emptied to keep them in range
    // whatever day the test runs.
    clearDates(s.get(), QStringLiteral("Si"));
    type(s.get(), "edtSiInvoiceAmount", QStringLiteral("2"));
    click(s.get(), "btnFind");
    QStringList amounts;
    for (int i = 0; i < s->cds()->rowCount(); ++i)
        amounts << QString::number(s->cds()->value(i, QStringLiteral("SiInvoiceAmount")).toInt());
    EXPECT_EQ(amounts.join(',').toStdString(), "12,20,2");
    messages.clear();
    // Text that isn't a number is rejected with the number message instead of searching.
    type(s.get(), "edtSiInvoiceAmount", QStringLiteral("2份"));
    click(s.get(), "btnFind");
    EXPECT_EQ(messages.last(), Sql::badNumberMessage(QStringLiteral("2份")));
}

TEST_P(SignOffAndRequisitionTest, ARequisitionTakesItsGoodsFromThePickerAndStoresEachItemsAmount)
{
    // One goods row with a price of 85.5 and a supplier, which the picker hands back.
    exec(QStringLiteral("insert into TGoods (GoodsCode,GoodsName,GoodsSpec,GoodsUnits,GoodsQDPrice,GoodsSupplier) values "
                        "('G900','铜排','TMY-40x4','米',85.5,'远达物流')"));
    grant(QStringLiteral("O04Y04A1B01"));
    auto w = shown(new TfrmStockList);
    click(w.get(), "btnNew");
    // The requisition's required fields, taken from its Kind entry.
    for (const Fill &f : kinds()[1].fills)
        enter(w.get(), f);
    click(w.get(), "btnAddRow");
    DataGrid *g = w->itemLines()->grid();
    const int col = g->columnOf(QStringLiteral("SlsGoodsCode"));
    ASSERT_GE(col, 0);
    ASSERT_TRUE(g->hasDropDown(col));
    // The cell's button drops the goods picker down; it hands back the goods
    // with its price and a number of 4.
    QTableView *v = g->view();
    // Clicks 5 pixels inside the cell's right edge to hit its drop-down button.
    const QRect cell = v->visualRect(g->model()->index(0, col));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 5, cell.center().y()));
    ASSERT_NE(Modules::picker(Modules::GoodsForBill), nullptr);
    TfrmChooseGoodsForBill *p = TfrmChooseGoodsForBill::instance();
    ASSERT_TRUE(p->isDropped());
    ASSERT_TRUE(p->cds()->locate(QStringLiteral("GoodsCode"), QStringLiteral("G900")));
    auto *number = p->findChild<QLineEdit *>(QStringLiteral("edtNumber"));
    ASSERT_NE(number, nullptr);
    // Number 4 is what the line receives as SlsNumber.
    number->setText(QStringLiteral("4"));
    p->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    RecordSet *lines = w->itemLines()->cds();
    EXPECT_EQ(lines->text(QStringLiteral("SlsGoodsCode")), QStringLiteral("G900"));
    EXPECT_EQ(lines->text(QStringLiteral("SlsGoodsName")), QStringLiteral("铜排"));
    EXPECT_EQ(lines->text(QStringLiteral("SlsUnit")), QStringLiteral("米"));
    EXPECT_EQ(lines->text(QStringLiteral("SlsSupplier")), QStringLiteral("远达物流"));
    EXPECT_DOUBLE_EQ(lines->value(QStringLiteral("SlsNumber")).toDouble(), 4);
    messages.clear();
    click(w.get(), "btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    // 4 × 85.5 = 342, both in the stored line and in the grid.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select SlsMoney from TStockLists")).toDouble(), 342);
    EXPECT_DOUBLE_EQ(w->itemLines()->cds()->value(QStringLiteral("SlsMoney")).toDouble(), 342);
}

TEST_P(SignOffAndRequisitionTest, TheMainWindowOpensEachRegisterAndItsSearch)
{
    TfrmMain main;
    const struct {
        const char *entry, *code, *window, *search;
    } rows[] = {{"nbiSignInvoice", "O03Y03A3", "TfrmSignInvoice", "TfrmSearchSignInvoice"},
                {"nbiStockList", "O04Y04A1", "TfrmStockList", "TfrmSearchStockList"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.entry);
        QToolButton *b = button(&main, r.entry);
        ASSERT_NE(b, nullptr);
        messages.clear();
        b->click();
        // Each entry is refused until its code is granted.
        EXPECT_EQ(messages.last(), Refused);
        grant(QLatin1String(r.code));
        b->click();
        QWidget *w = main.moduleWindow(QLatin1String(r.window));
        ASSERT_NE(w, nullptr);
        // 查找 on the register opens its search window inside the main window.
        click(w, "btnFind");
        EXPECT_NE(main.moduleWindow(QLatin1String(r.search)), nullptr);
    }
}

TEST_P(SignOffAndRequisitionTest, ADatabaseOfTheLastVersionGetsTheTablesLayoutsAndFormsOnUpgrade)
{
    // A database as the previous version left it.
    for (const char *t : {"TSignInvoices", "TSignInvoice", "TStockLists", "TStockList"})
        exec(QStringLiteral("drop table ") + QLatin1String(t));
    exec(QStringLiteral("delete from DicGrids where GridID in (21,22,29,30)"));
    exec(QStringLiteral("delete from DicGrid where GridID in (21,22,29,30)"));
    exec(QStringLiteral("delete from DicPrints where PrintID in (10,16)"));
    exec(QStringLiteral("delete from SysVersion"));
    exec(QStringLiteral("insert into SysVersion (VersionNo,VersionNote) values (5,'')"));
    Upgrade::Report r;
    QString error;
    // The report records the versions passed and the tables created.
    ASSERT_EQ(Upgrade::run(db(), false, &r, &error), Upgrade::Status::Upgraded) << error.toStdString();
    EXPECT_EQ(r.from, 5);
    EXPECT_EQ(r.to, kDataVersion);
    for (const char *t : {"TSignInvoice", "TSignInvoices", "TStockList", "TStockLists"})
        EXPECT_TRUE(r.tables.contains(QLatin1String(t))) << t;
    for (int grid : {21, 22, 29, 30})
        EXPECT_GT(count(QStringLiteral("select count(*) from DicGrids where GridID=%1").arg(grid)), 0) << grid;
    // Print menu 1 of each register gets its form file.
    EXPECT_EQ(stored(QStringLiteral("select mniFr3Name from DicPrints where PrintID=10 and mniID=1")), QStringLiteral("SignInvoice.fr3"));
    EXPECT_EQ(stored(QStringLiteral("select mniFr3Name from DicPrints where PrintID=16 and mniID=1")), QStringLiteral("StockList.fr3"));
    // The windows work on the upgraded database.
    grant(QStringLiteral("O03Y03A3B01"));
    // Saving a sign-off on the upgraded tables shows they are usable.
    auto w = shown(new TfrmSignInvoice);
    click(w.get(), "btnNew");
    for (const Fill &f : kinds()[0].fills)
        enter(w.get(), f);
    messages.clear();
    click(w.get(), "btnSave");
    EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TSignInvoice")), 1);
}

TEST_P(SignOffAndRequisitionTest, EachFormPrintsItsDocumentWithLetterheadLinesTotalsAndSignaturesInsideThePage)
{
    // Seeds the letterhead company and registers the company dataset for the reports; it is
    // unregistered after the loop.
    seedFormsCompany();
    TfrmDM dm;
    ASSERT_TRUE(dm.openCompany());
    Reports::registerGlobalDataSet(TfrmDM::companyDataSetName(), [&dm] { return dm.cdsCompany(); });
    // Two invoice lines: money 1130 + 2260 = 3390 and tax 130 + 260 = 390, the totals expected in
    // print.
    exec(QStringLiteral("insert into TSignInvoice (SiCode,SiDate,SiMaker,SiComp,SiType,SiDeliveryDate,SiFeedbackDate,SiCouriers,SiSalesman,"
                        "SiRecipient,SiInvoiceAmount,SiPeriod,SiResult,SiRemark,SiAuditor,SiAuditDate) values ('FP-0001','2026-03-05','测试员',"
                        "'上海明达电气有限公司','增值税专用发票','2026-03-06','2026-03-09','王强','李明','赵会计',2,'2026年3月','已签收',"
                        "'原件寄回财务部','陈国华','2026-03-10')"));
    exec(QStringLiteral("insert into TSignInvoices (SiCode,SisInvoiceType,SisInvoiceNo,SisInvoiceDate,SisContract,SisMoney,SisTax,SisMemo) values "
                        "('FP-0001','增值税专用发票','04412001','2026-03-01','HT-0001',1130,130,'首付款'),"
                        "('FP-0001','增值税专用发票','04412002','2026-03-02','HT-0001',2260,260,'')"));
    exec(QStringLiteral("insert into TStockList (SlCode,SlDate,SlMaker,SlType,SlDept,SlRequiredDate,SlPurchaseDate,SlDeptHead,SlDeptManager,"
                        "SlHRManager,SlGeneralManager,SlPeriod,SlResult,SlRemark) values ('SG-0001','2026-03-05','测试员','原材料','生产部',"
                        "'2026-03-20','2026-03-06','孙主管','李明','张丽','陈国华','2026年3月','已批准','月底前到货')"));
    // Two requisition lines: money 3420 + 780 = 4200 and numbers 40 + 120 = 160.
    exec(QStringLiteral("insert into TStockLists (SlCode,SlsGoodsCode,SlsGoodsName,SlsSpec,SlsUnit,SlsNumber,SlsPrice,SlsMoney,SlsSupplier) values "
                        "('SG-0001','G900','铜排','TMY-40x4','米',40,85.5,3420,'远达物流'),"
                        "('SG-0001','G901','绝缘子','ZA-10Y','只',120,6.5,780,'')"));
    // Kind index, the print code to grant, the form name on the print menu, and the texts expected
    // in this order.
    const struct {
        int kind;
        const char *print, *form;
        QStringList pieces;
    } forms[] = {
        {0, "O03Y03A3B06", "发票签收单",
         {"苏州恒远机电设备有限公司", "发票签收单", "FP-0001", "上海明达电气有限公司", "增值税专用发票", "王强", "赵会计", "04412001",
          "1,130.00", "04412002", "2,260.00", "共 2 张", "3,390.00", "390.00", "叁仟叁佰玖拾元整", "原件寄回财务部", "客户签收", "陈国华"}},
        {1, "O04Y04A1B06", "物料申购单",
         {"苏州恒远机电设备有限公司", "物料申购单", "SG-0001", "生产部", "原材料", "2026-03-20", "G900", "铜排", "TMY-40x4", "85.50",
          "3,420.00", "G901", "绝缘子", "共 2 项", "160", "4,200.00", "肆仟贰佰元整", "月底前到货", "孙主管", "陈国华"}},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.form);
        grant(QLatin1String(f.print));
        // The window opens with the one stored document.
        auto w = shown(kinds()[f.kind].make());
        ASSERT_EQ(w->cds()->rowCount(), 1);
        const QString text = printedText(button(w.get(), "btnPrint"), QString::fromUtf8(f.form));
        // foundInOrder returns the pieces it finds in sequence, so equality means all were found
        // in this order.
        EXPECT_EQ(foundInOrder(text, f.pieces), f.pieces) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("表达式错误"))) << text.toStdString();

        // One page; every object inside the 10 mm margins, no text over another.
        Reports::Report r;
        w->printMenu()->loadReport(1, r);
        ASSERT_TRUE(r.prepare());
        ASSERT_EQ(r.pageCount(), 1);
        const Reports::PreparedPage &page = r.page(0);
        // 10 mm at 96 dots per inch: 10 / 25.4 × 96 ≈ 37.8.
        const double margin = 10 / 25.4 * 96;
        for (const Reports::PreparedItem &it : page.items) {
            const std::string name = it.obj->name.toStdString();
            EXPECT_FALSE(it.text.contains(QLatin1Char('['))) << name << ": " << it.text.toStdString();
            // The 0.01 tolerance absorbs rounding at the margin.
            EXPECT_TRUE(it.rect.left() >= margin - 0.01 && it.rect.top() >= margin - 0.01 && it.rect.right() <= page.size.width() - margin + 0.01
                        && it.rect.bottom() <= page.size.height() - margin + 0.01)
                << name;
            // Every pair of text items is checked, each pair in both orders. Overlaps of 0.5 or
            // less in either direction are allowed.
            for (const Reports::PreparedItem &other : page.items) {
                const QRectF both = it.rect.intersected(other.rect);
                if (&other != &it && it.obj->kind == Reports::ReportObject::Text && other.obj->kind == Reports::ReportObject::Text)
                    EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5) << name << " / " << other.obj->name.toStdString();
            }
        }
    }
    // Removes the company dataset registered above.
    Reports::unregisterGlobalDataSet(TfrmDM::companyDataSetName());
}

}  // namespace

// Runs every test of the suite once per engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, SignOffAndRequisitionTest, VOSSEL_ENGINES);
