#include "OtherFrm.h"

#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>

namespace {
TDictDialog::Config otherConfig(const QString &listName)
{
    TDictDialog::Config c;
    c.table = QStringLiteral("DicOther");
    c.sql = QStringLiteral("select * from DicOther where OtherType=") + Sql::quoted(listName) + QStringLiteral(" order by OtherID");
    c.listField = QStringLiteral("OtherType");
    c.listValue = listName;
    c.tipsKey = QStringLiteral("Other");
    c.tipsIntervalMs = 10000;
    return c;
}
}  // namespace

TfrmOther::TfrmOther(const QString &listName, QWidget *parent) : TDictDialog(otherConfig(listName), parent), list_(listName)
{
    setObjectName(QStringLiteral("frmOther"));
    resize(420, 400);
    edtOtherName_ = new QLineEdit(fields());
    edtOtherName_->setObjectName(QStringLiteral("edtOtherName"));
    edtOtherMemo_ = new QLineEdit(fields());
    edtOtherMemo_->setObjectName(QStringLiteral("edtOtherMemo"));
    auto *form = new QFormLayout(fields());
    form->addRow(QStringLiteral("名称："), edtOtherName_);
    form->addRow(QStringLiteral("备注："), edtOtherMemo_);
    binder()->bindText(edtOtherName_, QStringLiteral("OtherName"));
    binder()->bindText(edtOtherMemo_, QStringLiteral("OtherMemo"));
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
    SetDefault();
}

void TfrmOther::afterEdit() { edtOtherName_->setFocus(); }

int ShowDicOther(const QString &listName, const QString &caption, QWidget *parent)
{
    auto *d = new TfrmOther(listName, parent ? parent : QApplication::activeWindow());
    d->setWindowTitle(caption);
    return Modal::exec(d);
}
