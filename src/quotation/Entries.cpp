#include "Entries.h"

#include "ChooseClientOrSupplierFrm.h"
#include "ChooseGoodsForBillFrm.h"
#include "FjCalcFrm.h"
#include "FilterQuoteFrm.h"
#include "KetiFrm.h"
#include "QuoteFrm.h"
#include "SeachQuoteFrm.h"
#include "shell/MainFrm.h"
#include "shell/Modules.h"

namespace Quotation {
void registerEntries()
{
    Modules::registerPicker(Modules::GoodsForBill, [] { return TfrmChooseGoodsForBill::instance(); });
    Modules::registerPicker(Modules::ClientOrSupplier, [] { return TfrmChooseClientOrSupplier::instance(); });
    // 报价管理 and 报价业务 open the quotation window.
    Modules::registerWindow(QStringLiteral("TfrmQuote"), [](QWidget *parent) -> QWidget * { return new TfrmQuote(parent); });
    // 报价查询, and the quotation window's locate dialog.
    Modules::registerWindow(QStringLiteral("TfrmSeachQuote"), [](QWidget *parent) -> QWidget * { return new TfrmSeachQuote(parent); });
    Modules::registerAction(QStringLiteral("TfrmFilterQuote"), [] { TfrmFilterQuote::run(); });
    // The quotation window's side bar opens the casing window for upkeep only.
    Modules::registerAction(QStringLiteral("ShowKeTi"), [] { ShowKeTi(frmMain()); });
    // ... and the rates window without its 选择.
    Modules::registerAction(QStringLiteral("ShowFjCalc"), [] { ShowFjCalc(frmMain()); });
    // Grid cells of button style 18 open the goods picker (made on first need
    // when no module window made it before).
    TDropDownForm::registerButtonStyle(18, []() -> TDropDownForm * {
        return qobject_cast<TDropDownForm *>(Modules::ensurePicker(Modules::GoodsForBill));
    });
}
}  // namespace Quotation
