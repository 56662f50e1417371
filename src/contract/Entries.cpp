#include "Entries.h"

#include "PactWarningFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "widgets/MessageBoxes.h"

#include <memory>

namespace Contract {
void registerEntries()
{
    // Made when asked for and freed when it closes.
    Modules::registerAction(QStringLiteral("TfrmPactWarning"), [] {
        auto w = std::make_unique<TfrmPactWarning>(frmMain());
        Modal::exec(w.get());
    });
}
}  // namespace Contract
