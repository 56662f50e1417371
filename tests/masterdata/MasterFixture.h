#pragma once
// Shared helpers of the master-data tests: an operator holding the codes the
// test grants, and the person-like actions on a window.
#include "Fixture.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Schema.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

class MasterDataTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        loginState() = LoginState();
        loginState().operatorName = QStringLiteral("测试员");
        loginState().operatorCode = QStringLiteral("T001");
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        loginState() = LoginState();
        ProgramFixture::TearDown();
    }
    static void grant(const QString &code)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicAuthoritys (UserCode,AuthorityID,Authoritied,AuthorityCode,AuthorityName) values (")
                              + Sql::quoted(loginState().operatorCode) + QLatin1Char(',') + Sql::quoted(code) + QStringLiteral(",2,")
                              + Sql::quoted(code) + QLatin1Char(',') + Sql::quoted(code) + QLatin1Char(')')))
            << db().lastError().toStdString();
    }
    static QToolButton *button(QWidget *w, const char *name) { return w->findChild<QToolButton *>(QLatin1String(name)); }
    static void click(QWidget *w, const char *name)
    {
        QToolButton *b = button(w, name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    static void type(QWidget *w, const char *name, const QString &text)
    {
        QLineEdit *e = edit(w, name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_FALSE(e->isReadOnly()) << name;
        e->setFocus();
        e->selectAll();
        // One key event carrying the whole text, as an input method commits Chinese.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(e, &press);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static QString stored(const QString &sql) { return db().scalar(sql).toString(); }
    static int count(const QString &sql) { return db().scalar(sql).toInt(); }
};

// The same window tests on SQLite and, when the test command started a
// server, on PostgreSQL: db() is opened on a fresh database of the engine.
class MasterEngineTest : public MasterDataTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (GetParam() != Engine::PostgreSQL)
            return;
        if (!TestPg::available())
            GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
        db().close();
        LinkParams p;
        QString error;
        ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
        ASSERT_TRUE(db().open(p, &error)) << error.toStdString();
    }
    static void exec(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << db().lastError().toStdString() << "\n" << sql.toStdString(); }
    static void setConfig(const char *code, bool on) { ASSERT_TRUE(SetConfigValue(QLatin1String(code), on)) << code; }
    // A table of a later part of the program, made the way the set-up makes tables.
    static void createTestTable(const QString &schemaText, const QString &table)
    {
        QString error;
        if (!Schema::builtin().table(table))
            ASSERT_TRUE(Schema::extendBuiltin(schemaText, &error)) << error.toStdString();
        if (!hasTable(table))
            exec(Schema::createTableSql(*Schema::builtin().table(table), db().engine()));
    }
    static bool hasTable(const QString &table)
    {
        for (const QString &t : db().handle().tables())
            if (t.compare(table, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};
