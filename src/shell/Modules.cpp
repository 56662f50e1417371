/*
 * Holds the static table of tab modules and a process-wide set of registries that modules fill in
 * and the main window reads. registry() and findBySheet() answer which window class, authority
 * code and pickers belong to a tab sheet. The register functions store factories and actions by
 * name in one shared Registrations object. Later calls to windowFactory, runAction, runKeyAction
 * or ensurePicker look them up by that name. Pickers are made lazily by ensurePicker, one per
 * class, and are kept as guarded pointers.
 */
#include "Modules.h"

#include "KeyActions.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace Modules {

const QVector<ModuleEntry> &registry()
{
    // S reads each literal as UTF-8, so the Chinese captions survive whatever the source encoding
    // of QString's default conversion would be.
    auto S = [](const char *s) { return QString::fromUtf8(s); };
    // As a function-local static, the table is built once on the first call. It then never
    // changes, so pointers into it stay valid for the rest of the program.
    static const QVector<ModuleEntry> rows{
        {S("Y01Y01A1"), S("报价管理"), S("TsQuote"), S("TfrmQuote"), {GoodsForBill, ClientOrSupplier}},
        {{}, S("报价查询"), S("TsSeachQuote"), S("TfrmSeachQuote"), {GoodsForBill, ClientOrSupplier}},
        {S("Y02Y02A1"), S("合同管理"), S("TsPact"), S("TfrmPact"), {GoodsForBill, ClientOrSupplier}},
        {{}, S("合同查询"), S("TsSeachPact"), S("TfrmSeachPact"), {GoodsForBill, ClientOrSupplier}},
        {S("O01Y01A1"), S("样品管理"), S("TsSample"), S("TfrmSample"), {GoodsForCbb}},
        {{}, S("样品查询"), S("TsSeachSimple"), S("TfrmSeachSample"), {ClientOrSupplier}},
        {S("O02Y02A1"), S("货物寄送"), S("TsSend"), S("TfrmSend"), {}},
        {S("O02Y02A2"), S("用车登记"), S("TsPrivateCar"), S("TfrmPrivateCar"), {}},
        {S("O02Y02A3"), S("请假登记"), S("TsLeave"), S("TfrmLeave"), {}},
        {S("O02Y02A4"), S("出差申请"), S("TsTravel"), S("TfrmTravel"), {}},
        {S("O02Y02A5"), S("联络函件"), S("TsContactLetter"), S("TfrmContactLetter"), {}},
        {{}, S("查询货物寄送记录"), S("TsSearchSend"), S("TfrmSearchSend"), {ClientOrSupplier}},
        {{}, S("查询用车登记记录"), S("TsSearchPrivateCar"), S("TfrmSearchPrivateCar"), {ClientOrSupplier}},
        {{}, S("查询请假记录"), S("TsSearchLeave"), S("TfrmSearchLeave"), {ClientOrSupplier}},
        {{}, S("查询出差申请记录"), S("TsSearchTravel"), S("TfrmSearchTravel"), {ClientOrSupplier}},
        {{}, S("查询联络函件记录"), S("TsSearchContactLetter"), S("TfrmSearchContactLetter"), {ClientOrSupplier}},
        {S("O02Y02A6"), S("工卡打印"), S("TsEAD"), S("TfrmEAD"), {}},
        {S("O02Y02A7"), S("标签打印"), S("TsLabel"), S("TfrmLabel"), {}},
        {S("O03Y03A1"), S("票据打印"), S("TsCheck"), S("TfrmCheck"), {}},
        {{}, S("查询票据打印记录"), S("TsSearchCheck"), S("TfrmSearchCheck"), {ClientOrSupplier}},
        {S("O03Y03A2"), S("收支登记"), S("TsPayAndRec"), S("TfrmPayAndRec"), {BankForPayAndRec, ClientOrSupplier}},
        {{}, S("查询收支"), S("TsSeachPayAndRec"), S("TfrmSeachPayAndRec"), {ClientOrSupplier}},
        {S("O03Y03A3"), S("发票签收"), S("TsSignInvoice"), S("TfrmSignInvoice"), {ClientOrSupplier}},
        {{}, S("查询发票签收记录"), S("TsSearchSignInvoice"), S("TfrmSearchSignInvoice"), {ClientOrSupplier}},
        {S("O03Y03A4"), S("单据核销"), S("TsWriteOffsBill"), S("TfrmWriteOffsBill"), {ClientOrSupplier}},
        {{}, S("查询单据核销记录"), S("TsSearchWriteOffsBill"), S("TfrmSearchWriteOffsBill"), {ClientOrSupplier}},
                {S("O04Y04A1"), S("物料申购"), S("TsStockList"), S("TfrmStockList"), {GoodsForBill}},
        {{}, S("查询物料申购记录"), S("TsSearchStockList"), S("TfrmSearchStockList"), {}},
        {S("S03B01"), S("商品管理"), S("TsGoods"), S("TfrmGoods"), {}},
        {S("S03B02"), S("客户管理"), S("TsClient"), S("TfrmClient"), {}},
        {S("S03B03"), S("供应商管理"), S("TsSupplier"), S("TfrmSupplier"), {}},
        {S("S01M03"), S("管理操作员"), S("TsOperatorMng"), S("TfrmOperatorMng"), {}},
        {S("S01M05C"), S("网格风格"), S("TsGridStyle"), S("TfrmGridStyle"), {GridID}},
        {S("S01M05F"), S("后台管理"), S("TsSqlMng"), S("TfrmSqlMng"), {}},
        {S("S01M06A02"), S("报表配置"), S("TsFr3Mng"), S("TfrmFr3Mng"), {}},
    };
    return rows;
}

const ModuleEntry *findBySheet(const QString &sheetName)
{
    // This is a linear scan in table order, so if two rows shared a sheet name the first would
    // win.
    for (const ModuleEntry &e : registry())
        if (e.sheetName == sheetName)
            return &e;
    return nullptr;
}

namespace {
struct Registrations {
    QHash<QString, WindowFactory> windows;
    QHash<QString, PickerFactory> pickerFactories;
    QHash<QString, QPointer<QWidget>> pickers;
    QHash<QString, Action> actions;
    QHash<QString, KeyAction> keyActions;
};
// As a function-local static, it is constructed on first use. Registrations made from other files'
// static initializers therefore find it ready, whatever their initialization order.
Registrations &regs()
{
    static Registrations r;
    return r;
}
}  // namespace

// QHash::insert replaces any earlier entry under the same name, so the last registration of a
// class wins; the same holds for the three functions below.
void registerWindow(const QString &windowClass, WindowFactory factory) { regs().windows.insert(windowClass, std::move(factory)); }

void registerPicker(const QString &pickerClass, PickerFactory factory)
{
    regs().pickerFactories.insert(pickerClass, std::move(factory));
}

void registerAction(const QString &actionName, Action action) { regs().actions.insert(actionName, std::move(action)); }

void registerKeyAction(const QString &actionName, KeyAction action)
{
    regs().keyActions.insert(actionName, std::move(action));
}

bool runKeyAction(const QString &actionName, const QString &key)
{
    // The function is copied out before it is called, as in runAction. It returns false both for
    // an unknown name and for a registered but empty function.
    const KeyAction a = regs().keyActions.value(actionName);
    if (!a)
        return false;
    a(key);
    return true;
}

WindowFactory windowFactory(const QString &windowClass) { return regs().windows.value(windowClass); }

QStringList actionNames()
{
    // QHash keys come in no fixed order; sorting gives callers a stable alphabetical list.
    QStringList names = regs().actions.keys();
    names.sort();
    return names;
}

bool hasAction(const QString &actionName)
{
    const auto it = regs().actions.constFind(actionName);
    // constFind avoids inserting anything. A name registered with an empty function counts as
    // absent, matching what runAction does for it.
    return it != regs().actions.constEnd() && bool(it.value());
}

bool runAction(const QString &actionName)
{
    // A copy: the action may register or replace actions while it runs.
    const Action a = regs().actions.value(actionName);
    if (!a)
        return false;
    a();
    return true;
}

QWidget *ensurePicker(const QString &pickerClass)
{
    Registrations &r = regs();
    // operator[] inserts a null entry when the class is new, so even an unregistered class leaves
    // a null entry behind. A picker that was destroyed is nulled by QPointer, which makes a fresh
    // one get created here.
    QPointer<QWidget> &p = r.pickers[pickerClass];
    if (p)
        return p;
    const PickerFactory f = r.pickerFactories.value(pickerClass);
    if (!f)
        return nullptr;
    QWidget *w = f();
    r.pickers[pickerClass] = w;  // the factory may have touched the hash
    return w;
}

// value() of a missing or destroyed entry yields null without inserting.
QWidget *picker(const QString &pickerClass) { return regs().pickers.value(pickerClass); }

void resetForTests()
{
    Registrations &r = regs();
    // Pickers already destroyed elsewhere are null here, and deleting null does nothing.
    for (const QPointer<QWidget> &p : std::as_const(r.pickers))
        delete p.data();
    // Assigning a fresh object empties all five hashes at once.
    r = Registrations();
}

}  // namespace Modules
