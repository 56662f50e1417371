// The quotation window driven as a person would: required fields, the
// counterparty by exact name, numbers drawn again on a collision, kept dates,
// audit, delete with everything below the document, copy, the operator's own
// list and the print set of the shown document.
#include "QuotationFixture.h"
#include "core/RecordSet.h"
#include "quotation/QuoteFrm.h"
#include "shell/DocLines.h"
#include "support/WindowDriver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QAction>
#include <QComboBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>

namespace {

const QDate kBusiness(2026, 3, 9);

class QuoteTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loginState().businessDate = QDateTime(kBusiness, QTime(10, 30));
        // Grants each permission code this fixture needs before any window opens, so the tests'
        // actions are not refused.
        for (const char *code : {"Y01Y01A1B01", "Y01Y01A1B02", "Y01Y01A1B04", "Y01Y01A1B05", "Y01Y01A1B06", "Y01Y01A1B07",
                                 "Y01Y01A1B11"})
            grant(QLatin1String(code));
        // Both customers' names contain 电器, so typing it matches two partners. 江北五金 is the only
        // name holding 江北 or 五金, so typing either of those gives a single match.
        exec(QStringLiteral("insert into TClient (ClientCode,ClientFlag,ClientName,ClientTel) values "
                            "('C001','客户','华东电器','021-1'),('C002','客户','华南电器','020-2'),('S001','供应商','江北五金','025-3')"));
        // Adds the two quotation types the type box offers; choose() fails the test when a text it
        // is given is not among them.
        exec(QStringLiteral("insert into DicOther (OtherType,OtherName) values ('报价类别','常规报价'),('报价类别','工程报价')"));
    }
    void TearDown() override
    {
        // Destroys the window before the base fixture tears down, so the window never outlives
        // what the base set up.
        w.reset();
        QuotationTest::TearDown();
    }
    // Builds a fresh window, and assigning to w destroys any previous one first. The fixed size
    // and show() give real layouts, so visibility checks such as the component grid's mean
    // something.
    void open()
    {
        w = std::make_unique<TfrmQuote>();
        w->resize(1400, 900);
        w->show();
    }
    QComboBox *clientBox() { return child<QComboBox>(w.get(), "cbbClientName"); }
    // Typing into the counterparty box (one input, as an input method commits).
    void typeClient(const QString &text)
    {
        // Selecting all first makes the typed text replace whatever the box held, not append to
        // it.
        QLineEdit *e = clientBox()->lineEdit();
        e->setFocus();
        e->selectAll();
        // Key_unknown with a text delivers the whole string in one event, the way an input method
        // commits, instead of one key per character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
    }
    // Enters the box the way a person tabbing in would, picks the entry and emits activated(),
    // because setCurrentIndex() alone does not emit that user-only signal.
    void choose(const char *combo, const QString &text)
    {
        auto *c = child<QComboBox>(w.get(), combo);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(c, &in);
        const int i = c->findText(text);
        // An ASSERT inside a void helper returns only from the helper; the calling test keeps
        // running, with a fatal failure recorded.
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    void setDate(const char *name, const QDate &d)
    {
        auto *e = child<QDateEdit>(w.get(), name);
        // Fails when the editor is disabled or read-only, so a test cannot set a date the window
        // would not let a person change.
        ASSERT_TRUE(e->isEnabled() && !e->isReadOnly()) << name;
        e->setDate(d);
    }
    // 新建, the counterparty and the type typed, 保存.
    QString newQuote(const QString &client = QStringLiteral("华东电器"), const QString &type = QStringLiteral("常规报价"))
    {
        // An empty client or type skips that step, which is how the required-field cases leave a
        // field blank. The returned number is whatever QuoACode holds after the save, whether or
        // not the save succeeded.
        click(w.get(), "btnNew");
        if (!client.isEmpty())
            typeClient(client);
        if (!type.isEmpty())
            choose("cbbQuoType", type);
        click(w.get(), "btnSave");
        return w->cds()->text(QStringLiteral("QuoACode"));
    }
    static QString numberOfRule(int rule, int serial)
    {
        // Rule 2 gives BJ and every other rule gives HT. The serial is padded to at least four
        // digits: numberOfRule(2, 1) is BJ-20260309-0001 and numberOfRule(3, 1) is
        // HT-20260309-0001.
        const QString prefix = rule == 2 ? QStringLiteral("BJ") : QStringLiteral("HT");
        return prefix + QStringLiteral("-20260309-") + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
    }
    static void storeQuote(const QString &number, const QString &maker, const QString &date, const QString &flag = QStringLiteral("报价单"))
    {
        // Writes a header straight into the table, as another workstation would. The client is
        // always C001 and the type 常规报价, and the ISO date text is rendered for the current
        // engine's dialect.
        exec(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoType,BillClientCode,QuoDate,QuoMaker) values (") + Sql::quoted(flag) + ','
             + Sql::quoted(number) + QStringLiteral(",'常规报价','C001',") + Sql::date(QDate::fromString(date, Qt::ISODate), db().dialect())
             + ',' + Sql::quoted(maker) + ')');
    }
    // An item with one component and one charge row below it.
    static void storeLines(const QString &number)
    {
        // ItemID 0 marks an item row; the tests later count items with ItemID=0 and components
        // with ItemID>0.
        exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,QuosGoodsName,QuosPrice,QuosNumber) values (") + Sql::quoted(number)
             + QStringLiteral(",0,1,'柜体',100,2)"));
        // max(QuosItemID) reads back the id of the item row just inserted, since this document has
        // no other rows yet.
        const QString item = stored(QStringLiteral("select max(QuosItemID) from TQuos where QuosACode=") + Sql::quoted(number));
        // The component points at its item through ItemID, which is set to the item's QuosItemID.
        exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,QuosGoodsName,QuosPrice,QuosNumber) values (") + Sql::quoted(number)
             + ',' + item + QStringLiteral(",1,'门板',10,4)"));
        // The charge row is written only when a test has called chargesTable() first; otherwise
        // the document gets just its two lines.
        if (hasTable(QStringLiteral("TPlusCharge")))
            exec(QStringLiteral("insert into TPlusCharge (QuosACode,ItemID) values (") + Sql::quoted(number) + ',' + item + ')');
    }
    // The charges table as the pricing part of the program makes it.
    static void chargesTable()
    {
        // Creates TPlusCharge from a text description of its columns: an identity key, the
        // document number and the item id.
        createTestTable(QStringLiteral("table TPlusCharge\n  PcID identity\n  QuosACode text 50\n  ItemID int\n"), QStringLiteral("TPlusCharge"));
    }
    // 增行 and the item's name, quantity and price typed into its grid.
    void addItem(const QString &name, const char *qty, const char *price)
    {
        // The new-line button adds a row and makes it current; the row typed into below is the
        // record set's current recNo.
        click(w.get(), "btnNewQuoItem");
        TDocLines *l = w->lines()->itemLines();
        for (const auto &[field, text] : {std::pair{"QuosGoodsName", name}, std::pair{"QuosNumber", QString::fromLatin1(qty)},
                                          std::pair{"QuosPrice", QString::fromLatin1(price)}}) {
            // Columns are found by field name because their order comes from the grid's layout; a
            // missing field fails only this helper.
            const int col = l->grid()->columnOf(QLatin1String(field));
            ASSERT_GE(col, 0) << field;
            typeIntoCell(l->grid(), l->cds()->recNo(), col, text);
        }
    }
    // Reads the in-memory item record set rather than the database, so it shows lines that were
    // cancelled or not yet saved.
    QStringList itemNames() const
    {
        QStringList out;
        RecordSet *items = w->lines()->items();
        for (int r = 0; r < items->rowCount(); ++r)
            out << items->value(r, QStringLiteral("QuosGoodsName")).toString();
        return out;
    }
    // Counts rows matching a raw SQL condition; the condition 1=1 counts every row.
    static int rows(const QString &table, const QString &where) { return count(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where); }

    std::unique_ptr<TfrmQuote> w;
};

TEST_P(QuoteTest, RequiredFieldsAndAnInexactCounterpartyAreRefusedInEditState)
{
    open();
    // Cleared so messages.last() can only be a message raised by this test.
    messages.clear();
    const struct {
        const char *client, *type, *message;
    } cases[] = {
        {"", "常规报价", "对方单位、报价类别为必填项目！"},
        {"华东电器", "", "对方单位、报价类别为必填项目！"},
        // Two names contain it: the box keeps the text, and the save wants the whole name.
        {"电器", "常规报价", "往来资料中不存在您输入的对方单位名称！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        newQuote(QString::fromUtf8(c.client), QString::fromUtf8(c.type));
        // Each refusal keeps the window editing and writes no header. Cancel then returns to
        // browse so the next case's 新建 starts clean.
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message));
        EXPECT_TRUE(w->isEditState());
        EXPECT_EQ(rows(QStringLiteral("TQuo"), QStringLiteral("1=1")), 0);
        click(w.get(), "btnCancel");
    }
    // The partial name offered both matching names in the drop-down.
    click(w.get(), "btnNew");
    typeClient(QStringLiteral("电器"));
    // After the refused cases, a fresh 新建 checks what the partial name alone offers.
    QStringList offered;
    for (int i = 0; i < clientBox()->count(); ++i)
        offered << clientBox()->itemText(i);
    // Sorted because only the set of offered names is checked, not their order.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("华东电器"), QStringLiteral("华南电器")}));
    EXPECT_EQ(clientBox()->currentText(), QStringLiteral("电器"));
    // One match takes the counterparty's whole name and details.
    typeClient(QStringLiteral("江北"));
    EXPECT_EQ(clientBox()->currentText(), QStringLiteral("江北五金"));
    // A single match also fills the counterparty's code and telephone into the current record, not
    // just the box text.
    EXPECT_EQ(w->cds()->text(QStringLiteral("BillClientCode")), QStringLiteral("S001"));
    EXPECT_EQ(w->cds()->text(QStringLiteral("ClientTel")), QStringLiteral("025-3"));
}

// Typing part of a counterparty's name offers the partners holding it, as far
// as the operator may see them; one chosen from the offer is taken.
TEST_P(QuoteTest, TypingPartOfACounterpartyOffersTheMatchingPartners)
{
    // Makes the operator the salesman of C002 only, so a later operator limited to his own clients
    // sees one of the two 电器 names.
    exec(QStringLiteral("update TClient set ClientSalesman=") + Sql::quoted(loginState().operatorName)
         + QStringLiteral(" where ClientCode='C002'"));
    // Enters the box, types the text, then walks every completer row to collect the offered names.
    // A box without a completer yields an empty list.
    auto offered = [this](const QString &typed) {
        QComboBox *box = clientBox();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &in);
        typeClient(typed);
        QStringList out;
        QCompleter *c = box->completer();
        for (int i = 0; c && i < c->completionCount(); ++i) {
            c->setCurrentRow(i);
            out << c->currentCompletion();
        }
        return out;
    };
    open();
    click(w.get(), "btnNew");
    EXPECT_EQ(offered(QStringLiteral("电器")), (QStringList{QStringLiteral("华东电器"), QStringLiteral("华南电器")}));
    EXPECT_EQ(offered(QStringLiteral("五金")), QStringList{QStringLiteral("江北五金")});
    // Typed again so the completer's popup is up for choosing from it.
    offered(QStringLiteral("电器"));
    QCompleter *c = clientBox()->completer();
    ASSERT_TRUE(c->popup()->isVisible());
    // Row 1 is 华南电器, as the offer checked just above lists it second.
    c->popup()->setCurrentIndex(c->completionModel()->index(1, 0));
    // Return in the popup accepts the highlighted completion into the box.
    QTest::keyClick(c->popup(), Qt::Key_Return);
    EXPECT_EQ(clientBox()->currentText(), QStringLiteral("华南电器"));
    click(w.get(), "btnCancel");

    // An operator limited to his own clients is offered his own only.
    grant(QStringLiteral("S03B02B08"));
    open();
    click(w.get(), "btnNew");
    EXPECT_EQ(offered(QStringLiteral("电器")), QStringList{QStringLiteral("华南电器")});
    click(w.get(), "btnCancel");
}

TEST_P(QuoteTest, ANewQuotationIsStoredWithItsNumberMakerAndKind)
{
    open();
    const QString number = newQuote();
    EXPECT_FALSE(w->isEditState()) << messages.last().toStdString();
    // The first number of the business day under rule 2: BJ-20260309-0001. The maker is the
    // fixture's operator, 测试员.
    EXPECT_EQ(number, numberOfRule(2, 1));
    EXPECT_EQ(stored(QStringLiteral("select QuoFlag from TQuo where QuoACode=") + Sql::quoted(number)), QStringLiteral("报价单"));
    EXPECT_EQ(stored(QStringLiteral("select QuoMaker from TQuo where QuoACode=") + Sql::quoted(number)), QStringLiteral("测试员"));
    EXPECT_EQ(stored(QStringLiteral("select BillClientCode from TQuo where QuoACode=") + Sql::quoted(number)), QStringLiteral("C001"));
    EXPECT_EQ(child<QComboBox>(w.get(), "cbbClientName")->currentText(), QStringLiteral("华东电器"));
}

TEST_P(QuoteTest, ANumberStoredMeanwhileIsDrawnAgainByTheQuotationRule)
{
    open();
    click(w.get(), "btnNew");
    // The number is drawn when 新建 is pressed, before anything is stored.
    EXPECT_EQ(w->cds()->text(QStringLiteral("QuoACode")), numberOfRule(2, 1));
    // Another workstation stores the shown number first.
    storeQuote(numberOfRule(2, 1), QStringLiteral("别人"), QStringLiteral("2026-03-09"));
    typeClient(QStringLiteral("华东电器"));
    choose("cbbQuoType", QStringLiteral("常规报价"));
    click(w.get(), "btnSave");
    ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
    // Still a quotation number (rule 2's BJ), not one of the table's first rule.
    EXPECT_EQ(w->cds()->text(QStringLiteral("QuoACode")), numberOfRule(2, 2));
    EXPECT_EQ(child<QLineEdit>(w.get(), "edtQuoACode")->text(), numberOfRule(2, 2));
    // Only one header belongs to this operator, so the collision produced no second row.
    EXPECT_EQ(rows(QStringLiteral("TQuo"), QStringLiteral("QuoMaker='测试员'")), 1);
}

TEST_P(QuoteTest, AClearedValidDateKeepsTheStoredDateAndOtherChangesAreStored)
{
    open();
    click(w.get(), "btnNew");
    typeClient(QStringLiteral("华东电器"));
    choose("cbbQuoType", QStringLiteral("常规报价"));
    setDate("dtpQuoVDate", QDate(2026, 4, 30));
    // Three decimals are typed and two are stored: 1234.567 is kept as 1234.57.
    type(w.get(), "edtQuoMoney", QStringLiteral("1234.567"));
    click(w.get(), "btnSave");
    const QString number = w->cds()->text(QStringLiteral("QuoACode"));
    const QString where = QStringLiteral(" from TQuo where QuoACode=") + Sql::quoted(number);
    // Asserted so every later query through where reads the one stored row.
    ASSERT_EQ(stored(QStringLiteral("select count(*)") + where), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select QuoMoney") + where).toDouble(), 1234.57);

    click(w.get(), "btnEdit");
    setDate("dtpQuoVDate", QDate(1900, 1, 1));  // the cleared date
    // The editor's cleared value leaves a null in the record set.
    EXPECT_TRUE(w->cds()->value(QStringLiteral("QuoVDate")).isNull());
    type(w.get(), "edtInstallMenttPC04", QStringLiteral("12.5"));
    click(w.get(), "btnSave");
    ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
    // The null valid date does not overwrite the stored 2026-04-30, while the instalment figure
    // and the updater's name are still written.
    EXPECT_EQ(db().scalar(QStringLiteral("select QuoVDate") + where).toDate(), QDate(2026, 4, 30));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select InstallMenttPC04") + where).toDouble(), 12.5);
    EXPECT_EQ(stored(QStringLiteral("select QuoUpDateMen") + where), QStringLiteral("测试员"));
}

TEST_P(QuoteTest, AuditTwiceRestoresTheUnauditedDocument)
{
    open();
    // A document being edited is not audited before it is stored.
    click(w.get(), "btnNew");
    // Called directly because the audit button is disabled while editing (see the captions test),
    // so a click would not reach the handler.
    w->btnAuditClick();
    EXPECT_EQ(messages.last(), QStringLiteral("当前记录正在编辑，请先保存或取消！"));
    click(w.get(), "btnCancel");

    const QString number = newQuote();
    const QString where = QStringLiteral(" from TQuo where QuoACode=") + Sql::quoted(number);
    // Kept so the caption can be checked flipping between 审核 and 反审.
    QToolButton *audit = button(w.get(), "btnAudit");
    click(w.get(), "btnAudit");
    EXPECT_EQ(stored(QStringLiteral("select Auditer") + where), QStringLiteral("测试员"));
    // The audit date is the login's business date, not the clock's date.
    EXPECT_EQ(db().scalar(QStringLiteral("select AuditDate") + where).toDate(), kBusiness);
    EXPECT_EQ(audit->text(), QStringLiteral("反审 &A"));
    click(w.get(), "btnEdit");
    // An audited document refuses 修改 and stays in browse state.
    EXPECT_EQ(messages.last(), QStringLiteral("单据已经被审核，不能进行编辑！"));
    EXPECT_FALSE(w->isEditState());

    // The same button un-audits: Auditer goes back to empty, AuditDate to null, and no pending
    // change is left in the record set.
    click(w.get(), "btnAudit");
    EXPECT_EQ(stored(QStringLiteral("select Auditer") + where), QString());
    EXPECT_TRUE(db().scalar(QStringLiteral("select AuditDate") + where).isNull());
    EXPECT_EQ(audit->text(), QStringLiteral("审核 &A"));
    EXPECT_FALSE(w->cds()->hasPending());
}

TEST_P(QuoteTest, DeleteRemovesTheDocumentWithItsLinesComponentsAndCharges)
{
    chargesTable();
    // Two documents, each with an item, a component and a charge. The dates make BJ-...0002 the
    // newer one.
    storeQuote(numberOfRule(2, 1), QStringLiteral("测试员"), QStringLiteral("2026-03-01"));
    storeLines(numberOfRule(2, 1));
    storeQuote(numberOfRule(2, 2), QStringLiteral("测试员"), QStringLiteral("2026-03-02"));
    storeLines(numberOfRule(2, 2));
    open();
    ASSERT_EQ(w->cds()->text(QStringLiteral("QuoACode")), numberOfRule(2, 2));  // newest first
    click(w.get(), "btnDel");  // Cancel: nothing happens
    EXPECT_EQ(rows(QStringLiteral("TQuo"), QStringLiteral("1=1")), 2);
    // Queues a yes for the next confirmation; the click before it found no answer queued and
    // nothing was deleted.
    messages.answers.push_back(true);
    click(w.get(), "btnDel");
    const QString gone = QStringLiteral("QuosACode=") + Sql::quoted(numberOfRule(2, 2));
    EXPECT_EQ(rows(QStringLiteral("TQuo"), QStringLiteral("QuoACode=") + Sql::quoted(numberOfRule(2, 2))), 0);
    // The lines and charges go with the header, matched on the document number.
    EXPECT_EQ(rows(QStringLiteral("TQuos"), gone), 0);
    EXPECT_EQ(rows(QStringLiteral("TPlusCharge"), gone), 0);
    // The other document keeps everything.
    const QString kept = QStringLiteral("QuosACode=") + Sql::quoted(numberOfRule(2, 1));
    // The other document keeps its two lines and its charge.
    EXPECT_EQ(rows(QStringLiteral("TQuos"), kept), 2);
    EXPECT_EQ(rows(QStringLiteral("TPlusCharge"), kept), 1);
    // The window drops the deleted row from its list and moves to the remaining document.
    EXPECT_EQ(w->cds()->rowCount(), 1);
    EXPECT_EQ(w->cds()->text(QStringLiteral("QuoACode")), numberOfRule(2, 1));
}

TEST_P(QuoteTest, CopyStoresANewDocumentWithTheItemsOnly)
{
    chargesTable();
    storeQuote(numberOfRule(2, 1), QStringLiteral("测试员"), QStringLiteral("2026-02-01"));
    // The source is audited and carries a valid date, a title and an attached file, so the copy's
    // checks show which of these are carried over.
    exec(QStringLiteral("update TQuo set Auditer='审核人',QuoVDate=") + Sql::date(QDate(2026, 5, 1), db().dialect())
         + QStringLiteral(",QuoTitle='配电柜',QuoFileName01='/tmp/a.pdf' where QuoACode=") + Sql::quoted(numberOfRule(2, 1)));
    storeLines(numberOfRule(2, 1));
    // The item's pictures go with it.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\x01picture", 17);
    {
        // A prepared statement with a bound value puts the binary data into the column without
        // splicing it into SQL text.
        QSqlQuery q(db().handle());
        // ItemID=0 targets only the item row, leaving the component without a picture.
        ASSERT_TRUE(q.prepare(QStringLiteral("update TQuos set QuosImage02=? where ItemID=0")));
        q.addBindValue(picture);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    open();

    w->findChild<QAction *>(QStringLiteral("mniN3"))->trigger();  // 复制为合同
    EXPECT_EQ(messages.last(), QStringLiteral("当前单据已经复制为合同，请转到合同模块查看！"));
    // Copying as a contract draws from rule 3: HT-20260309-0001.
    const QString pact = numberOfRule(3, 1);
    const QString where = QStringLiteral(" from TQuo where QuoACode=") + Sql::quoted(pact);
    // The copy is a contract and keeps the title and the file. Its audit and valid date are
    // cleared, and its date is the business date.
    EXPECT_EQ(stored(QStringLiteral("select QuoFlag") + where), QStringLiteral("合同"));
    EXPECT_EQ(stored(QStringLiteral("select QuoTitle") + where), QStringLiteral("配电柜"));
    EXPECT_EQ(stored(QStringLiteral("select QuoFileName01") + where), QStringLiteral("/tmp/a.pdf"));
    EXPECT_EQ(stored(QStringLiteral("select Auditer") + where), QString());
    EXPECT_TRUE(db().scalar(QStringLiteral("select QuoVDate") + where).isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("select QuoDate") + where).toDate(), kBusiness);
    // Only the item row is copied; its component is not, and neither is its charge.
    EXPECT_EQ(rows(QStringLiteral("TQuos"), QStringLiteral("ItemID=0 and QuosACode=") + Sql::quoted(pact)), 1);
    EXPECT_EQ(rows(QStringLiteral("TQuos"), QStringLiteral("ItemID>0 and QuosACode=") + Sql::quoted(pact)), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select QuosImage02 from TQuos where ItemID=0 and QuosACode=") + Sql::quoted(pact)).toByteArray(),
              picture);
    // Only the picture that was set is copied; the other image column stays null.
    EXPECT_TRUE(db().scalar(QStringLiteral("select QuosImage01 from TQuos where ItemID=0 and QuosACode=") + Sql::quoted(pact)).isNull());
    EXPECT_EQ(rows(QStringLiteral("TPlusCharge"), QStringLiteral("QuosACode=") + Sql::quoted(pact)), 0);
    // The window stays on its own list.
    EXPECT_EQ(w->cds()->rowCount(), 1);

    // Copying as a quotation adds the copy to this window's list, which grows to two rows with the
    // new BJ-...0002 current.
    w->findChild<QAction *>(QStringLiteral("mniN2"))->trigger();  // 复制为报价
    EXPECT_EQ(w->cds()->rowCount(), 2);
    EXPECT_EQ(w->cds()->text(QStringLiteral("QuoACode")), numberOfRule(2, 2));
}

TEST_P(QuoteTest, TheListHoldsTheOperatorsOwnQuotationsNewestFirst)
{
    // Four headers: BJ-B belongs to another maker and HT-D is a contract, so the list should hold
    // BJ-C and BJ-A only, with the newer date first.
    storeQuote(QStringLiteral("BJ-A"), QStringLiteral("测试员"), QStringLiteral("2026-01-05"));
    storeQuote(QStringLiteral("BJ-B"), QStringLiteral("别人"), QStringLiteral("2026-02-05"));
    storeQuote(QStringLiteral("BJ-C"), QStringLiteral("测试员"), QStringLiteral("2026-03-05"));
    storeQuote(QStringLiteral("HT-D"), QStringLiteral("测试员"), QStringLiteral("2026-03-06"), QStringLiteral("合同"));
    open();
    QStringList listed;
    for (int r = 0; r < w->cds()->rowCount(); ++r)
        listed << w->cds()->value(r, QStringLiteral("QuoACode")).toString();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("BJ-C"), QStringLiteral("BJ-A")}));
    // A search may show another operator's quotation here.
    EXPECT_TRUE(w->showDocument(QStringLiteral("BJ-B")));
    // The found document replaces the list, which then holds that one row.
    EXPECT_EQ(w->cds()->text(QStringLiteral("QuoACode")), QStringLiteral("BJ-B"));
    EXPECT_EQ(w->cds()->rowCount(), 1);
    // A number of another kind leaves the window as it was.
    EXPECT_FALSE(w->showDocument(QStringLiteral("HT-D")));
    // The print set holds the shown document alone.
    ASSERT_NE(w->printRows(), nullptr);
    EXPECT_EQ(w->printRows()->rowCount(), 1);
    // The print set joins the shown document's counterparty: C001 is 华东电器.
    EXPECT_EQ(w->printRows()->text(QStringLiteral("ClientName")), QStringLiteral("华东电器"));
}

TEST_P(QuoteTest, CaptionsFollowTheSearchGridAndEditStateSetsTheControls)
{
    // Changes two captions of that grid; labels then show the caption with a full-width colon
    // added, and a label left unchanged keeps its own text.
    exec(QStringLiteral("update DicGrids set Caption='运输方式' where GridID=12 and FieldName='QuoDeliverMode'"));
    exec(QStringLiteral("update DicGrids set Caption='项目编号' where GridID=12 and FieldName='QuoText01'"));
    open();
    EXPECT_EQ(child<QLabel>(w.get(), "lblQuoDeliverMode")->text(), QStringLiteral("运输方式："));
    EXPECT_EQ(child<QLabel>(w.get(), "lblQuoText01")->text(), QStringLiteral("项目编号："));
    EXPECT_EQ(child<QLabel>(w.get(), "lblInstallMenttPC04")->text(), QStringLiteral("分期比例5："));
    QStringList side;
    // The side panel's buttons show the same caption without the colon.
    for (QToolButton *b : w->sidePanel()->findChildren<QToolButton *>())
        side << b->text();
    EXPECT_TRUE(side.contains(QStringLiteral("运输方式")));
    QStringList tabs;
    for (int i = 0; i < w->headerPages()->count(); ++i)
        tabs << w->headerPages()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("基本信息"), QStringLiteral("备注"), QStringLiteral("自定义字段"), QStringLiteral("附件"),
                                 QStringLiteral("报价条款1"), QStringLiteral("报价条款2"), QStringLiteral("报价条款3"), QStringLiteral("结算分期")}));

    click(w.get(), "btnNew");
    // While editing, navigation, print, copy and audit are disabled; the number and maker are
    // read-only, the title is editable and files can be removed.
    for (const char *off : {"btnFirst", "btnLast", "btnPrint", "btnCopy", "btnAudit"})
        EXPECT_FALSE(button(w.get(), off)->isEnabled()) << off;
    EXPECT_TRUE(edit(w.get(), "edtQuoACode")->isReadOnly());
    EXPECT_TRUE(edit(w.get(), "edtQuoMaker")->isReadOnly());
    EXPECT_FALSE(edit(w.get(), "edtQuoTitle")->isReadOnly());
    EXPECT_TRUE(button(w.get(), "btnDelFile01")->isEnabled());
    click(w.get(), "btnCancel");
    // Cancel restores browse state. With no document stored, the list is empty while 首条 is still
    // enabled.
    EXPECT_TRUE(edit(w.get(), "edtQuoTitle")->isReadOnly());
    EXPECT_FALSE(button(w.get(), "btnDelFile01")->isEnabled());
    EXPECT_TRUE(button(w.get(), "btnFirst")->isEnabled());
    EXPECT_EQ(w->cds()->rowCount(), 0);
}

TEST_P(QuoteTest, TheAccountModeHidesTheComponentSide)
{
    // This configuration switch is turned on before either mode is tried.
    setConfig("Y01QP002", true);
    // Each mode opens a new window, which reports the mode it read; the component grid is visible
    // only when the mode is not 0.
    for (int mode : {1, 0}) {
        exec(QStringLiteral("update SysAccount set AccQuoMode=") + Sql::number(mode));
        open();
        EXPECT_EQ(w->accQuoMode(), mode);
        ASSERT_NE(w->lines()->componentGrid(), nullptr);
        EXPECT_EQ(w->lines()->componentGrid()->isVisible(), mode != 0) << mode;
    }
}

TEST_P(QuoteTest, HeaderAndItemsAreStoredTogetherOrNotAtAll)
{
    open();
    click(w.get(), "btnNew");
    typeClient(QStringLiteral("华东电器"));
    choose("cbbQuoType", QStringLiteral("常规报价"));
    // Three items entered in order. They get show ids 1 to 3, and the line formula computes each
    // amount, for example 2 × 10 = 20 for A.
    addItem(QStringLiteral("A"), "2", "10");
    addItem(QStringLiteral("B"), "1", "5");
    addItem(QStringLiteral("C"), "1", "1");
    click(w.get(), "btnSave");
    ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
    const QString no = Sql::quoted(w->cds()->text(QStringLiteral("QuoACode")));
    // Name, show order and the amount the line formula computed.
    auto items = [&] {
        QStringList out;
        auto q = db().select(QStringLiteral("select QuosGoodsName,QuosShowID,QuosMoney from TQuos where ItemID=0 and QuosACode=") + no
                             + QStringLiteral(" order by QuosShowID"));
        while (q && q->next())
            out << q->value(0).toString() + q->value(1).toString() + QLatin1Char('=') + QString::number(q->value(2).toDouble());
        return out;
    };
    EXPECT_EQ(items(), (QStringList{QStringLiteral("A1=20"), QStringLiteral("B2=5"), QStringLiteral("C3=1")}));

    // Moves stop at the ends of the list with their messages.
    const struct {
        const char *button;
        int row;
        const char *message;
    } ends[] = {{"btnUpQuoItem", 0, "当前选择的行已经显示在首行！"}, {"btnDownQuoItem", 2, "当前选择的行已经显示在最后行！"}};
    for (const auto &e : ends) {
        w->lines()->items()->setRecNo(e.row);
        click(w.get(), e.button);
        EXPECT_EQ(messages.last(), QString::fromUtf8(e.message));
    }

    // 取消 drops the lines' changes with the header's.
    click(w.get(), "btnEdit");
    type(w.get(), "edtQuoTitle", QStringLiteral("改过的主题"));
    addItem(QStringLiteral("D"), "1", "1");
    click(w.get(), "btnCancel");
    // After cancel, the in-memory items are back to A, B, C and the title is back to its stored
    // empty value.
    EXPECT_EQ(itemNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(w->cds()->text(QStringLiteral("QuoTitle")), QString());

    // A formula the database refuses stores nothing: neither the header nor
    // any line, and the input stays on screen for another try.
    exec(QStringLiteral("update DicGrid set Formula='QuosMoney=QuosNumber*' where GridID=16"));
    // The old window is destroyed before a new one is built with the changed formula in the table.
    w.reset();
    open();
    const QString title = QStringLiteral("select QuoTitle from TQuo where QuoACode=") + no;
    click(w.get(), "btnEdit");
    type(w.get(), "edtQuoTitle", QStringLiteral("新主题"));
    addItem(QStringLiteral("D"), "1", "1");
    messages.clear();
    click(w.get(), "btnSave");
    // The failed save leaves the window editing and ends with an error message.
    EXPECT_TRUE(w->isEditState());
    ASSERT_FALSE(messages.log.empty());
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
    // Neither the new title nor line D reached the database, yet both stay on screen for another
    // try.
    EXPECT_EQ(stored(title), QString());
    EXPECT_EQ(items(), (QStringList{QStringLiteral("A1=20"), QStringLiteral("B2=5"), QStringLiteral("C3=1")}));
    EXPECT_EQ(edit(w.get(), "edtQuoTitle")->text(), QStringLiteral("新主题"));
    EXPECT_EQ(itemNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
}

// Runs every test above once for each engine the fixture supports.
INSTANTIATE_TEST_SUITE_P(Engines, QuoteTest, VOSSEL_ENGINES);

}  // namespace
