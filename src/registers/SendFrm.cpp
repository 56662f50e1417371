/*
 * Runs the shipment register, which holds one recipient (Sj) and one sender (Jj) address block.
 * fields() lists the main fields, both blocks built from one nine-field pattern, and the numbered
 * custom fields. The constructor adds the exchange button and wires both company boxes to
 * companyChanged, which looks the company up through PartnerBox and writes its details into the
 * block. The event filter offers partner names when a box's drop-down is opened. presetNew fills
 * the sender block from the firm's DicComp record, and btnExchangeClick swaps the two blocks field
 * by field.
 */
#include "SendFrm.h"

#include "shell/PartnerBox.h"
#include "core/Database.h"
#include "core/Messages.h"
#include "core/SqlLit.h"
#include "shell/MainFrm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The fields of an address block, after "Send" + "Sj"/"Jj".
const char *const kBlock[] = {"Comp", "Person", "Mobile", "Tel", "Address", "Zip", "Country", "Province", "City"};

// Fields on the 寄送信息 page come first, then the two address blocks in columns 1 and 2, then the
// custom fields on the 自定义字段 page.
FieldDecls fields()
{
    using F = FieldDecl;
    const QString main = QStringLiteral("寄送信息"), own = QStringLiteral("自定义字段");
    FieldDecls d{
        F::text(QStringLiteral("SendCode"), QStringLiteral("edtSendCode"), QStringLiteral("单据编号")).onPage(main),
        F::otherList(QStringLiteral("SendType"), QStringLiteral("cbbSendType"), QStringLiteral("寄送类别"), QStringLiteral("寄送类别"))
            .isRequired().onPage(main),
        F::text(QStringLiteral("SendGoods"), QStringLiteral("edtSendGoods"), QStringLiteral("包裹货物")).isRequired().onPage(main),
        F::number(QStringLiteral("SendNumber"), QStringLiteral("edtSendNumber"), QStringLiteral("包裹数量")).onPage(main),
        F::number(QStringLiteral("SendPrice"), QStringLiteral("edtSendPrice"), QStringLiteral("单　价")).onPage(main),
        F::number(QStringLiteral("SendShipping"), QStringLiteral("edtSendShipping"), QStringLiteral("运　费")).onPage(main),
        F::number(QStringLiteral("SendPremiums"), QStringLiteral("edtSendPremiums"), QStringLiteral("包裹保费")).onPage(main),
        F::otherList(QStringLiteral("SendComp"), QStringLiteral("cbbSendComp"), QStringLiteral("寄送单位"), QStringLiteral("寄送单位"))
            .isRequired().onPage(main),
        F::text(QStringLiteral("SendNo"), QStringLiteral("edtSendNo"), QStringLiteral("单据号")).isRequired().onPage(main),
        F::date(QStringLiteral("SendDate"), QStringLiteral("edtSendDate"), QStringLiteral("制单日期")).onPage(main),
        F::text(QStringLiteral("SendMaker"), QStringLiteral("edtSendMaker"), QStringLiteral("制单人")).onPage(main),
        F::text(QStringLiteral("SendAuditor"), QStringLiteral("edtSendAuditor"), QStringLiteral("审核人")).onPage(main),
        F::date(QStringLiteral("SendAuditDate"), QStringLiteral("edtSendAuditDate"), QStringLiteral("审核日期")).onPage(main),
        F::memo(QStringLiteral("SendRemark"), QStringLiteral("memSendRemark"), QStringLiteral("备注")).onPage(main),
    };
    // Holds only the captions that differ between the two blocks. Sj gets column 1 and Jj column
    // 2, because column starts at 1 and grows once per block.
    const struct {
        const char *block, *group, *company, *address, *country;
    } blocks[] = {{"Sj", "收件人", "收件单位", "收件地址", "收件国籍"}, {"Jj", "寄件人", "寄件单位", "寄件地址", "寄件国籍"}};
    int column = 1;
    for (const auto &b : blocks) {
        const QString p = QStringLiteral("Send") + QLatin1String(b.block);
        const QString g = QString::fromUtf8(b.group);
        // The company is a partner field named with the cbb prefix, which companyBox finds again
        // as Send+block+Comp. Only the recipient's company is marked required.
        FieldDecl company = F::partner(p + QStringLiteral("Comp"), QStringLiteral("cbb") + p + QStringLiteral("Comp"), QString::fromUtf8(b.company));
        if (QLatin1String(b.block) == QLatin1String("Sj"))
            company.isRequired();
        d << company.onPage(main).inGroup(g).inColumn(column);
        // The eight fields besides Comp. Together with it they are the nine names in kBlock, which
        // the exchange and the copy list rely on.
        const struct {
            const char *field, *caption;
        } rest[] = {{"Person", b.group}, {"Tel", "联系固话"}, {"Mobile", "移动电话"}, {"Address", b.address}, {"Zip", "邮编"},
                    {"City", "市籍"},    {"Province", "省籍"}, {"Country", b.country}};
        for (const auto &r : rest)
            d << F::text(p + QLatin1String(r.field), QStringLiteral("edt") + p + QLatin1String(r.field), QString::fromUtf8(r.caption))
                     .onPage(main)
                     .inGroup(g)
                     .inColumn(column);
        ++column;
    }
    d << F::memo(QStringLiteral("SendMemo"), QStringLiteral("memSendMemo"), QStringLiteral("说明")).onPage(main).inColumn(3).filling();
    // Adds twelve custom texts with two-digit suffixes. For i = 7 the suffix is "07" and the
    // column is (7-1)/6 = 1, so 01–06 land in column 0 and 07–12 in column 1.
    for (int i = 1; i <= 12; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        d << F::text(QStringLiteral("SendText") + n, QStringLiteral("edtSendText") + n, QStringLiteral("文本") + n).onPage(own).inColumn((i - 1) / 6);
    }
    // Adds six custom numbers, SendNumber01 to SendNumber06, all in column 2, beside the texts.
    for (int i = 1; i <= 6; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        d << F::number(QStringLiteral("SendNumber") + n, QStringLiteral("edtSendNumber") + n, QStringLiteral("数量") + n).onPage(own).inColumn(2);
    }
    // Every field whose kind is List keeps text typed outside its list.
    for (FieldDecl &f : d)
        if (f.kind == FieldDecl::List)
            f.keepsFreeText();
    return d;
}
}  // namespace

TDocWindow::Config TfrmSend::declaration()
{
    Config c = RegisterKind::config(QStringLiteral("TSend"), QStringLiteral("Send"), QStringLiteral("O02Y02A1B"));
    c.numberingTable = QStringLiteral("TSend");
    // Lists 2 + 2×9 = 20 copy fields: SendComp, SendType, and each kBlock field under both SendSj
    // and SendJj.
    c.copyFields = {QStringLiteral("SendComp"), QStringLiteral("SendType")};
    for (const char *b : {"Sj", "Jj"})
        for (const char *f : kBlock)
            c.copyFields << QStringLiteral("Send") + QLatin1String(b) + QLatin1String(f);
    c.requiredMessage = QStringLiteral("寄送类型、包裹货物、收寄件单位、寄送单位及单号为必填项目！");
    c.exportTitle = QStringLiteral("货物寄送明细表");
    c.fields = fields();
    c.gridId = 6;
    c.printId = 2;
    c.reportDataSet = QStringLiteral("货物寄送单明细表");
    c.printDataSet = QStringLiteral("货物寄送单");
    c.side = RegisterKind::side(QStringLiteral("货物寄送管理"), {{"寄送类别", "O02Y02A1B08", "寄送类别"}, {"寄送单位", "O02Y02A1B09", "寄送单位"}});
    c.findSheet = QStringLiteral("TsSearchSend");
    return c;
}

TfrmSend::TfrmSend(QWidget *parent) : TDocWindow(declaration(), parent)
{
    setObjectName(QStringLiteral("frmSend"));
    // The button starts as a child of header_. It moves into the 寄送信息 page only when that page
    // exists and has a vertical layout; otherwise it stays unplaced in the header.
    btnExchange_ = new QPushButton(QStringLiteral("交换 &O"), header_);
    btnExchange_->setObjectName(QStringLiteral("btnExchange"));
    if (QWidget *page = form_->page(QStringLiteral("寄送信息")))
        if (auto *v = qobject_cast<QVBoxLayout *>(page->layout()))
            v->addWidget(btnExchange_, 0, Qt::AlignLeft);
    connect(btnExchange_, &QPushButton::clicked, this, &TfrmSend::btnExchangeClick);
    for (const QString &block : {QStringLiteral("Sj"), QStringLiteral("Jj")}) {
        QComboBox *box = companyBox(block);
        if (!box)
            continue;
        // Typing looks the company up; showing a stored row does not.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, block](const QString &t) { companyChanged(block, t); });
        // A name picked from the offered ones fills the block.
        connect(box, &QComboBox::textActivated, this, [this, block](const QString &t) { companyChanged(block, t); });
        // Both the box and its line edit are filtered. The line edit receives its own clicks and
        // keys, and the box receives clicks on the arrow.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // The button is enabled only while the window is editing.
    connect(this, &TDocWindow::editStateChanged, btnExchange_, &QPushButton::setEnabled);
}

QComboBox *TfrmSend::companyBox(const QString &block) const
{
    return qobject_cast<QComboBox *>(form_->control(QStringLiteral("Send") + block + QStringLiteral("Comp")));
}

bool TfrmSend::eventFilter(QObject *o, QEvent *e)
{
    // Only acts while editing, and only on mouse presses and key presses aimed at one of the two
    // company boxes or their line edits.
    if (edit_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
        for (const QString &block : {QStringLiteral("Sj"), QStringLiteral("Jj")}) {
            QComboBox *box = companyBox(block);
            if (!box || (o != box && o != box->lineEdit()))
                continue;
            bool opens = e->type() == QEvent::MouseButtonPress && o == box;  // the arrow: the line edit takes its own clicks
            if (e->type() == QEvent::KeyPress) {
                const auto *k = static_cast<QKeyEvent *>(e);
                // For a key press, only F4 or Alt+Down counts as opening. Any other key lets the
                // event pass with no offer.
                opens = k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
            }
            if (opens)
                PartnerBox::offer(box);
        }
    }
    // Even after an offer, the event goes on to the base filter, so the drop-down still opens.
    return TDocWindow::eventFilter(o, e);
}

// Fills the sender block of a new shipment from the first DicComp row.
void TfrmSend::presetNew()
{
    // Sent from the firm's own address.
    auto q = db().select(QStringLiteral("select CoCnName,CoCnContact,CoCnPhone,CoTel,CoCnAddress,CoZip from DicComp"));
    // If the query fails, the error is shown and the country is left unset.
    if (!q) {
        Msg::dbError(db().lastError());
        return;
    }
    if (q->next()) {
        // Order matches the select list, so CoCnPhone goes to SendJjMobile and CoTel to SendJjTel.
        // With no DicComp row, only the country below is set.
        const char *fields[] = {"SendJjComp", "SendJjPerson", "SendJjMobile", "SendJjTel", "SendJjAddress", "SendJjZip"};
        for (int i = 0; i < 6; ++i)
            cds_->setValue(QLatin1String(fields[i]), q->value(i).toString());
    }
    cds_->setValue(QStringLiteral("SendJjCountry"), QStringLiteral("中国"));
}

void TfrmSend::btnExchangeClick()
{
    // Does nothing outside edit state or without a row.
    if (!edit_ || cds_->isEmpty())
        return;
    // Posts the controls to the row first, so the swap uses what was typed. The refresh afterwards
    // shows the swapped values.
    binder_->post();
    for (const char *f : kBlock) {
        const QString sj = QStringLiteral("SendSj") + QLatin1String(f), jj = QStringLiteral("SendJj") + QLatin1String(f);
        // Keeps the recipient value before overwriting it. For example, Sj "A" and Jj "B" end as
        // Sj "B" and Jj "A", for each of the nine fields.
        const QVariant a = cds_->value(sj);
        cds_->setValue(sj, cds_->value(jj));
        cds_->setValue(jj, a);
    }
    binder_->refresh();
}

void TfrmSend::companyChanged(const QString &block, const QString &typed)
{
    QComboBox *box = companyBox(block);
    // Typing outside edit state, or a block without a company box, looks nothing up.
    if (!edit_ || !box)
        return;
    const QString p = QStringLiteral("Send") + block;
    // The callback gets the partner row found and writes seven fields of the block. City and
    // Province keep their values, and Country is always set to 中国. The header comment states that
    // one match fills the block and other counts only offer names.
    PartnerBox::lookUp(box, typed, [this, p](const RecordSet &found) {
        // Posts pending control values before writing and refreshes after, in the same order as
        // the exchange.
        binder_->post();
        const QPair<const char *, QString> values[] = {
            {"Comp", found.text(QStringLiteral("ClientName"))},  {"Person", found.text(QStringLiteral("ClientContact"))},
            {"Mobile", found.text(QStringLiteral("ClientContactMP"))}, {"Tel", found.text(QStringLiteral("ClientTel"))},
            {"Address", found.text(QStringLiteral("ClientAddress"))}, {"Zip", found.text(QStringLiteral("ClientZip"))},
            {"Country", QStringLiteral("中国")}};
        for (const auto &v : values)
            cds_->setValue(p + QLatin1String(v.first), v.second);
        binder_->refresh();
    });
}
