/*
 * Bank account dictionary dialog built on TDictDialog. bankConfig describes the TBankAccount
 * table, its authority codes and four bound fields. The constructor lays out the grid columns and
 * adds a button that edits the account-kind list. afterNew readies each new row. The BaType combo
 * reads the same other-list, named by kKindList, that btnTypeClick opens for editing.
 */
#include "BankAccountFrm.h"

#include "OtherFrm.h"

#include <QComboBox>

namespace {
// Name of the other-list shared by the BaType field, afterNew and btnTypeClick. Changing it here
// moves all three together.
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
    // Only the kinds of the list can be chosen.
    using F = FieldDecl;
    c.fields = {F::text(QStringLiteral("BaBankNo"), QStringLiteral("edtBaBankNo"), QStringLiteral("账号")),
                F::text(QStringLiteral("BaBankAccount"), QStringLiteral("edtBaBankAccount"), QStringLiteral("账户")),
                F::text(QStringLiteral("BaBankName"), QStringLiteral("edtBaBankName"), QStringLiteral("银行")),
                F::otherList(QStringLiteral("BaType"), QStringLiteral("cbbBaType"), QString::fromUtf8(kKindList), QStringLiteral("类别"))};
    return c;
}

// Builds one grid column. Field names are read as Latin-1, while captions are decoded from UTF-8
// because they hold Chinese text.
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
    grid()->setColumns({column("BaType", "类别", 110), column("BaBankAccount", "账户", 140), column("BaBankName", "银行", 150),
                        column("BaBankNo", "账号", 160)});

    QToolButton *btnType = bar()->add(QStringLiteral("btnType"), QStringLiteral("类别 &T"));
    connect(btnType, &QToolButton::clicked, this, [this] { btnTypeClick(); });
    SetDefault();
}

// The combo is refilled from the list on each new row, so kinds added through btnTypeClick appear
// without reopening the dialog.
void TfrmBankAccount::afterNew()
{
    // Filled before the first focus so that a new row can pick a kind at once.
    if (auto *kinds = qobject_cast<QComboBox *>(form()->control(QStringLiteral("BaType"))))
        FillOtherList(QString::fromUtf8(kKindList), false, kinds);
    if (QWidget *account = form()->control(QStringLiteral("BaBankAccount")))
        account->setFocus();
}

void TfrmBankAccount::btnTypeClick()
{
    // The list editor opens only when CheckAuthority with this code returns false.
    if (CheckAuthority(QStringLiteral("S02M04B04"), true))
        return;
    ShowDicOther(QString::fromUtf8(kKindList), QStringLiteral("银行账户管理 - [账户类别]"), this);
}
