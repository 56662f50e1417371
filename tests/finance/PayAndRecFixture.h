/*
 * Gives each receipts-and-payments test a fixed business date of 5 March 2026, 财务部 as the
 * operator's department and the finance entries registered. Registrations, their summary lines and
 * partners are written straight into TPayAndRec, TPayAndRecs and TClient with SQL built from
 * quoted literals. Tests therefore start from rows laid out as a saved registration would leave
 * them. The static helpers then drive the windows: open shows one at a fixed size, setCombo picks
 * or types a value, and caption, enabled and column read back buttons and stored header fields.
 */
#pragma once
// Shared helpers of the receipts-and-payments tests: registrations stored as
// the register stores them, an operator of 财务部 and a business date, on
// SQLite and (when the test command started a server) PostgreSQL.
#include "finance/Entries.h"
#include "quotation/QuotationFixture.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QDateTime>
#include <memory>

class PayAndRecTest : public QuotationTest {
protected:
    void SetUp() override
    {
        QuotationTest::SetUp();
        // When the base setup skipped the engine or failed, there may be no usable database, so
        // nothing below may run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // New and copied registrations take this as PrDate, and the tests compare against
        // 2026-03-05.
        loginState().businessDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        loginState().operatorDept = QStringLiteral("财务部");
        Finance::registerEntries();
    }
    // One summary line: a UTF-8 text and an amount, stored in TPayAndRecs under the registration's
    // number.
    struct Line {
        const char *summary;
        double money;
    };
    // A registration of this operator unless another maker is named.
    static void addRegistration(const QString &number, const QDateTime &date, const QString &dept, const QString &maker = QString(),
                                const QVector<Line> &lines = {}, const QString &direction = QStringLiteral("付款"),
                                bool closed = false)
    {
        // Counterparty and type are always 恒远机电 and 货款. A closed registration gets the fixed
        // closing time of 6 March 09:30, and an open one keeps PrClosedDate null.
        exec(QStringLiteral("insert into TPayAndRec (PrCode,POrR,PrComp,PrType,PrResponsiDept,PrDate,PrMaker,PrClosedDate) values (")
             + Sql::quoted(number) + ',' + Sql::quoted(direction) + QStringLiteral(",'恒远机电','货款',") + Sql::quoted(dept) + ','
             + db().litDateTime(date) + ',' + Sql::quoted(maker.isEmpty() ? loginState().operatorName : maker) + ','
             + (closed ? db().litDateTime(QDateTime(QDate(2026, 3, 6), QTime(9, 30))) : QStringLiteral("null")) + ')');
        // Lines go in after the header, in list order. An empty list leaves the registration with
        // no lines at all.
        for (const Line &l : lines)
            exec(QStringLiteral("insert into TPayAndRecs (PrCode,PrsSummary,PrsMoney) values (") + Sql::quoted(number) + ','
                 + Sql::quoted(QString::fromUtf8(l.summary)) + ',' + Sql::number(l.money) + ')');
    }
    static void addPartner(const QString &code, const QString &name, const QString &flag, const QString &bank = QString(),
                           const QString &account = QString())
    {
        exec(QStringLiteral("insert into TClient (ClientCode,ClientName,ClientFlag,ClientBank,ClientZh) values (") + Sql::quoted(code) + ','
             + Sql::quoted(name) + ',' + Sql::quoted(flag) + ',' + Sql::quoted(bank) + ',' + Sql::quoted(account) + ')');
    }
    template <class W>
    static std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->resize(1400, 900);
        w->show();
        // Lets the shown window handle its pending events before the caller reads it.
        QCoreApplication::processEvents();
        return w;
    }
    // Enters a value into a combo box as a person would pick or type it.
    static void setCombo(QWidget *w, const char *name, const QString &text)
    {
        auto *c = w->findChild<QComboBox *>(QLatin1String(name));
        // ASSERT in a void helper only returns from the helper, so a missing or disabled combo
        // fails the test while the caller keeps running.
        ASSERT_NE(c, nullptr) << name;
        ASSERT_TRUE(c->isEnabled()) << name;
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            // A fixed list must hold the exact text. findText returns -1 otherwise, which fails
            // here and leaves the selection unchanged.
            const int i = c->findText(text);
            ASSERT_GE(i, 0) << name << " lacks " << text.toStdString();
            c->setCurrentIndex(i);
        }
    }
    static QString caption(QWidget *w, const char *button)
    {
        QToolButton *b = MasterDataTest::button(w, button);
        // EXPECT rather than ASSERT, so a missing button yields an empty caption and the test
        // carries on.
        EXPECT_NE(b, nullptr) << button;
        return b ? b->text() : QString();
    }
    static bool enabled(QWidget *w, const char *button)
    {
        QToolButton *b = MasterDataTest::button(w, button);
        // A missing button counts as disabled.
        return b && b->isEnabled();
    }
    static QString column(const QString &number, const char *field)
    {
        // The field name goes into the SQL unquoted, so it must be a real TPayAndRec column. Only
        // the number is quoted.
        return stored(QStringLiteral("select ") + QLatin1String(field) + QStringLiteral(" from TPayAndRec where PrCode=") + Sql::quoted(number));
    }
};
