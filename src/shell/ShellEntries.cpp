#include "ShellEntries.h"

#include "MainFrm.h"
#include "Modules.h"
#include "PassWordFrm.h"
#include "widgets/MessageBoxes.h"

namespace Shell {
void registerEntries()
{
    // The password window frees itself when it closes.
    Modules::registerAction(QStringLiteral("mniPassWord"), [] { Modal::exec(new TfrmPassWord(frmMain())); });
}
}  // namespace Shell
