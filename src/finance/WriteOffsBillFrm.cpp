/*
 * Declares the bill write-off register for the shared document window (the fields laid out in five
 * columns, the table, numbering, permission codes, audit and closing rules) and builds the window
 * from that declaration. The write-off fills the audit fields WobWriteOffs and WobWriteOffsDate.
 * Closing fills WobCloseMen and WobCloseDate, and the delete rule refuses a bill with either set.
 * The constructor locks both closing controls and attaches a partner picker to the WobComp combo
 * that is available only in edit state. A new record gets the business date for its bill and
 * delivery dates, plus the not-returned state.
 */
#include "WriteOffsBillFrm.h"

#include "core/LoginState.h"
#include "quotation/ChooseClientOrSupplierFrm.h"
#include "shell/RegisterKind.h"
#include "widgets/DropDownButton.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// Prefix of every permission code in declaration(); each action appends its own suffix to it, and
// the side panel's list codes extend it the same way.
const QString kCode = QStringLiteral("O03Y03A4B");
// State text that presetNew writes into WobBillEstate.
const QString kNotReturned = QStringLiteral("单据未回");

// The last argument of each helper is the layout column, 0 to 4. The control name is a prefix plus
// the column name, so WobSCode becomes edtWobSCode and WobTrack becomes chkWobTrack.
FieldDecls fields()
{
    using F = FieldDecl;
    auto text = [](const char *column, const char *caption, int col) {
        return F::text(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col);
    };
    // A list field takes its values from the list named in the second argument; several staff
    // fields below share the same list.
    auto list = [](const char *column, const char *listName, const char *caption, int col) {
        return F::otherList(QLatin1String(column), QStringLiteral("cbb") + QLatin1String(column), QString::fromUtf8(listName),
                            QString::fromUtf8(caption))
            .keepsFreeText()
            .inColumn(col);
    };
    auto date = [](const char *column, const char *caption, int col) {
        return F::date(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col);
    };
    auto memo = [](const char *column, const char *caption, int col) {
        return F::memo(QLatin1String(column), QStringLiteral("mem") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col);
    };
    auto check = [](const char *column, const char *caption, int col) {
        return F::check(QLatin1String(column), QStringLiteral("chk") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col);
    };
    // One list shared by the maker, operator and merchandiser fields.
    const char *staff = "雇员资料";
    return {
        text("WobACode", "登记编码", 0),
        text("WobSCode", "单据号码", 0).isRequired(),
        list("WobType", "单据核销登记类别", "登记类别", 0).isRequired(),
        F::partner(QStringLiteral("WobComp"), QStringLiteral("cbbWobComp"), QStringLiteral("往来单位")).isRequired().inColumn(0),
        date("WobDate", "登记日期", 0),
        text("WobMaker", "登记人员", 0),
        memo("WobMemo", "登记备注", 0),
        date("WobBillDate", "单据日期", 1),
        list("WobBillMaker", staff, "制单制作", 1),
        list("WobBillOperation", staff, "业  务  员", 1),
        list("WobBillType", "单据核销单据类别", "单据类别", 1),
        list("WobBillMerchandiser", staff, "跟  单  员", 1),
        memo("WobBillMerchandiserNote", "跟单解释", 1),
        date("WobBillDeliveryDate", "送货日期", 2),
        text("WobBillAWB", "货运单号", 2),
        list("WobBillDepot", "仓库资料", "单据仓库", 2),
        list("WobBillPayMode", "付款方式", "付款方式", 2),
        list("WobBillEstate", "单据核销单据状态", "单据状态", 2),
        text("WobWriteOffs", "核销人员", 3),
        date("WobWriteOffsDate", "核销日期", 3),
        text("WobCloseMen", "结案人员", 3),
        F::dateTime(QStringLiteral("WobCloseDate"), QStringLiteral("edtWobCloseDate"), QStringLiteral("结案日期")).inColumn(3),
        check("WobTrack", "是否需要跟进，说明：", 4),
        memo("WobTrackNote", "跟进说明", 4),
        check("WobProgress", "是否具有进展，说明：", 4),
        memo("WobProgressNote", "进展说明", 4),
    };
}
}  // namespace

// Only static data. The constructor passes the result straight to TDocWindow, so everything must
// be complete here before any window exists.
TDocWindow::Config TfrmWriteOffsBill::declaration()
{
    Config c;
    c.table = QStringLiteral("TWriteOffsBill");
    // Every operator's bills, the highest bill number first.
    c.sql = QStringLiteral("select * from TWriteOffsBill  order by WobSCode desc");
    c.numberField = QStringLiteral("WobACode");
    c.dateField = QStringLiteral("WobDate");
    c.makerField = QStringLiteral("WobMaker");
    // The write-off is the audit of this register, under its own names.
    c.auditorField = QStringLiteral("WobWriteOffs");
    c.auditDateField = QStringLiteral("WobWriteOffsDate");
    // The & marks each caption's accelerator letter, A for both the write-off and its undo.
    c.audit.doCaption = QStringLiteral("核销 &A");
    c.audit.undoCaption = QStringLiteral("反销 &A");
    c.audit.editRefusal = QStringLiteral("单据已经被核销或已结案，不能进行编辑！");
    c.numberingRule = 15;
    // This list leaves out the bill number, the dates, the memos, and every audit and closing
    // field.
    c.copyFields = {QStringLiteral("WobType"),        QStringLiteral("WobComp"),          QStringLiteral("WobBillType"),
                    QStringLiteral("WobBillPayMode"), QStringLiteral("WobBillDepot"),     QStringLiteral("WobBillOperation"),
                    QStringLiteral("WobBillMerchandiser"), QStringLiteral("WobBillMaker")};
    // Names exactly the three fields that fields() declares with isRequired: WobSCode, WobType and
    // WobComp.
    c.requiredMessage = QStringLiteral("单据号码、登记类别、往来单位为必填项目！");
    // New and copy share the 01 code. Undoing the write-off and reopening add B to their action's
    // code (04 becomes 04B, 12 becomes 12B).
    c.codes.newCode = kCode + QStringLiteral("01");
    c.codes.copyCode = kCode + QStringLiteral("01");
    c.codes.editCode = kCode + QStringLiteral("02");
    c.codes.delCode = kCode + QStringLiteral("03");
    c.codes.auditCode = kCode + QStringLiteral("04");
    c.codes.unauditCode = kCode + QStringLiteral("04B");
    c.codes.exportCode = kCode + QStringLiteral("05");
    c.codes.printCode = kCode + QStringLiteral("13B3");
    // Closing writes its own column pair, separate from the write-off's auditor and date.
    c.closing.field = QStringLiteral("WobCloseDate");
    c.closing.operatorField = QStringLiteral("WobCloseMen");
    c.closing.closeCode = kCode + QStringLiteral("12");
    c.closing.reopenCode = kCode + QStringLiteral("12B");
    c.closing.needsAudit = true;
    c.closing.unauditedRefusal = QStringLiteral("单据还未核销，不能结案！");
    c.closing.auditRefusal = QStringLiteral("已经结案的单据不允许核销或反核销的操作！");
    // Returns an empty string to allow the delete, or the refusal text otherwise. A bill counts as
    // closed when either the closing operator or the closing date is set, so a half-filled closing
    // still blocks it. For example, an empty WobWriteOffs and WobCloseMen with a non-null
    // WobCloseDate is refused.
    c.deleteRefusal = [](const RecordSet &bill) {
        const bool writtenOff = !bill.text(QStringLiteral("WobWriteOffs")).isEmpty();
        const bool closed = !bill.text(QStringLiteral("WobCloseMen")).isEmpty() || !bill.value(QStringLiteral("WobCloseDate")).isNull();
        return writtenOff || closed ? QStringLiteral("单据已经被核销或已结案，不能删除！") : QString();
    };
    c.statesAfterPrint = true;
    c.exportTitle = QStringLiteral("单据核销明细表");
    c.fields = fields();
    c.gridId = 38;
    c.printId = 24;
    c.reportDataSet = QStringLiteral("单据核销列表");
    // Three category lists for the side panel, each with its own code (kCode plus 07, 08 or 09),
    // its list name and its window caption.
    c.side = RegisterKind::side(QStringLiteral("单据核销管理"),
                                {{"登记类别", "O03Y03A4B07", "单据核销登记类别", "单据核销管理 - [登记类别]"},
                                 {"单据类别", "O03Y03A4B08", "单据核销单据类别", "单据核销管理 - [单据类别]"},
                                 {"单据状态", "O03Y03A4B09", "单据核销单据状态", "单据核销管理 - [单据状态]"}});
    c.findSheet = QStringLiteral("TsSearchWriteOffsBill");
    return c;
}

// declaration() is evaluated before the base class is built, so the full config exists when
// TDocWindow lays out the fields.
TfrmWriteOffsBill::TfrmWriteOffsBill(QWidget *parent) : TDocWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmWriteOffsBill"));
    // The closing columns are filled only by the closing action. Both controls stay read-only even
    // in edit state.
    if (QWidget *w = form_->control(QStringLiteral("WobCloseMen")))
        binder_->setAlwaysReadOnly(w);
    if (QWidget *w = form_->control(QStringLiteral("WobCloseDate")))
        binder_->setAlwaysReadOnly(w);
    // A picker is attached only when the partner control is a combo box. Otherwise clientPicker_
    // stays null and the later checks skip it.
    if (auto *comp = qobject_cast<QComboBox *>(form_->control(QStringLiteral("WobComp"))))
        clientPicker_ = AttachClientOrSupplierPicker(comp->lineEdit(), QStringLiteral("actWobCompPicker"), [this](const QString &name) {
            // A choice that arrives outside edit state is dropped, so the record changes only
            // while it is being edited.
            if (!edit_)
                return;
            cds_->setValue(QStringLiteral("WobComp"), name);
        });
    // The partner picker shows in edit state only.
    connect(this, &TDocWindow::editStateChanged, this, [this](bool edit) {
        if (clientPicker_)
            clientPicker_->setAvailable(edit);
    });
    // The picker starts unavailable; only editStateChanged(true) turns it on.
    if (clientPicker_)
        clientPicker_->setAvailable(false);
}

// Sets both bill dates to the business date from RegisterKind rather than to the clock.
void TfrmWriteOffsBill::presetNew()
{
    const QDateTime business = RegisterKind::businessDate();
    cds_->setValue(QStringLiteral("WobBillDate"), business);
    cds_->setValue(QStringLiteral("WobBillDeliveryDate"), business);
    // A copy starts as not returned, whatever the state of the bill copied.
    cds_->setValue(QStringLiteral("WobBillEstate"), kNotReturned);
}
