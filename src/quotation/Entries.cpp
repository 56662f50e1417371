#include "Entries.h"

#include "ChooseClientOrSupplierFrm.h"
#include "ChooseGoodsForBillFrm.h"
#include "KetiFrm.h"
#include "QuoteFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"

namespace Quotation {
void registerEntries()
{
    Modules::registerPicker(Modules::GoodsForBill, [] { return TfrmChooseGoodsForBill::instance(); });
    Modules::registerPicker(Modules::ClientOrSupplier, [] { return TfrmChooseClientOrSupplier::instance(); });
    // 报价管理 and 报价业务 open the quotation window.
    Modules::registerWindow(QStringLiteral("TfrmQuote"), [](QWidget *parent) -> QWidget * { return new TfrmQuote(parent); });
    // The quotation window's side bar opens the casing window for upkeep only.
    Modules::registerAction(QStringLiteral("ShowKeTi"), [] { ShowKeTi(frmMain()); });
    // Grid cells of button style 18 open the goods picker (made on first need
    // when no module window made it before).
    TDropDownForm::registerButtonStyle(18, []() -> TDropDownForm * {
        return qobject_cast<TDropDownForm *>(Modules::ensurePicker(Modules::GoodsForBill));
    });
}
}  // namespace Quotation
