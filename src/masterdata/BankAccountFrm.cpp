#include "BankAccountFrm.h"

#include "OtherFrm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
const char *const kKindList = "账户类别";

TDictDialog::Config bankConfig()
{
    TDictDialog::Config c;
    c.table = QStringLiteral("TBankAccount");
    c.sql = QStringLiteral("select * from TBankAccount order by BaID");
    c.codes.newCode = QStringLiteral("S02M04B01");
    c.codes.editCode = QStringLiteral("S02M04B02");
    c.codes.delCode = QStringLiteral("S02M04B03");
    c.backToBrowseOnDelete = true;
    return c;
}

GridColumn column(const char *field, const char *caption, int width)
{
    GridColumn g;
    g.field = QLatin1String(field);
    g.caption = QString::fromUtf8(caption);
    g.width = width;
    return g;
}
}  // namespace

TfrmBankAccount::TfrmBankAccount(QWidget *parent) : TDictDialog(bankConfig(), parent)
{
    setObjectName(QStringLiteral("frmBankAccount"));
    setWindowTitle(QStringLiteral("银行账号管理"));
    resize(560, 420);
    auto *form = new QFormLayout(fields());
    auto *edtBaBankNo = new QLineEdit(fields());
    edtBaBankNo->setObjectName(QStringLiteral("edtBaBankNo"));
    edtBaBankAccount_ = new QLineEdit(fields());
    edtBaBankAccount_->setObjectName(QStringLiteral("edtBaBankAccount"));
    auto *edtBaBankName = new QLineEdit(fields());
    edtBaBankName->setObjectName(QStringLiteral("edtBaBankName"));
    // Only the kinds of the list can be chosen.
    cbbBaType_ = new QComboBox(fields());
    cbbBaType_->setObjectName(QStringLiteral("cbbBaType"));
    cbbBaType_->setEditable(false);
    form->addRow(QStringLiteral("账号："), edtBaBankNo);
    form->addRow(QStringLiteral("账户："), edtBaBankAccount_);
    form->addRow(QStringLiteral("银行："), edtBaBankName);
    form->addRow(QStringLiteral("类别："), cbbBaType_);
    binder()->bindText(edtBaBankNo, QStringLiteral("BaBankNo"));
    binder()->bindText(edtBaBankAccount_, QStringLiteral("BaBankAccount"));
    binder()->bindText(edtBaBankName, QStringLiteral("BaBankName"));
    binder()->bindCombo(cbbBaType_, QStringLiteral("BaType"));
    RefillOnFocus(cbbBaType_, [](QComboBox *c) { FillOtherList(QString::fromUtf8(kKindList), false, c); });
    grid()->setColumns({column("BaType", "类别", 110), column("BaBankAccount", "账户", 140), column("BaBankName", "银行", 150),
                        column("BaBankNo", "账号", 160)});

    QToolButton *btnType = bar()->add(QStringLiteral("btnType"), QStringLiteral("类别 &T"));
    connect(btnType, &QToolButton::clicked, this, [this] { btnTypeClick(); });
    SetDefault();
}

void TfrmBankAccount::afterNew()
{
    // Filled before the first focus so that a new row can pick a kind at once.
    FillOtherList(QString::fromUtf8(kKindList), false, cbbBaType_);
    edtBaBankAccount_->setFocus();
}

void TfrmBankAccount::btnTypeClick()
{
    if (CheckAuthority(QStringLiteral("S02M04B04"), true))
        return;
    ShowDicOther(QString::fromUtf8(kKindList), QStringLiteral("银行账户管理 - [账户类别]"), this);
}
