/*
 * Provides a single drop-down list of trading partners, plus a helper that attaches it to a line
 * edit. The list is reopened from the current operator's partner statement each time the drop-down
 * starts, so it reflects the latest rows and the operator's rights. OK needs a current row and
 * returns only its ClientName. The attached button's assign callback then passes that name to the
 * caller's function or into the box.
 */
#include "ChooseClientOrSupplierFrm.h"

#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/PartnerLookup.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "widgets/GridStyle.h"
#include "widgets/DataGrid.h"
#include "widgets/DropDownButton.h"

#include <QLineEdit>

#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPointer<TfrmChooseClientOrSupplier> &theInstance()
{
    // A QPointer becomes null when the form is destroyed, so instance() then builds a new one
    // instead of returning a dangling pointer.
    static QPointer<TfrmChooseClientOrSupplier> one;
    return one;
}

}  // namespace

TfrmChooseClientOrSupplier *TfrmChooseClientOrSupplier::instance()
{
    if (!theInstance())
        theInstance() = new TfrmChooseClientOrSupplier;
    return theInstance();
}

TfrmChooseClientOrSupplier::TfrmChooseClientOrSupplier(QWidget *parent) : TDropDownForm(parent)
{
    setObjectName(QStringLiteral("frmChooseClientOrSupplier"));
    resize(308, 225);
    cdsTClientAndSupplier_ = new RecordSet(this, QStringLiteral("cdsTClientAndSupplier"));
    dbgrdhTClientAndSupplier_ = new DataGrid(this, QStringLiteral("dbgrdhTClientAndSupplier"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->addWidget(dbgrdhTClientAndSupplier_);
    CustomDropDownFormEhCreate();
}

void TfrmChooseClientOrSupplier::CustomDropDownFormEhCreate()
{
    // Styles the grid with layout -1; the columns below set its fields, captions and widths.
    ApplyGridStyle(dbgrdhTClientAndSupplier_, -1);
    dbgrdhTClientAndSupplier_->setRecordSet(cdsTClientAndSupplier_);
    dbgrdhTClientAndSupplier_->setReadOnly(true);
    GridColumn code, name;
    code.field = QStringLiteral("ClientCode");
    code.caption = QStringLiteral("往来编号");
    code.width = 90;
    name.field = QStringLiteral("ClientName");
    name.caption = QStringLiteral("往来名称");
    name.width = 180;
    dbgrdhTClientAndSupplier_->setColumns({code, name});
    useGridKeys(dbgrdhTClientAndSupplier_);
    connect(dbgrdhTClientAndSupplier_, &DataGrid::doubleClicked, this, [this] { dbgrdhTClientAndSupplierDblClick(); });
}

QString TfrmChooseClientOrSupplier::listSql()
{
    return PartnerLookup::statement(QString());
}

void TfrmChooseClientOrSupplier::CustomDropDownFormEhInitForm(const DropDownValues &)
{
    // Clears any search left from an earlier use before the rows are reloaded.
    dbgrdhTClientAndSupplier_->clearFilters();
    if (!cdsTClientAndSupplier_->open(listSql()))
        Msg::dbError(cdsTClientAndSupplier_->lastError());
}

void TfrmChooseClientOrSupplier::CustomDropDownFormEhShow() { dbgrdhTClientAndSupplier_->view()->setFocus(); }

// Closing with OK is refused while the list has no current row, for example when it is empty.
bool TfrmChooseClientOrSupplier::canCloseOk() { return cdsTClientAndSupplier_->recNo() >= 0; }

DropDownValues TfrmChooseClientOrSupplier::CustomDropDownFormEhReturnParams()
{
    return {{QStringLiteral("ClientName"), cdsTClientAndSupplier_->text(QStringLiteral("ClientName"))}};
}

void TfrmChooseClientOrSupplier::dbgrdhTClientAndSupplierDblClick() { closeOk(); }

DropDownButton *AttachClientOrSupplierPicker(QLineEdit *edit, const QString &name, std::function<void(const QString &)> assign)
{
    // The button receives a factory rather than a form, so the single instance is fetched, or made
    // again, only when the list is opened.
    auto *b = new DropDownButton(edit, [] { return TfrmChooseClientOrSupplier::instance(); }, name);
    // Guards against the box being destroyed while the button still holds this callback; a
    // destroyed box is skipped.
    QPointer<QLineEdit> box(edit);
    b->assign = [box, assign](const DropDownValues &v) {
        const QString clientName = dropDownValue(v, QStringLiteral("ClientName")).toString();
        if (assign) {
            assign(clientName);
        } else if (box) {
            box->setText(clientName);
            // Emitted by hand because setText does not emit textEdited, and listeners bound to
            // user typing must also see the picked name.
            emit box->textEdited(clientName);
        }
    };
    return b;
}
