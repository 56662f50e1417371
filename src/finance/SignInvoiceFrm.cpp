/*
 * Builds the 发票签收 register window. fields() declares the header form, lineDeclaration() the
 * TSignInvoices invoice lines keyed by SiCode, and declaration() the shared RegisterKind setup
 * with side lists and required fields. The constructor attaches the lines and the printed form,
 * then watches the client box. Typing runs cbbSiCompChange, which looks partners up; opening the
 * drop-down runs LookupClientName. lookingUp_ is shared by both paths, so a lookup that writes the
 * box does not start a second lookup.
 */
#include "SignInvoiceFrm.h"

#include "core/PartnerLookup.h"
#include "masterdata/PartnerFrm.h"
#include "reports/PrintMenu.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
FieldDecls fields()
{
    using F = FieldDecl;
    // Every list field is built the same way: the combo named cbb plus the column, the named
    // DicOther-style list, keepsFreeText, and the column number passed in, which here runs from 0
    // to 3.
    auto list = [](const char *column, const char *listName, const char *caption, int col) {
        return F::otherList(QLatin1String(column), QStringLiteral("cbb") + QLatin1String(column), QString::fromUtf8(listName),
                            QString::fromUtf8(caption))
            .keepsFreeText()
            .inColumn(col);
    };
    // Exactly two fields are marked required, SiComp and SiType, the pair named in declaration()'s
    // requiredMessage.
    return {
        F::text(QStringLiteral("SiCode"), QStringLiteral("edtSiCode"), QStringLiteral("登记编码")),
        F::partner(QStringLiteral("SiComp"), QStringLiteral("cbbSiComp"), QStringLiteral("客户名称")).isRequired(),
        list("SiType", "发票登记类别", "登记类别", 0).isRequired(),
        F::number(QStringLiteral("SiInvoiceAmount"), QStringLiteral("edtSiInvoiceAmount"), QStringLiteral("发票份数"), QStringLiteral(",0;(,0)")),
        F::date(QStringLiteral("SiDeliveryDate"), QStringLiteral("edtSiDeliveryDate"), QStringLiteral("寄送日期")).inColumn(1),
        list("SiCouriers", "雇员资料", "递送人", 1),
        F::date(QStringLiteral("SiFeedbackDate"), QStringLiteral("edtSiFeedbackDate"), QStringLiteral("回传日期")).inColumn(1),
        F::text(QStringLiteral("SiRecipient"), QStringLiteral("edtSiRecipient"), QStringLiteral("签收人")).inColumn(1),
        list("SiSalesman", "雇员资料", "责任业务", 2),
        list("SiPeriod", "会计期间", "会计期间", 2),
        list("SiResult", "递送结果", "递送结果", 2),
        F::text(QStringLiteral("SiRemark"), QStringLiteral("edtSiRemark"), QStringLiteral("备　　注")).inColumn(2),
        F::date(QStringLiteral("SiDate"), QStringLiteral("edtSiDate"), QStringLiteral("制单日期")).inColumn(3),
        F::text(QStringLiteral("SiMaker"), QStringLiteral("edtSiMaker"), QStringLiteral("制单人")).inColumn(3),
        F::text(QStringLiteral("SiAuditor"), QStringLiteral("edtSiAuditor"), QStringLiteral("审核人")).inColumn(3),
        F::date(QStringLiteral("SiAuditDate"), QStringLiteral("edtSiAuditDate"), QStringLiteral("审核日期")).inColumn(3),
    };
}
}  // namespace

// This declaration is shared with the search window, so the table TSignInvoices, its id SisID and
// its link to the header through SiCode are the same in both.
RegisterKind::Lines TfrmSignInvoice::lineDeclaration()
{
    RegisterKind::Lines l;
    l.table = QStringLiteral("TSignInvoices");
    l.idField = QStringLiteral("SisID");
    l.keyField = QStringLiteral("SiCode");
    l.gridId = 22;
    l.reportDataSet = QStringLiteral("发票签收明细表");
    l.emptyHint = QStringLiteral("当前登记暂无发票明细，编辑状态下，按“增行”可逐张登记发票。");
    return l;
}

TDocWindow::Config TfrmSignInvoice::declaration()
{
    // 复制 is shown and does nothing.
    Config c = RegisterKind::config(QStringLiteral("TSignInvoice"), QStringLiteral("Si"), QStringLiteral("O03Y03A3B"),
                                    RegisterKind::Codes::WithoutCopy, 7);
    // The message names the two fields that fields() marks required.
    c.requiredMessage = QStringLiteral("登记类型、客户名称为必填项目！");
    c.exportTitle = QStringLiteral("发票签收明细表");
    c.fields = fields();
    c.gridId = 21;
    c.printId = 10;
    c.reportDataSet = QStringLiteral("发票签收列表");
    // Each side entry gives a caption, a permission code and the list it edits.
    c.side = RegisterKind::side(QStringLiteral("发票登记管理"), {{"登记类别", "O03Y03A3B07", "发票登记类别"},
                                                              {"会计期间", "O03Y03A3B08", "会计期间"},
                                                              {"递送结果", "O03Y03A3B09", "递送结果"}});
    c.findSheet = QStringLiteral("TsSearchSignInvoice");
    return c;
}

TfrmSignInvoice::TfrmSignInvoice(QWidget *parent) : TDocWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSignInvoice"));
    const RegisterKind::Lines lines = lineDeclaration();
    // The lines are added from the same declaration that the print call below receives, so the
    // printed detail reads the table the window shows.
    RegisterKind::addLines(this, lines);
    // The form prints the current registration with its invoices.
    RegisterKind::addDocumentPrint(printMenu_, QStringLiteral("发票签收单"), QStringLiteral("发票签收单明细"), cfg_.table, cfg_.numberField, lines,
                                   [this] { return cds_->isEmpty() ? QString() : text(QStringLiteral("SiCode")); });
    // The control is looked up by field name; if it is not a combo, no lookup is wired.
    cbbSiComp_ = qobject_cast<QComboBox *>(form_->control(QStringLiteral("SiComp")));
    if (cbbSiComp_) {
        // textEdited fires only on user typing, so the combo's own setEditText calls in
        // cbbSiCompChange do not re-enter it.
        connect(cbbSiComp_->lineEdit(), &QLineEdit::textEdited, this, &TfrmSignInvoice::cbbSiCompChange);
        cbbSiComp_->installEventFilter(this);
        cbbSiComp_->lineEdit()->installEventFilter(this);
    }
}

bool TfrmSignInvoice::eventFilter(QObject *o, QEvent *e)
{
    // The drop-down button (or F4, Alt+Down) looks the typed name up.
    if (cbbSiComp_ && (o == cbbSiComp_ || o == cbbSiComp_->lineEdit())
        && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
        // A mouse press opens only on the combo itself; from either object, F4 or Alt+Down opens.
        bool opens = e->type() == QEvent::MouseButtonPress && o == cbbSiComp_;
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            opens = k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
        }
        // lookingUp_ stops a second lookup from starting while one runs. It also makes
        // cbbSiCompChange ignore edits that LookupClientName makes to the box.
        if (opens && !lookingUp_) {
            lookingUp_ = true;
            LookupClientName(cbbSiComp_);
            // SiComp is written only in edit mode with a current record, and only if the chosen
            // name differs, so an unchanged name leaves the record untouched.
            if (edit_ && !cds_->isEmpty() && cbbSiComp_->currentText() != text(QStringLiteral("SiComp")))
                cds_->setValue(QStringLiteral("SiComp"), cbbSiComp_->currentText());
            lookingUp_ = false;
        }
    }
    return TDocWindow::eventFilter(o, e);
}

void TfrmSignInvoice::cbbSiCompChange(const QString &typed)
{
    // Nothing happens outside edit mode, during a lookup, without the combo, or with no current
    // record.
    if (!edit_ || lookingUp_ || !cbbSiComp_ || cds_->isEmpty())
        return;
    lookingUp_ = true;
    RecordSet found;
    if (PartnerLookup::find(typed, found, QStringLiteral("ClientName"))) {
        QLineEdit *line = cbbSiComp_->lineEdit();
        // Exactly one match writes the full name into SiComp, and binder_->refresh() shows it in
        // the form. Any other count lists the matches instead; zero matches leaves the list empty.
        if (found.rowCount() == 1) {
            cds_->setValue(QStringLiteral("SiComp"), found.value(0, QStringLiteral("ClientName")).toString());
            binder_->refresh();
        } else {
            // clear() and addItem() may alter the edit text. So the typed text and cursor are
            // restored afterwards: typing "abc" with the cursor at 3 leaves "abc" and cursor 3.
            const int cursor = line->cursorPosition();
            // Signals of the combo are blocked while its items are rebuilt, so no handler sees the
            // intermediate states.
            QSignalBlocker block(cbbSiComp_);
            cbbSiComp_->clear();
            for (int r = 0; r < found.rowCount(); ++r)
                cbbSiComp_->addItem(found.value(r, QStringLiteral("ClientName")).toString());
            cbbSiComp_->setEditText(typed);
            line->setCursorPosition(cursor);
        }
    }
    // The flag is reset on every path once set, including when find returns false.
    lookingUp_ = false;
}
