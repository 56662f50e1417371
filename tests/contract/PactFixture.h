/*
 * Builds contract test fixtures on top of the quotation fixture. SetUp makes sure a TQuo table
 * with the contract columns exists, fixes the business date and registers the contract entries.
 * Static helpers insert contracts and partners through Sql::quoted/Sql::number, choose a combo
 * entry the way a user would, and read a label's text, a button's caption or its enabled state.
 */
#pragma once
// Shared helpers of the contract tests: contracts stored as the contract
// window stores them, an operator and a business date, on SQLite and (when
// the test command started a server) PostgreSQL.
#include "contract/Entries.h"
#include "quotation/QuotationFixture.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>

class PactTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        // Returning early skips table creation and entry registration when the base fixture was
        // skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A build without the quotation's tables gets the contract columns these tests use.
        createTestTable(QStringLiteral("store business\ntable TQuo\n  QuoID identity\n  QuoFlag text 20\n  QuoACode text 50\n"
                                       "  QuoMoney money default 0\n  QuoMaker text 50\n  BillClientCode text 50\n"),
                        QStringLiteral("TQuo"));
        // A fixed business date keeps date-based document numbers the same on every run.
        loginState().businessDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        Contract::registerEntries();
    }
    static void addContract(const QString &number, double money = 0, const QString &clientCode = QString())
    {
        // The row is stored with the contract flag and the current operator as maker, matching
        // what the contract window keeps.
        exec(QStringLiteral("insert into TQuo (QuoFlag,QuoACode,QuoMoney,QuoMaker,BillClientCode) values (") + Sql::quoted(QStringLiteral("合同"))
             + ',' + Sql::quoted(number) + ',' + Sql::number(money) + ',' + Sql::quoted(loginState().operatorName) + ','
             + Sql::quoted(clientCode) + ')');
    }
    static void addPartner(const QString &code, const QString &name, const QString &flag)
    {
        exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag) values (") + Sql::quoted(code) + ','
             + Sql::quoted(name) + ',' + Sql::quoted(flag) + ')');
    }
    static void chooseIn(QWidget *w, const char *combo, const QString &text)
    {
        auto *c = w->findChild<QComboBox *>(QLatin1String(combo));
        ASSERT_NE(c, nullptr) << combo;
        ASSERT_TRUE(c->isEnabled()) << combo;
        // A FocusIn is sent before looking up the text, so a combo that fills its list on focus
        // already has its items when findText runs.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(c, &in);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << combo << " lacks " << text.toStdString();
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt raises only for user choices, so it is
        // emitted by hand.
        emit c->activated(i);
    }
    static QString label(QWidget *w, const char *name)
    {
        // A missing label records a non-fatal failure and yields an empty string, so the test
        // continues.
        auto *l = w->findChild<QLabel *>(QLatin1String(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
    static QString caption(QWidget *w, const char *button)
    {
        QToolButton *b = MasterDataTest::button(w, button);
        EXPECT_NE(b, nullptr) << button;
        return b ? b->text() : QString();
    }
    static bool enabled(QWidget *w, const char *button)
    {
        QToolButton *b = MasterDataTest::button(w, button);
        // Yields false for a missing button as well, without recording a failure.
        return b && b->isEnabled();
    }
};
