/*
 * Registers the administration windows with Modules. The operator and SQL windows are registered
 * by class name as factories that take a parent. The backup and clear-data dialogs are registered
 * as menu actions that open modally over the main window.
 */
#include "Entries.h"

#include "BackupDataBaseFrm.h"
#include "ClearDataFrm.h"
#include "OperatorMngFrm.h"
#include "SqlMngFrm.h"
#include "shell/MainFrm.h"
#include "widgets/MessageBoxes.h"
#include "shell/Modules.h"

namespace Admin {
void registerEntries()
{
    Modules::registerWindow(QStringLiteral("TfrmOperatorMng"), [](QWidget *parent) { return new TfrmOperatorMng(parent); });
    Modules::registerWindow(QStringLiteral("TfrmSqlMng"), [](QWidget *parent) { return new TfrmSqlMng(parent); });
    Modules::registerAction(QStringLiteral("mniBackupDataBase"), [] { Modal::exec(new TfrmBackupDataBase(frmMain())); });
    Modules::registerAction(QStringLiteral("mniClearData"), [] { Modal::exec(new TfrmClearData(frmMain())); });
}
}  // namespace Admin
