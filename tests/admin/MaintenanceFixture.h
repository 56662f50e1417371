/*
 * Provides the fixture for the data-maintenance window tests, run once per Engine parameter. SetUp
 * builds on ProgramFixture: for PostgreSQL it skips when no server is configured, otherwise it
 * reopens db() on a newly created database. It then fills the shared login state as the
 * administrator and installs a Restart end hook that counts calls in `ended`. Helpers count rows,
 * run SQL that must succeed, list backup files, and plant or look up a TPostalArea marker row that
 * tells one database state from another. TearDown undoes the hook, the tools folder and the login
 * before the base teardown runs.
 */
#pragma once
// The data-maintenance windows on each engine: db() on a fresh default
// database (SQLite, or PostgreSQL when the test command started a server),
// the administrator logged in, and a folder for backups.
#include "Fixture.h"
#include "WindowDriver.h"
#include "core/Backup.h"
#include "core/Compact.h"
#include "core/LoginState.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

class MaintenanceTest : public ProgramFixture, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        // On PostgreSQL, freshDatabase fills pg with a new database's link. The default link is
        // closed and db() reopened on pg, so every test starts from an empty default schema.
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(pg, &error)) << error.toStdString();
            db().close();
            ASSERT_TRUE(db().open(pg, &error)) << error.toStdString();
        }
        LoginState &st = loginState();
        // The whole state is reset before it is filled, so fields set by an earlier test cannot
        // leak into this one.
        st = LoginState();
        st.operatorName = QStringLiteral("Admin");
        st.operatorCode = QStringLiteral("001");
        st.roleCode = QStringLiteral("JS001");
        st.dbKind = db().dbKind();
        st.loggedIn = true;
        // The lambda captures this, which is why TearDown removes the hook before the fixture is
        // destroyed.
        Restart::setEndHook([this] { ++ended; });
        ASSERT_TRUE(backups.isValid());
    }
    void TearDown() override
    {
        // The hook is cleared first, because it points at this fixture object.
        Restart::setEndHook(nullptr);
        Backup::setPgToolsDir(QString());
        loginState() = LoginState();
        ProgramFixture::TearDown();
    }
    // The program started again on the same link.
    void restart()
    {
        QString error;
        db().close();
        // PostgreSQL reopens the stored pg link. SQLite rebuilds a link that sets only the
        // database name.
        if (GetParam() == Engine::PostgreSQL) {
            ASSERT_TRUE(db().open(pg, &error)) << error.toStdString();
        } else {
            LinkParams p;
            p.database = QStringLiteral("Vossel.mdb");
            ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
        }
    }
    // The argument may carry a where clause after the table name, since it is appended straight
    // after "from". For example, "DicOperator where OperatorCode='104'" counts that operator's
    // rows.
    int count(const QString &from) { return db().scalar(QStringLiteral("select count(*) from ") + from).toInt(); }
    bool exec(const QString &sql)
    {
        const bool ok = db().exec(sql);
        // A failure is recorded as non-fatal, with both the SQL and the engine's error. The result
        // is returned so the caller can stop.
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << db().lastError().toStdString();
        return ok;
    }
    // Returns plain file names only, without folders, sorted by name.
    QStringList filesIn(const QString &folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // A row that tells one state of the database from another.
    void mark(const QString &town)
    {
        exec(QStringLiteral("insert into TPostalArea (PaTown,PaZip) values (") + Sql::quoted(town) + QStringLiteral(",'000000')"));
    }
    // True when at least one TPostalArea row has this town.
    bool marked(const QString &town) { return count(QStringLiteral("TPostalArea where PaTown=") + Sql::quoted(town)) > 0; }

    LinkParams pg;
    QTemporaryDir backups;
    int ended = 0;
};
