#include "ShellEntries.h"

#include "MainFrm.h"
#include "Modules.h"
#include "LogFrm.h"
#include "PassWordFrm.h"
#include "core/Compact.h"
#include "widgets/MessageBoxes.h"

namespace Shell {
void registerEntries()
{
    // The password window frees itself when it closes.
    Modules::registerAction(QStringLiteral("mniPassWord"), [] { Modal::exec(new TfrmPassWord(frmMain())); });
    Modules::registerPicker(Modules::AuthorityForLog, [] { return TfrmChooseAuthorityForLog::instance(); });
    // The log window frees itself when it closes.
    Modules::registerAction(QStringLiteral("mniLog"), [] { Modal::exec(new TfrmLog(frmMain())); });
    Modules::registerAction(QStringLiteral("mniCompact"), [] { CompactDatabase(QString()); });
}
}  // namespace Shell
