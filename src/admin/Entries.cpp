#include "Entries.h"

#include "OperatorMngFrm.h"
#include "shell/Modules.h"

namespace Admin {
void registerEntries()
{
    Modules::registerWindow(QStringLiteral("TfrmOperatorMng"), [](QWidget *parent) { return new TfrmOperatorMng(parent); });
}
}  // namespace Admin
