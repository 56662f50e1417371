/*
 * Provides a single drop-down for picking a goods line. The goods grid sits above a bar where
 * price and number can be set, and a read-only box shows their product. Each time the drop-down is
 * shown, the goods rows are reread, the price is filled from the current row, and the number is
 * reset to 1. Moving to another row refills the price. OK is enabled only while a row is current.
 * Closing returns the goods fields together with the price and, when given, the number.
 */
#include "ChooseGoodsForBillFrm.h"

#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "widgets/GridStyle.h"
#include "widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSizeGrip>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPointer<TfrmChooseGoodsForBill> &theInstance()
{
    // Becomes null once the form is destroyed, so instance() makes a fresh one.
    static QPointer<TfrmChooseGoodsForBill> one;
    return one;
}

const int kBarHeight = 30;

// A number as a person reads and types it back.
QString numberText(double v) { return Sql::number(v); }

// A box holds a number when it is empty or parses as one.
bool boxValue(const QLineEdit *e, double &value, bool &empty)
{
    const QString t = e->text().trimmed();
    empty = t.isEmpty();
    if (empty)
        return true;
    const std::optional<QString> n = Sql::number(t);
    if (!n)
        return false;
    value = n->toDouble();
    return true;
}

QLineEdit *numberBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Allows an optional minus sign, up to 12 whole digits and up to 6 decimals. Partial input
    // such as a lone minus sign passes the validator, which is why boxValue still checks the text.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,12}(\\.[0-9]{0,6})?")), e));
    return e;
}
}  // namespace

TfrmChooseGoodsForBill *TfrmChooseGoodsForBill::instance()
{
    if (!theInstance())
        theInstance() = new TfrmChooseGoodsForBill;
    return theInstance();
}

TfrmChooseGoodsForBill::TfrmChooseGoodsForBill(QWidget *parent) : TDropDownForm(parent)
{
    setObjectName(QStringLiteral("frmChooseGoodsForBill"));
    setMinimumSize(300, 160);
    cdsTGoods_ = new RecordSet(this, QStringLiteral("cdsTGoods"));
    dbgrdhTGoods_ = new DataGrid(this, QStringLiteral("dbgrdhTGoods"));
    pnlBar_ = new QWidget(this);
    pnlBar_->setObjectName(QStringLiteral("pnlBar"));
    pnlBar_->setFixedHeight(kBarHeight);
    // The bar's boxes at the left, the buttons at the right edge however the
    // drop-down is resized; the layout keeps them from overlapping.
    auto *bar = new QHBoxLayout(pnlBar_);
    bar->setContentsMargins(4, 2, 2, 2);
    bar->setSpacing(4);
    auto label = [this, bar](const char *text) { bar->addWidget(new QLabel(QString::fromUtf8(text), pnlBar_)); };
    label("单价：");
    edtPrice_ = numberBox(pnlBar_, "edtPrice");
    edtPrice_->setMinimumWidth(56);
    bar->addWidget(edtPrice_, 1);
    label("数量：");
    edtNumber_ = numberBox(pnlBar_, "edtNumber");
    edtNumber_->setMinimumWidth(44);
    bar->addWidget(edtNumber_, 1);
    label("金额：");
    edtAmount_ = new QLineEdit(pnlBar_);
    edtAmount_->setObjectName(QStringLiteral("edtAmount"));
    edtAmount_->setReadOnly(true);
    edtAmount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtAmount_->setMinimumWidth(72);
    bar->addWidget(edtAmount_, 1);
    bar->addSpacing(8);
    btnOk_ = new QPushButton(QStringLiteral("确定 &O"), pnlBar_);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnCancel_ = new QPushButton(QStringLiteral("取消 &C"), pnlBar_);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    bar->addWidget(btnOk_);
    bar->addWidget(btnCancel_);
    grip_ = new QSizeGrip(pnlBar_);
    // The grip lets the drop-down be resized from the bar's bottom-right corner.
    bar->addWidget(grip_, 0, Qt::AlignBottom | Qt::AlignRight);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    v->addWidget(dbgrdhTGoods_, 1);
    v->addWidget(pnlBar_);
    connect(btnOk_, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(edtPrice_, &QLineEdit::textChanged, this, [this] { edtPriceChange(); });
    connect(edtNumber_, &QLineEdit::textChanged, this, [this] { edtNumberChange(); });
    // Each move to another row refills the price box; its textChanged signal then recomputes the
    // amount.
    connect(cdsTGoods_, &RecordSet::afterScroll, this, [this] { cdsTGoodsAfterScroll(); });
    // A reset can leave the set empty or give it a row, so OK is re-evaluated after every reset.
    connect(cdsTGoods_, &RecordSet::afterReset, this, [this] { updateOk(); });
    connect(dbgrdhTGoods_, &DataGrid::doubleClicked, this, [this] { dbgrdhTGoodsDblClick(); });
    CustomDropDownFormEhCreate();
    // Never narrower than the bar's boxes and buttons side by side.
    setMinimumSize(std::max(300, layout()->minimumSize().width()), 160);
    resize(std::max(438, minimumWidth()), 294);
}

void TfrmChooseGoodsForBill::CustomDropDownFormEhCreate()
{
    ApplyGridStyle(dbgrdhTGoods_, 4);
    dbgrdhTGoods_->setRecordSet(cdsTGoods_);
    dbgrdhTGoods_->setReadOnly(true);
    useGridKeys(dbgrdhTGoods_);
}

void TfrmChooseGoodsForBill::CustomDropDownFormEhInitForm(const DropDownValues &)
{
    dbgrdhTGoods_->clearFilters();
}

void TfrmChooseGoodsForBill::CustomDropDownFormEhShow()
{
    // The list is read afresh at each showing: goods added meanwhile are offered.
    if (!cdsTGoods_->open(QStringLiteral("select  *\n from TGoods Left join (select * from DicType where DicType.TypeGroup='商品') as b "
                                         "on TGoods.GoodsType=b.TypeCode")))
        Msg::dbError(cdsTGoods_->lastError());
    // Called by hand because opening may not emit afterScroll, and the price of the first row must
    // still be shown.
    cdsTGoodsAfterScroll();
    // Setting the number also recomputes the amount from the price just filled.
    edtNumber_->setText(QStringLiteral("1"));
    updateOk();
    dbgrdhTGoods_->view()->setFocus();
}

void TfrmChooseGoodsForBill::cdsTGoodsAfterScroll()
{
    // With no current row the price box keeps its text.
    if (cdsTGoods_->recNo() < 0)
        return;
    edtPrice_->setText(numberText(cdsTGoods_->value(QStringLiteral("GoodsQDPrice")).toDouble()));
    updateOk();
}

void TfrmChooseGoodsForBill::edtPriceChange()
{
    double price = 0, number = 0;
    bool priceEmpty = true, numberEmpty = true;
    // The amount is cleared unless both boxes hold numbers. For example, price 2.5 and number 4
    // show 10, while an empty or half-typed number leaves the amount empty.
    if (!boxValue(edtPrice_, price, priceEmpty) || !boxValue(edtNumber_, number, numberEmpty) || priceEmpty || numberEmpty)
        edtAmount_->clear();
    else
        edtAmount_->setText(FormatFloat(QStringLiteral("0.##"), price * number));
}

void TfrmChooseGoodsForBill::edtNumberChange() { edtPriceChange(); }

void TfrmChooseGoodsForBill::updateOk() { btnOk_->setEnabled(cdsTGoods_->recNo() >= 0); }

bool TfrmChooseGoodsForBill::canCloseOk()
{
    // Refused without a current row. Empty boxes pass here, and only text that fails to parse
    // stops the close, with that box focused and selected.
    if (cdsTGoods_->recNo() < 0)
        return false;
    for (QLineEdit *e : {edtPrice_, edtNumber_}) {
        double v = 0;
        bool empty = true;
        if (!boxValue(e, v, empty)) {
            Msg::info(Sql::badNumberMessage(e->text()));
            e->setFocus();
            e->selectAll();
            return false;
        }
    }
    return true;
}

DropDownValues TfrmChooseGoodsForBill::CustomDropDownFormEhReturnParams()
{
    auto field = [this](const char *name) { return cdsTGoods_->value(QLatin1String(name)); };
    const QVariant code = field("GoodsCode");
    // The goods code goes out under both names, so a grid column can assign it back under either.
    DropDownValues out{{QStringLiteral("BillGoodsCode"), code}, {QStringLiteral("GoodsCode"), code}};
    for (const char *name : {"GoodsName", "GoodsSpec", "GoodsModel", "GoodsUnits", "GoodsBarcode", "GoodsSafety", "GoodsClientCode",
                             "GoodsSupplier", "GoodsProduct"})
        out.insert(QLatin1String(name), field(name));
    double price = 0, number = 0;
    bool priceEmpty = true, numberEmpty = true;
    // Both boxes were checked in canCloseOk, so both parse here or are empty.
    boxValue(edtPrice_, price, priceEmpty);
    boxValue(edtNumber_, number, numberEmpty);
    // An emptied price box stands for the goods' own quoted price.
    out.insert(QStringLiteral("QuosPrice"), priceEmpty ? field("GoodsQDPrice").toDouble() : price);
    // An emptied number box leaves the line's quantity as it is.
    if (!numberEmpty)
        out.insert(QStringLiteral("QuosNumber"), number);
    return out;
}

void TfrmChooseGoodsForBill::btnOkClick() { closeOk(); }

void TfrmChooseGoodsForBill::btnCancelClick() { closeCancel(); }

void TfrmChooseGoodsForBill::dbgrdhTGoodsDblClick()
{
    // Follows the OK button's state, so a double click on an empty list does nothing.
    if (btnOk_->isEnabled())
        closeOk();
}
