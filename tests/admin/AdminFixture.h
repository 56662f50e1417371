/*
 * Test fixture for the operator management window, run once per database engine. For PostgreSQL,
 * SetUp switches db() to a fresh database and registers it in the links store under code 05. SetUp
 * then sets an administrator login state and opens the window. TearDown destroys the window before
 * resetting the failing-hash mode and login state. The helpers act on the window by object name
 * the way a user would (pages, tool buttons, typed text, tree check states, combo choices) and
 * read results back from the database with scalar queries. logIn instead destroys the window and
 * drives the login window against the chosen link.
 */
#pragma once
// The operator window and the login window on each engine: db() on a fresh
// default database (SQLite, or PostgreSQL when the test command started a
// server), reached by the login through a link of the links store.
#include "Fixture.h"
#include "WindowDriver.h"
#include "admin/OperatorMngFrm.h"
#include "core/Cipher.h"
#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/RecordSet.h"
#include "core/Seed.h"
#include "shell/LoginFrm.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

class AdminTest : public ProgramFixture, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The base setup can fail fatally; continuing would use a database that was never
        // prepared.
        if (HasFatalFailure())
            return;
        if (GetParam() == Engine::PostgreSQL) {
            if (!TestPg::available())
                GTEST_SKIP() << "no PostgreSQL server (VOSSEL_PG_HOST unset)";
            LinkParams pg;
            QString error;
            ASSERT_TRUE(TestPg::freshDatabase(pg, &error)) << error.toStdString();
            // The default connection is closed and reopened on the fresh PostgreSQL database, so
            // every later db() user works there.
            db().close();
            ASSERT_TRUE(db().open(pg, &error)) << error.toStdString();
            LinksStore store;
            // The login window finds databases through the links store, so the new database gets a
            // link row, which logIn looks up by linkCode.
            ASSERT_TRUE(store.db().exec(
                QStringLiteral("insert into Links (LinksCode,LinksName,LinksMode,LinksServer,LinksDB,LinksUser) values ('05','服务器','PostgreSQL',")
                + Sql::quoted(pg.server) + QLatin1Char(',') + Sql::quoted(pg.database) + QLatin1Char(',') + Sql::quoted(pg.user)
                + QLatin1Char(')')));
            linkCode = QStringLiteral("05");
        }
        asAdmin();
        openWindow();
    }
    void TearDown() override
    {
        PasswordHash::setFailingForTests(false);
        // The window is destroyed before the login state is reset and before the base fixture
        // tears down.
        w.reset();
        loginState() = LoginState();
        ProgramFixture::TearDown();
    }

    // The administrator of the default database works in the window.
    void asAdmin()
    {
        LoginState &st = loginState();
        st = LoginState();
        st.operatorName = QStringLiteral("Admin");
        st.operatorCode = QStringLiteral("001");
        st.roleCode = QStringLiteral("JS001");
        // Copies the kind of the open connection, which differs between the SQLite and PostgreSQL
        // runs.
        st.dbKind = db().dbKind();
    }
    void openWindow()
    {
        w = std::make_unique<TfrmOperatorMng>();
        w->show();
    }
    // Logs in through the login window (the operator window is closed first,
    // as the connection moves); true when the login succeeded.
    bool logIn(const QString &user, const QString &password)
    {
        // The operator window is closed and the login state emptied, so the result reflects only
        // this login.
        w.reset();
        loginState() = LoginState();
        TfrmLogin login(nullptr);
        login.FitLinks();
        auto *links = child<QTableWidget>(&login, "strngrdLogin");
        // Selects the row whose first cell equals linkCode; if no row matches, the table's current
        // row is left as it was.
        for (int r = 0; r < links->rowCount(); ++r)
            if (links->item(r, 0) && links->item(r, 0)->text() == linkCode)
                links->setCurrentCell(r, 0);
        child<QComboBox>(&login, "cbbUser")->setEditText(user);
        child<QLineEdit>(&login, "edtPassWord")->setText(password);
        child<QPushButton>(&login, "btnLogin")->click();
        // Success is read from the shared login state, not from any dialog result.
        return loginState().loggedIn;
    }
    bool allowed(const QString &code) { return !CheckAuthority(code, false); }

    void page(bool role) { child<QTabWidget>(w.get(), "pgcOperator")->setCurrentIndex(role ? 1 : 0); }
    void click(const QString &name)
    {
        auto *b = w->findChild<QToolButton *>(name);
        // An ASSERT in a void helper returns only from the helper; the calling test continues
        // unless it checks HasFatalFailure.
        ASSERT_NE(b, nullptr) << name.toStdString();
        ASSERT_TRUE(b->isEnabled()) << name.toStdString();
        b->click();
    }
    void type(const char *name, const QString &text)
    {
        auto *e = child<QLineEdit>(w.get(), name);
        ASSERT_NE(e, nullptr);
        e->setText(text);
        // setText does not emit textEdited, which fires only on user edits, so the signal is
        // raised by hand.
        emit e->textEdited(text);
    }
    void trigger(const char *action) { child<QAction>(w.get(), action)->trigger(); }
    QTreeWidgetItem *node(bool role, const QString &id)
    {
        const TfrmOperatorMng::Page &p = role ? w->rolePage() : w->operatorPage();
        // Null when the page holds no node with that id.
        return p.nodes.value(id);
    }
    // Only the given nodes (and their subtrees) granted, as clicked in the tree.
    void grantOnly(bool role, const QStringList &ids)
    {
        trigger(role ? "mniSelectNoneRole" : "mniSelectNone");
        for (const QString &id : ids)
            node(role, id)->setCheckState(0, Qt::Checked);
    }
    // Clicks the record's row in the page's grid.
    void showRow(bool role, const QString &code)
    {
        page(role);
        TfrmOperatorMng::Page &p = role ? w->rolePage() : w->operatorPage();
        // Moves the grid's current row to the matching record; the assert then checks that the
        // record set followed that row.
        for (int r = 0; r < p.cds->rowCount(); ++r)
            if (p.cds->value(r, QStringLiteral("OperatorCode")).toString() == code)
                p.grid->view()->setCurrentIndex(p.grid->view()->model()->index(r, 0));
        ASSERT_EQ(p.cds->text(QStringLiteral("OperatorCode")), code);
    }
    // Picks an entry of a list box the way a person does: focus, then choose.
    void choose(const char *combo, const QString &text)
    {
        auto *c = child<QComboBox>(w.get(), combo);
        // A focus-in is delivered before the lookup, so whatever the window does on focus happens
        // before findText.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(c, &in);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which only a user choice raises, so it is
        // emitted by hand.
        emit c->activated(i);
    }
    QStringList entries(const char *combo)
    {
        auto *c = child<QComboBox>(w.get(), combo);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(c, &in);
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // A new operator (with a password) or role, typed into the page.
    void newRecord(bool role, const QString &code, const QString &name, const QString &password = QStringLiteral("pw"))
    {
        page(role);
        click(role ? QStringLiteral("btnNewRole") : QStringLiteral("btnNew"));
        type(role ? "edtRoleCode" : "edtOperatorCode", code);
        type(role ? "edtRoleName" : "edtOperatorName", name);
        // Only operators have a password field; roles get just a code and a name.
        if (!role)
            type("edtOperatorPassWord", password);
    }
    void save(bool role) { click(role ? QStringLiteral("btnSaveRole") : QStringLiteral("btnSave")); }

    QVariant scalar(const QString &sql) { return db().scalar(sql); }
    // The argument follows "from" directly, so it names the table plus any condition, for example
    // "DicOperator where OperatorCode='002'".
    int count(const QString &where) { return scalar(QStringLiteral("select count(*) from ") + where).toInt(); }
    // Returns the Authoritied value for a user and authority id; a missing row gives an invalid
    // variant, which toInt turns into 0.
    int grant(const QString &user, const QString &id)
    {
        return scalar(QStringLiteral("select Authoritied from DicAuthoritys where UserCode=") + Sql::quoted(user)
                      + QStringLiteral(" and AuthorityID=") + Sql::quoted(id))
            .toInt();
    }
    QString stored(const QString &code, const char *column)
    {
        // column is pasted into the SQL unquoted, so it must be a column name.
        return scalar(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from DicOperator where OperatorCode=")
                      + Sql::quoted(code))
            .toString();
    }

    // Link code the login picks: 01 unless SetUp switched to PostgreSQL, which registers 05.
    QString linkCode = QStringLiteral("01");
    std::unique_ptr<TfrmOperatorMng> w;
};
