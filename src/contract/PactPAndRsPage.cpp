#include "PactPAndRsPage.h"

#include "core/Database.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
TRecordPage::Config config()
{
    using F = FieldDecl;
    TRecordPage::Config c;
    c.table = QStringLiteral("TPactPAndRs");
    c.suffix = QStringLiteral("Ppr");
    c.idField = QStringLiteral("PprID");
    c.numberField = QStringLiteral("PprACode");
    c.dateField = QStringLiteral("PprDate");
    c.makerField = QStringLiteral("PprMaker");
    c.auditorField = QStringLiteral("PprAuditor");
    c.auditDateField = QStringLiteral("PprAuditDate");
    c.numberingRule = 13;
    c.gridId = 32;
    c.exportTitle = QStringLiteral("合同收付记录列表");
    c.emptyText = QStringLiteral("当前合同中，暂无收付记录");
    c.editRefusal = QStringLiteral("当前合同没有收付记录，不能进行编辑操作。");
    c.unsavedRefusal = QStringLiteral("当前合同尚未保存，请先保存合同再新建收付记录。");
    c.panel = {
        {F::computed("PprACode", "edtPprACode", "收付编号"), F::otherList("PprType", "cbbPprType", "收付类别", "收付类别"),
         F::otherList("PprPayMode", "cbbPprPayMode", "付款方式", "交易方式"), F::text("PprSCode", "edtPprSCode", "票据编号"),
         F::text("PprBankName", "cbbPprBankName", "银行")},
        {F::computed("PprMaker", "edtPprMaker", "制单员"), F::computed("PprAuditor", "edtPprAuditor", "审核员"),
         F::otherList("PprCoin", "cbbPprCoin", "交易货币", "交易货币"), F::number("PprPJMoney", "edtPprPJMoney", "票据余额"),
         F::text("PprBankAccount", "cbbPprBankAccount", "账户")},
        {F::computed("PprDate", "edtPprDate", "制单日期"), F::computed("PprAuditDate", "edtPprAuditDate", "审核日期"),
         F::otherList("PprCoinSign", "cbbPprCoinSign", "货币符号", "货币符号"), F::number("PprSJMoney", "edtPprSJMoney", "实际金额"),
         F::text("PprBankNo", "cbbPprBankNo", "账号")},
        {F::otherList("PprDirection", "cbbPprDirection", "收付方向", "收付方向")},
    };
    c.memo = F::memo("PprMemo", "mmoPprMemo");
    c.gridBelow = true;
    return c;
}

QString money(double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }
}  // namespace

TPactPAndRsPage::TPactPAndRsPage(QWidget *parent) : TRecordPage(config(), parent)
{
    auto *sums = new QWidget(this);
    sums->setObjectName(QStringLiteral("pnlPprSums"));
    auto *h = new QHBoxLayout(sums);
    h->setContentsMargins(4, 0, 4, 0);
    auto add = [&](const char *name, const char *caption) {
        h->addWidget(new QLabel(QString::fromUtf8(caption), sums));
        auto *l = new QLabel(sums);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        h->addWidget(l);
        h->addSpacing(16);
        return l;
    };
    lblMoney_ = add("lblPactMoney", "合同金额：");
    lblReceived_ = add("lblPprReceived", "已收金额：");
    lblPaid_ = add("lblPprPaid", "已付金额：");
    lblBalance_ = add("lblPprBalance", "未收余额：");
    h->addStretch();
    static_cast<QVBoxLayout *>(layout())->addWidget(sums);

    connect(this, &TRecordPage::stored, this, &TPactPAndRsPage::readContract);
    for (auto signal : {&RecordSet::afterOpen, &RecordSet::afterReset})
        connect(cds_, signal, this, &TPactPAndRsPage::showSums);
    connect(cds_, &RecordSet::valueChanged, this, &TPactPAndRsPage::showSums);
    connect(cds_, &RecordSet::rowAppended, this, &TPactPAndRsPage::showSums);
    connect(cds_, &RecordSet::rowRemoved, this, &TPactPAndRsPage::showSums);
    showSums();
}

bool TPactPAndRsPage::isPayment(const QString &direction) { return direction.trimmed().startsWith(QStringLiteral("付")); }

double TPactPAndRsPage::received() const
{
    double sum = 0;
    for (int r = 0; r < cds_->rowCount(); ++r)
        if (!isPayment(cds_->value(r, QStringLiteral("PprDirection")).toString()))
            sum += cds_->value(r, QStringLiteral("PprSJMoney")).toDouble();
    return RoundTo(sum, 2);
}

double TPactPAndRsPage::paid() const
{
    double sum = 0;
    for (int r = 0; r < cds_->rowCount(); ++r)
        if (isPayment(cds_->value(r, QStringLiteral("PprDirection")).toString()))
            sum += cds_->value(r, QStringLiteral("PprSJMoney")).toDouble();
    return RoundTo(sum, 2);
}

void TPactPAndRsPage::readContract()
{
    money_ = 0;
    counterpartyFlag_.clear();
    if (!master_.isEmpty()) {
        const auto q = db().select(QStringLiteral("select TQuo.QuoMoney, TClient.ClientFlag from TQuo left join TClient on "
                                                  "TClient.ClientCode=TQuo.BillClientCode where TQuo.QuoACode=")
                                   + Sql::quoted(master_));
        if (q && q->next()) {
            money_ = q->value(0).toDouble();
            counterpartyFlag_ = q->value(1).toString();
        }
    }
    showSums();
}

void TPactPAndRsPage::showSums()
{
    lblMoney_->setText(money(money_));
    lblReceived_->setText(money(received()));
    lblPaid_->setText(money(paid()));
    lblBalance_->setText(money(balance()));
}

void TPactPAndRsPage::presetNew()
{
    // Money under a purchase from a supplier goes out; under a sale it comes in.
    cds_->setValue(QStringLiteral("PprDirection"),
                   counterpartyFlag_ == QStringLiteral("供应商") ? QStringLiteral("付款") : QStringLiteral("收款"));
}
