/*
 * Two-list dialogs that split one grid's DicGrids rows, by a 0/1 flag column, into an off list and
 * an on list. Every move button writes the flag to the database at once for the default grid user,
 * then reloads both lists and keeps the moved field current. The order buttons swap ShowID values.
 * Nothing waits for OK, which only runs the onOk callback, so Cancel does not undo moves.
 */
#include "SetFieldFrm.h"

#include "GridStyle.h"
#include "core/Database.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "widgets/DataGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TwoListFieldDialog::TwoListFieldDialog(int gridId, const QString &flagField, const QString &offCaption, const QString &onCaption,
                                       bool withOrder, QWidget *parent)
    : QDialog(parent), gridId_(gridId), flag_(flagField)
{
    // Qt deletes the dialog once it is closed, so callers must not use it after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(620, 420);
    cdsOff_ = new RecordSet(this, QStringLiteral("cdsOff"));
    cdsOn_ = new RecordSet(this, QStringLiteral("cdsOn"));
    gridOff_ = new DataGrid(this, QStringLiteral("dbgrdhOff"));
    gridOn_ = new DataGrid(this, QStringLiteral("dbgrdhOn"));
    const QVector<GridColumn> cols = {{QStringLiteral("Caption"), QStringLiteral("标题"), 110},
                                      {QStringLiteral("FieldName"), QStringLiteral("字段"), 110}};
    // Searching, sorting and column moves are off so each list keeps the ShowID order that the
    // order buttons rely on.
    for (DataGrid *g : {gridOff_, gridOn_}) {
        GridOptions o = g->options();
        o.searchPanel = false;
        o.autoSort = false;
        o.columnMove = false;
        g->setOptions(o);
        ApplyGridStyle(g, -1);
    }
    gridOff_->setRecordSet(cdsOff_);
    gridOn_->setRecordSet(cdsOn_);
    gridOff_->setColumns(cols);
    gridOn_->setColumns(cols);

    auto *lay = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *lblOff = new QLabel(offCaption, this);
    lblOff->setObjectName(QStringLiteral("lblOff"));
    left->addWidget(lblOff);
    left->addWidget(gridOff_, 1);
    lists->addLayout(left, 1);
    auto *mid = new QVBoxLayout;
    // Builds a named button wired to a member slot; auto-default is off so that Enter does not
    // press a move button.
    auto button = [&](const char *name, const QString &text, void (TwoListFieldDialog::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    mid->addStretch();
    mid->addWidget(button("btnToOn", QStringLiteral(">"), &TwoListFieldDialog::btnToOnClick));
    mid->addWidget(button("btnAllToOn", QStringLiteral(">>"), &TwoListFieldDialog::btnAllToOnClick));
    mid->addWidget(button("btnToOff", QStringLiteral("<"), &TwoListFieldDialog::btnToOffClick));
    mid->addWidget(button("btnAllToOff", QStringLiteral("<<"), &TwoListFieldDialog::btnAllToOffClick));
    mid->addStretch();
    lists->addLayout(mid);
    auto *right = new QVBoxLayout;
    auto *lblOn = new QLabel(onCaption, this);
    lblOn->setObjectName(QStringLiteral("lblOn"));
    right->addWidget(lblOn);
    right->addWidget(gridOn_, 1);
    lists->addLayout(right, 1);
    if (withOrder) {
        auto *order = new QVBoxLayout;
        order->addStretch();
        order->addWidget(button("btnUp", QStringLiteral("上移"), &TwoListFieldDialog::btnUpClick));
        order->addWidget(button("btnDown", QStringLiteral("下移"), &TwoListFieldDialog::btnDownClick));
        order->addStretch();
        lists->addLayout(order);
    }
    lay->addLayout(lists, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button("btnOK", QStringLiteral("确定 (&O)"), &TwoListFieldDialog::btnOKClick));
    buttons->addWidget(button("btnCancel", QStringLiteral("取消 (&C)"), &TwoListFieldDialog::btnCancelClick));
    lay->addLayout(buttons);

    // Double-clicking a row moves it to the other list, as > and < do.
    connect(gridOff_, &DataGrid::doubleClicked, this, [this] { btnToOnClick(); });
    connect(gridOn_, &DataGrid::doubleClicked, this, [this] { btnToOffClick(); });
    reload();
}

void TwoListFieldDialog::reload(const QString &currentField)
{
    // flag_ is joined into the SQL as a column name, so it must be a real DicGrids column; the two
    // lists differ only in the 0 or 1 after the trailing equals sign, and both are ordered by
    // ShowID.
    const QString head = QStringLiteral("Select GridID,ShowID,FieldName,Caption,") + flag_ + QStringLiteral(" from DicGrids where GridID = ")
                         + Sql::number(gridId_) + QStringLiteral(" and ") + flag_ + QStringLiteral(" = ");
    cdsOff_->open(head + QStringLiteral("0 order by ShowID"));
    cdsOn_->open(head + QStringLiteral("1 order by ShowID"));
    // After a move the field is in only one list; locating it in both makes it current wherever it
    // now is.
    if (!currentField.isEmpty()) {
        cdsOff_->locate(QStringLiteral("FieldName"), currentField);
        cdsOn_->locate(QStringLiteral("FieldName"), currentField);
    }
}

bool TwoListFieldDialog::setFlag(const QString &field, bool on)
{
    // Returns the database's answer; only rows of the default grid user are changed.
    return db().exec(QStringLiteral("update DicGrids set ") + flag_ + QLatin1Char('=') + Sql::number(on ? 1 : 0) + QStringLiteral(" where GridID=")
                     + Sql::number(gridId_) + QStringLiteral(" and FieldName=") + Sql::quoted(field) + QStringLiteral(" and GridUser=")
                     + Sql::quoted(kGridUserDefault));
}

void TwoListFieldDialog::moveOne(RecordSet *from, bool toOn)
{
    // A negative record number means the list has no current row, e.g. it is empty.
    if (from->recNo() < 0)
        return;
    const QString field = from->text(QStringLiteral("FieldName"));
    // On failure the lists are not reloaded.
    if (!setFlag(field, toOn)) {
        Msg::dbError(db().lastError());
        return;
    }
    reload(field);
}

void TwoListFieldDialog::moveAll(bool toOn)
{
    // Switches every field of the grid in one statement; the lists are reloaded even after an
    // error.
    if (!db().exec(QStringLiteral("update DicGrids set ") + flag_ + QLatin1Char('=') + Sql::number(toOn ? 1 : 0) + QStringLiteral(" where GridID=")
                   + Sql::number(gridId_) + QStringLiteral(" and GridUser=") + Sql::quoted(kGridUserDefault)))
        Msg::dbError(db().lastError());
    reload();
}

void TwoListFieldDialog::btnToOnClick() { moveOne(cdsOff_, true); }
void TwoListFieldDialog::btnToOffClick() { moveOne(cdsOn_, false); }
void TwoListFieldDialog::btnAllToOnClick() { moveAll(true); }
void TwoListFieldDialog::btnAllToOffClick() { moveAll(false); }
void TwoListFieldDialog::btnUpClick() { exchange(-1); }
void TwoListFieldDialog::btnDownClick() { exchange(1); }

void TwoListFieldDialog::exchange(int step)
{
    // Swaps the ShowID of the current on-list row with its neighbour step rows away, e.g. rows 2
    // and 1 with ids 30 and 20 end with 20 and 30, so after the reload the field sits one place
    // higher.
    const int r = cdsOn_->recNo();
    if (r < 0)
        return;
    const int other = r + step;
    if (other < 0) {
        Msg::info(QStringLiteral("当前选择的字段已经显示在第一位！"));
        return;
    }
    if (other >= cdsOn_->rowCount()) {
        Msg::info(QStringLiteral("当前选择的字段已经显示在最后！"));
        return;
    }
    const QString field = cdsOn_->value(r, QStringLiteral("FieldName")).toString();
    const QString otherField = cdsOn_->value(other, QStringLiteral("FieldName")).toString();
    const qlonglong id = cdsOn_->value(r, QStringLiteral("ShowID")).toLongLong();
    const qlonglong otherId = cdsOn_->value(other, QStringLiteral("ShowID")).toLongLong();
    auto setId = [this](const QString &f, qlonglong v) {
        return db().exec(QStringLiteral("update DicGrids set ShowID=") + Sql::number(v) + QStringLiteral(" where GridID=") + Sql::number(gridId_)
                         + QStringLiteral(" and FieldName=") + Sql::quoted(f) + QStringLiteral(" and GridUser=") + Sql::quoted(kGridUserDefault));
    };
    // If the first update fails, the second is skipped.
    if (!setId(field, otherId) || !setId(otherField, id))
        Msg::dbError(db().lastError());
    reload(field);
}

void TwoListFieldDialog::btnOKClick()
{
    // The callback runs after every move is already stored and before the dialog closes.
    if (onOk_)
        onOk_();
    accept();
    close();
}

void TwoListFieldDialog::btnCancelClick()
{
    reject();
    close();
}

void TwoListFieldDialog::keyPressEvent(QKeyEvent *e)
{
    // Escape goes through the cancel slot so it closes the same way the button does.
    if (e->key() == Qt::Key_Escape) {
        btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Visibility dialog: flag column Show, with the order buttons.
TfrmSetGridField::TfrmSetGridField(int gridId, QWidget *parent)
    : TwoListFieldDialog(gridId, QStringLiteral("Show"), QStringLiteral("隐藏的字段"), QStringLiteral("显示的字段"), true, parent)
{
    setObjectName(QStringLiteral("frmSetGridField"));
    setWindowTitle(QStringLiteral("设置字段显隐性"));
}

// Sum dialog: flag column SumField, without order buttons.
TfrmSetSumField::TfrmSetSumField(int gridId, QWidget *parent)
    : TwoListFieldDialog(gridId, QStringLiteral("SumField"), QStringLiteral("非合计字段"), QStringLiteral("合计字段"), false, parent)
{
    setObjectName(QStringLiteral("frmSetSumField"));
    setWindowTitle(QStringLiteral("设置合计字段[数字类型]"));
}
