#include "Entries.h"

#include "ChooseBankForPayAndRecFrm.h"
#include "PayAndRecFrm.h"
#include "SeachPayAndRecFrm.h"
#include "shell/Modules.h"

namespace Finance {
void registerEntries()
{
    Modules::registerPicker(Modules::BankForPayAndRec, [] { return TfrmChooseBankForPayAndRec::instance(); });
    // 收支登记 opens the register; its 查找 opens 查询收支.
    Modules::registerWindow(QStringLiteral("TfrmPayAndRec"), [](QWidget *parent) -> QWidget * { return new TfrmPayAndRec(parent); });
    Modules::registerWindow(QStringLiteral("TfrmSeachPayAndRec"),
                            [](QWidget *parent) -> QWidget * { return new TfrmSeachPayAndRec(parent); });
}
}  // namespace Finance
