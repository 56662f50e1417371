// An edit belongs to one document: every document window and every page
// with a toolbar of its own is edited, and each way of leaving the edit is
// tried. Afterwards no other stored row has changed, and the edited document
// is still in edit with what was typed, or stored whole, or dropped whole,
// as the person chose at the question.
#include "WindowDriver.h"
#include "contract/PactFixture.h"
#include "contract/PactFrm.h"
#include "contract/PactPAndRsPage.h"
#include "contract/PactPages.h"
#include "contract/PactWarningPage.h"
#include "contract/SeachPactFrm.h"
#include "contract/PactWarningFrm.h"
#include "admin/OperatorMngFrm.h"
#include "EveryModule.h"
#include "gridsreports/Fr3MngFrm.h"
#include "gridsreports/GridStyleFrm.h"
#include "quotation/FjCalcFrm.h"
#include "quotation/PlusChargeSheet.h"
#include "quotation/QuoteLines.h"
#include "core/RecordSet.h"
#include "reports/PrintMenu.h"
#include "reports/Report.h"
#include "finance/Entries.h"
#include "finance/PayAndRecFrm.h"
#include "quotation/QuoteFrm.h"
#include "registers/ContactLetterFrm.h"
#include "registers/Entries.h"
#include "registers/LeaveFrm.h"
#include "registers/PrivateCarFrm.h"
#include "registers/SendFrm.h"
#include "registers/TravelFrm.h"
#include "shell/CommandBar.h"
#include "shell/DocLines.h"
#include "shell/EditSession.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "shell/RecordPage.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QTest>
#include <QTableView>
#include <QHeaderView>
#include <QSplitter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <map>
#include <memory>

namespace {

const QString EditRefusal = QStringLiteral("当前记录正在编辑，请先保存或取消！");

// Types into a bound control as a person would: a line, a memo or the text of an editable list.
void enterText(QWidget *w, const QString &control, const QString &text)
{
    if (auto *c = w->findChild<QComboBox *>(control)) {
        ASSERT_TRUE(c->isEnabled()) << control.toStdString();
        if (c->isEditable()) {
            c->setEditText(text);
            return;
        }
        // A closed list refills when it gets the focus, then takes the entry.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(c, &in);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << control.toStdString() << " lacks " << text.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    } else if (auto *m = w->findChild<QPlainTextEdit *>(control)) {
        ASSERT_FALSE(m->isReadOnly()) << control.toStdString();
        m->setPlainText(text);
    } else if (auto *e = w->findChild<QLineEdit *>(control)) {
        ASSERT_FALSE(e->isReadOnly()) << control.toStdString();
        e->selectAll();
        // One key event carrying the whole text, as an input method commits Chinese.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
    } else {
        FAIL() << "no control " << control.toStdString();
    }
}

QString shownText(QWidget *w, const QString &control)
{
    if (auto *c = w->findChild<QComboBox *>(control))
        return c->currentText();
    if (auto *m = w->findChild<QPlainTextEdit *>(control))
        return m->toPlainText();
    if (auto *e = w->findChild<QLineEdit *>(control))
        return e->text();
    return QString();
}

struct Fill {
    const char *control, *value;
};

// A click on a row of a grid (the selection moves; the record set may refuse).
void clickRow(DataGrid *g, int row)
{
    QTableView *v = g->view();
    v->setCurrentIndex(v->model()->index(row, 0));
    QCoreApplication::processEvents();
}

// A click on a toolbar button, enabled or not (a disabled one does nothing).
void press(QWidget *w, const char *name)
{
    auto *b = w->findChild<QToolButton *>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
    QCoreApplication::processEvents();
}

// A document window: how to make it, what to type so it can be stored, the
// tables its documents live in (by the column holding the number).
struct DocCase {
    const char *name;
    std::function<TDocWindow *()> make;
    QString numberField;
    QVector<QPair<QString, QString>> tables;
    QVector<Fill> fills;
    QString typed;  // the control the walk types into (its column after the prefix)
    bool auditSaves = false;  // 审核 stays on in edit state and stores the edit first
};

const QVector<DocCase> &docCases()
{
    static const QVector<DocCase> all{
        {"货物寄送", [] { return new TfrmSend; }, "SendCode", {{"TSend", "SendCode"}},
         {{"cbbSendType", "文件"}, {"edtSendGoods", "样品两箱"}, {"cbbSendComp", "顺丰速运"}, {"edtSendNo", "SF1234567890"},
          {"cbbSendSjComp", "恒远机电"}},
         "edtSendGoods"},
        {"用车登记", [] { return new TfrmPrivateCar; }, "PCarCode", {{"TPrivateCar", "PCarCode"}},
         {{"cbbPCarType", "公务用车"}, {"cbbPCarPlate", "粤B12345"}}, "cbbPCarPlate", true},
        {"请假登记", [] { return new TfrmLeave; }, "LCode", {{"TLeave", "LCode"}},
         {{"edtLCardID", "E001"}, {"edtLName", "李明"}, {"memLSubject", "回乡探亲"}, {"cbbLType", "事假"}}, "memLSubject"},
        {"出差申请", [] { return new TfrmTravel; }, "TCode", {{"TTravel", "TCode"}},
         {{"edtTCardID", "E002"}, {"edtTName", "周静"}, {"memTSubject", "拜访客户"}, {"cbbTType", "国内出差"}}, "memTSubject"},
        {"联络函件", [] { return new TfrmContactLetter; }, "CLCode", {{"TContactLetter", "CLCode"}},
         {{"memCLTheme", "交货安排"}, {"memCLSubject", "请安排本周交货"}, {"cbbCLType", "内部联络"}}, "memCLTheme"},
        {"收支登记", [] { return new TfrmPayAndRec; }, "PrCode", {{"TPayAndRec", "PrCode"}, {"TPayAndRecs", "PrCode"}},
         {{"cbbPrComp", "恒远机电"}, {"cbbPrType", "货款"}, {"cbbPrResponsiDept", "财务部"}}, "edtPrBankName"},
        {"报价", [] { return new TfrmQuote; }, "QuoACode", {{"TQuo", "QuoACode"}, {"TQuos", "QuosACode"}},
         {{"cbbClientName", "华东机电"}, {"cbbQuoType", "内销报价"}}, "edtQuoTitle"},
        {"合同", [] { return new TfrmPact; }, "QuoACode", {{"TQuo", "QuoACode"}, {"TQuos", "QuosACode"}},
         {{"cbbClientName", "华东机电"}, {"cbbQuoType", "销售合同"}}, "edtQuoTitle"},
    };
    return all;
}

enum class Outcome { Kept, Stored, Dropped };

// Every row of the document's tables as text, by document number.
using Snapshot = std::map<QString, QStringList>;
Snapshot snapshot(const QVector<QPair<QString, QString>> &tables)
{
    Snapshot out;
    for (const auto &t : tables) {
        auto q = db().select(QStringLiteral("select * from ") + t.first);
        EXPECT_TRUE(q) << db().lastError().toStdString();
        if (!q)
            continue;
        while (q->next()) {
            QStringList parts{t.first};
            for (int i = 0; i < q->record().count(); ++i)
                parts << (q->value(i).isNull() ? QStringLiteral("<null>") : q->value(i).toString());
            out[t.second.isEmpty() ? QString() : q->value(t.second).toString()] << parts.join(QLatin1Char('|'));
        }
    }
    for (auto &e : out)
        e.second.sort();
    return out;
}

class EditStateTest : public PactTest {
protected:
    void SetUp() override
    {
        PactTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loginState().operatorDept = QStringLiteral("财务部");
        // Every command of every window is granted: the walk is about the edit, not the rights.
        exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) select ")
             + Sql::quoted(loginState().operatorCode)
             + QStringLiteral(",AuthorityID,2,AuthorityCode,AuthorityName from DicAuthority where AuthorityCode not in "
                              "('S03B02B08','S03B03B08') and AuthorityID not in (select AuthorityID from DicAuthoritys where UserCode=")
             + Sql::quoted(loginState().operatorCode) + QStringLiteral(")"));
        Registers::registerEntries();
        Finance::registerEntries();
        addPartner(QStringLiteral("KH-1"), QStringLiteral("华东机电"), QStringLiteral("客户"));
        exec(QStringLiteral("insert into DicOther (OtherType,OtherName) values ('合同类别','销售合同'),('报价类别','内销报价')"));
    }
    void TearDown() override
    {
        Modal::setRunner(nullptr);
        PactTest::TearDown();
    }
    static std::unique_ptr<TDocWindow> shown(const DocCase &c)
    {
        std::unique_ptr<TDocWindow> w(c.make());
        w->resize(1400, 900);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    static void fill(QWidget *w, const DocCase &c)
    {
        for (const Fill &f : c.fills) {
            const QString name = QLatin1String(f.control);
            if (name == QLatin1String("cbbQuoType")) {
                chooseIn(w, f.control, QString::fromUtf8(f.value));
                continue;
            }
            enterText(w, name, QString::fromUtf8(f.value));
        }
    }
    // Stores a new document through the window; returns its number.
    QString storeNew(TDocWindow *w, const DocCase &c, const QString &typed)
    {
        click(w, "btnNew");
        EXPECT_TRUE(w->isEditState()) << messages.last().toStdString();
        fill(w, c);
        enterText(w, c.typed, typed);
        click(w, "btnSave");
        EXPECT_FALSE(w->isEditState()) << messages.last().toStdString();
        return w->cds()->text(c.numberField);
    }
    static bool locateRow(TDocWindow *w, const DocCase &c, const QString &number)
    {
        return w->cds()->locate(c.numberField, number);
    }
};

// What the walk does to a document in edit; the answer the person gives
// to the question, and what must become of the edit.
struct Way {
    const char *name;
    std::function<void(TDocWindow *, const DocCase &, const QString &other)> run;
    QString answer;  // button chosen at the question (empty: none asked, or Esc)
    Outcome outcome;
};

QVector<Way> ways()
{
    auto nav = [](const char *button) {
        return [button](TDocWindow *w, const DocCase &, const QString &) { press(w, button); };
    };
    auto show = [](TDocWindow *w, const DocCase &, const QString &other) { TDocWindow::showAloneIn(w, other); };
    auto command = [](const char *name) {
        return [name](TDocWindow *w, const DocCase &, const QString &) { w->bar()->trigger(QLatin1String(name)); };
    };
    return {
        {"list click", [](TDocWindow *w, const DocCase &c, const QString &other) {
             const int row = [&] {
                 for (int r = 0; r < w->cds()->rowCount(); ++r)
                     if (w->cds()->value(r, c.numberField).toString() == other)
                         return r;
                 return -1;
             }();
             ASSERT_GE(row, 0);
             clickRow(w->grid(), row);
         }, {}, Outcome::Kept},
        {"首项", nav("btnFirst"), {}, Outcome::Kept},
        {"末项", nav("btnLast"), {}, Outcome::Kept},
        {"前项 by command", command("btnPrior"), {}, Outcome::Kept},
        {"刷新", command("btnRefresh"), {}, Outcome::Kept},
        {"新建 again", command("btnNew"), {}, Outcome::Kept},
        {"复制", command("btnCopy"), {}, Outcome::Kept},
        {"删除", command("btnDel"), {}, Outcome::Kept},
        {"导出", command("btnExport"), {}, Outcome::Kept},
        {"显示, 取消", show, QStringLiteral("取消"), Outcome::Kept},
        {"显示, 放弃", show, QStringLiteral("放弃"), Outcome::Dropped},
        {"显示, 保存", show, QStringLiteral("保存"), Outcome::Stored},
        {"关闭, 取消", [](TDocWindow *w, const DocCase &, const QString &) { EditSession::leaveAll(w); }, QStringLiteral("取消"),
         Outcome::Kept},
        {"取消", nav("btnCancel"), {}, Outcome::Dropped},
    };
}

class EditStateWalk : public EditStateTest {};

TEST_P(EditStateWalk, EveryWayOfLeavingAnEditKeepsStoresOrDropsItWhole)
{
    ModalScript modal;  // exports and other dialogs are closed unanswered
    for (const DocCase &c : docCases()) {
        SCOPED_TRACE(c.name);
        QString other, edited;
        {
            auto w = shown(c);
            other = storeNew(w.get(), c, QStringLiteral("另一份单据"));
            edited = storeNew(w.get(), c, QStringLiteral("原来的内容"));
            ASSERT_FALSE(other.isEmpty());
            ASSERT_NE(other, edited);
        }
        for (const bool fresh : {false, true}) {
            for (const Way &way : ways()) {
                SCOPED_TRACE(std::string(fresh ? "new document, " : "stored document, ") + way.name);
                const Snapshot before = snapshot(c.tables);
                auto w = shown(c);
                QString number = edited;
                if (fresh) {
                    click(w.get(), "btnNew");
                    ASSERT_TRUE(w->isEditState());
                    fill(w.get(), c);
                    number = w->cds()->text(c.numberField);
                } else {
                    ASSERT_TRUE(locateRow(w.get(), c, edited));
                    click(w.get(), "btnEdit");
                    ASSERT_TRUE(w->isEditState()) << messages.last().toStdString();
                }
                const QString typed = QStringLiteral("编辑中的内容");
                enterText(w.get(), c.typed, typed);
                messages.clear();
                if (!way.answer.isEmpty())
                    messages.choices.push_back(way.answer);
                way.run(w.get(), c, other);
                QCoreApplication::processEvents();
                messages.choices.clear();
                const Snapshot after = snapshot(c.tables);
                switch (way.outcome) {
                case Outcome::Kept:
                    EXPECT_TRUE(w->isEditState());
                    EXPECT_EQ(shownText(w.get(), c.typed), typed);
                    EXPECT_EQ(w->cds()->text(c.numberField), number);
                    EXPECT_EQ(after, before);
                    for (const RecordedMessage &m : messages.log)
                        EXPECT_TRUE(m.text == EditRefusal || m.kind == QLatin1String("choice")) << m.text.toStdString();
                    click(w.get(), "btnCancel");
                    EXPECT_FALSE(w->isEditState());
                    EXPECT_EQ(snapshot(c.tables), before);
                    break;
                case Outcome::Dropped:
                    EXPECT_FALSE(w->isEditState());
                    EXPECT_EQ(after, before);
                    break;
                case Outcome::Stored: {
                    EXPECT_FALSE(w->isEditState()) << messages.last().toStdString();
                    // Only the edited document changed, and it holds what was typed.
                    Snapshot rest = after;
                    Snapshot was = before;
                    ASSERT_EQ(rest.count(number), 1u) << number.toStdString();
                    const QString column = c.typed.mid(3);
                    EXPECT_EQ(stored(QStringLiteral("select ") + column + QStringLiteral(" from ") + c.tables.first().first
                                     + QStringLiteral(" where ") + c.numberField + QLatin1Char('=') + Sql::quoted(number)),
                              typed);
                    rest.erase(number);
                    was.erase(number);
                    EXPECT_EQ(rest, was);
                    // The next way starts from the stored text again.
                    if (!fresh)
                        exec(QStringLiteral("update ") + c.tables.first().first + QStringLiteral(" set ") + column
                             + QStringLiteral("='原来的内容' where ") + c.numberField + QLatin1Char('=') + Sql::quoted(number));
                    else
                        for (const auto &t : c.tables)
                            exec(QStringLiteral("delete from ") + t.first + QStringLiteral(" where ") + t.second + QLatin1Char('=')
                                 + Sql::quoted(number));
                    break;
                }
                }
            }
        }
    }
}

// The clerk prints right after 保存: the default form of each document
// window carries the stored document's number (and the counterparty where
// the form has one), read back from the PDF.
TEST_P(EditStateWalk, PrintedRightAfterSaveTheFormShowsTheStoredHeader)
{
    QTemporaryDir dir;
    for (const DocCase &c : docCases()) {
        SCOPED_TRACE(c.name);
        auto w = shown(c);
        const QString number = storeNew(w.get(), c, QStringLiteral("打印测试"));
        ASSERT_FALSE(number.isEmpty());
        TMPonChick *menu = w->printMenu();
        const int mniID = db().scalar(QStringLiteral("select min(mniID) from DicPrints where PrintID=%1").arg(menu->PrintID)).toInt();
        Reports::Report r;
        menu->loadReport(mniID, r);
        ASSERT_FALSE(r.templ().isEmpty()) << menu->PrintID;
        r.prepare();
        const QString pdf = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(r.exportPdf(pdf)) << r.lastError().toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
        EXPECT_TRUE(text.contains(number)) << text.left(600).toStdString();
        if (c.numberField == QLatin1String("QuoACode"))
            EXPECT_TRUE(text.contains(QStringLiteral("华东机电"))) << text.left(600).toStdString();
    }
}

// 审核 while editing: refused with a message, or (where it stays on in edit
// state) stored with every check of 保存 first; a half-typed document is never audited.
TEST_P(EditStateWalk, AuditDuringAnEditNeverStoresAHalfTypedDocument)
{
    for (const DocCase &c : docCases()) {
        SCOPED_TRACE(c.name);
        auto w = shown(c);
        const QString other = storeNew(w.get(), c, QStringLiteral("另一份单据"));
        const Snapshot before = snapshot(c.tables);
        click(w.get(), "btnNew");
        ASSERT_TRUE(w->isEditState());
        // The required fields are left empty.
        messages.clear();
        w->btnAuditClick();
        EXPECT_TRUE(w->isEditState());
        EXPECT_EQ(snapshot(c.tables), before);
        ASSERT_FALSE(messages.log.empty());
        if (!c.auditSaves)
            EXPECT_EQ(messages.last(), EditRefusal);
        else
            EXPECT_NE(messages.last(), EditRefusal);  // the required-field message of 保存
        click(w.get(), "btnCancel");
        // The cancelled document is not stored by a later audit or delete of another.
        ASSERT_TRUE(locateRow(w.get(), c, other));
        click(w.get(), "btnAudit");
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + c.tables.first().first), int(before.size()));
        if (c.auditSaves) {
            // Filled in, 审核 in edit state stores the document and then audits it.
            click(w.get(), "btnNew");
            fill(w.get(), c);
            const QString number = w->cds()->text(c.numberField);
            click(w.get(), "btnAudit");
            EXPECT_FALSE(w->isEditState()) << messages.last().toStdString();
            EXPECT_EQ(count(QStringLiteral("select count(*) from ") + c.tables.first().first + QStringLiteral(" where ") + c.numberField
                            + QStringLiteral("=") + Sql::quoted(w->cds()->text(c.numberField))),
                      1);
            EXPECT_FALSE(w->cds()->text(QStringLiteral("PCarAuditor")).isEmpty());
            (void)number;
        }
    }
}

// An audited document is never changed by an edit of another, and a number
// that cannot be drawn leaves the window in browse state with nothing stored.
TEST_P(EditStateWalk, AuditedDocumentStaysAndAFailedDrawStoresNothing)
{
    for (const DocCase &c : docCases()) {
        SCOPED_TRACE(c.name);
        auto w = shown(c);
        const QString audited = storeNew(w.get(), c, QStringLiteral("已审核的单据"));
        click(w.get(), "btnAudit");
        const QString draft = storeNew(w.get(), c, QStringLiteral("草稿"));
        const Snapshot before = snapshot(c.tables);
        ASSERT_TRUE(locateRow(w.get(), c, draft));
        click(w.get(), "btnEdit");
        ASSERT_TRUE(w->isEditState());
        for (int r = 0; r < w->cds()->rowCount(); ++r)
            if (w->cds()->value(r, c.numberField).toString() == audited)
                clickRow(w->grid(), r);
        EXPECT_EQ(w->cds()->text(c.numberField), draft);
        enterText(w.get(), c.typed, QStringLiteral("改过的草稿"));
        click(w.get(), "btnSave");
        ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
        Snapshot after = snapshot(c.tables);
        EXPECT_EQ(after[audited], before.at(audited));
        EXPECT_NE(after[draft], before.at(draft));

    }
    // No rule to draw a number from: 新建 says so and stays in browse state,
    // and 保存 has nothing to store.
    exec(QStringLiteral("delete from DicBill"));
    for (const DocCase &c : docCases()) {
        SCOPED_TRACE(c.name);
        auto w = shown(c);
        const Snapshot stored = snapshot(c.tables);
        messages.clear();
        click(w.get(), "btnNew");
        EXPECT_FALSE(w->isEditState());
        EXPECT_FALSE(messages.log.empty());
        press(w.get(), "btnSave");
        EXPECT_EQ(snapshot(c.tables), stored);
    }
}

// A contract in edit keeps all its lines when another contract is shown from 合同查询.
TEST_P(EditStateTest, ContractKeepsItsLinesWhenAnotherIsShownFromTheSearch)
{
    const DocCase &c = docCases().last();
    auto w = std::unique_ptr<TfrmPact>(static_cast<TfrmPact *>(c.make()));
    w->resize(1400, 900);
    w->show();
    QCoreApplication::processEvents();
    click(w.get(), "btnNew");
    fill(w.get(), c);
    click(w.get(), "btnSave");
    const QString other = w->cds()->text(QStringLiteral("QuoACode"));
    exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,QuosGoodsName,QuosPrice,QuosNumber) values (") + Sql::quoted(other)
         + QStringLiteral(",0,1,'另一合同的项目',5,1)"));
    click(w.get(), "btnNew");
    fill(w.get(), c);
    click(w.get(), "btnSave");
    const QString mine = w->cds()->text(QStringLiteral("QuoACode"));
    exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,QuosGoodsName,QuosPrice,QuosNumber) values (") + Sql::quoted(mine)
         + QStringLiteral(",0,1,'我的项目',7,2)"));
    w->showOnly(mine);
    click(w.get(), "btnEdit");
    ASSERT_TRUE(w->isEditState());
    TfrmSeachPact search;
    search.resize(1400, 900);
    search.show();
    // Cancelled at the question: the edit goes on, nothing moved.
    messages.choices.push_back(QStringLiteral("取消"));
    search.config().showDocument(w.get(), other);
    EXPECT_TRUE(w->isEditState());
    EXPECT_EQ(w->cds()->text(QStringLiteral("QuoACode")), mine);
    // Stored: both contracts keep their own lines.
    messages.choices.push_back(QStringLiteral("保存"));
    search.config().showDocument(w.get(), other);
    EXPECT_FALSE(w->isEditState()) << messages.last().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TQuos where QuosACode=") + Sql::quoted(mine)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TQuos where QuosACode=") + Sql::quoted(other)), 1);
    EXPECT_EQ(stored(QStringLiteral("select QuosGoodsName from TQuos where QuosACode=") + Sql::quoted(mine)), QStringLiteral("我的项目"));
}

// The contract's pages: while a record is new or edited neither the page's
// list nor the contract moves, 取消 gives every change back, and a
// cancelled record is never stored by a later 保存, 删除 or 审核.
TEST_P(EditStateTest, ContractPagesKeepTheirEditOnTheirRecord)
{
    const DocCase &c = docCases().last();
    auto w = std::unique_ptr<TfrmPact>(static_cast<TfrmPact *>(c.make()));
    w->resize(1400, 900);
    w->show();
    QCoreApplication::processEvents();
    QStringList contracts;
    for (int i = 0; i < 2; ++i) {
        click(w.get(), "btnNew");
        fill(w.get(), c);
        click(w.get(), "btnSave");
        ASSERT_FALSE(w->isEditState()) << messages.last().toStdString();
        contracts << w->cds()->text(QStringLiteral("QuoACode"));
    }
    for (TRecordPage *page : {static_cast<TRecordPage *>(w->pactPages()->payments()), static_cast<TRecordPage *>(w->pactPages()->warnings())}) {
        SCOPED_TRACE(page->objectName().toStdString());
        const QString table = page->cds()->table();
        const QString suffix = page->findChild<QToolButton *>(QStringLiteral("btnNewPpr")) ? QStringLiteral("Ppr") : QStringLiteral("Pw");
        auto pageClick = [&](const char *name) { click(page, (QLatin1String(name) + suffix).toLatin1().constData()); };
        const QString contract = w->cds()->text(QStringLiteral("QuoACode"));
        // Two stored records on this contract.
        for (int i = 0; i < 2; ++i) {
            pageClick("btnNew");
            ASSERT_TRUE(page->isEditState());
            pageClick("btnSave");
            ASSERT_FALSE(page->isEditState()) << messages.last().toStdString();
        }
        const int stored = count(QStringLiteral("select count(*) from ") + table);
        ASSERT_EQ(page->cds()->rowCount(), 2);
        // 新建, a click on the other record, on another contract, 前项: the new record stays current.
        pageClick("btnNew");
        ASSERT_TRUE(page->isEditState());
        const int fresh = page->cds()->recNo();
        clickRow(page->grid(), 0);
        EXPECT_EQ(page->cds()->recNo(), fresh);
        press(page, (QStringLiteral("btnPrior") + suffix).toLatin1().constData());
        EXPECT_EQ(page->cds()->recNo(), fresh);
        const int contractRow = w->cds()->recNo();
        clickRow(w->grid(), contractRow == 0 ? 1 : 0);
        press(w.get(), "btnFirst");
        press(w.get(), "btnLast");
        EXPECT_EQ(w->cds()->text(QStringLiteral("QuoACode")), contract);
        EXPECT_EQ(page->contractNumber(), contract);
        // 取消: nothing of it is stored later.
        pageClick("btnCancel");
        EXPECT_FALSE(page->isEditState());
        EXPECT_EQ(page->cds()->rowCount(), 2);
        EXPECT_FALSE(page->cds()->hasPending());
        page->cds()->first();
        pageClick("btnEdit");
        pageClick("btnSave");
        EXPECT_FALSE(page->isEditState()) << messages.last().toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table), stored);
        // 编辑, then the contract's 显示 of the other contract with 放弃: the record is as stored.
        pageClick("btnEdit");
        ASSERT_TRUE(page->isEditState());
        messages.choices.push_back(QStringLiteral("取消"));
        EXPECT_FALSE(w->showOnly(contracts.first() == contract ? contracts.last() : contracts.first()));
        EXPECT_TRUE(page->isEditState());
        messages.choices.push_back(QStringLiteral("放弃"));
        EXPECT_TRUE(w->showOnly(contract));
        EXPECT_FALSE(page->isEditState());
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table), stored);
    }
}

// The windows and pages with a toolbar of their own: while a record is
// edited its list does not move it, and leaving (the tab, Esc, the close
// button, the main window) asks first: 取消 keeps the edit, 放弃 drops it and
// leaves the stored rows as they were.
struct PageCase {
    const char *name;
    QString table;  // the stored rows that must not change when the edit is dropped
    std::function<QWidget *()> make;
    // Enters the edit and types into it; the list and the grid a click must not move (may be null).
    std::function<void(QWidget *, RecordSet *&, DataGrid *&)> edit;
};

TEST_P(EditStateTest, EveryPageWithItsOwnToolbarKeepsAndAsksBeforeItsEditIsLeft)
{
    const QString me = Sql::quoted(loginState().operatorName);
    exec(QStringLiteral("insert into TPactWarning (QuoACode,PwACode,PwOverAll,PwContent,PwMaker) values ('HT-1','YJ-1',1,'一',") + me
         + QStringLiteral("),('HT-1','YJ-2',1,'二',") + me + QStringLiteral(")"));
    exec(QStringLiteral("insert into DicCalc (CName) values ('甲'),('乙')"));
    addContract(QStringLiteral("BJ-1"));
    exec(QStringLiteral("update TQuo set QuoFlag='报价单',QuoType='内销报价',BillClientCode='KH-1' where QuoACode='BJ-1'"));
    exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,QuosGoodsName,QuosPrice,QuosNumber) values ('BJ-1',0,1,'项目甲',5,1),('BJ-1',0,2,'项目乙',6,1)"));
    const qlonglong item = db().scalar(QStringLiteral("select min(QuosItemID) from TQuos")).toLongLong();
    exec(QStringLiteral("insert into TQuos (QuosACode,ItemID,QuosShowID,QuosGoodsName,QuosPrice,QuosNumber) values ('BJ-1',") + Sql::number(item)
         + QStringLiteral(",1,'构件',2,1)"));
    auto typeLine = [](QWidget *w, const char *name, const QString &text) { enterText(w, QLatin1String(name), text); };
    auto quoteLines = [](QWidget *w) { return w->findChild<TQuoteLines *>(); };
    const QVector<PageCase> cases{
        {"合同预警", QStringLiteral("TPactWarning"), [] { return new TfrmPactWarning; },
         [&](QWidget *w, RecordSet *&list, DataGrid *&grid) {
             auto *f = static_cast<TfrmPactWarning *>(w);
             f->btnEditClick();
             typeLine(w, "mmoPwContent", QStringLiteral("编辑中"));
             list = f->queue();
             grid = w->findChild<DataGrid *>(QStringLiteral("dbgrdhQueue"));
         }},
        {"附加费用设定", QStringLiteral("DicCalc"), [] {
             auto *f = new TfrmFjCalc;
             f->setAttribute(Qt::WA_DeleteOnClose, false);
             return f;
         },
         [&](QWidget *w, RecordSet *&, DataGrid *&) {
             press(w, "btnEdit");
             auto *f = static_cast<TfrmFjCalc *>(w);
             f->templates()->setValue(QStringLiteral("CName"), QStringLiteral("改名"));
         }},
        {"报表配置", QStringLiteral("DicPrints"), [] { return new TfrmFr3Mng; },
         [&](QWidget *w, RecordSet *&list, DataGrid *&grid) {
             auto *f = static_cast<TfrmFr3Mng *>(w);
             ASSERT_TRUE(f->cdsPrint()->locate(QStringLiteral("PrintID"), 2));
             press(w, "btnNew");
             typeLine(w, "edtCaption", QStringLiteral("新模板"));
             list = f->cdsPrint();
             grid = w->findChild<DataGrid *>(QStringLiteral("dbgrdhPrint"));
         }},
        {"表格样式", QStringLiteral("DicGrid"), [] { return new TfrmGridStyle; },
         [&](QWidget *w, RecordSet *&list, DataGrid *&) {
             auto *f = static_cast<TfrmGridStyle *>(w);
             f->chooseGrid(7);
             press(w, "btnEdit");
             typeLine(w, "edtEhFootText", QStringLiteral("合计行"));
             list = f->cdsDicGrid();
         }},
        {"操作员", QStringLiteral("DicOperator"), [] { return new TfrmOperatorMng; },
         [&](QWidget *w, RecordSet *&list, DataGrid *&grid) {
             auto *f = static_cast<TfrmOperatorMng *>(w);
             press(w, "btnNew");
             typeLine(w, "edtOperatorCode", QStringLiteral("U99"));
             typeLine(w, "edtOperatorName", QStringLiteral("新人"));
             list = f->operatorPage().cds;
             grid = f->operatorPage().grid;
         }},
        {"项目构件", QStringLiteral("TQuos"), [] { return new TfrmQuote; },
         [&](QWidget *w, RecordSet *&list, DataGrid *&grid) {
             TQuoteLines *l = quoteLines(w);
             ASSERT_NE(l, nullptr);
             l->items()->first();
             press(w, "btnEditQuoItems");
             ASSERT_TRUE(l->isComponentEditing());
             l->components()->setValue(QStringLiteral("QuosGoodsName"), QStringLiteral("改过的构件"));
             list = l->items();
             grid = l->itemGrid();
         }},
        {"附加费用", QStringLiteral("TPlusCharge"), [] { return new TfrmQuote; },
         [&](QWidget *w, RecordSet *&list, DataGrid *&grid) {
             TQuoteLines *l = quoteLines(w);
             ASSERT_NE(l, nullptr);
             l->items()->first();
             auto *sheet = w->findChild<TPlusChargeSheet *>();
             ASSERT_NE(sheet, nullptr);
             press(sheet, "btnNewPlusCharge");
             ASSERT_TRUE(sheet->isEditState()) << messages.last().toStdString();
             list = l->items();
             grid = l->itemGrid();
         }},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.make());
        w->resize(1400, 900);
        w->show();
        QCoreApplication::processEvents();
        RecordSet *list = nullptr;
        DataGrid *grid = nullptr;
        c.edit(w.get(), list, grid);
        if (HasFatalFailure())
            return;
        // The rows as stored once the edit began (a charge sheet is stored at its 新建).
        const Snapshot before = snapshot({{c.table, c.table == QLatin1String("TPlusCharge") ? QStringLiteral("ItemID") : QString()}});
        auto active = [&] {
            for (EditSession *s : w->findChildren<EditSession *>())
                if (s->isActive())
                    return true;
            return false;
        };
        ASSERT_TRUE(active());
        if (list && list->rowCount() > 1) {
            const int row = list->recNo();
            EXPECT_FALSE(list->setRecNo(row == 0 ? 1 : 0));
            if (grid) {
                clickRow(grid, row == 0 ? 1 : 0);
                EXPECT_EQ(list->recNo(), row);
                // The keys of the list, as a person moving through it.
                grid->view()->setFocus();
                QTest::keyClick(grid->view(), row == 0 ? Qt::Key_Down : Qt::Key_Up);
                QTest::keyClick(grid->view(), row == 0 ? Qt::Key_End : Qt::Key_Home);
            }
            EXPECT_EQ(list->recNo(), row);
        }
        messages.choices = {QStringLiteral("取消")};
        EXPECT_FALSE(EditSession::leaveAll(w.get()));
        EXPECT_TRUE(active());
        messages.choices = {QStringLiteral("放弃")};
        EXPECT_TRUE(EditSession::leaveAll(w.get()));
        EXPECT_FALSE(active());
        EXPECT_EQ(snapshot({{c.table, c.table == QLatin1String("TPlusCharge") ? QStringLiteral("ItemID") : QString()}}), before);
    }
}

// Every tab of the registry opens on a 1366×768 screen without growing the
// main window past it, and no bound box is narrower than four characters.
TEST_P(EditStateTest, EveryTabFitsASmallScreenWithReadableBoxes)
{
    RegisterEveryModule();
    TfrmMain main;
    main.show();
    main.showNormal();
    QCoreApplication::processEvents();
    main.resize(1366, 768);
    QCoreApplication::processEvents();
    ASSERT_LE(main.height(), 768);
    QStringList opened, tooTall, tooNarrow;
    const int fourChars = main.fontMetrics().horizontalAdvance(QStringLiteral("0000"));
    for (const ModuleEntry &e : Modules::registry()) {
        if (!Modules::windowFactory(e.windowClass) || !main.openModule(e.sheetName, false))
            continue;
        QCoreApplication::processEvents();
        opened << e.caption;
        if (main.height() > 768)
            tooTall << e.caption + QStringLiteral(" (%1)").arg(main.height());
        if (QWidget *w = main.moduleWindow(e.windowClass)) {
            // Every page of the window's tab pages, as a person would look at each.
            QVector<QPair<QTabWidget *, int>> pages{{nullptr, 0}};
            for (QTabWidget *t : w->findChildren<QTabWidget *>())
                for (int i = 0; i < t->count(); ++i)
                    pages.append({t, i});
            for (const auto &page : pages) {
                if (page.first) {
                    page.first->setCurrentIndex(page.second);
                    QCoreApplication::processEvents();
                }
                for (QWidget *c : w->findChildren<QWidget *>()) {
                    auto *combo = qobject_cast<QComboBox *>(c);
                    const bool box = combo || (qobject_cast<QLineEdit *>(c) && !qobject_cast<QComboBox *>(c->parentWidget()));
                    if (!box || !c->isVisible() || c->objectName().isEmpty())
                        continue;
                    int need = fourChars;
                    if (combo) {
                        // The list as a person tabbing in sees it.
                        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                        QCoreApplication::sendEvent(combo, &in);
                        for (int i = 0; i < combo->count(); ++i)
                            need = std::max(need, combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 16);
                    }
                    const QString name = e.caption + QLatin1Char('.') + c->objectName() + QStringLiteral(" (%1<%2)").arg(c->width()).arg(need);
                    if (c->width() < need && !tooNarrow.contains(name))
                        tooNarrow << name;
                }
            }
        }
        main.OnTabClose(0);
    }
    EXPECT_GE(opened.size(), 15) << opened.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(tooTall.isEmpty()) << tooTall.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(tooNarrow.isEmpty()) << tooNarrow.join(QStringLiteral(", ")).toStdString();
}

namespace {
const ModuleEntry *entryCaptioned(const QString &caption)
{
    for (const ModuleEntry &e : Modules::registry())
        if (e.caption == caption)
            return &e;
    return nullptr;
}

// A person's drag with the left button from one point of a widget to another.
void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}
}  // namespace

// At 1366×768 the quotation's items show 数量, 单价 and 金额 without a drag;
// a moved splitter and a widened column come back when the window opens
// again, for the operator who set them only.
TEST_P(EditStateTest, SplittersAndColumnWidthsAreKeptPerOperatorAndWindow)
{
    RegisterEveryModule();
    TfrmMain main;
    main.show();
    main.showNormal();
    main.resize(1366, 768);
    QCoreApplication::processEvents();
    const ModuleEntry *quote = entryCaptioned(QStringLiteral("报价管理"));
    ASSERT_NE(quote, nullptr);
    struct Shown {
        QSplitter *split;
        DataGrid *items;
    };
    auto open = [&]() -> Shown {
        EXPECT_TRUE(main.openModule(quote->sheetName, false));
        QCoreApplication::processEvents();
        QWidget *w = main.moduleWindow(quote->windowClass);
        Shown s{nullptr, w ? w->findChild<DataGrid *>(QStringLiteral("dbgrdhTQuoItem")) : nullptr};
        if (w)
            for (QSplitter *sp : w->findChildren<QSplitter *>())
                if (sp->orientation() == Qt::Horizontal && sp->isAncestorOf(s.items))
                    s.split = sp;
        return s;
    };
    auto closeTab = [&] {
        QTabWidget *tabs = main.pgcMain();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == quote->caption)
                main.OnTabClose(i);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    Shown s = open();
    ASSERT_NE(s.items, nullptr);
    ASSERT_NE(s.split, nullptr);
    QTableView *v = s.items->view();
    for (const char *field : {"QuosNumber", "QuosPrice", "QuosMoney"}) {
        const int c = s.items->columnOf(QLatin1String(field));
        ASSERT_GE(c, 0) << field;
        EXPECT_LE(v->columnViewportPosition(c) + v->columnWidth(c), v->viewport()->width()) << field;
    }

    // The person moves the splitter and widens 备注.
    const QList<int> before = s.split->sizes();
    QSplitterHandle *handle = s.split->handle(1);
    const QPoint mid(handle->width() / 2, handle->height() / 2);
    drag(handle, mid, mid - QPoint(150, 0));
    const QList<int> moved = s.split->sizes();
    ASSERT_NE(moved, before);
    const int memo = s.items->columnOf(QStringLiteral("QuosMemo"));
    QHeaderView *header = v->horizontalHeader();
    const int memoWidth = header->sectionSize(memo);
    const QPoint edge(header->sectionViewportPosition(memo) + memoWidth - 1, header->height() / 2);
    drag(header->viewport(), edge, edge + QPoint(60, 0));
    const int widened = header->sectionSize(memo);
    ASSERT_GT(widened, memoWidth);
    QTest::qWait(600);
    closeTab();

    s = open();
    EXPECT_EQ(s.split->sizes(), moved);
    EXPECT_EQ(s.items->view()->columnWidth(memo), widened);
    closeTab();

    // Another operator at the same desk keeps the defaults.
    loginState().operatorCode = QStringLiteral("999");
    s = open();
    EXPECT_EQ(s.split->sizes(), before);
    EXPECT_EQ(s.items->view()->columnWidth(memo), memoWidth);
    closeTab();
}

// The main window asks before a tab with an edit closes, before the program
// ends and before the operator changes.
TEST_P(EditStateTest, MainWindowAsksBeforeAnEditIsClosedAway)
{
    grant(QStringLiteral("O02Y02A1"));
    TfrmMain main;
    main.show();
    ASSERT_TRUE(main.openModule(QStringLiteral("TsSend"), false));
    auto *w = qobject_cast<TDocWindow *>(main.moduleWindow(QStringLiteral("TfrmSend")));
    ASSERT_NE(w, nullptr);
    const DocCase &c = docCases().first();
    click(w, "btnNew");
    fill(w, c);
    const QString number = w->cds()->text(QStringLiteral("SendCode"));
    messages.choices = {QStringLiteral("取消")};
    main.OnTabClose(0);
    ASSERT_EQ(main.pgcMain()->count(), 1);
    EXPECT_TRUE(w->isEditState());
    messages.choices = {QStringLiteral("取消")};
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    bool changed = false;
    QObject::connect(&main, &TfrmMain::changeOperatorRequested, [&] { changed = true; });
    messages.choices = {QStringLiteral("取消")};
    main.mniChangeOperatorClick();
    EXPECT_FALSE(changed);
    EXPECT_TRUE(w->isEditState());
    // 保存 at the tab's close stores the document whole, then the tab goes.
    messages.choices = {QStringLiteral("保存")};
    main.OnTabClose(0);
    EXPECT_EQ(main.pgcMain(), nullptr);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TSend where SendCode=") + Sql::quoted(number)), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, EditStateWalk, VOSSEL_ENGINES);
INSTANTIATE_TEST_SUITE_P(Engines, EditStateTest, VOSSEL_ENGINES);

}  // namespace
