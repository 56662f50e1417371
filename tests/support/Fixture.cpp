#include "Fixture.h"

#include "setup/Setup.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
// The default program folder, made once per test program.
const QString &templateDir()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QString error;
        if (!dir.isValid() || !Setup::prepareProgramFolder(dir.path(), &error))
            qFatal("cannot make the template program folder: %s", qPrintable(error));
        return dir.path();
    }();
    return path;
}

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
        QFile::setPermissions(to + QLatin1Char('/') + rel, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
}  // namespace

namespace TestPg {
bool available() { return !qEnvironmentVariableIsEmpty("VOSSEL_PG_HOST"); }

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

bool freshDatabase(LinkParams &out, QString *error)
{
    if (!available())
        return false;
    static const QString prefix = QStringLiteral("vt%1").arg(QCoreApplication::applicationPid());
    static const QString tmpl = prefix + QStringLiteral("_tmpl");
    static bool made = false;
    Database admin(QStringLiteral("pg_admin"));
    if (!admin.open(base(QStringLiteral("postgres")), error))
        return false;
    if (!made) {
        admin.exec(QStringLiteral("drop database if exists ") + tmpl);
        if (!admin.exec(QStringLiteral("create database ") + tmpl + QStringLiteral(" encoding 'UTF8'"))) {
            if (error)
                *error = admin.lastError();
            return false;
        }
        Database t(QStringLiteral("pg_tmpl"));
        if (!t.open(base(tmpl), error) || !Setup::createBusinessSchema(t, error))
            return false;
        t.close();
        made = true;
    }
    static QAtomicInt n;
    const QString name = prefix + QStringLiteral("_%1").arg(n.fetchAndAddRelaxed(1));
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
    ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
}

void ProgramFixture::TearDown()
{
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
        if (!TestPg::available())
            GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
        LinkParams p;
        ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
        ASSERT_TRUE(db_->open(p, &error)) << error.toStdString();
    }
}

void EngineFixture::TearDown()
{
    db_.reset();
    dir_.reset();
}
