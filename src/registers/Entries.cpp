#include "Entries.h"

#include "ChooseGoodsForCbbFrm.h"
#include "ContactLetterFrm.h"
#include "LeaveFrm.h"
#include "PrivateCarFrm.h"
#include "RegisterSearches.h"
#include "SampleFrm.h"
#include "SeachSampleFrm.h"
#include "SearchStockListFrm.h"
#include "SendFrm.h"
#include "StockListFrm.h"
#include "TravelFrm.h"
#include "shell/Modules.h"

namespace Registers {
namespace {
template <class W>
void add(const char *windowClass)
{
    Modules::registerWindow(QLatin1String(windowClass), [](QWidget *parent) -> QWidget * { return new W(parent); });
}
}  // namespace

void registerEntries()
{
    // 人事行政 opens the registers; their 查找 opens the searches.
    add<TfrmSend>("TfrmSend");
    add<TfrmPrivateCar>("TfrmPrivateCar");
    add<TfrmLeave>("TfrmLeave");
    add<TfrmTravel>("TfrmTravel");
    add<TfrmContactLetter>("TfrmContactLetter");
    add<TfrmSearchSend>("TfrmSearchSend");
    add<TfrmSearchPrivateCar>("TfrmSearchPrivateCar");
    add<TfrmSearchLeave>("TfrmSearchLeave");
    add<TfrmSearchTravel>("TfrmSearchTravel");
    add<TfrmSearchContactLetter>("TfrmSearchContactLetter");
    // 样品管理 opens the samples, whose goods number drops the goods down.
    Modules::registerPicker(Modules::GoodsForCbb, [] { return TfrmChooseGoodsForCbb::instance(); });
    add<TfrmSample>("TfrmSample");
    add<TfrmSeachSample>("TfrmSeachSample");
    // 采购辅助 opens 物料申购; its 查找 opens its search.
    add<TfrmStockList>("TfrmStockList");
    add<TfrmSearchStockList>("TfrmSearchStockList");
}
}  // namespace Registers
