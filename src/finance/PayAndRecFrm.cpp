/*
 * Declares the receipts and payments register on TPayAndRec, with summary lines in TPayAndRecs,
 * and wires its partner and bank pickers. declaration() supplies TDocWindow with the fields,
 * rights codes, closing and printing. The constructor adds the lines, connects the partner box and
 * both drop-down pickers, and adds the two print data sets for the current registration. Typing or
 * picking a partner fills the bank fields through cbbPrCompChange, and a bank picked from
 * TBankAccount overwrites them. The summary pick list is filled once, on the first show. Every
 * write to the record is skipped unless edit_ is set.
 */
#include "PayAndRecFrm.h"

#include "ChooseBankForPayAndRecFrm.h"
#include "core/Database.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "shell/PartnerBox.h"
#include "core/SqlLit.h"
#include "quotation/ChooseClientOrSupplierFrm.h"
#include "reports/PrintMenu.h"
#include "shell/DocLines.h"
#include "shell/RegisterKind.h"
#include "widgets/DropDownButton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// The stored values of POrR: the radio buttons show 付 and 收 but write these, and a new record
// starts at kPay.
const QString kPay = QStringLiteral("付款");
const QString kReceive = QStringLiteral("收款");

// Columns: 0 (the default) holds type, partner, department, reason and project; 1 submission,
// transport, annexes and currency; 2 symbol, bank and approvals; 3 finance staff, dates and audit.
// The remark memo has no column set.
FieldDecls fields()
{
    using F = FieldDecl;
    // Every staff field offers the same 雇员资料 list.
    const QString staff = QStringLiteral("雇员资料");
    FieldDecls d{
        F::radio(QStringLiteral("POrR"), QStringLiteral("grpPOrR"), {kPay, kReceive}, QStringLiteral("收付"))
            .buttons({QStringLiteral("付"), QStringLiteral("收")}, {QStringLiteral("rbPay"), QStringLiteral("rbReceive")}),
        F::text(QStringLiteral("PrCode"), QStringLiteral("edtPrCode"), QStringLiteral("登记编码")),
        F::partner(QStringLiteral("PrComp"), QStringLiteral("cbbPrComp"), QStringLiteral("往来单位")).isRequired(),
        F::otherList(QStringLiteral("PrType"), QStringLiteral("cbbPrType"), QStringLiteral("收支类型"), QStringLiteral("登记类别")).isRequired(),
        F::otherList(QStringLiteral("PrResponsiDept"), QStringLiteral("cbbPrResponsiDept"), QStringLiteral("部门资料"), QStringLiteral("所属部门"))
            .isRequired(),
        F::otherList(QStringLiteral("PrReason"), QStringLiteral("cbbPrReason"), QStringLiteral("收支事由"), QStringLiteral("事　　由")),
        F::otherList(QStringLiteral("PrProject"), QStringLiteral("cbbPrProject"), QStringLiteral("收支项目"), QStringLiteral("项目名称")),
        F::date(QStringLiteral("PrSubmitDate"), QStringLiteral("edtPrSubmitDate"), QStringLiteral("递交日期")).inColumn(1),
        F::otherList(QStringLiteral("PrSubmitMan"), QStringLiteral("cbbPrSubmitMan"), staff, QStringLiteral("递交人员")).inColumn(1),
        F::otherList(QStringLiteral("PrResponsible"), QStringLiteral("cbbPrResponsible"), staff, QStringLiteral("经办人员")).inColumn(1),
        F::otherList(QStringLiteral("PrTransportation"), QStringLiteral("cbbPrTransportation"), QStringLiteral("交通工具"),
                     QStringLiteral("交通工具"))
            .inColumn(1),
        F::number(QStringLiteral("PrAnnexAmount"), QStringLiteral("edtPrAnnexAmount"), QStringLiteral("附件份数"), QStringLiteral(",0;(,0)"))
            .inColumn(1),
        F::otherList(QStringLiteral("PrCoin"), QStringLiteral("cbbPrCoin"), QStringLiteral("交易货币"), QStringLiteral("交易货币")).inColumn(1),
        F::otherList(QStringLiteral("PrCoinSign"), QStringLiteral("cbbPrCoinSign"), QStringLiteral("货币符号"), QStringLiteral("货币符号")).inColumn(2),
        F::text(QStringLiteral("PrBankName"), QStringLiteral("edtPrBankName"), QStringLiteral("银行")).inColumn(2),
        F::text(QStringLiteral("PrBankAccount"), QStringLiteral("edtPrBankAccount"), QStringLiteral("账户")).inColumn(2),
        F::text(QStringLiteral("PrBankNo"), QStringLiteral("edtPrBankNo"), QStringLiteral("账号")).inColumn(2),
        F::otherList(QStringLiteral("PrApproveLeader"), QStringLiteral("cbbPrApproveLeader"), staff, QStringLiteral("批准领导")).inColumn(2),
        F::otherList(QStringLiteral("PrDeptHead"), QStringLiteral("cbbPrDeptHead"), staff, QStringLiteral("部门主管")).inColumn(2),
        F::otherList(QStringLiteral("PrCEO"), QStringLiteral("cbbPrCEO"), staff, QStringLiteral("财务主管")).inColumn(3),
        F::otherList(QStringLiteral("PrBookkeeper"), QStringLiteral("cbbPrBookkeeper"), staff, QStringLiteral("会计员")).inColumn(3),
        F::otherList(QStringLiteral("PrCashier"), QStringLiteral("cbbPrCashier"), staff, QStringLiteral("出纳员")).inColumn(3),
        F::date(QStringLiteral("PrDate"), QStringLiteral("edtPrDate"), QStringLiteral("制单日期")).inColumn(3),
        F::text(QStringLiteral("PrMaker"), QStringLiteral("edtPrMaker"), QStringLiteral("制单人")).inColumn(3),
        F::text(QStringLiteral("PrAuditor"), QStringLiteral("edtPrAuditor"), QStringLiteral("审核人")).inColumn(3),
        F::date(QStringLiteral("PrAuditDate"), QStringLiteral("edtPrAuditDate"), QStringLiteral("审核日期")).inColumn(3),
        F::dateTime(QStringLiteral("PrClosedDate"), QStringLiteral("edtPrClosedDate"), QStringLiteral("结案日期")).isReadOnly().inColumn(3),
        F::memo(QStringLiteral("PrRemark"), QStringLiteral("memPrRemark"), QStringLiteral("备　　注")),
    };
    // The lists only offer values: any text may be kept.
    for (FieldDecl &f : d)
        if (f.kind == FieldDecl::List)
            f.keepsFreeText();
    return d;
}

SideBarDecl sideBar()
{
    using S = SideEntry;
    const QString own = QStringLiteral("收支登记管理 - [%1]");
    const QString quote = QStringLiteral("报价资料管理 - [%1]");
    // The title puts the list name into the module's pattern, e.g. 收支登记管理 - [收支类型].
    auto entry = [](const char *caption, const char *code, const char *list, const QString &title) {
        return S::otherList(QString::fromUtf8(caption), QLatin1String(code), QString::fromUtf8(list)).titled(title.arg(QString::fromUtf8(list)));
    };
    SideBarDecl d;
    d.moduleTitle = QStringLiteral("收支登记管理");
    d.entries = {S::group(QStringLiteral("基础资料")),
                 entry("登记类别", "O03Y03A2B07", "收支类型", own),
                 entry("交通工具", "O03Y03A2B08", "交通工具", own),
                 entry("收支项目", "O03Y03A2B09", "收支项目", own),
                 entry("收支事由", "O03Y03A2B10", "收支事由", own),
                 entry("收支摘要", "O03Y03A2B11", "收支摘要", own),
                 S::separator(),
                 entry("交易货币", "S02M01A03", "交易货币", quote),
                 entry("货币符号", "Y01Y01A2B08", "货币符号", quote)};
    return d;
}

RegisterKind::Lines summaryLineDecl()
{
    RegisterKind::Lines l;
    // Lines live in TPayAndRecs, tied to their header by PrCode; the print query orders them by
    // PrsID, the id field.
    l.table = QStringLiteral("TPayAndRecs");
    l.idField = QStringLiteral("PrsID");
    l.keyField = QStringLiteral("PrCode");
    l.gridId = 24;
    l.emptyHint = QStringLiteral("当前登记暂无摘要明细，编辑状态下，按“增行”可新建明细。");
    l.reportDataSet = QStringLiteral("收支登记明细表");
    return l;
}
}  // namespace

TDocWindow::Config TfrmPayAndRec::declaration()
{
    Config c;
    c.table = QStringLiteral("TPayAndRec");
    // Each operator sees only the registrations they made, newest code first; the name passes
    // through Sql::quoted.
    c.sql = QStringLiteral("select * from TPayAndRec where PrMaker = ") + Sql::quoted(loginState().operatorName)
            + QStringLiteral(" order by PrCode desc");
    c.numberField = QStringLiteral("PrCode");
    c.dateField = QStringLiteral("PrDate");
    c.makerField = QStringLiteral("PrMaker");
    c.auditorField = QStringLiteral("PrAuditor");
    c.auditDateField = QStringLiteral("PrAuditDate");
    c.numberingRule = 8;
    // Kept when a registration is copied. Left out are POrR, PrCode, the submission date and
    // person, PrAnnexAmount, and the making, audit and closing fields.
    c.copyFields = {QStringLiteral("PrComp"),         QStringLiteral("PrType"),        QStringLiteral("PrReason"),
                    QStringLiteral("PrRemark"),       QStringLiteral("PrResponsible"), QStringLiteral("PrTransportation"),
                    QStringLiteral("PrResponsiDept"), QStringLiteral("PrProject"),     QStringLiteral("PrCoin"),
                    QStringLiteral("PrCoinSign"),     QStringLiteral("PrBankName"),    QStringLiteral("PrBankAccount"),
                    QStringLiteral("PrBankNo"),       QStringLiteral("PrApproveLeader"), QStringLiteral("PrDeptHead"),
                    QStringLiteral("PrCEO"),          QStringLiteral("PrBookkeeper"),  QStringLiteral("PrCashier")};
    c.requiredMessage = QStringLiteral("登记类型、往来单位、所属部门为必填项目！");
    const QString code = QStringLiteral("O03Y03A2B");
    // The rights codes share one prefix; copying asks for the same code as creating a new record,
    // suffix 01.
    c.codes.newCode = code + QStringLiteral("01");
    c.codes.copyCode = code + QStringLiteral("01");
    c.codes.editCode = code + QStringLiteral("02");
    c.codes.delCode = code + QStringLiteral("03");
    c.codes.auditCode = code + QStringLiteral("04");
    c.codes.unauditCode = code + QStringLiteral("04B");
    c.codes.exportCode = code + QStringLiteral("05");
    c.codes.printCode = code + QStringLiteral("06");
    // Closing stamps PrClosedDate, the read-only date-time field, under its own close and reopen
    // codes.
    c.closing.field = QStringLiteral("PrClosedDate");
    c.closing.closeCode = code + QStringLiteral("12");
    c.closing.reopenCode = code + QStringLiteral("12B");
    c.statesAfterPrint = true;
    c.exportTitle = QStringLiteral("收支登记明细表");
    c.fields = fields();
    c.gridId = 23;
    c.printId = 11;
    c.reportDataSet = QStringLiteral("收支登记列表");
    c.side = sideBar();
    c.findSheet = QStringLiteral("TsSeachPayAndRec");
    return c;
}

TfrmPayAndRec::TfrmPayAndRec(QWidget *parent) : TDocWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmPayAndRec"));
    // The summary lines below the header, 增行/删行 on the toolbar.
    RegisterKind::addLines(this, summaryLineDecl());

    // Null when the control is missing or is not a combo box; then neither the partner lookup nor
    // its picker is set up, and cbbPrCompChange does nothing.
    cbbPrComp_ = qobject_cast<QComboBox *>(form_->control(QStringLiteral("PrComp")));
    if (cbbPrComp_) {
        connect(cbbPrComp_->lineEdit(), &QLineEdit::textEdited, this, &TfrmPayAndRec::cbbPrCompChange);
        // The picker writes the chosen name, then runs the same lookup as typing, so the bank
        // fields follow.
        clientPicker_ = AttachClientOrSupplierPicker(cbbPrComp_->lineEdit(), QStringLiteral("actPrCompPicker"), [this](const QString &name) {
            if (!edit_)
                return;
            cds_->setValue(QStringLiteral("PrComp"), name);
            binder_->refresh();
            // A partner chosen brings its bank as a typed name does.
            cbbPrCompChange(name);
        });
    }
    if (auto *bank = qobject_cast<QLineEdit *>(form_->control(QStringLiteral("PrBankName"))))
        bankPicker_ = AttachBankPicker(bank, QStringLiteral("actPrBankPicker"), [this](const DropDownValues &v) {
            if (!edit_)
                return;
            cds_->setValue(QStringLiteral("PrBankName"), dropDownValue(v, QStringLiteral("BaBankName")).toString());
            cds_->setValue(QStringLiteral("PrBankAccount"), dropDownValue(v, QStringLiteral("BaBankAccount")).toString());
            cds_->setValue(QStringLiteral("PrBankNo"), dropDownValue(v, QStringLiteral("BaBankNo")).toString());
            binder_->refresh();
        });
    // The pickers follow the state.
    connect(this, &TDocWindow::editStateChanged, this, [this](bool edit) {
        for (DropDownButton *b : {clientPicker_, bankPicker_})
            if (b)
                b->setAvailable(edit);
    });

    // The voucher prints the current registration alone, with its lines.
    auto current = [this] { return cds_->isEmpty() ? QString() : text(QStringLiteral("PrCode")); };
    // current is called when the data set is queried, so the code follows whichever record is
    // current at print time.
    printMenu_->addQueryDataSet(QStringLiteral("收支登记单"), [current] {
        return QStringLiteral("select * from TPayAndRec where PrCode = ") + Sql::quoted(current());
    });
    printMenu_->addQueryDataSet(QStringLiteral("收支登记单明细"), [current] {
        return QStringLiteral("select * from TPayAndRecs where PrCode = ") + Sql::quoted(current()) + QStringLiteral(" order by PrsID");
    });
}

void TfrmPayAndRec::showEvent(QShowEvent *e)
{
    // Read before TDocWindow::showEvent runs, so the first show is recognised even if the base
    // handler sets shown_.
    const bool first = !shown_;
    TDocWindow::showEvent(e);
    if (first)
        fillSummaryList();
}

void TfrmPayAndRec::fillSummaryList()
{
    QStringList items;
    // The summary texts are the DicOther names of type 收支摘要, in OtherID order.
    auto q = db().select(QStringLiteral("select OtherName from DicOther where OtherType = ") + Sql::quoted(QStringLiteral("收支摘要"))
                         + QStringLiteral(" order by OtherID"));
    // On a failed query the error is shown and the pick list stays as it was.
    if (!q) {
        Msg::dbError(db().lastError());
        return;
    }
    while (q->next())
        items << q->value(0).toString();
    // The rows passed grow with the list: the largest of 10, 12, 15 or 20 that the count reaches,
    // else 6. For example, 13 items give 12, 5 give 6, and 40 give 20.
    int rows = 6;
    for (int step : {10, 12, 15, 20})
        if (items.size() >= step)
            rows = step;
    // Skipped when the window has no summary lines.
    if (TDocLines *l = summaryLines())
        l->grid()->setPickList(QStringLiteral("PrsSummary"), items, rows);
}

// A new registration defaults to pay.
void TfrmPayAndRec::presetNew() { cds_->setValue(QStringLiteral("POrR"), kPay); }

void TfrmPayAndRec::cbbPrCompChange(const QString &typed)
{
    if (!edit_ || !cbbPrComp_)
        return;
    // take copies the found partner's name, bank and account number into the record, and the form
    // is refreshed. The name also goes into PrBankAccount, the 账户 field.
    auto take = [this](const RecordSet &found) {
        const QString name = found.text(QStringLiteral("ClientName"));
        cds_->setValue(QStringLiteral("PrComp"), name);
        cds_->setValue(QStringLiteral("PrBankName"), found.text(QStringLiteral("ClientBank")));
        cds_->setValue(QStringLiteral("PrBankAccount"), name);
        cds_->setValue(QStringLiteral("PrBankNo"), found.text(QStringLiteral("ClientZh")));
        binder_->refresh();
    };
    // Only the three partner columns that take reads are requested.
    PartnerBox::lookUp(cbbPrComp_, typed, take, QStringLiteral("ClientName,ClientBank,ClientZh"));
}
