#pragma once
// Shared helpers of the master-data tests: an operator holding the codes the
// test grants, and the person-like actions on a window.
#include "Fixture.h"
#include "core/LoginState.h"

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
