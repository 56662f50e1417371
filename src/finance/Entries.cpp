/*
 * Registers the finance module's windows, its bank picker and the cheque offset action with
 * Modules, keyed by class name or action name. Each window factory makes a new window under the
 * parent it is given. The picker factory returns the one shared instance.
 */
#include "Entries.h"

#include "CheckFrm.h"
#include "CheckOffsetFrm.h"
#include "ChooseBankForPayAndRecFrm.h"
#include "PayAndRecFrm.h"
#include "SeachPayAndRecFrm.h"
#include "SearchCheckFrm.h"
#include "SearchSignInvoiceFrm.h"
#include "SignInvoiceFrm.h"
#include "SearchWriteOffsBillFrm.h"
#include "WriteOffsBillFrm.h"
#include "shell/Modules.h"

namespace Finance {
void registerEntries()
{
    // The picker kind BankForPayAndRec resolves to the same instance that AttachBankPicker uses.
    Modules::registerPicker(Modules::BankForPayAndRec, [] { return TfrmChooseBankForPayAndRec::instance(); });
    // 收支登记 opens the register; its 查找 opens 查询收支.
    Modules::registerWindow(QStringLiteral("TfrmPayAndRec"), [](QWidget *parent) -> QWidget * { return new TfrmPayAndRec(parent); });
    Modules::registerWindow(QStringLiteral("TfrmSeachPayAndRec"),
                            [](QWidget *parent) -> QWidget * { return new TfrmSeachPayAndRec(parent); });
    // 票据打印 opens the cheques; their 查找 opens 查询票据打印记录.
    Modules::registerWindow(QStringLiteral("TfrmCheck"), [](QWidget *parent) -> QWidget * { return new TfrmCheck(parent); });
    Modules::registerWindow(QStringLiteral("TfrmSearchCheck"), [](QWidget *parent) -> QWidget * { return new TfrmSearchCheck(parent); });
    // The name matches the 打印偏移 entry on the cheque side bar, so that entry opens the offset
    // dialog.
    Modules::registerAction(QStringLiteral("actCheckOffset"), &TfrmCheckOffset::showModal);
    // 发票签收 opens the sign-off register; its 查找 opens its search.
    Modules::registerWindow(QStringLiteral("TfrmSignInvoice"), [](QWidget *parent) -> QWidget * { return new TfrmSignInvoice(parent); });
    Modules::registerWindow(QStringLiteral("TfrmSearchSignInvoice"),
                            [](QWidget *parent) -> QWidget * { return new TfrmSearchSignInvoice(parent); });
    // 单据核销 opens the bills; their 查找 opens 查询单据核销记录.
    Modules::registerWindow(QStringLiteral("TfrmWriteOffsBill"), [](QWidget *parent) -> QWidget * { return new TfrmWriteOffsBill(parent); });
    Modules::registerWindow(QStringLiteral("TfrmSearchWriteOffsBill"),
                            [](QWidget *parent) -> QWidget * { return new TfrmSearchWriteOffsBill(parent); });
}
}  // namespace Finance
