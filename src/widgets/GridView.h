/*
 * A table view that takes over two keys from its DataGrid. The find shortcut opens a small find
 * dialog when the grid's dialogFind option is on, and F4 or Alt+Down in a column with a drop-down
 * presses that cell's button. Every other key goes to QTableView.
 */
#pragma once
// A grid's table view: the find dialog and the keys that open a cell's drop-down.
#include "DataGrid.h"
#include "MessageBoxes.h"
#include "core/Messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

class GridView : public QTableView {
public:
    explicit GridView(DataGrid *grid) : QTableView(grid), grid_(grid) {}

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // With dialogFind off, the find shortcut falls through to QTableView's own handling.
        if (e->matches(QKeySequence::Find) && grid_->options().dialogFind) {
            QDialog dlg(this);
            dlg.setObjectName(QStringLiteral("dlgGridFind"));
            dlg.setWindowTitle(QStringLiteral("查找"));
            auto *lay = new QVBoxLayout(&dlg);
            auto *row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("查找内容："), &dlg));
            auto *ed = new QLineEdit(&dlg);
            ed->setObjectName(QStringLiteral("edtFind"));
            row->addWidget(ed);
            lay->addLayout(row);
            auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
            lay->addWidget(bb);
            connect(bb, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
            connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
            // The dialog runs through Modal::exec, so a test can fill edtFind and accept it. An
            // empty text or a cancel does nothing, and a message appears only when findNext
            // reports no match.
            if (Modal::exec(&dlg) == QDialog::Accepted && !ed->text().isEmpty() && !grid_->findNext(ed->text()))
                Msg::info(QStringLiteral("没有找到“%1”。").arg(ed->text()));
            return;
        }
        // F4 or Alt+Down open the current cell's drop-down, as in a combo box.
        const QModelIndex cur = currentIndex();
        if (cur.isValid() && grid_->hasDropDown(cur.column())
            && (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)))) {
            grid_->pressCellButton(cur.row(), cur.column());
            return;
        }
        QTableView::keyPressEvent(e);
    }
    // Not owned: the grid is the view's parent.
    DataGrid *grid_;
};
