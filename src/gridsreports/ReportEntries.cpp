/*
 * Hooks the report screens into the shell: the report manager opens as a registered window, and
 * the designer runs modally from a menu action. The company and operator data sets are fetched
 * from the data module each time the engine asks for them.
 */
#include "ReportEntries.h"

#include "Fr3MngFrm.h"
#include "RPDesignerFrm.h"

#include "reports/Report.h"
#include "shell/DM.h"
#include "shell/Modules.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>

namespace GridsReports {

void registerReportEntries()
{
    Modules::registerWindow(QStringLiteral("TfrmFr3Mng"), [](QWidget *parent) -> QWidget * { return new TfrmFr3Mng(parent); });
    Modules::registerAction(QStringLiteral("mniRPDesigner"), [] {
        TfrmRPDesigner designer(QApplication::activeWindow());
        Modal::exec(&designer);
    });
    // The two data sets every report has, kept by the data module.
    Reports::registerGlobalDataSet(TfrmDM::companyDataSetName(), [] { return frmDM() ? frmDM()->cdsCompany() : nullptr; });
    Reports::registerGlobalDataSet(TfrmDM::operatorDataSetName(), [] { return frmDM() ? frmDM()->qryOperator() : nullptr; });
}

}  // namespace GridsReports
