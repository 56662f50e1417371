/*
 * Opens the report designer over a record set of quotations and gives tests helpers that act
 * through the window's own actions, mouse events on the design view, the data tree and the
 * inspector table. The helpers then read results back from the live template, and every lookup
 * reads page 0 of it. TearDown destroys the designer first, then clears any modal runner a test
 * left installed.
 */
#pragma once
// The report designer opened on a list of quotations, driven as a person
// would: menu commands, mouse on the design page, the inspector's cells.
#include "Fixture.h"
#include "ReportData.h"
#include "gridsreports/Fr3MngFrm.h"
#include "gridsreports/RPDesignerFrm.h"
#include "gridsreports/RPDesignerInspector.h"
#include "widgets/MessageBoxes.h"
#include "WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace Reports;

class Designer : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ReportData::make(3, 0);
        rs = std::make_unique<RecordSet>();
        // Ordered by QuoID so the rows, and the texts tests expect from them, come in a fixed
        // order.
        ASSERT_TRUE(rs->open(QStringLiteral("select * from TQuoT order by QuoID")));
        w = std::make_unique<TfrmRPDesigner>();
        w->addDataSet(QStringLiteral("报价列表"), rs.get());
        w->show();
        // A fatal assertion here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void TearDown() override
    {
        w.reset();
        Modal::setRunner(nullptr);
        ProgramFixture::TearDown();
    }
    void trigger(const char *name)
    {
        auto *a = w->findChild<QAction *>(QLatin1String(name));
        // ASSERT in a helper returns only from the helper; the streamed name shows which action
        // was missing.
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    QWidget *viewport() { return w->view()->viewport(); }
    const ReportPage &page() { return w->templ().pages.at(0); }
    // First band with that name or null; the pointer is into the live template, so tests look it
    // up again after each edit.
    const ReportBand *band(const QString &name)
    {
        for (const ReportBand &b : page().bands)
            if (b.name == name)
                return &b;
        return nullptr;
    }
    // Searches every band's objects; the first object with the name wins.
    const ReportObject *object(const QString &name)
    {
        for (const ReportBand &b : page().bands)
            for (const ReportObject &o : b.objects)
                if (o.name == name)
                    return &o;
        return nullptr;
    }
    QStringList bandNames()
    {
        QStringList out;
        for (const ReportBand &b : page().bands)
            out << b.name;
        return out;
    }
    // A point of a band's body in viewport pixels.
    QPoint at(const QString &bandName, QPointF local)
    {
        const ReportBand *b = band(bandName);
        if (!b) {
            ADD_FAILURE() << "no band " << bandName.toStdString();
            return {};
        }
        // The band body starts at the page's left margin, converted from millimetres with
        // UnitsPerMm, and at the band's top: with leftMargin 10, local {91, 11} is scene point (10
        // * UnitsPerMm + 91, top + 11).
        return w->view()->mapFromScene(QPointF(page().leftMargin * UnitsPerMm, b->top) + local);
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        // The single button is the one causing the event, LeftButton for press and release and
        // none for a move; buttons is the set held down.
        QMouseEvent e(type, pos, viewport()->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport(), &e);
    }
    void drag(QPoint from, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Passing through the midpoint gives the view a move before the final one; the release
        // carries no held buttons.
        const QPoint mid = (from + to) / 2;
        mouse(QEvent::MouseMove, mid, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    QTreeWidgetItem *treeItem(const QString &text)
    {
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tvData"));
        // Searches column 0 at every depth; the first exact match is returned, or null.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void doubleClick(QTreeWidgetItem *item)
    {
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tvData"));
        // Scrolled into view so the item's rect lies inside the viewport; the single click makes
        // it current before the double-click.
        tree->scrollToItem(item);
        const QPoint p = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
    // Sets a property in the object inspector as typed in its value cell.
    void setProp(const char *key, const QString &value)
    {
        auto *t = w->findChild<QTableWidget *>(QStringLiteral("tblInspector"));
        // Rows are matched by the key in column 0's UserRole, not by the shown caption.
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->data(Qt::UserRole).toString() == QLatin1String(key)) {
                auto *cb = qobject_cast<QComboBox *>(t->cellWidget(r, 1));
                // An editable combo commits typed text on Return, a fixed combo takes the matching
                // entry, a check cell is checked only for exactly "True", and any other cell takes
                // the text.
                if (cb && cb->isEditable()) {
                    cb->lineEdit()->setText(value);  // as pasted
                    QTest::keyClick(cb->lineEdit(), Qt::Key_Return);
                } else if (cb) {
                    cb->setCurrentText(value);
                } else if (t->item(r, 1)->data(Qt::CheckStateRole).isValid()) {
                    t->item(r, 1)->setCheckState(value == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
                } else {
                    t->item(r, 1)->setText(value);
                }
                // The inspector shows the result once the edit has ended.
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no property " << key;
    }
    QStringList laidOutTexts(const Report &r)
    {
        QStringList out;
        // Only Text objects, page by page in layout order.
        for (int p = 0; p < r.pageCount(); ++p)
            for (const PreparedItem &it : r.page(p).items)
                if (it.obj->kind == ReportObject::Text)
                    out << it.text;
        return out;
    }

    // Declared before w, so it is destroyed after the designer, which holds the raw pointer given
    // to addDataSet.
    std::unique_ptr<RecordSet> rs;
    std::unique_ptr<TfrmRPDesigner> w;
};

