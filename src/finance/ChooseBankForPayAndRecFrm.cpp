/*
 * A bank-account drop-down shared by every bank box that AttachBankPicker sets up. instance()
 * keeps a single form. Each opening rereads TBankAccount into a read-only grid. OK or a double
 * click closes the form only when a row is current, and that row's bank name, holder and number go
 * back to the button's assign callback.
 */
#include "ChooseBankForPayAndRecFrm.h"

#include "core/Messages.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"
#include "widgets/DropDownButton.h"
#include "widgets/GridStyle.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<TfrmChooseBankForPayAndRec> &theInstance()
{
    // A QPointer turns null if the form is deleted, so instance() then makes a new one instead of
    // handing back a dangling pointer.
    static QPointer<TfrmChooseBankForPayAndRec> one;
    return one;
}
}  // namespace

TfrmChooseBankForPayAndRec *TfrmChooseBankForPayAndRec::instance()
{
    // Made without a parent, so no window owns or deletes it.
    if (!theInstance())
        theInstance() = new TfrmChooseBankForPayAndRec;
    return theInstance();
}

TfrmChooseBankForPayAndRec::TfrmChooseBankForPayAndRec(QWidget *parent) : TDropDownForm(parent)
{
    setObjectName(QStringLiteral("frmChooseBankForPayAndRec"));
    cdsTBankAccount_ = new RecordSet(this, QStringLiteral("cdsTBankAccount"));
    dbgrdhTBankAccount_ = new DataGrid(this, QStringLiteral("dbgrdhTBankAccount"));
    ApplyGridStyle(dbgrdhTBankAccount_, -1);
    dbgrdhTBankAccount_->setRecordSet(cdsTBankAccount_);
    dbgrdhTBankAccount_->setReadOnly(true);
    // Four columns whose widths add up to 470 of the form's 500 pixels.
    QVector<GridColumn> cols;
    const struct {
        const char *field, *caption;
        int width;
    } columns[] = {{"BaType", "类别", 70}, {"BaBankAccount", "账户", 120}, {"BaBankName", "银行", 130}, {"BaBankNo", "账号", 150}};
    for (const auto &c : columns) {
        GridColumn g;
        g.field = QLatin1String(c.field);
        g.caption = QString::fromUtf8(c.caption);
        g.width = c.width;
        cols << g;
    }
    dbgrdhTBankAccount_->setColumns(cols);
    useGridKeys(dbgrdhTBankAccount_);
    btnOK_ = new QPushButton(QStringLiteral("确定 &O"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnCancel_ = new QPushButton(QStringLiteral("取消 &C"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(2);
    v->addWidget(dbgrdhTBankAccount_, 1);
    v->addLayout(buttons);
    connect(btnOK_, &QPushButton::clicked, this, [this] { closeOk(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { closeCancel(); });
    // A double click on a row confirms it just as OK does.
    connect(dbgrdhTBankAccount_, &DataGrid::doubleClicked, this, [this] { closeOk(); });
    resize(500, 260);
}

void TfrmChooseBankForPayAndRec::CustomDropDownFormEhInitForm(const DropDownValues &)
{
    // Accounts added meanwhile are offered: the list is read at each opening.
    dbgrdhTBankAccount_->clearFilters();
    // Closed before reopening, so the query runs again even when the set is already open.
    cdsTBankAccount_->close();
    // On failure the error is shown and the set stays closed, so canCloseOk refuses OK.
    if (!cdsTBankAccount_->open(QStringLiteral("select * from TBankAccount order by BaID")))
        Msg::dbError(cdsTBankAccount_->lastError());
}

void TfrmChooseBankForPayAndRec::CustomDropDownFormEhShow() { dbgrdhTBankAccount_->view()->setFocus(); }

// OK is refused when there is no current row, e.g. when TBankAccount is empty.
bool TfrmChooseBankForPayAndRec::canCloseOk() { return cdsTBankAccount_->isOpen() && cdsTBankAccount_->recNo() >= 0; }

DropDownValues TfrmChooseBankForPayAndRec::CustomDropDownFormEhReturnParams()
{
    DropDownValues v;
    // The keys are the TBankAccount column names, read from the current row.
    for (const char *f : {"BaBankName", "BaBankAccount", "BaBankNo"})
        v.insert(QLatin1String(f), cdsTBankAccount_->text(QLatin1String(f)));
    return v;
}

DropDownButton *AttachBankPicker(QLineEdit *edit, const QString &name, std::function<void(const DropDownValues &)> assign)
{
    // The factory puts off making the form until it is first needed, and returns the shared
    // instance for every button.
    auto *b = new DropDownButton(edit, [] { return TfrmChooseBankForPayAndRec::instance(); }, name);
    b->assign = std::move(assign);
    return b;
}
