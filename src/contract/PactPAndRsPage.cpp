/*
 * Shows a contract's receipt and payment records from TPactPAndRs as a record page, with their
 * totals in a panel below. readContract fetches the contract's total, currency and whether its
 * client is a supplier, and runs again whenever a record is stored. showSums redraws the totals
 * whenever the data set is opened, reset or changed. Only audited records are counted, summed per
 * currency. The balance sets the contract total against the net amount settled in the contract's
 * currency alone.
 */
#include "PactPAndRsPage.h"

#include "core/Database.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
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
    const QVector<FieldDecls> columns = {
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
    // Fields are placed column by column in the order of columns. The memo follows in column 4,
    // after the last one, and is marked filling.
    for (int i = 0; i < columns.size(); ++i)
        for (FieldDecl f : columns[i])
            c.fields << f.inColumn(i);
    c.fields << F::memo("PprMemo", "mmoPprMemo").filling().inColumn(int(columns.size()));
    c.gridBelow = true;
    return c;
}

QString money(double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }
}  // namespace

TPactPAndRsPage::TPactPAndRsPage(QWidget *parent) : TRecordPage(config(), parent)
{
    auto *sums = new QWidget(this);
    sums->setObjectName(QStringLiteral("pnlPprSums"));
    auto *v = new QVBoxLayout(sums);
    v->setContentsMargins(4, 0, 4, 0);
    v->setSpacing(2);
    auto *h = new QHBoxLayout;
    v->addLayout(h);
    // Adds a caption and an empty value label to the row and returns the value label. Only when
    // captionLabel is given is the caption named (name plus "Caption") and handed back; the
    // balance needs this so its caption can change wording.
    auto add = [&](const char *name, const char *caption, QLabel **captionLabel = nullptr) {
        auto *c = new QLabel(QString::fromUtf8(caption), sums);
        if (captionLabel) {
            c->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
            *captionLabel = c;
        }
        h->addWidget(c);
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
    lblBalance_ = add("lblPprBalance", "未收余额：", &lblBalanceCaption_);
    h->addStretch();
    lblCounted_ = new QLabel(sums);
    lblCounted_->setObjectName(QStringLiteral("lblPprCounted"));
    lblCounted_->setWordWrap(true);
    v->addWidget(lblCounted_);
    static_cast<QVBoxLayout *>(layout())->addWidget(sums);

    // After a record is stored, the contract's figures are read again, which also redraws the
    // sums.
    connect(this, &TRecordPage::stored, this, &TPactPAndRsPage::readContract);
    for (auto signal : {&RecordSet::afterOpen, &RecordSet::afterReset})
        connect(cds_, signal, this, &TPactPAndRsPage::showSums);
    connect(cds_, &RecordSet::valueChanged, this, &TPactPAndRsPage::showSums);
    connect(cds_, &RecordSet::rowAppended, this, &TPactPAndRsPage::showSums);
    connect(cds_, &RecordSet::rowRemoved, this, &TPactPAndRsPage::showSums);
    showSums();
}

// A direction starting with 付, such as "付款", is a payment. Anything else, blank included, counts
// as a receipt.
bool TPactPAndRsPage::isPayment(const QString &direction) { return direction.trimmed().startsWith(QStringLiteral("付")); }

bool TPactPAndRsPage::isAudited(int row) const { return !cds_->value(row, QStringLiteral("PprAuditor")).toString().trimmed().isEmpty(); }

QString TPactPAndRsPage::currencyOf(int row) const
{
    const QString coin = cds_->value(row, QStringLiteral("PprCoin")).toString().trimmed();
    // A record with a blank currency is taken to be in the contract's currency.
    return coin.isEmpty() ? coin_ : coin;
}

QMap<QString, double> TPactPAndRsPage::sums(bool payments) const
{
    QMap<QString, double> out;
    // Example with contract currency CNY: audited 收款 rows of 200 (blank currency) and 30 USD, plus
    // an audited 付款 of 50 CNY, give receipts {CNY: 200, USD: 30} and payments {CNY: 50}. Unaudited
    // rows add nothing.
    for (int r = 0; r < cds_->rowCount(); ++r)
        if (isAudited(r) && isPayment(cds_->value(r, QStringLiteral("PprDirection")).toString()) == payments)
            out[currencyOf(r)] += cds_->value(r, QStringLiteral("PprSJMoney")).toDouble();
    // Rounded once after summing, so each currency's total has two decimals.
    for (double &v : out)
        v = RoundTo(v, 2);
    return out;
}

// Only the contract currency counts; with no rows in it, value() gives 0.
double TPactPAndRsPage::received() const { return sums(false).value(coin_); }

double TPactPAndRsPage::paid() const { return sums(true).value(coin_); }

double TPactPAndRsPage::balance() const
{
    // What is still to come in under a sale, or to go out under a purchase.
    const double settled = payable_ ? paid() - received() : received() - paid();
    // For a sale worth 1000 with 200 received and 50 paid, settled is 150 and the balance 850. For
    // a purchase, paid and received swap roles.
    return RoundTo(money_ - settled, 2);
}

void TPactPAndRsPage::readContract()
{
    money_ = 0;
    coin_.clear();
    payable_ = false;
    fromLines_ = false;
    // With no contract number all figures stay zero, and only the display is refreshed.
    if (!master_.isEmpty()) {
        const auto q = db().select(QStringLiteral("select TQuo.QuoMoney, TClient.ClientFlag, TQuo.QuoCoin from TQuo left join TClient on "
                                                  "TClient.ClientCode=TQuo.BillClientCode where TQuo.QuoACode=")
                                   + Sql::quoted(master_));
        // A missing header row keeps the zero defaults. Only a client flagged 供应商 makes the
        // contract payable.
        if (q && q->next()) {
            money_ = q->value(0).toDouble();
            payable_ = q->value(1).toString() == QStringLiteral("供应商");
            coin_ = q->value(2).toString().trimmed();
        }
        // A contract whose total was never typed is worth its items.
        if (money_ == 0) {
            money_ = db().scalar(QStringLiteral("select coalesce(sum(QuosMoney),0) from TQuos where ItemID=0 and QuosACode=")
                                 + Sql::quoted(master_))
                         .toDouble();
            // fromLines_ is set only when the items give a non-zero total, so the note appears
            // only when the items supplied the amount.
            fromLines_ = money_ != 0;
        }
        money_ = RoundTo(money_, 2);
    }
    showSums();
}

namespace {
// The amount in the contract's currency bare, those in other currencies named.
QString perCurrency(const QMap<QString, double> &sums, const QString &coin)
{
    // The contract currency always comes first, as 0.00 when it has no rows. Other currencies
    // follow in QMap key order, with a blank key shown as 未注明币种. With the example above, receipts
    // read "200.00；USD 30.00".
    QStringList parts{money(sums.value(coin))};
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        if (it.key() != coin)
            parts << (it.key().isEmpty() ? QStringLiteral("未注明币种") : it.key()) + QLatin1Char(' ') + money(it.value());
    return parts.join(QStringLiteral("；"));
}
}  // namespace

void TPactPAndRsPage::showSums()
{
    lblMoney_->setText(money(money_));
    const auto in = sums(false), out = sums(true);
    lblReceived_->setText(perCurrency(in, coin_));
    lblPaid_->setText(perCurrency(out, coin_));
    // The caption reads 未付余额 for a purchase and 未收余额 for a sale.
    lblBalanceCaption_->setText(payable_ ? QStringLiteral("未付余额：") : QStringLiteral("未收余额："));
    lblBalance_->setText(money(balance()));
    int unaudited = 0;
    bool otherCoins = false;
    for (int r = 0; r < cds_->rowCount(); ++r) {
        // Rows without a number are left out of the note's counts. Of the rest, an unaudited row
        // is counted, and an audited row in another currency only sets the flag.
        if (cds_->value(r, QStringLiteral("PprACode")).toString().isEmpty())
            continue;
        if (!isAudited(r))
            ++unaudited;
        else if (currencyOf(r) != coin_)
            otherCoins = true;
    }
    QStringList note{QStringLiteral("只计已审核的收付记录")};
    if (unaudited > 0)
        note << QStringLiteral("未审核的 %1 笔未计入").arg(unaudited);
    note << (coin_.isEmpty() ? QStringLiteral("余额按合同金额计算") : QStringLiteral("余额按合同币种“%1”计算").arg(coin_));
    if (otherCoins)
        note << QStringLiteral("其他币种的收付不计入余额");
    if (fromLines_)
        note << QStringLiteral("合同未填总金额，按项目金额合计");
    lblCounted_->setText(note.join(QStringLiteral("；")) + QStringLiteral("。"));
}

void TPactPAndRsPage::presetNew()
{
    // Money under a purchase from a supplier goes out; under a sale it comes in.
    cds_->setValue(QStringLiteral("PprDirection"),
                   payable_ ? QStringLiteral("付款") : QStringLiteral("收款"));
}
