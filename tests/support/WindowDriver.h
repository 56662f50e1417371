#pragma once
// Driving windows in tests: finding a control by its objectName, and running
// each modal window that opens with the next scripted step.
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

template <class T>
T *child(QObject *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The visible columns of a grid whose field its record set lacks (a column
// that would show nothing whatever is stored).
inline QStringList columnsWithoutField(const DataGrid *grid, const RecordSet *rs)
{
    QStringList out;
    for (const GridColumn &c : grid->columns())
        if (c.visible && rs->fieldIndex(c.field) < 0)
            out << c.field + QLatin1Char(' ') + c.caption;
    return out;
}

// A runner that answers each file dialog with file(dialog) (empty: cancelled)
// and every other dialog with other (rejected without one).
inline std::function<int(QDialog *)> answerFiles(std::function<QString(QFileDialog *)> file,
                                                 std::function<int(QDialog *)> other = {})
{
    return [file, other](QDialog *d) {
        auto *f = qobject_cast<QFileDialog *>(d);
        if (!f)
            return other ? other(d) : int(QDialog::Rejected);
        const QString answer = file(f);
        if (answer.isEmpty())
            return int(QDialog::Rejected);
        f->selectFile(answer);
        return int(QDialog::Accepted);
    };
}

// A window with no step left is closed as if cancelled.
struct ModalScript {
    std::deque<std::function<int(QDialog *)>> steps;
    ModalScript()
    {
        Modal::setRunner([this](QDialog *d) {
            if (steps.empty())
                return int(QDialog::Rejected);
            auto step = steps.front();
            steps.pop_front();
            return step(d);
        });
    }
    ~ModalScript() { Modal::setRunner(nullptr); }
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;
};

// Types text into a grid cell as a person would: the cell's editor opens,
// takes the text as one input (as an input method commits Chinese) and Enter
// commits it. Returns what the editor held when Enter was pressed.
inline QString typeIntoCell(DataGrid *grid, int row, int column, const QString &text)
{
    QTableView *v = grid->view();
    const QModelIndex i = v->model()->index(row, column);
    v->setCurrentIndex(i);
    v->edit(i);
    QWidget *editor = v->indexWidget(i);
    auto *e = qobject_cast<QLineEdit *>(editor);
    // A pick-list cell edits in a combo box: its text is typed the same way.
    if (auto *cb = qobject_cast<QComboBox *>(editor))
        e = cb->lineEdit();
    EXPECT_NE(e, nullptr) << "no text editor in cell " << row << "," << column;
    if (!e)
        return QString();
    e->selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(e, &press);
    const QString held = e->text();
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    return held;
}
