#include "Entries.h"

#include "ChooseClientOrSupplierFrm.h"
#include "ChooseGoodsForBillFrm.h"
#include "shell/Modules.h"

namespace Quotation {
void registerEntries()
{
    Modules::registerPicker(Modules::GoodsForBill, [] { return TfrmChooseGoodsForBill::instance(); });
    Modules::registerPicker(Modules::ClientOrSupplier, [] { return TfrmChooseClientOrSupplier::instance(); });
    // Grid cells of button style 18 open the goods picker (made on first need
    // when no module window made it before).
    TDropDownForm::registerButtonStyle(18, []() -> TDropDownForm * {
        return qobject_cast<TDropDownForm *>(Modules::ensurePicker(Modules::GoodsForBill));
    });
}
}  // namespace Quotation
