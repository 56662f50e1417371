#include "ShellEntries.h"

#include "AccountFrm.h"
#include "AppSetFrm.h"
#include "BillSetFrm.h"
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
    // 帐套属性 and 单据设置 are made for each use and free themselves on closing;
    // 程序设置 is made once and kept.
    Modules::registerAction(QStringLiteral("mniAccount"), [] { Modal::exec(new TfrmAccount(frmMain())); });
    Modules::registerAction(QStringLiteral("mniBillSet"), [] { Modal::exec(new TfrmBillSet(frmMain())); });
    Modules::registerAction(QStringLiteral("mniAppSet"), [] { Modal::exec(frmAppSet()); });
}
}  // namespace Shell
