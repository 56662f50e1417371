/*
 * Prepares what each test runs against: a program folder copied from a template folder, and for
 * PostgreSQL a database cloned from a template database. Both templates are made lazily on first
 * use through function-local statics. When VOSSEL_TEST_SHARED is set, every process of the run
 * shares one template of each, and the maker is chosen by a lock; otherwise each process makes its
 * own. The fixtures' SetUp copies the program files into a fresh temporary folder, points Paths at
 * it and then opens the database, and TearDown undoes this in reverse order.
 */
#include "Fixture.h"

#include "core/SqlLit.h"
#include "setup/Setup.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLockFile>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
// The test command names a folder shared by every test program of its run
// (VOSSEL_TEST_SHARED): the default program folder and the PostgreSQL template
// are then made once per run instead of once per test process, which costs
// more than most tests. Without it each program makes its own.
QString sharedDir() { return qEnvironmentVariable("VOSSEL_TEST_SHARED"); }

QString makeProgramFolder(const QString &dir)
{
    QString error;
    // A failure stops the whole test program, since no test can run without the template.
    if (!Setup::prepareProgramFolder(dir, &error))
        qFatal("cannot make the template program folder: %s", qPrintable(error));
    return dir;
}

// The default program folder, made once per run or per test program.
const QString &templateDir()
{
    // Static so the folder lives until the program exits. It is created on the first call even
    // when a shared folder is used instead.
    static QTemporaryDir own;
    // A static initialised by a lambda runs once, and other threads wait for it, so the folder is
    // made a single time per process.
    static const QString path = []() -> QString {
        const QString shared = sharedDir();
        if (shared.isEmpty()) {
            if (!own.isValid())
                qFatal("cannot make a temporary folder");
            return makeProgramFolder(own.path());
        }
        QLockFile lock(shared + QStringLiteral("/program.lock"));
        lock.setStaleLockTime(0);
        // lock() blocks while another process of the run holds the lock, so only one process
        // builds the folder and the others find it complete.
        if (!lock.lock())
            qFatal("cannot lock the shared test folder %s", qPrintable(shared));
        const QString dir = shared + QStringLiteral("/program");
        const QString done = dir + QStringLiteral("/.complete");
        // The marker is written only after the folder is fully made, so its absence means nothing
        // usable is there yet.
        if (!QFileInfo::exists(done)) {
            QDir(dir).removeRecursively();  // left half made by a killed process
            makeProgramFolder(dir);
            QFile mark(done);
            // Opening for writing creates the empty file; its existence is the whole mark.
            if (!mark.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(done));
        }
        return dir;
    }();
    return path;
}

// Copies the six listed files from the template into to. The Database and Images subfolders are
// made first because QFile::copy does not create folders.
void copyProgram(const QString &to)
{
    const QString from = templateDir();
    QDir().mkpath(to + QStringLiteral("/Database"));
    QDir().mkpath(to + QStringLiteral("/Images"));
    for (const char *f : {"Links.dll", "Database/Vossel.mdb", "Vossel.conf", "Images/Logo.bmp", "Images/Login.bmp",
                          "Images/AboutUs.bmp"}) {
        const QString rel = QLatin1String(f);
        if (!QFile::copy(from + QLatin1Char('/') + rel, to + QLatin1Char('/') + rel))
            qFatal("cannot copy %s", f);
        // The copy keeps the source's permissions, so owner read-write is set to let tests change
        // the files.
        QFile::setPermissions(to + QLatin1Char('/') + rel, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
}  // namespace

namespace TestPg {
bool available() { return !qEnvironmentVariableIsEmpty("VOSSEL_PG_HOST"); }

// Builds the link from the environment: with VOSSEL_PG_HOST=localhost and VOSSEL_PG_PORT=5433 the
// server is "localhost:5433", and the user is postgres unless VOSSEL_PG_USER is set.
static LinkParams base(const QString &dbname)
{
    LinkParams p;
    p.mode = LinkMode::PostgreSQL;
    p.server = qEnvironmentVariable("VOSSEL_PG_HOST");
    if (!qEnvironmentVariableIsEmpty("VOSSEL_PG_PORT"))
        p.server += QLatin1Char(':') + qEnvironmentVariable("VOSSEL_PG_PORT");
    p.user = qEnvironmentVariable("VOSSEL_PG_USER", QStringLiteral("postgres"));
    p.database = dbname;
    return p;
}

// The template database of this run (or of this process when the run shares
// nothing), made by whichever process needs it first while the others wait.
static bool makeTemplate(Database &admin, const QString &tmpl, QString *error)
{
    const QString key = Sql::quoted(tmpl);
    // A session-level advisory lock keyed on the template name makes concurrent makers wait here
    // until the first one has finished.
    if (!admin.exec(QStringLiteral("select pg_advisory_lock(hashtext(") + key + QStringLiteral("))"))) {
        if (error)
            *error = admin.lastError();
        return false;
    }
    bool ok = true;
    auto q = admin.select(QStringLiteral("select 1 from pg_database where datname=") + key);
    // A failed query and a missing row both lead to building the template.
    if (!q || !q->next()) {
        // Drops a leftover _part database from a maker that was killed.
        admin.exec(QStringLiteral("drop database if exists ") + tmpl + QStringLiteral("_part"));
        ok = admin.exec(QStringLiteral("create database ") + tmpl + QStringLiteral("_part encoding 'UTF8'"));
        if (!ok && error)
            *error = admin.lastError();
        if (ok) {
            Database t(QStringLiteral("pg_tmpl"));
            ok = t.open(base(tmpl + QStringLiteral("_part")), error) && Setup::createBusinessSchema(t, error);
            // Closed before the rename, because PostgreSQL refuses to rename or copy a database
            // that other sessions are connected to.
            t.close();
        }
        // Renamed only when whole, so a killed maker leaves no half template behind.
        if (ok && !admin.exec(QStringLiteral("alter database ") + tmpl + QStringLiteral("_part rename to ") + tmpl)) {
            ok = false;
            if (error)
                *error = admin.lastError();
        }
    }
    q.reset();
    // The unlock runs whether or not building succeeded, so waiting processes go on and either
    // find the template or build it themselves.
    admin.exec(QStringLiteral("select pg_advisory_unlock(hashtext(") + key + QStringLiteral("))"));
    return ok;
}

bool freshDatabase(LinkParams &out, QString *error)
{
    if (!available())
        return false;
    // For pid 4242 the prefix is "vt4242", and clones are named vt4242_0, vt4242_1 and so on.
    static const QString prefix = QStringLiteral("vt%1").arg(QCoreApplication::applicationPid());
    static const QString tmpl = [] {
        const QString shared = sharedDir();
        if (shared.isEmpty())
            return prefix + QStringLiteral("_tmpl");
        // Every process sharing the folder hashes the same path, so all of them agree on one
        // template name, "vt_tmpl_" followed by 12 hex digits.
        const QByteArray h = QCryptographicHash::hash(shared.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        return QStringLiteral("vt_tmpl_") + QString::fromLatin1(h);
    }();
    // Set only after success, so a failed attempt is retried on the next call.
    static bool made = false;
    Database admin(QStringLiteral("pg_admin"));
    if (!admin.open(base(QStringLiteral("postgres")), error))
        return false;
    if (!made) {
        if (!makeTemplate(admin, tmpl, error))
            return false;
        made = true;
    }
    static QAtomicInt n;
    const QString name = prefix + QStringLiteral("_%1").arg(n.fetchAndAddRelaxed(1));
    // Drops any database left under this name by an earlier process that had the same pid.
    admin.exec(QStringLiteral("drop database if exists ") + name);
    if (!admin.exec(QStringLiteral("create database ") + name + QStringLiteral(" template ") + tmpl)) {
        if (error)
            *error = admin.lastError();
        return false;
    }
    out = base(name);
    return true;
}
}  // namespace TestPg

void ProgramFixture::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    copyProgram(dir_->path());
    Paths::setProgramDir(dir_->path());
    LinkParams p;
    p.database = QStringLiteral("Vossel.mdb");
    QString error;
    // ASSERT_TRUE returns from SetUp on failure. The link names only Vossel.mdb, the file copied
    // into Database/ above.
    ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
}

void ProgramFixture::TearDown()
{
    // Closed before the folder holding the database file is removed.
    db().close();
    dir_.reset();
}

std::string engineName(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void EngineFixture::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    copyProgram(dir_->path());
    Paths::setProgramDir(dir_->path());
    db_ = std::make_unique<Database>(QStringLiteral("test_engine"));
    QString error;
    if (GetParam() == Engine::SQLite) {
        LinkParams p;
        p.database = QStringLiteral("Vossel.mdb");
        ASSERT_TRUE(db_->open(p, &error)) << error.toStdString();
    } else {
        // GTEST_SKIP in SetUp skips the test body, so PostgreSQL runs simply vanish when no server
        // is set.
        if (!TestPg::available())
            GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
        LinkParams p;
        ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
        ASSERT_TRUE(db_->open(p, &error)) << error.toStdString();
    }
}

void EngineFixture::TearDown()
{
    // The database goes before the folder, as in ProgramFixture.
    db_.reset();
    dir_.reset();
}
