/*
 * A single drop-down form that lists the goods with their type rows, from which a combo box picks
 * one item. Each opening reloads the goods and clears the grid filters. The OK button follows
 * whether there is a current row, and closing with OK hands back five columns of that row.
 */
#include "ChooseGoodsForCbbFrm.h"

#include "core/Messages.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSizeGrip>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPointer<TfrmChooseGoodsForCbb> &theInstance()
{
    static QPointer<TfrmChooseGoodsForCbb> one;
    return one;
}
}  // namespace

TfrmChooseGoodsForCbb *TfrmChooseGoodsForCbb::instance()
{
    // The QPointer turns null when the form is destroyed, so the next call builds a fresh one
    // instead of returning a dangling pointer.
    if (!theInstance())
        theInstance() = new TfrmChooseGoodsForCbb;
    return theInstance();
}

TfrmChooseGoodsForCbb::TfrmChooseGoodsForCbb(QWidget *parent) : TDropDownForm(parent)
{
    setObjectName(QStringLiteral("frmChooseGoodsForCbb"));
    cdsTGoods_ = new RecordSet(this, QStringLiteral("cdsTGoods"));
    dbgrdhTGoods_ = new DataGrid(this, QStringLiteral("dbgrdhTGoods"));
    ApplyGridStyle(dbgrdhTGoods_, 4);
    dbgrdhTGoods_->setRecordSet(cdsTGoods_);
    dbgrdhTGoods_->setReadOnly(true);
    useGridKeys(dbgrdhTGoods_);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlBar"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 2, 2);
    h->addStretch(1);
    btnOk_ = new QPushButton(QStringLiteral("确定 &O"), bar);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnCancel_ = new QPushButton(QStringLiteral("取消 &C"), bar);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    h->addWidget(btnOk_);
    h->addWidget(btnCancel_);
    h->addWidget(new QSizeGrip(bar), 0, Qt::AlignBottom | Qt::AlignRight);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    v->addWidget(dbgrdhTGoods_, 1);
    v->addWidget(bar);
    connect(btnOk_, &QPushButton::clicked, this, &TfrmChooseGoodsForCbb::btnOkClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmChooseGoodsForCbb::btnCancelClick);
    connect(dbgrdhTGoods_, &DataGrid::doubleClicked, this, &TfrmChooseGoodsForCbb::dbgrdhTGoodsDblClick);
    // OK is enabled only while a row is current, with recNo of 0 or more. An empty goods list has
    // recNo below 0, so OK stays disabled after every scroll or reload.
    auto okState = [this] { btnOk_->setEnabled(cdsTGoods_->recNo() >= 0); };
    connect(cdsTGoods_, &RecordSet::afterScroll, this, okState);
    connect(cdsTGoods_, &RecordSet::afterReset, this, okState);
    setMinimumSize(300, 160);
    resize(438, 294);
}

void TfrmChooseGoodsForCbb::CustomDropDownFormEhInitForm(const DropDownValues &) { dbgrdhTGoods_->clearFilters(); }

// Only types in the 商品 group are joined, and the left join keeps goods that have no matching type.
// A failed read is reported, and the form still opens with the button state of whatever is loaded.
void TfrmChooseGoodsForCbb::CustomDropDownFormEhShow()
{
    // Read afresh at each opening: goods added meanwhile are offered.
    if (!cdsTGoods_->open(QStringLiteral("select * from TGoods Left join (select * from DicType where DicType.TypeGroup='商品') as b "
                                         "on TGoods.GoodsType=b.TypeCode")))
        Msg::dbError(cdsTGoods_->lastError());
    btnOk_->setEnabled(cdsTGoods_->recNo() >= 0);
    dbgrdhTGoods_->view()->setFocus();
}

// Closing with OK is refused while no row is current.
bool TfrmChooseGoodsForCbb::canCloseOk() { return cdsTGoods_->recNo() >= 0; }

DropDownValues TfrmChooseGoodsForCbb::CustomDropDownFormEhReturnParams()
{
    DropDownValues out;
    for (const char *name : {"GoodsCode", "GoodsName", "GoodsSpec", "GoodsModel", "GoodsUnits"})
        out.insert(QLatin1String(name), cdsTGoods_->value(QLatin1String(name)));
    return out;
}

void TfrmChooseGoodsForCbb::btnOkClick() { closeOk(); }

void TfrmChooseGoodsForCbb::btnCancelClick() { closeCancel(); }

void TfrmChooseGoodsForCbb::dbgrdhTGoodsDblClick()
{
    // A double-click closes only when OK would be allowed, so double-clicking an empty grid does
    // nothing.
    if (btnOk_->isEnabled())
        closeOk();
}
