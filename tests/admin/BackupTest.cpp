// 备份与恢复数据库: backups that hold every committed row and never a half
// file, the list of this database's backups, restore checked before anything
// changes, and the restored data after the restart.
#include "MaintenanceFixture.h"
#include "admin/BackupDataBaseFrm.h"
#include "core/DataVersion.h"

#include <QAtomicInt>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <csignal>
#include <sys/resource.h>

namespace {

// Opens a new backup dialog for each test, pointed at the fixture's backups folder; TearDown
// deletes it because delete-on-close is turned off.
class Backups : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // A skipped or fatally failed base setup leaves no database to open a dialog against.
        if (IsSkipped() || HasFatalFailure())
            return;
        openDialog();
    }
    void TearDown() override
    {
        delete w;
        MaintenanceTest::TearDown();
    }
    void openDialog()
    {
        delete w;
        w = new TfrmBackupDataBase;
        // Turned off so that closing the dialog during a test does not free it; the fixture owns w
        // and deletes it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        chooseFolder(backups.path());
    }
    // Types the folder as a person would.
    void chooseFolder(const QString &folder)
    {
        auto *e = child<QLineEdit>(w, "edtFolder");
        e->setText(folder);
        // setText does not emit editingFinished, so the signal is raised as if the user had left
        // the field.
        emit e->editingFinished();
    }
    void setTime(const QDateTime &at) { child<QDateTimeEdit>(w, "dtpBackup")->setDateTime(at); }
    void click(const char *name) { child<QPushButton>(w, name)->click(); }
    QStringList listed()
    {
        QStringList out;
        auto *l = child<QListWidget>(w, "lstBackup");
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    void pick(const QString &name)
    {
        auto *l = child<QListWidget>(w, "lstBackup");
        const auto found = l->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        l->setCurrentItem(found.first());
    }
    // Backs up through the dialog; the path written, or empty.
    QString backUp()
    {
        messages.clear();
        click("btnBackup");
        const QString prefix = QStringLiteral("备份成功！文件备份在");
        // Success means exactly one message that starts with the success text; the path follows
        // that prefix in native separators.
        if (messages.log.size() != 1 || !messages.last().startsWith(prefix))
            return QString();
        return QDir::fromNativeSeparators(messages.last().mid(prefix.size()));
    }
    QString backupName(const QDateTime &at) const
    {
        // Expected file name: the SQLite file name or the PostgreSQL database name, a dash, and
        // the 14-digit timestamp; PostgreSQL names also get a .backup suffix.
        return (GetParam() == Engine::SQLite ? QStringLiteral("Vossel.mdb") : pg.database) + QLatin1Char('-')
            + at.toString(QStringLiteral("yyyyMMddHHmmss")) + (GetParam() == Engine::SQLite ? QString() : QStringLiteral(".backup"));
    }
    QStringList safetyCopies() const
    {
        // Files in the safety folder count as copies when their names hold a dash followed by 14
        // digits, the timestamp form used in backup names.
        static const QRegularExpression dated(QStringLiteral("-\\d{14}"));
        return filesIn(Backup::safetyFolder(db())).filter(dated);
    }
    // The rows of a backup file: restored into a database of its own.
    int rowsIn(const QString &file, const QString &where)
    {
        // A SQLite backup is opened read-only in place and passes an integrity check before its
        // rows are counted.
        if (GetParam() == Engine::SQLite) {
            Database b(QStringLiteral("backup_read"));
            b.setReadOnly(true);
            EXPECT_TRUE(b.openSqliteFile(file));
            EXPECT_EQ(b.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
            return b.scalar(QStringLiteral("select count(*) from ") + where).toInt();
        }
        // A PostgreSQL backup can be counted only after it is restored into another fresh
        // database.
        LinkParams other;
        QString error;
        EXPECT_TRUE(TestPg::freshDatabase(other, &error)) << error.toStdString();
        Database b(QStringLiteral("backup_read"));
        EXPECT_TRUE(b.open(other, &error)) << error.toStdString();
        EXPECT_TRUE(Backup::restore(b, file, nullptr, &error)) << error.toStdString();
        return b.scalar(QStringLiteral("select count(*) from ") + where).toInt();
    }

    TfrmBackupDataBase *w = nullptr;
};

// Commits one numbered row at a time on a connection of its own.
class Writer : public QThread {
public:
    // Uses its own connection, so its commits run alongside the backup taken on the main
    // connection.
    Writer(bool sqlite, QString file, LinkParams pg) : sqlite_(sqlite), file_(std::move(file)), pg_(std::move(pg)) {}
    // committed is the number of rows inserted so far (rows 0 to committed-1); the test sets stop
    // to end the loop.
    QAtomicInt committed, stop;
    QString error;

protected:
    void run() override
    {
        Database d(QStringLiteral("writer"));
        if (sqlite_ ? !d.openSqliteFile(file_, &error) : !d.open(pg_, &error))
            return;
        // Row n carries PaZip n, so the first and last rows of a snapshot can be checked by
        // number.
        for (int n = 0; !stop.loadRelaxed(); ++n) {
            if (!d.exec(QStringLiteral("insert into TPostalArea (PaTown,PaZip) values ('W','%1')").arg(n))) {
                error = d.lastError();
                return;
            }
            committed.storeRelaxed(n + 1);
            // As workstations do: a save now and then, not a lock held without pause.
            QThread::msleep(2);
        }
    }

private:
    bool sqlite_;
    QString file_;
    LinkParams pg_;
};

TEST_P(Backups, ABackupTakenWhileAnotherConnectionWritesHoldsEveryCommittedRow)
{
    Writer writer(GetParam() == Engine::SQLite, db().filePath(), pg);
    writer.start();
    // Waits until 30 rows are in, or until the thread has stopped because of a connection or
    // insert error.
    while (writer.committed.loadRelaxed() < 30 && writer.isRunning())
        QThread::msleep(5);
    // The backup runs while the writer keeps inserting.
    const QString file = backUp();
    writer.stop.storeRelaxed(1);
    writer.wait();
    ASSERT_TRUE(writer.error.isEmpty()) << writer.error.toStdString();
    ASSERT_FALSE(file.isEmpty()) << messages.last().toStdString();

    // A snapshot: the rows 0..k-1 and nothing else, at least those committed before it began.
    const int k = rowsIn(file, QStringLiteral("TPostalArea where PaTown='W'"));
    // k lies between 30 and the final count; for k = 57, the backup must hold the rows with PaZip
    // 0 and 56, which the next query finds together.
    EXPECT_GE(k, 30);
    EXPECT_LE(k, writer.committed.loadRelaxed());
    EXPECT_EQ(rowsIn(file, QStringLiteral("TPostalArea where PaTown='W' and PaZip in ('0','%1')").arg(k - 1)), 2);
    // The backups folder holds only the finished backup, with no leftover temporary file.
    EXPECT_EQ(filesIn(backups.path()), QStringList{QFileInfo(file).fileName()});
}

TEST_P(Backups, NamesFollowTheTimeAndNeverReplaceAnOlderBackup)
{
    const QDateTime at(QDate(2014, 3, 5), QTime(9, 7, 2));
    setTime(at);
    // Setting the time rewrites the suggested file name to match it.
    EXPECT_EQ(child<QLineEdit>(w, "edtFileName")->text(), backupName(at));
    // Two unrelated files: the listing must ignore the text file, and the .mdb file is listed only
    // in the SQLite run.
    QFile other(backups.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    QFile old(backups.filePath(QStringLiteral("old.mdb")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    const QString first = backUp();
    ASSERT_EQ(first, backups.filePath(backupName(at)));
    const QByteArray firstBytes = [&] {
        QFile f(first);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The second backup, taken with the same time set, gets the next second in its name, and the
    // first file's bytes must stay unchanged.
    mark(QStringLiteral("second"));
    const QString second = backUp();
    EXPECT_EQ(second, backups.filePath(backupName(at.addSecs(1))));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), firstBytes);

    QStringList expected{backupName(at), backupName(at.addSecs(1))};
    if (GetParam() == Engine::SQLite)
        expected.append(QStringLiteral("old.mdb"));
    EXPECT_EQ(listed(), expected);
}

TEST_P(Backups, AFailedBackupSaysSoAndLeavesNoFile)
{
    // A folder no one may write to.
    chooseFolder(QStringLiteral("/proc"));
    // A failure shows exactly one error message.
    messages.clear();
    click("btnBackup");
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log.front().kind, QStringLiteral("error"));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("备份失败："))) << messages.last().toStdString();

    // The disk fills up halfway through the copy.
    chooseFolder(backups.path());
    messages.clear();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; with the signal
    // ignored, the write fails instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // A 16 KiB cap on file size for this process, so the copy fails partway through.
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    click("btnBackup");
    // The limit and the handler are restored right after the click, before any assert can leave
    // the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(messages.log.size(), 1u);
    EXPECT_EQ(messages.log.front().kind, QStringLiteral("error"));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("备份失败："))) << messages.last().toStdString();
    // No partial file is left behind, and the list stays empty.
    EXPECT_EQ(filesIn(backups.path()), QStringList());
    EXPECT_EQ(listed(), QStringList());

    // The backup program fails after writing part of its file.
    if (GetParam() == Engine::PostgreSQL) {
        QTemporaryDir tools;
        QFile fake(tools.filePath(QStringLiteral("pg_dump")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        // A pg_dump script that writes a short file to its --file argument, prints an error and
        // exits with status 1.
        fake.write("#!/bin/sh\nfor a; do case \"$a\" in --file=*) echo half > \"${a#--file=}\";; esac; done\n"
                   "echo 'pg_dump: error: aborting because of server version mismatch' >&2\nexit 1\n");
        fake.close();
        fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Backup::setPgToolsDir(tools.path());
        messages.clear();
        click("btnBackup");
        // The tool's error text reaches the message shown to the user.
        EXPECT_TRUE(messages.last().contains(QStringLiteral("server version mismatch"))) << messages.last().toStdString();
        EXPECT_EQ(filesIn(backups.path()), QStringList());
    }
}

TEST_P(Backups, RestoreRefusesADamagedOrNewerBackupBeforeAnythingChanges)
{
    mark(QStringLiteral("current"));
    const QString good = backUp();
    ASSERT_FALSE(good.isEmpty());

    // A file cut short, and one that is no database at all.
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Named in the backup pattern with an early timestamp, so the dialog lists it and pick can
    // find it.
    const QString cut = backups.filePath(backupName(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1))));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() / 2));
    out.close();
    const QString junk = backups.filePath(backupName(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 2))));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(8192, 'x'));
    j.close();

    // A backup of a database of a newer data version.
    exec(QStringLiteral("insert into SysVersion (VersionNo,VersionNote) values (%1,'newer')").arg(kDataVersion + 1));
    const QString newer = backUp();
    ASSERT_FALSE(newer.isEmpty());
    exec(QStringLiteral("delete from SysVersion where VersionNo=%1").arg(kDataVersion + 1));
    mark(QStringLiteral("after"));
    // The list is read again, so the files written by hand appear.
    w->refreshList();
    const QStringList copiesBefore = safetyCopies();

    struct Case {
        QString file, says;
    } cases[] = {{cut, QString()}, {junk, QString()}, {newer, QStringLiteral("比本程序的数据版本（%1）新").arg(kDataVersion)}};
    for (const Case &c : cases) {
        pick(QFileInfo(c.file).fileName());
        messages.clear();
        // A yes is queued for the question, yet only one message, the error, may appear, so each
        // file is rejected before the question is asked.
        messages.answers = {true};
        click("btnRestore");
        ASSERT_EQ(messages.log.size(), 1u) << c.file.toStdString();
        EXPECT_EQ(messages.log.front().kind, QStringLiteral("error")) << c.file.toStdString();
        EXPECT_TRUE(messages.last().contains(c.says)) << messages.last().toStdString();
        // Nothing was ended, the data still carries the "after" mark, and no safety copy was made.
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(marked(QStringLiteral("after")));
        EXPECT_EQ(safetyCopies(), copiesBefore);
    }
}

TEST_P(Backups, RestoreThenRestartShowsTheBackupsData)
{
    mark(QStringLiteral("kept"));
    const QString file = backUp();
    ASSERT_FALSE(file.isEmpty());
    exec(QStringLiteral("delete from TPostalArea where PaTown='kept'"));
    mark(QStringLiteral("later"));
    pick(QFileInfo(file).fileName());

    // Cancel changes nothing.
    messages.clear();
    // Only the question appears, and the data keeps the later mark.
    click("btnRestore");
    EXPECT_EQ(messages.texts(), QStringList{TfrmBackupDataBase::restoreQuestion()});
    EXPECT_TRUE(marked(QStringLiteral("later")));

    if (GetParam() == Engine::PostgreSQL) {
        // A second open connection to the PostgreSQL database blocks the restore, and the refusal
        // gives the number of other connections.
        Database other(QStringLiteral("other_workstation"));
        QString error;
        ASSERT_TRUE(other.open(pg, &error)) << error.toStdString();
        messages.clear();
        messages.answers = {true};
        click("btnRestore");
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("还有 1 个其他连接正在使用该数据库"))) << messages.last().toStdString();
        EXPECT_TRUE(marked(QStringLiteral("later")));
    }

    const QStringList copiesBefore = safetyCopies();
    messages.clear();
    messages.answers = {true};
    click("btnRestore");
    // The question, then the success message; the connection is closed and one end is recorded.
    EXPECT_EQ(messages.texts(), (QStringList{TfrmBackupDataBase::restoreQuestion(), QStringLiteral("数据库已经成功恢复，请自行重启程序。")}));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(db().isOpen());
    // The database as it was before the restore is kept beside it.
    EXPECT_EQ(safetyCopies().size(), copiesBefore.size() + 1);

    // After the restart, the row from the backup is back and the row marked later is gone.
    restart();
    EXPECT_TRUE(marked(QStringLiteral("kept")));
    EXPECT_FALSE(marked(QStringLiteral("later")));
}

}  // namespace

// Each test runs once for every engine listed in the engines macro.
INSTANTIATE_TEST_SUITE_P(Engines, Backups, VOSSEL_ENGINES);
