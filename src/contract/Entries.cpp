#include "Entries.h"

#include "PactFrm.h"
#include "FilterPactFrm.h"
#include "PactWarningFrm.h"
#include "SeachPactFrm.h"
#include "shell/KeyActions.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"
#include "widgets/MessageBoxes.h"

#include <memory>

namespace Contract {
void registerEntries()
{
    // 合同管理 and 合同业务 open the contract window.
    Modules::registerWindow(QStringLiteral("TfrmPact"), [](QWidget *parent) -> QWidget * { return new TfrmPact(parent); });
    // Made when asked for and freed when it closes.
    Modules::registerAction(QStringLiteral("TfrmPactWarning"), [] {
        auto w = std::make_unique<TfrmPactWarning>(frmMain());
        Modal::exec(w.get());
    });
    // ... or opened on one warning (the start page's due warnings).
    Modules::registerKeyAction(QStringLiteral("TfrmPactWarning"), [](const QString &number) {
        auto w = std::make_unique<TfrmPactWarning>(frmMain());
        w->showWarning(number);
        Modal::exec(w.get());
    });
    // 合同查询, and the contract window's locate dialog.
    Modules::registerWindow(QStringLiteral("TfrmSeachPact"), [](QWidget *parent) -> QWidget * { return new TfrmSeachPact(parent); });
    Modules::registerAction(QStringLiteral("TfrmFilterPact"), [] { TfrmFilterPact::run(); });
}
}  // namespace Contract
