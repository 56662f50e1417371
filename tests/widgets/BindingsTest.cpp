// Bound list fields: a choice made in the open drop-down list, with the
// mouse or with the keys, is what the record holds afterwards, although the
// list refills itself whenever the field gets the focus.
#include "Fixture.h"
#include "core/RecordSet.h"
#include "widgets/Bindings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Gives each test a TListTest table with one row, code A with an empty LUnit, and four 计量单位
// entries in DicOther for the list to offer.
class BindingsTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(db().exec(QStringLiteral("create table TListTest (LCode text primary key, LUnit text)")));
        ASSERT_TRUE(db().exec(QStringLiteral("insert into TListTest values ('A','')")));
        ASSERT_TRUE(db().exec(QStringLiteral("insert into DicOther (OtherType,OtherName) values ('计量单位','台'),('计量单位','只'),"
                                             "('计量单位','套'),('计量单位','米')")));
        rs.setTable(QStringLiteral("TListTest"));
        rs.setKeyFields({QStringLiteral("LCode")});
        // rs holds that single row, and the binder writes the chosen unit into it.
        ASSERT_TRUE(rs.open(QStringLiteral("select * from TListTest")));
    }
    RecordSet rs;
};

// Waits past the double-click interval, so two clicks are two single clicks.
void pause() { QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50); }

TEST_F(BindingsTest, AChoiceInTheOpenListSticksWithMouseAndKeys)
{
    // Runs the four combinations of fixed or editable box and mouse or keys, each with its own
    // window, binder and box.
    for (const bool editable : {false, true}) {
        for (const bool mouse : {true, false}) {
            SCOPED_TRACE(std::string(editable ? "editable" : "fixed") + (mouse ? ", mouse" : ", keys"));
            QWidget window;
            auto *other = new QLineEdit(&window);
            auto *box = new QComboBox(&window);
            box->setEditable(editable);
            auto *v = new QVBoxLayout(&window);
            v->addWidget(other);
            v->addWidget(box);
            DataBinder binder(&rs);
            binder.bindCombo(box, QStringLiteral("LUnit"));
            int fills = 0;
            RefillOnFocus(box, [&fills](QComboBox *c) {
                ++fills;
                FillOtherList(QStringLiteral("计量单位"), false, c);
            });
            binder.setReadOnly(false);
            window.show();
            QApplication::setActiveWindow(&window);
            // Focusing the other field first makes the box gain focus afresh, which triggers the
            // refill under test.
            other->setFocus();
            box->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
            ASSERT_GE(fills, 1);
            // Index 3 is the item the mouse clicks and the one the Down key reaches from index 2.
            ASSERT_EQ(box->findText(QStringLiteral("套")), 3);
            box->showPopup();
            QAbstractItemView *view = box->view();
            // Waiting keeps the click that opened nothing from pairing with the next click into a
            // double click.
            pause();
            if (mouse) {
                const QRect r = view->visualRect(view->model()->index(3, 0));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
            } else {
                // Starts on index 2, so Down moves to index 3 and Return takes it.
                view->setCurrentIndex(view->model()->index(2, 0));
                QTest::keyClick(view, Qt::Key_Down);
                QTest::keyClick(view, Qt::Key_Return);
            }
            pause();
            QCoreApplication::processEvents();
            // The choice must close the list, and both the box and the record must hold it.
            EXPECT_FALSE(view->isVisible());
            EXPECT_EQ(box->currentText(), QStringLiteral("套"));
            EXPECT_EQ(rs.text(QStringLiteral("LUnit")), QStringLiteral("套"));
            // Leaving the field and coming back keeps it.
            other->setFocus();
            // Coming back refills the list; the chosen text must survive that refill.
            box->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            EXPECT_EQ(box->currentText(), QStringLiteral("套"));
            EXPECT_EQ(rs.text(QStringLiteral("LUnit")), QStringLiteral("套"));
            // Runs before the next combination binds a new box to the same rs.
            rs.cancelAll();
        }
    }
}

}  // namespace
