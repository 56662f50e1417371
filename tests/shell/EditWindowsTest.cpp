// The four window kinds, shown through small windows over test tables.
#include "Fixture.h"
#include "core/LoginState.h"
#include "core/Schema.h"
#include "shell/EditWindows.h"
#include "spreadsheet/GridExport.h"
#include "spreadsheet/TableWriters.h"
#include "widgets/MessageBoxes.h"

#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QKeyEvent>
#include <QTest>

namespace {

// Schema text in the form Schema::extendBuiltin parses, adding three tables that only these tests
// use; the suite registers it once, before any window is built over them.
const char *const kTables = R"(
store business
table TTestDoc
  DocID        identity
  DocNo        text 30
  DocDate      datetime
  DocMaker     text 50
  DocAuditor   text 50
  DocAuditDate datetime
  DocClient    text 100
  DocRemark    text 255

table TTestMaster
  MCode     text 20 key
  MName     text 50
  MType     text 20
  MAmount   double

table TTestDict
  DictID    identity
  DictList  text 20
  DictName  text 50
)";

// A document window over TTestDoc. DocNo is drawn from the numbering rule for TTestDoc that SetUp
// puts into DicBill, and the window fills DocMaker and the audit fields itself. btnCopy carries
// only DocClient and DocRemark into the new document. Saving while the required DocClient is empty
// shows requiredMessage instead of storing.
class TestDoc : public TDocWindow {
public:
    static Config config()
    {
        Config c;
        c.table = QStringLiteral("TTestDoc");
        c.sql = QStringLiteral("select * from TTestDoc order by DocID");
        c.numberField = QStringLiteral("DocNo");
        c.dateField = QStringLiteral("DocDate");
        c.makerField = QStringLiteral("DocMaker");
        c.auditorField = QStringLiteral("DocAuditor");
        c.auditDateField = QStringLiteral("DocAuditDate");
        c.numberingTable = QStringLiteral("TTestDoc");
        c.copyFields = {QStringLiteral("DocClient"), QStringLiteral("DocRemark")};
        c.requiredMessage = QStringLiteral("请输入客户名称！");
        using F = FieldDecl;
        c.fields = {F::text(QStringLiteral("DocNo"), QStringLiteral("edtDocNo"), QStringLiteral("单号")),
                    F::text(QStringLiteral("DocMaker"), QStringLiteral("edtDocMaker"), QStringLiteral("制单")),
                    F::text(QStringLiteral("DocAuditor"), QStringLiteral("edtDocAuditor"), QStringLiteral("审核")),
                    F::text(QStringLiteral("DocClient"), QStringLiteral("edtDocClient"), QStringLiteral("客户")).isRequired(),
                    F::text(QStringLiteral("DocRemark"), QStringLiteral("edtDocRemark"), QStringLiteral("备注"))};
        return c;
    }
    TestDoc() : TDocWindow(config()) {}
};

class TestList;
// A record dialog over TTestMaster, opened from a TListWindow whose rows it steps through with its
// own navigation buttons. MCode, MName and MType are all required, and one joint message names the
// three when any is empty. newCode goes into codes.newCode: the empty default lets btnNew proceed,
// while ZZ99 gets the permission refusal.
class TestRecord : public TRecordDialog {
public:
    static Config config(const QString &newCode)
    {
        Config c;
        c.table = QStringLiteral("TTestMaster");
        c.keyField = QStringLiteral("MCode");
        c.nameField = QStringLiteral("MName");
        c.categoryField = QStringLiteral("MType");
        c.viewCaption = QStringLiteral("查看资料");
        c.newCaption = QStringLiteral("新建资料");
        c.editCaption = QStringLiteral("编辑资料");
        c.codes.newCode = newCode;
        c.tipsKey = QStringLiteral("测试提示");
        using F = FieldDecl;
        c.fields = {F::text(QStringLiteral("MCode"), QStringLiteral("edtMCode"), QStringLiteral("编号")).isRequired(),
                    F::text(QStringLiteral("MName"), QStringLiteral("edtMName"), QStringLiteral("名称")).isRequired(),
                    F::text(QStringLiteral("MType"), QStringLiteral("edtMType"), QStringLiteral("类别")).isRequired(),
                    F::number(QStringLiteral("MAmount"), QStringLiteral("edtMAmount"), QStringLiteral("金额"))};
        return c;
    }
    TestRecord(TListWindow *list, const QString &newCode) : TRecordDialog(config(newCode), list) {}
};

// A list window over TTestMaster whose record dialog is built through createRecordDialog, so the
// newCode given here reaches each TestRecord it opens.
class TestList : public TListWindow {
public:
    explicit TestList(const QString &newCode = QString()) : TListWindow(config()), newCode_(newCode) {}
    static Config config()
    {
        Config c;
        c.table = QStringLiteral("TTestMaster");
        c.sql = QStringLiteral("select * from TTestMaster order by MCode");
        c.keyField = QStringLiteral("MCode");
        c.categoryField = QStringLiteral("MType");
        c.tipsKey = QStringLiteral("测试提示");
        c.exportTitle = QStringLiteral("测试资料列表");
        return c;
    }

protected:
    TRecordDialog *createRecordDialog() override { return new TestRecord(this, newCode_); }
    QString newCode_;
};

class EditWindowsTest : public ProgramFixture {
protected:
    // The function-local static runs extendBuiltin at most once per process, so running the suite
    // setup again does not register the same tables a second time.
    static void SetUpTestSuite()
    {
        QString error;
        static bool extended = Schema::extendBuiltin(QString::fromUtf8(kTables), &error);
        ASSERT_TRUE(extended) << error.toStdString();
    }
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The template database may or may not have been made after the tables were added.
        for (const char *t : {"TTestDoc", "TTestMaster", "TTestDict"})
            if (db().scalar(QStringLiteral("select count(*) from sqlite_master where name='%1'").arg(QLatin1String(t))).toInt() == 0)
                ASSERT_TRUE(db().exec(Schema::createTableSql(*Schema::builtin().table(QLatin1String(t)), Engine::SQLite))) << db().lastError().toStdString();
        // Ties TTestDoc's DocNo to the prefix CS and a four-digit sequence. Together with the
        // business date below, this yields the CS-…-0001 style numbers the document tests expect.
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicBill (BillID,BillCaption,BillTableName,BillRecNoField,BillPrefix1,BillPrefix2,BillDateLenght,BillNumLenght,BillDigital) "
                                             "values (901,'测试单','TTestDoc','DocNo','CS','',2,4,0)")));
        // Resets the whole login state before filling it, so nothing set by an earlier test
        // carries over. DocMaker, DocAuditor and the date parts of DocNo and DocDate all come from
        // these values.
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("Admin");
        loginState().operatorCode = QStringLiteral("001");
        loginState().businessDate = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    }
    static QToolButton *button(QWidget *w, const char *name) { return w->findChild<QToolButton *>(QLatin1String(name)); }
    // Asserting that the button is enabled makes a disabled button fail the test, because
    // QAbstractButton::click does nothing on a disabled button. A failed ASSERT here returns only
    // from this helper, not from the calling test.
    static void click(QWidget *w, const char *name)
    {
        QToolButton *b = button(w, name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // Selecting all first makes the text replace the field's content. The Tab afterwards moves
    // focus away, so whatever the field does on losing focus or on editingFinished runs before the
    // test's next step.
    static void type(QWidget *w, const char *name, const QString &text)
    {
        auto *e = w->findChild<QLineEdit *>(QLatin1String(name));
        ASSERT_NE(e, nullptr) << name;
        e->setFocus();
        e->selectAll();
        // One key event carrying the whole text, as an input method commits Chinese.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Reads the first column of the first row as text, so count(*) comes back as a string such as
    // 2.
    static QString stored(const QString &sql) { return db().scalar(sql).toString(); }
};

TEST_F(EditWindowsTest, DocumentNewSaveDrawsTheNumberAgain)
{
    TestDoc w;
    w.show();
    click(&w, "btnNew");
    EXPECT_TRUE(w.isEditState());
    // New draws the next number at once and fills the maker from operatorName. The number field is
    // read-only and auditing is off while the document is being edited.
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocNo")), QStringLiteral("CS-20261201-0001"));
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocMaker")), QStringLiteral("Admin"));
    EXPECT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("edtDocNo"))->isReadOnly());
    EXPECT_FALSE(button(&w, "btnAudit")->isEnabled());

    // Saving with DocClient still empty is refused with requiredMessage, and the window stays in
    // edit state.
    click(&w, "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("请输入客户名称！"));
    EXPECT_TRUE(w.isEditState());

    // Another workstation stores the number shown here first.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTestDoc (DocNo,DocClient) values ('CS-20261201-0001','别处')")));
    type(&w, "edtDocClient", QStringLiteral("甲公司"));
    // Because the shown number is now taken, the save stores the next free one, 0002, rather than
    // a duplicate.
    click(&w, "btnSave");
    EXPECT_FALSE(w.isEditState());
    EXPECT_EQ(stored(QStringLiteral("select DocNo from TTestDoc where DocClient='甲公司'")), QStringLiteral("CS-20261201-0002"));
    // DocDate is stored from loginState().businessDate, including the time.
    EXPECT_EQ(stored(QStringLiteral("select DocDate from TTestDoc where DocClient='甲公司'")), QStringLiteral("2026-12-01 09:30:00"));
}

TEST_F(EditWindowsTest, DocumentEditAuditAndCopy)
{
    // Ordered by DocID, the row with a NULL DocNo comes first, and the window opens on it. The
    // second row is an unaudited document ending in 0007.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTestDoc (DocNo,DocClient,DocRemark,DocDate,DocMaker) values (NULL,'空号',NULL,NULL,'x'),('CS-20250101-0007','乙公司','加急','2025-01-01','张三')")));
    TestDoc w;
    w.show();
    // Empty number: 编辑 does nothing and says nothing.
    click(&w, "btnEdit");
    EXPECT_FALSE(w.isEditState());
    EXPECT_TRUE(messages.log.empty());

    // Moves to the 0007 document. Auditing it stores the operator's name as DocAuditor and turns
    // the button into 反审, where &A makes Alt+A its shortcut.
    w.cds()->last();
    click(&w, "btnAudit");
    EXPECT_EQ(stored(QStringLiteral("select DocAuditor from TTestDoc where DocNo='CS-20250101-0007'")), QStringLiteral("Admin"));
    EXPECT_EQ(button(&w, "btnAudit")->text(), QStringLiteral("反审 &A"));
    click(&w, "btnEdit");
    EXPECT_EQ(messages.last(), QStringLiteral("单据已经被审核，不能进行编辑！"));
    EXPECT_FALSE(w.isEditState());
    // Unauditing clears both DocAuditor and DocAuditDate and turns the button back to 审核.
    click(&w, "btnAudit");
    EXPECT_TRUE(db().scalar(QStringLiteral("select DocAuditor from TTestDoc where DocNo='CS-20250101-0007'")).isNull());
    EXPECT_TRUE(db().scalar(QStringLiteral("select DocAuditDate from TTestDoc where DocNo='CS-20250101-0007'")).isNull());
    EXPECT_EQ(button(&w, "btnAudit")->text(), QStringLiteral("审核 &A"));

    // Audits the document again before copying; the expectations below show that no audit data is
    // carried into the copy.
    click(&w, "btnAudit");
    click(&w, "btnCopy");
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocClient")), QStringLiteral("乙公司"));
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocRemark")), QStringLiteral("加急"));
    // The copy draws a fresh number: its sequence 0008 follows the stored 0007 even though the
    // date part differs.
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocNo")), QStringLiteral("CS-20261201-0008"));
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocMaker")), QStringLiteral("Admin"));
    EXPECT_TRUE(w.cds()->text(QStringLiteral("DocAuditor")).isEmpty());
    EXPECT_TRUE(w.cds()->value(QStringLiteral("DocAuditDate")).isNull());
    EXPECT_EQ(w.cds()->value(QStringLiteral("DocDate")).toDateTime(), loginState().businessDate);
    EXPECT_TRUE(w.NewFlag);
}

TEST_F(EditWindowsTest, DocumentEditStaysOnItsDocumentUntilSaved)
{
    // The window opens on A-1, the first row by DocID.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTestDoc (DocNo,DocClient) values ('A-1','一'),('A-2','二')")));
    TestDoc w;
    w.show();
    click(&w, "btnEdit");
    type(&w, "edtDocClient", QStringLiteral("一改"));
    // Navigation is shut while the document is edited; the record set refuses to move.
    EXPECT_FALSE(button(&w, "btnNext")->isEnabled());
    // next() returns false and DocNo stays A-1, so the record set itself refuses to move, not only
    // the button. The typed change is not yet in the database.
    EXPECT_FALSE(w.cds()->next());
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocNo")), QStringLiteral("A-1"));
    EXPECT_EQ(stored(QStringLiteral("select DocClient from TTestDoc where DocNo='A-1'")), QStringLiteral("一"));
    click(&w, "btnSave");
    EXPECT_EQ(stored(QStringLiteral("select DocClient from TTestDoc where DocNo='A-1'")), QStringLiteral("一改"));

    // Delete asks first; Cancel keeps the row, OK removes it.
    click(&w, "btnDel");
    EXPECT_EQ(messages.log.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TTestDoc")), QStringLiteral("2"));
    // Queues one OK answer for the next question; without it, the question above was answered with
    // Cancel.
    messages.answers = {true};
    click(&w, "btnDel");
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TTestDoc")), QStringLiteral("1"));
}

TEST_F(EditWindowsTest, RecordDialogThroughItsListWindow)
{
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTestMaster values ('M01','螺丝','01',1.5)")));
    TestList list;
    list.show();
    // The list counts the one row already stored.
    EXPECT_EQ(list.findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("记录总数：1 条"));

    // drive is declared before the runner so the runner's lambda can capture it by reference. Each
    // modal dialog the list opens then runs whichever drive was assigned last.
    std::function<void(TRecordDialog *)> drive;
    // Takes the place of the modal loop: it shows the dialog, lets drive act on it, then hides it
    // and reports Accepted, all before the list's click returns.
    Modal::setRunner([&](QDialog *d) {
        d->show();
        drive(static_cast<TRecordDialog *>(d));
        d->hide();
        return int(QDialog::Accepted);
    });
    drive = [&](TRecordDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("新建资料"));
        type(d, "edtMCode", QStringLiteral("M02"));
        click(d, "btnSave");
        // With only MCode typed, saving is refused with the joint message for the three required
        // fields.
        EXPECT_EQ(messages.last(), QStringLiteral("编号、名称、类别为必填项目！"));
        EXPECT_TRUE(d->isEditState());
        type(d, "edtMName", QStringLiteral("螺母"));
        type(d, "edtMType", QStringLiteral("01"));
        type(d, "edtMAmount", QStringLiteral("2.25"));
        click(d, "btnSave");
        EXPECT_FALSE(d->isEditState());
        EXPECT_EQ(d->OpenMode, 0);
    };
    click(&list, "btnNew");
    // The amount typed as text is stored as the double 2.25. The list shows the new row and keeps
    // nothing unsaved in its record set.
    EXPECT_EQ(stored(QStringLiteral("select MAmount from TTestMaster where MCode='M02'")), QStringLiteral("2.25"));
    EXPECT_EQ(list.findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("记录总数：2 条"));
    EXPECT_FALSE(list.cds()->hasPending());

    // Puts the list on M01, so the dialog opened by btnEdit starts there, with its key field
    // read-only.
    list.cds()->first();
    drive = [&](TRecordDialog *d) {
        EXPECT_TRUE(d->findChild<QLineEdit *>(QStringLiteral("edtMCode"))->isReadOnly());
        type(d, "edtMName", QStringLiteral("螺丝钉"));
        click(d, "btnSave");
        // The dialog's btnNext moves through the list's rows to M02, which is then deleted with an
        // OK answer.
        click(d, "btnNext");
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("edtMCode"))->text(), QStringLiteral("M02"));
        messages.answers = {true};
        click(d, "btnDel");
    };
    click(&list, "btnEdit");
    // After the dialog closes, the rename is stored, M02 is gone from both the database and the
    // list, and the list holds no pending changes.
    EXPECT_EQ(stored(QStringLiteral("select MName from TTestMaster where MCode='M01'")), QStringLiteral("螺丝钉"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TTestMaster")), QStringLiteral("1"));
    EXPECT_EQ(list.cds()->rowCount(), 1);
    EXPECT_FALSE(list.cds()->hasPending());
    // Restores the default runner, since this lambda refers to drive, a local that ends with this
    // test.
    Modal::setRunner(nullptr);
}

TEST_F(EditWindowsTest, RefusedNewInRecordDialogKeepsBrowseState)
{
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTestMaster values ('M01','螺丝','01',1.5)")));
    TestList list(QStringLiteral("ZZ99"));
    list.show();
    // recordDialog returns the dialog built through createRecordDialog, here a TestRecord with
    // newCode ZZ99. OpenMode is set to 0 by hand, and the dialog is shown directly, without the
    // modal runner.
    TRecordDialog *d = list.recordDialog();
    d->OpenMode = 0;
    d->show();
    // A refused btnNew keeps browse state: the view caption, M01 still shown, and no row added to
    // the list.
    click(d, "btnNew");
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    EXPECT_FALSE(d->isEditState());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("查看资料"));
    EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("edtMCode"))->text(), QStringLiteral("M01"));
    EXPECT_EQ(list.cds()->rowCount(), 1);
}

TEST_F(EditWindowsTest, TipsRotateWithACounterKeptPerClass)
{
    {
        TestList w;
        w.show();
        auto *tips = w.findChild<QLabel *>(QStringLiteral("lblTips"));
        w.bottom()->tips()->tick();
        EXPECT_TRUE(tips->text().isEmpty());  // no texts for the key: nothing, and no error
    }
    // Three texts for the key. Each of two windows ticks twice, and the expected 一 二 三 一 shows two
    // things: the second window continues where the first stopped, so the counter is shared by the
    // class, and the counter wraps after the last text. The sequence starts at 一, so the earlier
    // tick without texts did not shift it.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicTips (TipsType,TipsMsg) values ('测试提示','一'),('测试提示','二'),('测试提示','三')")));
    QStringList seen;
    for (int round = 0; round < 2; ++round) {
        TestList w;
        w.show();
        for (int i = 0; i < 2; ++i) {
            w.bottom()->tips()->tick();
            seen << w.findChild<QLabel *>(QStringLiteral("lblTips"))->text();
        }
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("一")}));
}

TEST_F(EditWindowsTest, DictionaryDialogEditsInPlace)
{
    TDictDialog::Config c;
    c.table = QStringLiteral("TTestDict");
    c.sql = QStringLiteral("select * from TTestDict where DictList='单位' order by DictID");
    c.listField = QStringLiteral("DictList");
    c.listValue = QStringLiteral("单位");
    c.fields = {FieldDecl::text(QStringLiteral("DictName"), QStringLiteral("edtDictName"), QStringLiteral("名称"))};
    // Made with new and watched through a QPointer, because the dialog must delete itself after
    // closing; the end of the test checks this.
    QPointer<TDictDialog> d = new TDictDialog(c);
    d->show();
    // With no rows, btnDel is off and the count label shows zero; btnNew turns btnDel on.
    EXPECT_FALSE(button(d, "btnDel")->isEnabled());
    EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("记录总数：0 条"));
    click(d, "btnNew");
    EXPECT_TRUE(button(d, "btnDel")->isEnabled());
    type(d, "edtDictName", QStringLiteral("个"));
    click(d, "btnSave");
    // DictList is not among the fields, yet the saved row carries listValue, so new rows land in
    // the list that the query selects.
    EXPECT_EQ(stored(QStringLiteral("select DictList from TTestDict where DictName='个'")), QStringLiteral("单位"));
    EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("记录总数：1 条"));
    click(d, "btnEdit");
    click(d, "btnDel");
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TTestDict")), QStringLiteral("0"));
    // Escape closes the dialog. Delivering the pending DeferredDelete events then destroys it, and
    // the QPointer turning null confirms this.
    QTest::keyClick(d, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

TEST_F(EditWindowsTest, ExportWritesTheGridUnderTheWindowTitle)
{
    // The name holds a comma, so the CSV export has to quote it.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TTestMaster values ('M01','螺丝,大号','01',1.5)")));
    TestList list;
    list.show();
    QString offered;
    const QString path = programDir() + QStringLiteral("/out.csv");
    // Replaces the file chooser. It records the default name offered, answers with a file in the
    // program directory and the CSV filter, and returns true so the export goes on.
    SetExportFileChooser([&](const ExportFileRequest &r, ExportFileChoice &c) {
        offered = r.defaultName;
        c.path = path;
        c.filterIndex = int(ExportFormat::Csv);
        return true;
    });
    click(&list, "btnExport");
    // Reset right after the click, because the chooser captures locals of this test.
    SetExportFileChooser(nullptr);
    // The default name offered is the config's exportTitle.
    EXPECT_EQ(offered, QStringLiteral("测试资料列表"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\"螺丝,大号\""))) << text.toStdString();
}

}  // namespace
