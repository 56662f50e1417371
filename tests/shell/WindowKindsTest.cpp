// The window kinds on each engine: declared fields, the print drop-down, the
// category tree and side bar, copies, failed saves, dates and refreshes.
#include "Fixture.h"
#include "WindowDriver.h"
#include "core/LoginState.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/DictionaryLinks.h"
#include "shell/EditWindows.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Schema text added to the built-in schema once per process. TKindDoc has an identity column,
// TKindLoose has no key at all, and TKindMaster is keyed by MCode. The text lengths come back as
// edit limits: the field test expects 30 for MName and 100 for MRemark.
const char *const kTables = R"(
store business
table TKindDoc
  DocID        identity
  DocNo        text 30
  DocDay       date
  DocMaker     text 50
  DocAuditor   text 50
  DocAuditDate datetime
  DocClient    text 20

table TKindLoose
  LooseNo      text 30
  LooseClient  text 20
  LooseAuditor text 50
  LooseAuditDate datetime

table TKindMaster
  MCode      text 20 key
  MName      text 30
  MType      text 10
  MTypeName  text 50
  MRemark    text 100
)";

// Document window over TKindDoc. The tests build it with different print ids and print codes to
// drive the print drop-down.
class KindDoc : public TDocWindow {
public:
    // numberingTable names the DicBill row that SetUp registers for TKindDoc. requiredMessage is
    // the text a save shows while the required DocClient is empty. reportDataSet becomes the name
    // of the only data set the print menu offers.
    static Config config(int printId, const QString &printCode)
    {
        Config c;
        c.table = QStringLiteral("TKindDoc");
        c.sql = QStringLiteral("select * from TKindDoc order by DocID");
        c.numberField = QStringLiteral("DocNo");
        c.dateField = QStringLiteral("DocDay");
        c.makerField = QStringLiteral("DocMaker");
        c.auditorField = QStringLiteral("DocAuditor");
        c.auditDateField = QStringLiteral("DocAuditDate");
        c.numberingTable = QStringLiteral("TKindDoc");
        c.requiredMessage = QStringLiteral("请输入客户名称！");
        c.printId = printId;
        c.codes.printCode = printCode;
        c.reportDataSet = QStringLiteral("测试单列表");
        // DocNo is computed rather than typed, DocDay is a date field, and DocClient is the one
        // required field. An empty DocClient therefore stops a save with requiredMessage.
        c.fields = {FieldDecl::computed(QStringLiteral("DocNo"), QStringLiteral("edtDocNo"), QStringLiteral("单号")),
                    FieldDecl::date(QStringLiteral("DocDay"), QStringLiteral("dtpDocDay"), QStringLiteral("日期")),
                    FieldDecl::text(QStringLiteral("DocClient"), QStringLiteral("edtDocClient"), QStringLiteral("客户")).isRequired()};
        return c;
    }
    // The default print id of -1 and the empty print code are used by every test except the print
    // drop-down test.
    explicit KindDoc(int printId = -1, const QString &printCode = QString()) : TDocWindow(config(printId, printCode)) {}
};

// A table without a key: the record set cannot apply to it.
class LooseDoc : public TDocWindow {
public:
    // Unlike KindDoc, this declares no date or maker field, and it numbers through the second
    // DicBill row SetUp inserts. The save and audit tests expect both actions to fail with a
    // "保存失败" message.
    static Config config()
    {
        Config c;
        c.table = QStringLiteral("TKindLoose");
        c.sql = QStringLiteral("select * from TKindLoose");
        c.numberField = QStringLiteral("LooseNo");
        c.auditorField = QStringLiteral("LooseAuditor");
        c.auditDateField = QStringLiteral("LooseAuditDate");
        c.numberingTable = QStringLiteral("TKindLoose");
        c.fields = {FieldDecl::text(QStringLiteral("LooseClient"), QStringLiteral("edtLooseClient"), QStringLiteral("客户"))};
        return c;
    }
    LooseDoc() : TDocWindow(config()) {}
};

class KindList;
// Record dialog over TKindMaster, opened from a KindList. Its title switches between the three
// captions by mode; the copy test expects newCaption after btnCopy. hasCopy is what that test
// relies on for btnCopy.
class KindRecord : public TRecordDialog {
public:
    static Config config()
    {
        Config c;
        c.table = QStringLiteral("TKindMaster");
        c.keyField = QStringLiteral("MCode");
        c.nameField = QStringLiteral("MName");
        c.categoryField = QStringLiteral("MType");
        c.viewCaption = QStringLiteral("查看资料");
        c.newCaption = QStringLiteral("新建资料");
        c.editCaption = QStringLiteral("编辑资料");
        c.hasCopy = true;
        // The category field shows MTypeName and stores the chosen code in MType, picked from the
        // 测试类别 group. The three required fields make up the combined message the field test
        // expects. captionFrom(901) lets a DicGrids row with GridID 901 replace the declared
        // MRemark caption.
        c.fields = {
            FieldDecl::category(QStringLiteral("MTypeName"), QStringLiteral("edtMTypeName"), QStringLiteral("测试类别"),
                                QStringLiteral("MType"), QStringLiteral("类别")).isRequired(),
            FieldDecl::text(QStringLiteral("MCode"), QStringLiteral("edtMCode"), QStringLiteral("编号")).isRequired(),
            FieldDecl::text(QStringLiteral("MName"), QStringLiteral("edtMName"), QStringLiteral("名称")).isRequired(),
            FieldDecl::text(QStringLiteral("MRemark"), QStringLiteral("edtMRemark"), QStringLiteral("备注")).captionFrom(901).onPage(QStringLiteral("其他")),
        };
        return c;
    }
    // The dialog is bound to the list. The tests read list.cds() after picking, cancelling and
    // copying to see the dialog's changes there.
    explicit KindRecord(TListWindow *list) : TRecordDialog(config(), list) {}
};

// List window over TKindMaster with a category tree, a tips bar and a side bar. categoryGroup
// restricts the tree to DicType rows of that group. tipsKey picks the DicTips rows the bottom bar
// cycles through.
class KindList : public TListWindow {
public:
    static Config config()
    {
        Config c;
        c.table = QStringLiteral("TKindMaster");
        c.sql = QStringLiteral("select * from TKindMaster order by MCode");
        c.keyField = QStringLiteral("MCode");
        c.categoryField = QStringLiteral("MType");
        c.categoryGroup = QStringLiteral("测试类别");
        c.tipsKey = QStringLiteral("种类提示");
        c.side.moduleTitle = QStringLiteral("测试资料管理");
        // Only entries that open something get buttons, numbered in order: btnSide1 is the tree,
        // btnSide2 the list guarded by code ZZ99, btnSide3 the currency list. A list opener
        // receives the caption as "moduleTitle - [caption]".
        c.side.entries = {SideEntry::group(QStringLiteral("基础资料")),
                          SideEntry::categoryTree(QStringLiteral("测试类别"), QString(), QStringLiteral("测试类别")),
                          SideEntry::separator(),
                          SideEntry::otherList(QStringLiteral("测试等级"), QStringLiteral("ZZ99"), QStringLiteral("测试等级")),
                          SideEntry::otherList(QStringLiteral("交易货币"), QString(), QStringLiteral("交易货币"))};
        return c;
    }
    KindList() : TListWindow(config()) {}

protected:
    // Gives the list its record dialog; list.recordDialog() in the tests returns a KindRecord
    // bound to this window.
    TRecordDialog *createRecordDialog() override { return new KindRecord(this); }
};

// Two concrete windows of one kind keep their own tips counters.
class OtherKindList : public KindList {};

// Fixture that runs every test once per database engine from VOSSEL_ENGINES.
class WindowKindsTest : public ProgramFixture, public ::testing::WithParamInterface<Engine> {
protected:
    // The static local makes extendBuiltin run only once in the process, even if the suite is set
    // up again. Later calls just re-check the stored result.
    static void SetUpTestSuite()
    {
        QString error;
        static bool extended = Schema::extendBuiltin(QString::fromUtf8(kTables), &error);
        ASSERT_TRUE(extended) << error.toStdString();
    }
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // On PostgreSQL the default connection is replaced by a fresh database, or the test is
        // skipped when no server is configured.
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            db().close();
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
        const Engine e = GetParam();
        // Tables are created only when missing. SQLite is checked by exact name in sqlite_master.
        // PostgreSQL is checked in information_schema by lower-cased name, because unquoted
        // identifiers are folded to lower case there.
        for (const char *t : {"TKindDoc", "TKindLoose", "TKindMaster"}) {
            const QString name = QLatin1String(t);
            const QString exists = e == Engine::SQLite
                ? QStringLiteral("select count(*) from sqlite_master where name=") + Sql::quoted(name)
                : QStringLiteral("select count(*) from information_schema.tables where lower(table_name)=") + Sql::quoted(name.toLower());
            if (db().scalar(exists).toInt() == 0)
                ASSERT_TRUE(db().exec(Schema::createTableSql(*Schema::builtin().table(name), e))) << db().lastError().toStdString();
        }
        // Numbering rows for both document tables, matched by table name and number field to
        // numberingTable and numberField in the two configs.
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicBill (BillID,BillCaption,BillTableName,BillRecNoField,BillPrefix1,BillPrefix2,BillDateLenght,BillNumLenght,BillDigital) "
                                             "values (902,'种类单','TKindDoc','DocNo','KD','',2,4,0),(903,'散单','TKindLoose','LooseNo','LS','',2,4,0)")))
            << db().lastError().toStdString();
        // A fresh login state for each test. The date test expects DocDay to hold the day of this
        // business date with the time dropped.
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("Admin");
        loginState().operatorCode = QStringLiteral("001");
        loginState().businessDate = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    }
    void TearDown() override
    {
        // Removes the dictionary openers the side bar test installs, so its lambdas, which capture
        // that test's locals, cannot run in a later test.
        DictionaryLinks::setOpeners(nullptr, nullptr);
        ProgramFixture::TearDown();
    }
    // A failed assertion here returns only from this helper, so the test goes on but is marked
    // failed. The enabled check names the button in the failure.
    static void click(QWidget *w, const char *name)
    {
        auto *b = child<QToolButton>(w, name);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // Selecting everything first makes one key event carrying the whole text replace the field's
    // contents. The Tab then moves focus away, as an operator leaving the field would.
    static void type(QWidget *w, const char *name, const QString &text)
    {
        auto *e = child<QLineEdit>(w, name);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static QString stored(const QString &sql) { return db().scalar(sql).toString(); }
    // 0101 sits under 01 in the tree. The '01' row in group 其他组 checks that the window's group
    // filter keeps other groups' codes out. A1, A2 and B1 fall under 0101, 01 and 02 respectively.
    void addMasters()
    {
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values "
                                             "('01','五金','测试类别'),('0101','螺丝','测试类别'),('02','电器','测试类别'),('01','别组','其他组')")));
        ASSERT_TRUE(db().exec(QStringLiteral("insert into TKindMaster (MCode,MName,MType,MTypeName,MRemark) values "
                                             "('A1','十字螺丝','0101','螺丝','镀锌'),('A2','扳手','01','五金',''),('B1','灯泡','02','电器','')")));
    }
};

// Only the DicPrints rows of print id 77 become actions, named mni plus mniID. A hot key is
// appended as " &A", and an empty one adds nothing.
TEST_P(WindowKindsTest, PrintDropDownListsTheKindsTemplatesAndFollowsThePrintCode)
{
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicPrint (PrintID,PrintName,HotKey) values (77,'测试单',0)")));
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicPrints (PrintID,mniID,mniCaption,mniHotKey) values (77,1,'测试单','A'),(77,2,'测试清单',''),(78,1,'别的单','')")));
    KindDoc w(77);
    w.show();
    auto *print = child<QToolButton>(&w, "btnPrint");
    ASSERT_NE(print->menu(), nullptr);
    EXPECT_EQ(print->popupMode(), QToolButton::InstantPopup);
    QStringList entries;
    for (QAction *a : print->menu()->actions())
        entries << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("mni1=测试单 &A"), QStringLiteral("mni2=测试清单")}));
    EXPECT_TRUE(print->isEnabled());
    ASSERT_EQ(w.printMenu()->dataSets().size(), 1);
    EXPECT_EQ(w.printMenu()->dataSets().first().name, QStringLiteral("测试单列表"));
    EXPECT_EQ(w.printMenu()->dataSets().first().rs, w.cds());

    // The print code ZZ99, which the side bar test also finds refused, disables the print button
    // without any message.
    KindDoc refused(77, QStringLiteral("ZZ99"));
    refused.show();
    EXPECT_FALSE(child<QToolButton>(&refused, "btnPrint")->isEnabled());
    EXPECT_TRUE(messages.log.empty());  // the print test is silent
}

// TKindLoose has no key, so the record set cannot apply the new row. The window must stay in edit
// state, report an error, and leave the table empty.
TEST_P(WindowKindsTest, SaveThatReachesNoDatabaseKeepsTheEditState)
{
    LooseDoc w;
    w.show();
    click(&w, "btnNew");
    type(&w, "edtLooseClient", QStringLiteral("甲公司"));
    click(&w, "btnSave");
    EXPECT_TRUE(w.isEditState());
    ASSERT_FALSE(messages.log.empty());
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("error"));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("保存失败，数据没有写入数据库！"))) << messages.last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TKindLoose")), QStringLiteral("0"));

}

// The audit fails the same way, and the failed audit is rolled back: no auditor in the record set,
// no pending change, and the button still offers auditing.
TEST_P(WindowKindsTest, FailedAuditLeavesTheDocumentUnaudited)
{
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TKindLoose (LooseNo,LooseClient) values ('L-1','乙公司')")));
    LooseDoc w;
    w.show();
    click(&w, "btnAudit");
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("保存失败"))) << messages.last().toStdString();
    EXPECT_TRUE(w.cds()->text(QStringLiteral("LooseAuditor")).isEmpty());
    EXPECT_FALSE(w.cds()->hasPending());
    EXPECT_EQ(child<QToolButton>(&w, "btnAudit")->text(), QStringLiteral("审核 &A"));
    EXPECT_TRUE(db().scalar(QStringLiteral("select LooseAuditor from TKindLoose")).isNull());
}

// The first save is refused by requiredMessage. The second stores DocDay as the bare day of the
// 9:30 business date, so an equality test on a date literal matches and the read-back time is
// midnight.
TEST_P(WindowKindsTest, DateColumnStoresTheDayAlone)
{
    KindDoc w;
    w.show();
    click(&w, "btnNew");
    click(&w, "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("请输入客户名称！"));  // declared required field
    EXPECT_TRUE(w.isEditState());
    type(&w, "edtDocClient", QStringLiteral("甲公司"));
    click(&w, "btnSave");
    ASSERT_FALSE(w.isEditState()) << messages.last().toStdString();
    const QString day = Sql::date(QDate(2026, 12, 1), db().dialect());
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TKindDoc where DocDay=") + day), QStringLiteral("1"));
    EXPECT_EQ(db().scalar(QStringLiteral("select DocDay from TKindDoc")).toDateTime().time(), QTime(0, 0));
}

// a and b are different concrete classes, so b starts again at the first tip while a continues
// from its own third tip.
TEST_P(WindowKindsTest, TipsCounterIsKeptPerConcreteWindow)
{
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicTips (TipsType,TipsMsg) values ('种类提示','一'),('种类提示','二'),('种类提示','三')")));
    auto nextTip = [](TListWindow &w) {
        w.bottom()->tips()->tick();
        return w.findChild<QLabel *>(QStringLiteral("lblTips"))->text();
    };
    KindList a;
    a.show();
    EXPECT_EQ(nextTip(a), QStringLiteral("一"));
    EXPECT_EQ(nextTip(a), QStringLiteral("二"));
    OtherKindList b;
    b.show();
    EXPECT_EQ(nextTip(b), QStringLiteral("一"));
    EXPECT_EQ(nextTip(a), QStringLiteral("三"));
}

// With messages.answers empty the question is answered No, which the test treats as Cancel and
// keeps the pending value. Queuing true lets the refresh reload the stored 甲.
TEST_P(WindowKindsTest, RefreshAsksBeforeDroppingPendingRows)
{
    ASSERT_TRUE(db().exec(QStringLiteral("insert into TKindDoc (DocNo,DocClient) values ('KD-1','甲')")));
    KindDoc w;
    w.show();
    // A change the database has not taken yet stays in the record set.
    w.cds()->setValue(QStringLiteral("DocClient"), QStringLiteral("甲改"));
    click(&w, "btnRefresh");
    ASSERT_FALSE(messages.log.empty());
    EXPECT_EQ(messages.log.back().kind, QStringLiteral("question"));
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocClient")), QStringLiteral("甲改"));  // Cancel keeps it
    messages.answers = {true};
    click(&w, "btnRefresh");
    EXPECT_EQ(w.cds()->text(QStringLiteral("DocClient")), QStringLiteral("甲"));
    EXPECT_FALSE(w.cds()->hasPending());

    messages.clear();
    click(&w, "btnRefresh");  // nothing pending: no question
    EXPECT_TRUE(messages.log.empty());
}

// Clicking 01 shows A2 and also A1 from the subcategory 0101, so 2 rows. Clicking 0101 narrows to
// A1 alone. btnAll restores all 3 rows and collapses and deselects the tree.
TEST_P(WindowKindsTest, CategoryTreeFiltersAndAllClears)
{
    addMasters();
    KindList list;
    list.show();
    QTreeWidget *tv = child<QTreeWidget>(&list, "tvType");
    ASSERT_NE(tv, nullptr);
    ASSERT_EQ(tv->topLevelItemCount(), 2);  // only the window's group
    QTreeWidgetItem *hardware = tv->topLevelItem(0);
    EXPECT_EQ(hardware->text(0), QStringLiteral("01-五金"));
    tv->expandAll();
    // The item must be scrolled into view so that visualItemRect gives a point the click actually
    // reaches.
    tv->scrollToItem(hardware);
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(hardware).center());
    EXPECT_EQ(list.cds()->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(&list, "lblRecordCount")->text(), QStringLiteral("记录总数：2 条"));
    QTreeWidgetItem *screws = hardware->child(0);
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualItemRect(screws).center());
    EXPECT_EQ(list.cds()->rowCount(), 1);
    EXPECT_EQ(list.cds()->text(QStringLiteral("MCode")), QStringLiteral("A1"));

    click(&list, "btnAll");
    EXPECT_EQ(list.cds()->rowCount(), 3);
    EXPECT_FALSE(hardware->isExpanded());
    EXPECT_TRUE(tv->selectedItems().isEmpty());
}

// The tree opener adds a 测试类别 category, so the window's empty tree has one item after btnSide1
// reloads it. The refused btnSide2 never reaches an opener, which is why opened holds only two
// entries.
TEST_P(WindowKindsTest, SideBarChecksTheCodeAndOpensTheDictionary)
{
    QStringList opened;
    DictionaryLinks::setOpeners(
        [&](const QString &list, const QString &caption, QWidget *) {
            opened << list + QLatin1Char('|') + caption;
            return 1;
        },
        [&](const QString &group, QWidget *) {
            opened << QStringLiteral("tree|") + group;
            db().exec(QStringLiteral("insert into DicType (TypeCode,TypeName,TypeGroup) values ('03','工具','测试类别')"));
            return 1;
        });
    KindList list;
    list.show();
    QTreeWidget *tv = child<QTreeWidget>(&list, "tvType");
    EXPECT_EQ(tv->topLevelItemCount(), 0);
    EXPECT_EQ(child<QLabel>(&list, "lblSideGroup")->text(), QStringLiteral("基础资料"));
    click(&list, "btnSide1");  // category tree: reloads the window's tree afterwards
    EXPECT_EQ(tv->topLevelItemCount(), 1);
    click(&list, "btnSide2");  // refused code
    EXPECT_EQ(messages.last(), QStringLiteral("您没有该操作权限，请联系管理员！"));
    click(&list, "btnSide3");
    EXPECT_EQ(opened, (QStringList{QStringLiteral("tree|测试类别"), QStringLiteral("交易货币|测试资料管理 - [交易货币]")}));
}

// Required fields get a ⊕ before the full-width colon. MRemark takes its caption from the DicGrids
// row with GridID 901. The length limits come from the schema text sizes.
TEST_P(WindowKindsTest, DeclaredFieldsGiveLabelsLengthsAndStates)
{
    addMasters();
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicGrids (GridID,ShowID,FieldName,Caption,GridUser) values (901,1,'MRemark','说明','系统默认')")));
    KindList list;
    list.show();
    TRecordDialog *d = list.recordDialog();
    // OpenMode 0 opens the dialog in browse mode, as the checks below expect.
    d->OpenMode = 0;
    d->show();
    EXPECT_EQ(child<QLabel>(d, "lblMName")->text(), QStringLiteral("名称⊕："));
    EXPECT_EQ(child<QLabel>(d, "lblMRemark")->text(), QStringLiteral("说明："));  // caption from the grid layout
    EXPECT_EQ(child<QLineEdit>(d, "edtMName")->maxLength(), 30);
    EXPECT_EQ(child<QLineEdit>(d, "edtMRemark")->maxLength(), 100);
    // Browse: every data control read-only, the category picker off.
    for (const char *name : {"edtMCode", "edtMName", "edtMRemark", "edtMTypeName"})
        EXPECT_TRUE(child<QLineEdit>(d, name)->isReadOnly()) << name;
    EXPECT_FALSE(child<QToolButton>(d, "edtMTypeNamePick")->isEnabled());

    click(d, "btnEdit");
    EXPECT_FALSE(child<QLineEdit>(d, "edtMRemark")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(d, "edtMTypeName")->isReadOnly());  // chosen from the tree only
    EXPECT_TRUE(child<QToolButton>(d, "edtMTypeNamePick")->isEnabled());
    auto *name = child<QLineEdit>(d, "edtMName");
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClick(name, Qt::Key_Tab);
    // Saving with the name cleared lists every required field in one message and keeps the dialog
    // editing. Cancel then restores the record set's stored name.
    click(d, "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("编号、名称、类别为必填项目！"));
    EXPECT_TRUE(d->isEditState());
    click(d, "btnCancel");
    EXPECT_EQ(list.cds()->text(QStringLiteral("MName")), QStringLiteral("十字螺丝"));
}

// ModalScript answers the picker dialog. Choosing the second top-level item fills both MType with
// its code and the shown name, and the save writes that code for A1.
TEST_P(WindowKindsTest, CategoryPickerFillsNameAndCode)
{
    addMasters();
    KindList list;
    list.show();
    TRecordDialog *d = list.recordDialog();
    d->OpenMode = 0;
    d->show();
    click(d, "btnEdit");
    ModalScript script;
    script.steps.push_back([](QDialog *picker) {
        auto *tv = picker->findChild<QTreeWidget *>(QStringLiteral("tvCategory"));
        EXPECT_NE(tv, nullptr);
        if (!tv)
            return int(QDialog::Rejected);
        tv->setCurrentItem(tv->topLevelItem(1));  // 02-电器
        child<QPushButton>(picker, "btnOk")->click();
        return picker->result();
    });
    click(d, "edtMTypeNamePick");
    EXPECT_EQ(list.cds()->text(QStringLiteral("MType")), QStringLiteral("02"));
    EXPECT_EQ(child<QLineEdit>(d, "edtMTypeName")->text(), QStringLiteral("电器"));
    click(d, "btnSave");
    EXPECT_EQ(stored(QStringLiteral("select MType from TKindMaster where MCode='A1'")), QStringLiteral("02"));
}

// Copy switches to new mode (OpenMode 1 and the new caption), clears the key and keeps the other
// fields. Reusing the name 十字螺丝 is refused as a duplicate until a new name is typed. The saved
// copy keeps the remark and type 0101.
TEST_P(WindowKindsTest, RecordDialogCopyStartsANewRecordFromTheCurrentOne)
{
    addMasters();
    KindList list;
    list.show();
    TRecordDialog *d = list.recordDialog();
    d->OpenMode = 0;
    d->show();
    click(d, "btnCopy");
    EXPECT_TRUE(d->isEditState());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("新建资料"));
    EXPECT_EQ(d->OpenMode, 1);
    EXPECT_TRUE(child<QLineEdit>(d, "edtMCode")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(d, "edtMRemark")->text(), QStringLiteral("镀锌"));
    type(d, "edtMCode", QStringLiteral("A3"));
    click(d, "btnSave");
    EXPECT_EQ(messages.last(), QStringLiteral("名称“十字螺丝”已经存在，请重新输入！"));
    type(d, "edtMName", QStringLiteral("一字螺丝"));
    click(d, "btnSave");
    EXPECT_FALSE(d->isEditState());
    EXPECT_EQ(stored(QStringLiteral("select MRemark from TKindMaster where MCode='A3'")), QStringLiteral("镀锌"));
    EXPECT_EQ(stored(QStringLiteral("select MType from TKindMaster where MCode='A3'")), QStringLiteral("0101"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from TKindMaster")), QStringLiteral("4"));
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowKindsTest, VOSSEL_ENGINES);

}  // namespace
