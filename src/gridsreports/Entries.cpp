/*
 * Registers the grid-style window by class name, the GridID picker as the shared popup instance,
 * and the skin menu action, which runs the skin dialog modally.
 */
#include "ChooseGridIDFrm.h"
#include "FormStyleFrm.h"
#include "GridStyleFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "widgets/MessageBoxes.h"

namespace GridsReports {
void registerEntries()
{
    Modules::registerWindow(QStringLiteral("TfrmGridStyle"), [](QWidget *parent) { return new TfrmGridStyle(parent); });
    Modules::registerPicker(Modules::GridID, [] { return TfrmChooseGridID::instance(); });
    // The skin dialog frees itself when it closes.
    Modules::registerAction(QStringLiteral("mniFormStyle"), [] { Modal::exec(new TfrmFormStyle(frmMain())); });
}
}  // namespace GridsReports
