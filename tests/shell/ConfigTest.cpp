// 帐套属性, 配置程序 and 单据设置, driven as a person would.
#include "Fixture.h"
#include "WindowDriver.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/RecordSet.h"
#include "core/Seed.h"
#include "shell/AccountFrm.h"
#include "shell/AppSetFrm.h"
#include "shell/BillSetFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "shell/ShellEntries.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// Clicks the named push button; a name that finds no button is skipped without failing, so checks
// after the click must prove it took effect.
void click(QObject *w, const char *name)
{
    if (auto *b = child<QPushButton>(w, name))
        b->click();
}


// Escape is sent to the dialog, closing it the way a person would without accepting.
void pressEscape(QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }

// Snapshot of SysConfig as code to value|text, used to show nothing was written; a failed select
// gives an empty map.
QMap<QString, QString> options()
{
    QMap<QString, QString> out;
    auto q = db().select(QStringLiteral("select ConfigCode, ConfigValue, ConfigText from SysConfig"));
    while (q && q->next())
        out.insert(q->value(0).toString(), q->value(1).toString() + QLatin1Char('|') + q->value(2).toString());
    return out;
}

// Each test starts with a fresh login state carrying the database kind, a reset module registry, a
// new main window and the shell's entries registered.
class ConfigTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        loginState() = LoginState();
        loginState().dbKind = db().dbKind();
        Modules::resetForTests();
        main = new TfrmMain;
        Shell::registerEntries();
    }
    void TearDown() override
    {
        // The settings window is kept between uses, so it is deleted explicitly before the main
        // window.
        if (TfrmAppSet *a = frmAppSet())
            delete a;
        // main is a QPointer, so if the window is already gone data() is null and the delete does
        // nothing.
        delete main.data();
        // Flushes deleteLater requests so no window outlives the resets below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Modules::resetForTests();
        loginState() = LoginState();
        ProgramFixture::TearDown();
    }
    QPointer<TfrmMain> main;
};

// Each of the three menu names must have an action once registerEntries has run in SetUp.
TEST_F(ConfigTest, EntriesAreRegistered)
{
    for (const char *name : {"mniAccount", "mniBillSet", "mniAppSet"})
        EXPECT_TRUE(Modules::hasAction(QLatin1String(name))) << name;
}

TEST_F(ConfigTest, AccountShowsOptionsAndEscapeWritesNothing)
{
    // Two stored options make the dialog's starting state checkable: a flag and a formula text.
    ASSERT_TRUE(SetConfigValue(QStringLiteral("C01QP002"), true));
    ASSERT_TRUE(SetConfigText(QStringLiteral("Y02QP005"), QStringLiteral("sum(QuosCost)")));
    // Taken before the dialog opens and compared once it has closed.
    const auto before = options();
    ModalScript script;
    QPointer<TfrmAccount> account;
    // The step handles the next modal dialog the action opens and returns its result; it is
    // consumed, as the empty check afterwards shows.
    script.steps.push_back([&](QDialog *d) {
        account = qobject_cast<TfrmAccount *>(d);
        d->show();
        EXPECT_TRUE(child<QCheckBox>(d, "chkC01QP002")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "chkY01QP002")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chkS01QP002")->isChecked());
        // Some options exist as checkboxes but are hidden.
        EXPECT_TRUE(child<QCheckBox>(d, "chkS01QP001")->isHidden());
        EXPECT_TRUE(child<QCheckBox>(d, "chkF02QP001")->isHidden());
        EXPECT_EQ(child<QPlainTextEdit>(d, "mmoY02QP005")->toPlainText(), QStringLiteral("sum(QuosCost)"));
        EXPECT_EQ(child<QPlainTextEdit>(d, "mmoY01QP003")->toPlainText(), GetConfigText(QStringLiteral("Y01QP003")));
        // Change everything, then leave with Esc.
        for (QCheckBox *c : d->findChildren<QCheckBox *>())
            c->setChecked(!c->isChecked());
        for (QPlainTextEdit *m : d->findChildren<QPlainTextEdit *>())
            m->setPlainText(QStringLiteral("x"));
        // Escape after changing every box and text must discard all of it.
        pressEscape(d);
        return d->result();
    });
    Modules::runAction(QStringLiteral("mniAccount"));
    // Flushing deferred deletes lets the QPointer show the dialog was freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(script.steps.empty());
    EXPECT_EQ(account, nullptr);  // freed on closing
    EXPECT_EQ(options(), before);
}

TEST_F(ConfigTest, AccountOkWritesEveryOption)
{
    ModalScript script;
    const QString formula = QStringLiteral("sum(iif(QuosText01='a',1,2))");
    script.steps.push_back([&](QDialog *d) {
        d->show();
        for (QCheckBox *c : d->findChildren<QCheckBox *>())
            c->setChecked(true);
        // Four texts are typed, one of them empty, to show an empty text is stored as empty rather
        // than left unchanged.
        child<QPlainTextEdit>(d, "mmoY01QP003")->setPlainText(formula);
        child<QPlainTextEdit>(d, "mmoY02QP003")->setPlainText(QStringLiteral("p3"));
        child<QPlainTextEdit>(d, "mmoY01QP005")->setPlainText(QStringLiteral("t5"));
        child<QPlainTextEdit>(d, "mmoY02QP005")->setPlainText(QString());
        click(d, "btnOK");
        return d->result();
    });
    Modules::runAction(QStringLiteral("mniAccount"));
    // All twelve flags end up true, the hidden ones included, since every checkbox was ticked.
    for (const char *code : {"S01QP001", "S01QP002", "F02QP001", "C01QP001", "C01QP002", "Y01QP001", "Y01QP002", "Y02QP001",
                             "Y02QP002", "G01QP001", "G01QP002", "G01QP003"})
        EXPECT_TRUE(GetConfigValue(QLatin1String(code))) << code;
    EXPECT_EQ(GetConfigText(QStringLiteral("Y01QP003")), formula);
    EXPECT_EQ(GetConfigText(QStringLiteral("Y02QP003")), QStringLiteral("p3"));
    EXPECT_EQ(GetConfigText(QStringLiteral("Y01QP005")), QStringLiteral("t5"));
    EXPECT_EQ(GetConfigText(QStringLiteral("Y02QP005")), QString());
    // OK writes without showing any message.
    EXPECT_TRUE(messages.log.empty());
}

TEST_F(ConfigTest, AppSetOkStoresTheProgramRecordAndHidesItsEntryAgain)
{
    // The settings entry is hidden until this call, so the test can show that OK hides it again.
    main->showHiddenEntries();
    ModalScript script;
    script.steps.push_back([&](QDialog *d) {
        d->show();
        EXPECT_EQ(child<QLineEdit>(d, "edtSoftName")->text(), QStringLiteral("Vossel 商务办公系统"));
        EXPECT_EQ(child<QLineEdit>(d, "edtVersion")->text(), QStringLiteral("1.0"));
        // The second edition button selects editionNames().at(1), which the title and the stored
        // SoftName must show.
        click(d, "btnEdition2");
        // A quote in the version checks that it is stored and shown verbatim.
        child<QLineEdit>(d, "edtVersion")->setText(QStringLiteral("2.0'beta"));
        click(d, "btnEmitDate");
        // The date button fills in today's date as yyyyMMdd.
        EXPECT_EQ(child<QLineEdit>(d, "edtEmitDate")->text(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        child<QLineEdit>(d, "edtEmitDate")->setText(QStringLiteral("20260101"));
        // A data version that is no number is refused before anything is stored.
        child<QLineEdit>(d, "edtDBVersion")->setText(QStringLiteral("1; delete from Links"));
        click(d, "btnOK");
        // The refused value gives exactly one message, and result 0 shows the dialog stayed open
        // for a second try.
        EXPECT_EQ(messages.log.size(), 1u);
        EXPECT_EQ(d->result(), 0);
        child<QLineEdit>(d, "edtDBVersion")->setText(QStringLiteral("3.5"));
        click(d, "btnOK");
        return d->result();
    });
    Modules::runAction(QStringLiteral("mniAppSet"));
    const QString name = TfrmAppSet::editionNames().at(1);
    // Edition name, the fixed (通用版) part, v and the version, then the emit date in parentheses:
    // ...v2.0'beta(20260101).
    const QString title = name + QStringLiteral("(通用版) v2.0'beta(20260101)");
    EXPECT_EQ(loginState().title, title);
    EXPECT_EQ(main->windowTitle(), title);
    EXPECT_FALSE(main->findChild<QAction *>(QStringLiteral("mniAppSet"))->isVisible());
    EXPECT_FALSE(main->findChild<QAction *>(QStringLiteral("mniN26"))->isVisible());
    // The program record is read back from the Apps table through a LinksStore.
    LinksStore store;
    auto q = store.db().select(QStringLiteral("select SoftName, Version, EmitDate, DBVersion from Apps"));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), name);
    EXPECT_EQ(q->value(1).toString(), QStringLiteral("2.0'beta"));
    EXPECT_EQ(q->value(2).toString(), QStringLiteral("20260101"));
    EXPECT_DOUBLE_EQ(q->value(3).toDouble(), 3.5);
    q.reset();
    // Kept between uses.
    EXPECT_EQ(frmAppSet(), frmAppSet());
}

TEST_F(ConfigTest, DevelopingEntriesOnlySaySo)
{
    // frmAppSet() is used without any dialog run, so its buttons are clicked directly.
    TfrmAppSet *w = frmAppSet();
    for (const char *b : {"btnDicGrid", "btnDicGrids", "btnTips"})
        click(w, b);
    // Each of the three buttons shows exactly one message.
    ASSERT_EQ(messages.log.size(), 3u);
    for (const auto &m : messages.log) {
        EXPECT_EQ(m.caption, QStringLiteral("提示"));
        EXPECT_EQ(m.text, QStringLiteral("开发中..."));
    }
}

// The current database is another one than the default; both copies from
// the default replace the current rows, and Cancel changes nothing.
class ConsistencyTest : public ConfigTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        QString error;
        LinkParams p;
        // For SQLite the current account is a copy of the default file under another name; for
        // PostgreSQL it is a fresh database, and the test is skipped when no server is configured.
        if (GetParam() == Engine::SQLite) {
            ASSERT_TRUE(QFile::copy(Paths::databaseDir() + QStringLiteral("/Vossel.mdb"),
                                    Paths::databaseDir() + QStringLiteral("/Branch.mdb")));
            // The copy is made writable by its owner so the sync can change it.
            QFile::setPermissions(Paths::databaseDir() + QStringLiteral("/Branch.mdb"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            p.database = QStringLiteral("Branch.mdb");
        } else {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
        }
        // db() is reopened on that database, so from here it differs from the default one read
        // below.
        ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        loginState().dbKind = db().dbKind();
        // The default database gets a row the current one lacks, a date and a quote.
        Database def(QStringLiteral("defaultDb"));
        LinkParams dp;
        dp.database = QStringLiteral("Vossel.mdb");
        ASSERT_TRUE(def.open(dp, &error)) << error.toStdString();
        // ConfigID 17 with the text a'b, the quote doubled inside the literal, tests both copying
        // a missing row and quoting in the generated statements.
        ASSERT_TRUE(def.exec(QStringLiteral("insert into SysConfig (ConfigID,ConfigType,ConfigCode,ConfigName,ConfigInt,ConfigValue,"
                                            "ConfigText,ConfigFloat,ConfigDate,ConfigRemark) values (17,'系统','S01QP009',"
                                            "'新选项',3,1,'a''b',2.5,'2024-02-29','备注')")));
        // An authority name with an apostrophe likewise carries a quote through the copy.
        ASSERT_TRUE(def.exec(QStringLiteral("insert into DicAuthority (UserCode,AuthorityID,Authoritied,AuthorityCode,"
                                            "AuthorityName,AuthorityRemark) values ('','X01',1,'X01','O''Brien','')")));
    }
    // Turns each result row into one |-joined line so two databases compare as string lists: nulls
    // become <null>, date-times become yyyy-MM-dd and every cell is cut to 10 characters, e.g.
    // 2024-02-29 stays whole while a longer value loses its tail.
    static QStringList rows(Database &d, const QString &sql)
    {
        QStringList out;
        auto q = d.select(sql);
        while (q && q->next()) {
            QStringList cells;
            for (int i = 0; i < q->record().count(); ++i) {
                QVariant v = q->value(i);
                if (v.typeId() == QMetaType::QDateTime && !v.isNull())
                    v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString().left(10));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList defaultRows(const QString &sql)
    {
        // Each read opens its own connection to the default file, under a name other than the one
        // SetUp used.
        Database def(QStringLiteral("defaultDbRead"));
        LinkParams dp;
        dp.database = QStringLiteral("Vossel.mdb");
        EXPECT_TRUE(def.open(dp));
        return rows(def, sql);
    }
};

TEST_P(ConsistencyTest, SysConfigLeavesOnlyTheDefaultDatabasesRows)
{
    const QString sql = QStringLiteral("select ConfigID,ConfigType,ConfigCode,ConfigName,ConfigInt,ConfigValue,ConfigText,"
                                       "ConfigFloat,ConfigDate,ConfigRemark from SysConfig order by ConfigID");
    // An extra row 99 and a changed flag make the current rows differ from the default before
    // syncing.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into SysConfig (ConfigID,ConfigCode,ConfigName) values (99,'Z01QP001','多余')")));
    ASSERT_TRUE(SetConfigValue(QStringLiteral("S01QP002"), true));
    const QStringList current = rows(db(), sql);
    TfrmAppSet *w = frmAppSet();

    click(w, "btnSysConfig");  // Cancel
    // The question is asked once and, declined, leaves every row as it was.
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log[0].kind, QStringLiteral("question"));
    EXPECT_EQ(messages.log[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.log[0].text,
              QStringLiteral("系统即将把默认的单机数据库Vossel.mdb中的账套属性同步到当前账套中，您确定要继续吗？"));
    EXPECT_EQ(rows(db(), sql), current);

    messages.clear();
    // This time the question is answered yes.
    messages.answers = {true};
    click(w, "btnSysConfig");
    const QStringList wanted = defaultRows(sql);
    ASSERT_EQ(wanted.size(), 18);  // the seeded options and the extra row
    // Rows are compared as joined text so any difference prints in full; row 99 must be gone and
    // ConfigID 17 present.
    EXPECT_EQ(rows(db(), sql).join(QLatin1Char('\n')).toStdString(), wanted.join(QLatin1Char('\n')).toStdString());
    // S01QP002 returns to the default database's value.
    EXPECT_FALSE(GetConfigValue(QStringLiteral("S01QP002")));
    EXPECT_EQ(GetConfigText(QStringLiteral("S01QP009")), QStringLiteral("a'b"));
    // One statement shown per row, then the closing notice.
    ASSERT_EQ(messages.log.size(), 1u + 18u + 1u);
    EXPECT_TRUE(messages.log[1].text.startsWith(QStringLiteral("Insert into SysConfig (ConfigID,ConfigType,ConfigCode,")));
    size_t extra = 0;
    // The extra row's statement is found by its code rather than by position, since statement
    // order is not checked.
    for (size_t i = 1; i < messages.log.size(); ++i)
        if (messages.log[i].text.contains(QStringLiteral("'S01QP009'")))
            extra = i;
    ASSERT_GT(extra, 0u);
    EXPECT_TRUE(messages.log[extra].text.contains(QStringLiteral("'a''b'")));
    // The date literal follows the engine: #...# on SQLite, a quoted string on PostgreSQL.
    EXPECT_TRUE(messages.log[extra].text.contains(GetParam() == Engine::SQLite ? QStringLiteral("#2024-02-29#")
                                                                             : QStringLiteral("'2024-02-29'")));
    EXPECT_EQ(messages.last(), QStringLiteral("恭喜您，账套属性同步完成！"));
    for (size_t i = 0; i < messages.log.size(); ++i)
        EXPECT_NE(messages.log[i].kind, QStringLiteral("error")) << messages.log[i].text.toStdString();
}

TEST_P(ConsistencyTest, DicAuthorityIsReplacedByTheDefaultDatabases)
{
    const QString sql = QStringLiteral("select UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName,AuthorityRemark "
                                       "from DicAuthority order by AuthorityID");
    // An authority row absent from the default database must be removed by the sync.
    ASSERT_TRUE(db().exec(QStringLiteral("insert into DicAuthority (UserCode,AuthorityID,Authoritied,AuthorityCode,"
                                         "AuthorityName,AuthorityRemark) values ('','Z99',1,'Z99','多余','')")));
    TfrmAppSet *w = frmAppSet();
    messages.answers = {true};
    click(w, "btnDicAuthority");
    // The first message is the confirmation question, answered yes by the queued answer.
    EXPECT_EQ(messages.log.front().text,
              QStringLiteral("系统即将把默认的单机数据库Vossel.mdb中的权限同步到当前账套中，您确定要继续吗？"));
    EXPECT_EQ(messages.last(), QStringLiteral("恭喜您，权限同步完成！"));
    EXPECT_EQ(rows(db(), sql).join(QLatin1Char('\n')).toStdString(), defaultRows(sql).join(QLatin1Char('\n')).toStdString());
    // The name with the apostrophe arrives unchanged, and Z99 is gone.
    EXPECT_EQ(db().scalar(QStringLiteral("select AuthorityName from DicAuthority where AuthorityID='X01'")).toString(),
              QStringLiteral("O'Brien"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicAuthority where AuthorityID='Z99'")).toInt(), 0);
}

// Runs the consistency tests once per configured engine.
INSTANTIATE_TEST_SUITE_P(Engines, ConsistencyTest, VOSSEL_ENGINES);

// 单据设置: read-only until 编辑; 保存 stores the typed change and returns to browsing.
TEST_F(ConfigTest, BillSetEditAndSave)
{
    ModalScript script;
    QPointer<TfrmBillSet> win;
    script.steps.push_back([&](QDialog *d) {
        win = qobject_cast<TfrmBillSet *>(d);
        d->show();
        DataGrid *grid = child<DataGrid>(d, "dbgrdhDicBill");
        QAbstractItemModel *m = grid->view()->model();
        // The grid shows 16 rules, column 4 being the first prefix and column 6 the date length.
        EXPECT_EQ(m->rowCount(), 16);
        EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("前缀1"));
        EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("日期长度"));
        auto *edit = child<QPushButton>(d, "btnEdit");
        auto *save = child<QPushButton>(d, "btnSave");
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_FALSE(save->isEnabled());
        // Before Edit, cells are read-only and only Edit is enabled.
        EXPECT_FALSE(m->flags(m->index(1, 4)) & Qt::ItemIsEditable);

        click(d, "btnEdit");
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_TRUE(save->isEnabled());
        EXPECT_TRUE(m->flags(m->index(1, 4)) & Qt::ItemIsEditable);
        // Rule 2: first prefix and a monthly date part.
        const int row = 1;
        // Row 1 holds rule 2, confirmed by its first column before editing.
        EXPECT_EQ(m->index(row, 0).data().toInt(), 2);
        EXPECT_TRUE(m->setData(m->index(row, 4), QStringLiteral("XM"), Qt::EditRole));
        EXPECT_TRUE(m->setData(m->index(row, 6), 6, Qt::EditRole));
        // Save stores the two typed cells and returns to browsing: Edit on, Save off, cells
        // read-only again.
        click(d, "btnSave");
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(m->flags(m->index(1, 4)) & Qt::ItemIsEditable);
        EXPECT_TRUE(child<QPushButton>(d, "btnPrint")->isVisibleTo(d));
        EXPECT_TRUE(child<QPushButton>(d, "btnExport")->isVisibleTo(d));
        EXPECT_FALSE(child<QPushButton>(d, "btnHelp")->isVisibleTo(d));
        bool previewed = false;
        // Pushed from inside the running step, this second step answers the preview dialog that
        // btnPrint opens, returning Rejected.
        script.steps.push_back([&](QDialog *) {
            previewed = true;
            return int(QDialog::Rejected);
        });
        click(d, "btnPrint");
        EXPECT_TRUE(previewed);
        pressEscape(d);
        return d->result();
    });
    Modules::runAction(QStringLiteral("mniBillSet"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The dialog was freed once deferred deletes ran.
    EXPECT_EQ(win, nullptr);
    EXPECT_TRUE(messages.log.empty());
    // The next number follows the edited rule at once.
    TgsRecNo holder;
    // A bill date in August 2014 under rule 2 gives XM-BJ-201408-0001: XM is the typed prefix and
    // 201408 the six date digits set above.
    holder.billDate = QDateTime(QDate(2014, 8, 2), QTime(0, 0));
    QString number;
    // The quotation table exists once its module is part of the program.
    if (!db().handle().tables().contains(QStringLiteral("TQuo"), Qt::CaseInsensitive))
        ASSERT_TRUE(db().exec(QStringLiteral("create table TQuo (QuoACode varchar(50))")));
    ASSERT_TRUE(NewBillNoById(holder, 2, number));
    EXPECT_EQ(number, QStringLiteral("XM-BJ-201408-0001"));
}

// A rule the database refuses is reported and stays in the grid, not silently lost.
TEST_F(ConfigTest, BillSetReportsRejectedRules)
{
    ModalScript script;
    script.steps.push_back([&](QDialog *d) {
        d->show();
        auto *w = qobject_cast<TfrmBillSet *>(d);
        DataGrid *grid = child<DataGrid>(d, "dbgrdhDicBill");
        click(d, "btnEdit");
        grid->view()->setFocus();
        // Row 15 is the last of the 16 rules; Down from it appends row 16 as a new rule.
        grid->view()->setCurrentIndex(grid->view()->model()->index(15, 1));
        QTest::keyClick(grid->view(), Qt::Key_Down);  // Down on the last row adds a rule
        QAbstractItemModel *m = grid->view()->model();
        EXPECT_EQ(m->rowCount(), 17);
        m->setData(m->index(16, 0), 3, Qt::EditRole);  // number already taken
        m->setData(m->index(16, 1), QStringLiteral("重复规则"), Qt::EditRole);
        m->setData(m->index(15, 5), QStringLiteral("YP2"), Qt::EditRole);  // a good change beside it
        // Save reports the refused rule by its number in one message, stays in editing and keeps
        // that one row pending, while the good change beside it goes through.
        click(d, "btnSave");
        EXPECT_EQ(messages.log.size(), 1u);
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("以下单据规则未能保存"))) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains(QStringLiteral("序号 3"))) << messages.last().toStdString();
        EXPECT_TRUE(w->isEditing());
        EXPECT_EQ(w->cdsDicBill()->pendingCount(), 1);
        pressEscape(d);
        return d->result();
    });
    Modules::runAction(QStringLiteral("mniBillSet"));
    // After closing, row 15's change is stored under BillID 16, rule 3 keeps its caption 合同 and no
    // seventeenth rule exists.
    EXPECT_EQ(db().scalar(QStringLiteral("select BillPrefix2 from DicBill where BillID=16")).toString(), QStringLiteral("YP2"));
    EXPECT_EQ(db().scalar(QStringLiteral("select BillCaption from DicBill where BillID=3")).toString(), QStringLiteral("合同"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from DicBill")).toInt(), 16);
}

// 单据设置 typed as a new user would, on each engine: an over-long prefix is
// held to the column's length, and what is not a number is refused with the
// program's message instead of being stored as 0.
class BillGridTest : public ConfigTest, public ::testing::WithParamInterface<Engine> {
protected:
    // SQLite uses the fixture's own database; PostgreSQL gets a fresh database, or the test is
    // skipped without a server.
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            LinkParams p;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
            loginState().dbKind = db().dbKind();
        }
    }
};

TEST_P(BillGridTest, TypedCellsKeepToTheirColumns)
{
    const QString longPrefix = QStringLiteral("前缀一二三四五六七八九十甲乙丙丁戊己庚辛壬");  // 21 characters
    ASSERT_EQ(longPrefix.size(), 21);
    struct Case {
        int column;  // 4 前缀1, 6 日期长度, 7 序列长度
        QString typed, message, stored;
    };
    // Each case gives the column, the text typed, the one message expected (empty for none) and
    // the value stored afterwards; 1e309 is beyond the range of a double, 1,000 carries a
    // separator, 2.5 is a number but no integer, and the spaces around 6 are accepted.
    const Case cases[] = {
        {4, longPrefix, QString(), longPrefix.left(20)},
        {6, QStringLiteral("abc"), QStringLiteral("“abc”不是有效的数字，请重新输入！"), QStringLiteral("2")},
        {7, QStringLiteral("1e309"), QStringLiteral("“1e309”不是有效的数字，请重新输入！"), QStringLiteral("4")},
        {7, QStringLiteral("1,000"), QStringLiteral("“1,000”不是有效的数字，请重新输入！"), QStringLiteral("4")},
        {7, QStringLiteral("2.5"), QStringLiteral("“2.5”不是有效的整数，请重新输入！"), QStringLiteral("4")},
        {7, QStringLiteral(" 6 "), QString(), QStringLiteral("6")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Rule 1 is reset before every case, so a refused entry leaves exactly the reset value: 2
        // for the date length, 4 for the sequence length.
        ASSERT_TRUE(db().exec(QStringLiteral("update DicBill set BillPrefix1='',BillDateLenght=2,BillNumLenght=4 where BillID=1")));
        messages.clear();
        ModalScript script;
        QString held;
        script.steps.push_back([&](QDialog *d) {
            d->show();
            DataGrid *grid = child<DataGrid>(d, "dbgrdhDicBill");
            click(d, "btnEdit");
            QAbstractItemModel *m = grid->view()->model();
            int row = 0;
            // The rule is found by its number rather than assumed to be the first row.
            while (row < m->rowCount() && m->index(row, 0).data().toInt() != 1)
                ++row;
            // typeIntoCell returns what the cell holds after typing, which for the prefix is the
            // 20 characters its column allows.
            held = typeIntoCell(grid, row, c.column, c.typed);
            click(d, "btnSave");
            pressEscape(d);
            return d->result();
        });
        Modules::runAction(QStringLiteral("mniBillSet"));
        if (c.column == 4)
            EXPECT_EQ(held, longPrefix.left(20));  // the cell takes no more than its column holds
        // Cases without a message must raise none; the others exactly the one expected.
        if (c.message.isEmpty())
            EXPECT_TRUE(messages.log.empty()) << messages.last().toStdString();
        else
            EXPECT_EQ(messages.texts(), QStringList{c.message});
        // Column numbers map to field names spelled as the table spells them.
        const char *field = c.column == 4 ? "BillPrefix1" : c.column == 6 ? "BillDateLenght" : "BillNumLenght";
        EXPECT_EQ(db().scalar(QStringLiteral("select %1 from DicBill where BillID=1").arg(QLatin1String(field))).toString(), c.stored);
    }
}

// Runs the grid cases once per configured engine.
INSTANTIATE_TEST_SUITE_P(Engines, BillGridTest, VOSSEL_ENGINES);

}  // namespace
