/*
 * Runs the flat-list dialog over the DicOther rows of one list name, shown in OtherID order with
 * name and memo fields. otherConfig hands the list name to the dictionary kind both as the row
 * filter and as listField and listValue. ShowDicOther creates a new dialog for each call, titles
 * it and runs it modally.
 */
#include "OtherFrm.h"

#include "widgets/MessageBoxes.h"

#include <QApplication>

namespace {
TDictDialog::Config otherConfig(const QString &listName)
{
    TDictDialog::Config c;
    c.table = QStringLiteral("DicOther");
    // The list name is quoted through Sql::quoted before it enters the statement.
    c.sql = QStringLiteral("select * from DicOther where OtherType=") + Sql::quoted(listName) + QStringLiteral(" order by OtherID");
    c.listField = QStringLiteral("OtherType");
    c.listValue = listName;
    c.tipsKey = QStringLiteral("Other");
    c.tipsIntervalMs = 10000;
    c.fields = {FieldDecl::text(QStringLiteral("OtherName"), QStringLiteral("edtOtherName"), QStringLiteral("名称")),
                FieldDecl::text(QStringLiteral("OtherMemo"), QStringLiteral("edtOtherMemo"), QStringLiteral("备注"))};
    return c;
}
}  // namespace

TfrmOther::TfrmOther(const QString &listName, QWidget *parent) : TDictDialog(otherConfig(listName), parent), list_(listName)
{
    setObjectName(QStringLiteral("frmOther"));
    resize(420, 400);
    GridColumn name;
    name.field = QStringLiteral("OtherName");
    name.caption = QStringLiteral("名称");
    name.width = 150;
    GridColumn memo;
    memo.field = QStringLiteral("OtherMemo");
    memo.caption = QStringLiteral("备注");
    memo.width = 210;
    grid()->setColumns({name, memo});
    GridOptions o = grid()->options();
    o.striped = true;
    o.searchPanel = false;
    grid()->setOptions(o);
    // Called after the grid's columns and options are set.
    SetDefault();
}

void TfrmOther::afterEdit()
{
    // When the form has no OtherName control, focus is left where it is.
    if (QWidget *name = form()->control(QStringLiteral("OtherName")))
        name->setFocus();
}

int ShowDicOther(const QString &listName, const QString &caption, QWidget *parent)
{
    // Without a parent the active window is used, so the dialog sits over whatever window is in
    // front.
    auto *d = new TfrmOther(listName, parent ? parent : QApplication::activeWindow());
    d->setWindowTitle(caption);
    return Modal::exec(d);
}
