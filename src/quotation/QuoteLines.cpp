/*
 * Builds the line area of a quotation-style document window. It uses two TDocLines over the one
 * TQuos table: items, with ItemID 0, linked to the header number, and components, linked through
 * ItemID to the current item's QuosItemID. They sit side by side in a splitter with an item
 * toolbar, a parameter page and a component toolbar. Items are added and removed in the window's
 * edit state, and the window's save also runs the component line formula through storeExtra.
 * Components are edited only in browse state under their own EditSession and saved with their own
 * DocumentSave, after which 汇算 recalculates the item price. Deleting a stored line and moving a
 * line write to the database at once.
 */
#include "QuoteLines.h"

#include "shell/EditSession.h"

#include "PlusCharge.h"
#include "PlusChargeSheet.h"
#include "core/LineFormula.h"
#include "QuoteItemPage.h"
#include "core/Database.h"
#include "core/DocumentSave.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "reports/PrintMenu.h"
#include "shell/CommandBar.h"
#include "shell/DocLines.h"
#include "shell/DocWindow.h"
#include "shell/WindowParts.h"
#include "spreadsheet/GridExport.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"

#include <QSplitter>
#include <algorithm>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The table of a later part of the program may not exist in this database yet.
bool hasTable(const QString &table)
{
    // The table list is fetched on every call and compared without regard to case. It is used only
    // before TPlusCharge deletes.
    for (const QString &t : db().handle().tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The goods of an item, with their type's dictionary row.
QString itemGoods()
{
    // A derived table: goods left-joined to the DicType rows of group 商品 on the type code. It is
    // aliased back to TGoods so callers keep using TGoods columns and join it on BillGoodsCode.
    return QStringLiteral("(select * from TGoods Left join (select * from DicType where DicType.TypeGroup=")
        + Sql::quoted(QStringLiteral("商品"))
        + QStringLiteral(") as b on TGoods.GoodsType=b.TypeCode) as TGoods on TQuos.BillGoodsCode=TGoods.GoodsCode");
}

QString itemSql(const RecordSet &header, const QString &numberField)
{
    // recNo() below zero means there is no current header, and the number is then an empty string
    // rather than a read from a missing row.
    const QString number = header.recNo() >= 0 ? header.text(numberField) : QString();
    // ItemID=0 selects items, because components carry their item's QuosItemID in ItemID. Rows are
    // ordered by display order, then by id.
    return QStringLiteral("select * from TQuos  Left join ") + itemGoods() + QStringLiteral(" where QuosACode=")
        + Sql::quoted(number) + QStringLiteral(" and ItemID=0 order by QuosShowID,QuosItemID");
}

// Every component of the document; the list shows those of the current item.
QString componentSql(const RecordSet &header, const QString &numberField)
{
    const QString number = header.recNo() >= 0 ? header.text(numberField) : QString();
    // Joins TGoods directly, without the DicType row that the item query adds.
    return QStringLiteral("select * from TQuos  Left join TGoods on TQuos.BillGoodsCode=TGoods.GoodsCode where QuosACode=")
        + Sql::quoted(number) + QStringLiteral(" and ItemID>0 order by QuosShowID,QuosItemID");
}

// The joined goods columns of the listed lines, read back after a save.
QString goodsOfLines(const QString &join, const QString &ids)
{
    // ids is spliced in as is, inside the in (...) list. join is the text after "join", so both
    // the derived-table form and a plain TGoods clause fit.
    return QStringLiteral("select TQuos.QuosItemID,TGoods.* from TQuos join ") + join + QStringLiteral(" where TQuos.QuosItemID in (")
        + ids + QLatin1Char(')');
}

}  // namespace

TQuoteLines::TQuoteLines(TDocWindow *owner, const QuoteLinesConfig &config, QWidget *parent)
    : QWidget(parent), cfg_(config), owner_(owner)
{
    // Names are built from cfg_.stem. For example, stem QuoItem gives pnlQuoItemLines, and
    // cdsTQuoItem for the item list.
    setObjectName(QStringLiteral("pnl") + cfg_.stem + QStringLiteral("Lines"));
    const QString numberField = owner->config().numberField;
    const QString itemName = QStringLiteral("T") + cfg_.stem;  // TQuoItem
    {
        TDocLines::Config c;
        c.name = QStringLiteral("cds") + itemName;
        c.gridName = QStringLiteral("dbgrdh") + itemName;
        c.table = QStringLiteral("TQuos");
        c.idField = QStringLiteral("QuosItemID");
        // Items take the header's number in QuosACode. ItemID is fixed at 0, the value itemSql
        // selects items by.
        c.links = {{QStringLiteral("QuosACode"), numberField}};
        c.numberField = QStringLiteral("QuosACode");
        c.showOrderField = QStringLiteral("QuosShowID");
        c.fixedValues = {{QStringLiteral("ItemID"), 0}};
        c.sql = [numberField](const RecordSet &h) { return itemSql(h, numberField); };
        // The save runs the line formula over the items.
        c.computedColumns = [this] { return LineFormula::targets(formula_); };
        c.joinedSql = [](const QString &ids) { return goodsOfLines(itemGoods(), ids); };
        c.joinKey = QStringLiteral("BillGoodsCode");
        c.gridId = cfg_.itemGrid;
        c.emptyHint = QStringLiteral("当前单据暂无明细项目，编辑状态下，按“↓”可新建明细项目。");
        c.reportDataSet = cfg_.itemDataSet;
        // The items' master is the window's header record set.
        items_ = new TDocLines(c, owner->cds(), this, this);
    }
    {
        TDocLines::Config c;
        c.name = QStringLiteral("cds") + itemName + QLatin1Char('s');
        c.gridName = QStringLiteral("dbgrdh") + itemName + QLatin1Char('s');
        c.table = QStringLiteral("TQuos");
        c.idField = QStringLiteral("QuosItemID");
        // Components link ItemID to their item's QuosItemID and share its document number. Their
        // master is the items list, not the header.
        c.links = {{QStringLiteral("ItemID"), QStringLiteral("QuosItemID")}, {QStringLiteral("QuosACode"), QStringLiteral("QuosACode")}};
        c.numberField = QStringLiteral("QuosACode");
        c.showOrderField = QStringLiteral("QuosShowID");
        c.sql = [numberField](const RecordSet &h) { return componentSql(h, numberField); };
        c.joinedSql = [](const QString &ids) {
            return goodsOfLines(QStringLiteral("TGoods on TQuos.BillGoodsCode=TGoods.GoodsCode"), ids);
        };
        c.joinKey = QStringLiteral("BillGoodsCode");
        c.gridId = cfg_.componentGrid;
        c.emptyHint = QStringLiteral("当前明细项目中，暂无项目构件");
        c.reportDataSet = cfg_.componentDataSet;
        components_ = new TDocLines(c, items_, this, this);
    }
    // Both formulas come from the grid dictionary. itemFormula_ is only checked for emptiness in
    // warnEmptyFormulas. formula_, the component grid's, is the one applied on saves, named as
    // computed columns and used by the price recalculation.
    TDicGrid itemStyle, componentStyle;
    LoadDicGrid(itemStyle, cfg_.itemGrid);
    LoadDicGrid(componentStyle, cfg_.componentGrid);
    itemFormula_ = itemStyle.Formula;
    formula_ = componentStyle.Formula;

    // Item side: 项目清单 and 项目参数.
    itemTabs_ = new QTabWidget(this);
    itemTabs_->setObjectName(QStringLiteral("pgc") + cfg_.stem);
    itemTabs_->setTabPosition(QTabWidget::South);
    itemTabs_->addTab(items_->view(), QStringLiteral("项目清单"));
    auto *param = new QWidget;
    param->setObjectName(QStringLiteral("ts") + cfg_.stem + QStringLiteral("Param"));
    auto *pv = new QVBoxLayout(param);
    pv->setContentsMargins(0, 0, 0, 0);
    itemBar_ = new CommandBar(param);
    itemBar_->setObjectName(QStringLiteral("tlb") + cfg_.stem + QStringLiteral("Detail"));
    paramTabs_ = new QTabWidget(param);
    paramTabs_->setObjectName(QStringLiteral("pgc") + cfg_.stem + QStringLiteral("Param"));
    chargePage_ = new QWidget;
    chargePage_->setObjectName(QStringLiteral("ts") + cfg_.stem + QStringLiteral("Charge"));
    new QVBoxLayout(chargePage_);
    // Without itemDetails there is no item toolbar content, charge sheet or item page. Later uses
    // of itemPage_ check it for null.
    if (cfg_.itemDetails) {
        const QString s = cfg_.stem;
        itemBar_->add(QStringLiteral("btnNew") + s + QStringLiteral("2"), QStringLiteral("增项 &U"));
        itemBar_->add(QStringLiteral("btnDel") + s + QStringLiteral("2"), QStringLiteral("删项 &I"));
        itemBar_->addSeparator();
        itemBar_->add(QStringLiteral("btnFirst") + s, QStringLiteral("首项 &F"));
        itemBar_->add(QStringLiteral("btnPrior") + s, QStringLiteral("前项 &P"));
        itemBar_->add(QStringLiteral("btnNext") + s, QStringLiteral("后项 &X"));
        itemBar_->add(QStringLiteral("btnLast") + s, QStringLiteral("末项 &L"));
        itemBar_->addSeparator();
        itemBar_->add(QStringLiteral("btnCalc") + s, QStringLiteral("汇算 &S"));
        // The button is looked up by the name just added, and its click calls the given member.
        auto on = [this, s](const QString &name, void (TQuoteLines::*fn)()) {
            connect(itemBar_->button(name), &QToolButton::clicked, this, [this, fn] { (this->*fn)(); });
        };
        on(QStringLiteral("btnNew") + s + QStringLiteral("2"), &TQuoteLines::btnNewQuoItemClick);
        on(QStringLiteral("btnDel") + s + QStringLiteral("2"), &TQuoteLines::btnDelQuoItemClick);
        on(QStringLiteral("btnFirst") + s, &TQuoteLines::btnFirstQuoItemClick);
        on(QStringLiteral("btnPrior") + s, &TQuoteLines::btnPriorQuoItemClick);
        on(QStringLiteral("btnNext") + s, &TQuoteLines::btnNextQuoItemClick);
        on(QStringLiteral("btnLast") + s, &TQuoteLines::btnLastQuoItemClick);
        // 汇算: the current item's unit price from its components.
        connect(itemBar_->button(QStringLiteral("btnCalc") + s), &QToolButton::clicked, this, [this] { recalcItemPrice(); });
        // The charge sheet works on the items record set. Its edit session also pins the header,
        // so the document stays put while charges are edited.
        chargeSheet_ = TPlusChargeSheet::attach(chargePage_, items_->cds());
        chargeSheet_->session()->alsoPin(owner->cds());
        chargeSheet_->addReportDataSets(owner->printMenu());
        itemPage_ = new TQuoteItemPage(items_->cds(), paramTabs_);
        // The window is given the item page's binder, so posting it is part of the window's work.
        owner->addPostBinder(itemPage_->binder());
        paramTabs_->addTab(itemPage_->picturePage(), QStringLiteral("项目图片"));
        paramTabs_->addTab(chargePage_, QStringLiteral("附加费用"));
        paramTabs_->addTab(itemPage_, QStringLiteral("项目细节"));
        pv->addWidget(itemBar_);
    } else {
        itemBar_->hide();
    }
    pv->addWidget(paramTabs_, 1);
    itemTabs_->addTab(param, QStringLiteral("项目参数"));
    // Tab 1 is the 项目参数 page added just above. Its visibility, like the component side's below,
    // comes from a configuration option.
    itemTabs_->setTabVisible(1, GetConfigValue(cfg_.itemPageOption));

    // Component side: 项目构件 with its toolbar.
    auto *componentTabs = new QTabWidget(this);
    componentTabs->setObjectName(QStringLiteral("pgc") + cfg_.stem + QStringLiteral("s"));
    componentTabs->setTabPosition(QTabWidget::South);
    auto *cpage = new QWidget;
    auto *cv = new QVBoxLayout(cpage);
    cv->setContentsMargins(0, 0, 0, 0);
    componentBar_ = new CommandBar(cpage);
    componentBar_->setObjectName(QStringLiteral("tlb") + cfg_.stem + QStringLiteral("s"));
    const QString cs = cfg_.stem + QLatin1Char('s');
    using C = CommandBar::Command;
    // A command is its name plus the cs suffix, a caption, a handler, and then the browse and edit
    // flags for declare. 打印 has no handler and std::nullopt for browse; SetQuoItemsDefault enables
    // it by permission.
    auto cmd = [this, &cs](const char *name, const char *caption, void (TQuoteLines::*fn)(), bool browse, bool edit) {
        return C{QLatin1String(name) + cs, QString::fromUtf8(caption), [this, fn] { (this->*fn)(); }, browse, edit};
    };
    componentBar_->declare({cmd("btnNew", "新建 &N", &TQuoteLines::btnNewQuoItemsClick, true, true),
                            cmd("btnEdit", "编辑 &E", &TQuoteLines::btnEditQuoItemsClick, true, false),
                            cmd("btnDel", "删除 &D", &TQuoteLines::btnDelQuoItemsClick, true, true),
                            cmd("btnSave", "保存 &S", &TQuoteLines::btnSaveQuoItemsClick, false, true),
                            cmd("btnCancel", "取消 &C", &TQuoteLines::btnCancelQuoItemsClick, false, true),
                            cmd("btnUp", "上移 &U", &TQuoteLines::btnUpQuoItemsClick, true, false),
                            cmd("btnDown", "下移 &D", &TQuoteLines::btnDownQuoItemsClick, true, false),
                            C{QStringLiteral("btnPrint") + cs, QStringLiteral("打印 &P"), {}, std::nullopt, false},
                            cmd("btnExport", "导出 &E", &TQuoteLines::btnExportQuoItemsClick, true, false)});
    // While components are edited their item and the document stay where they are.
    componentSession_ = new EditSession(this, items_->cds(), QStringLiteral("当前项目构件尚未保存，是否保存修改？"),
                                        {[this] { btnSaveQuoItemsClick(); },
                                         [this] { btnCancelQuoItemsClick(); }});
    // The session offers save or cancel through the same handlers as the 保存 and 取消 buttons.
    componentSession_->alsoPin(owner->cds());
    cv->addWidget(componentBar_);
    cv->addWidget(components_->view(), 1);
    componentTabs->addTab(cpage, QStringLiteral("项目构件"));
    componentTabs->setVisible(GetConfigValue(cfg_.componentOption));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("spl") + cfg_.stem);
    splitter_->addWidget(itemTabs_);
    splitter_->addWidget(componentTabs);
    // The items' 数量, 单价 and 金额 stay in sight beside the components.
    splitter_->setStretchFactor(0, 5);
    splitter_->setStretchFactor(1, 1);
    // setSizes gives a 5:1 split when first shown, and the stretch factors keep that ratio on
    // resize.
    splitter_->setSizes({5000, 1000});
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(splitter_);

    // The owning window stores the lines with its header and shows them.
    owner->addLines(items_);
    owner->addLines(components_);
    // Runs the component formula for the document inside the window's save, with componentsToo
    // false.
    owner->addSaveStep([this](DocumentSave &save) { return storeExtra(save); });
    // Charge rows go with the deleted document. A missing TPlusCharge table counts as success, so
    // it cannot block the delete.
    owner->addDeleteStep([](DocumentSave &save, const QString &number) {
        return !hasTable(QStringLiteral("TPlusCharge"))
            || save.exec(QStringLiteral("delete from TPlusCharge where QuosACode=") + Sql::quoted(number));
    });
    // 增行, 删行, 上移, 下移 on the window's toolbar, before 保存.
    const QString s = cfg_.stem;
    // These commands are placed on the window's toolbar. lineButtons_ keeps them by name so
    // setEditState can switch them.
    const struct {
        QString name;
        const char *caption;
        void (TQuoteLines::*fn)();
    } mbuttons[] = {{QStringLiteral("btnNew") + s, "增行 &U", &TQuoteLines::btnNewQuoItemClick},
                    {QStringLiteral("btnDel") + s, "删行 &I", &TQuoteLines::btnDelQuoItemClick},
                    {QStringLiteral("btnUp") + s, "上移 &U", &TQuoteLines::btnUpQuoItemClick},
                    {QStringLiteral("btnDown") + s, "下移 &D", &TQuoteLines::btnDownQuoItemClick}};
    for (const auto &b : mbuttons) {
        QToolButton *t = owner->insertCommand(b.name, QString::fromUtf8(b.caption));
        lineButtons_.insert(b.name, t);
        auto fn = b.fn;
        connect(t, &QToolButton::clicked, this, [this, fn] { (this->*fn)(); });
    }

    // The component 打印 menu runs on the window's data sets.
    // Printed, every item carries its own components: the live list holds
    // only the current item's, so the print reads the document's components.
    if (!cfg_.componentDataSet.isEmpty()) {
        QStringList masterFields, detailFields;
        // The master and detail lists come from the component links, so each printed item is
        // paired with its components by QuosItemID to ItemID and by QuosACode.
        for (const TDocLines::Link &l : components_->config().links) {
            masterFields << l.masterField;
            detailFields << l.field;
        }
        owner->printMenu()->addQueryDataSet(
            cfg_.componentDataSet, [this, numberField] { return componentSql(*owner_->cds(), numberField); },
            cfg_.itemDataSet, masterFields, detailFields);
    }
    // The component print menu gets the window's data sets at this point. Data sets added to the
    // window menu later reach it only if sharePrintDataSets runs again.
    componentPrint_ = new TMPonChick(cfg_.componentPrintId, this);
    sharePrintDataSets();
    attachPrintMenu(componentBar_->button(QStringLiteral("btnPrint") + cs), componentPrint_);

    connect(owner, &TDocWindow::editStateChanged, this, &TQuoteLines::setEditState);
    // Reloads, appended rows and removed rows all re-evaluate whether the component bar may be
    // used.
    connect(items_, &TDocLines::reloaded, this, [this] { updateComponentBar(); });
    connect(items_, &TDocLines::currentChanged, this, &TQuoteLines::currentItemChanged);
    connect(items_->cds(), &RecordSet::rowAppended, this, [this] { updateComponentBar(); });
    connect(items_->cds(), &RecordSet::rowRemoved, this, [this] { updateComponentBar(); });
    // Applies the window's current state once here, since the signal only reports changes.
    setEditState(owner->isEditState());
}

TQuoteLines::~TQuoteLines() = default;

void TQuoteLines::sharePrintDataSets()
{
    // Copies each data set of the window's print menu into the component print menu.
    for (const Reports::DataSet &d : owner_->printMenu()->dataSets())
        componentPrint_->addDataSet(d);
}

RecordSet *TQuoteLines::items() const { return items_->cds(); }
RecordSet *TQuoteLines::components() const { return components_->cds(); }
DataGrid *TQuoteLines::itemGrid() const { return items_->grid(); }
DataGrid *TQuoteLines::componentGrid() const { return components_->grid(); }

void TQuoteLines::warnEmptyFormulas()
{
    // Whitespace-only formulas count as empty. This warns but does not stop anything.
    if (itemFormula_.trimmed().isEmpty())
        Msg::info(cfg_.itemFormulaWarning);
    if (formula_.trimmed().isEmpty())
        Msg::info(cfg_.componentFormulaWarning);
}

// Read from the header's current row. It is the document number the formula statement is built
// for.
QString TQuoteLines::number() const { return owner_->cds()->text(owner_->config().numberField); }

// The formula is checked first, so an invalid formula aborts the save with its message before any
// statement runs. componentsToo is false from the window save and true from the component save.
bool TQuoteLines::applyFormula(DocumentSave &save, bool componentsToo)
{
    QString error;
    if (!LineFormula::check(formula_, &error)) {
        return save.abort(error);  // nothing is stored
    }
    return save.exec(LineFormula::statement(formula_, number(), componentsToo));
}

bool TQuoteLines::storeExtra(DocumentSave &save)
{
    return applyFormula(save, false);
}

void TQuoteLines::setEditState(bool edit)
{
    // Every state change closes any component editing: components go read-only and
    // SetQuoItemsDefault ends their session.
    edit_ = edit;
    // Components are edited with their own toolbar, in the document's browse state.
    components_->setEditable(false);
    componentEditing_ = false;
    if (edit)
        SetQuoItemEdit();
    else
        SetQuoItemDefault();
    SetQuoItemsDefault();
    const QString s = cfg_.stem;
    // 增行 and 删行 are enabled only in edit state, and 上移 and 下移 only in browse state, matching the
    // edit_ checks in their handlers. For example, entering edit enables btnNew plus the stem and
    // disables btnUp plus the stem.
    for (auto it = lineButtons_.cbegin(); it != lineButtons_.cend(); ++it) {
        const bool addOrDelete = it.key().startsWith(QLatin1String("btnNew")) || it.key().startsWith(QLatin1String("btnDel"));
        it.value()->setEnabled(addOrDelete ? edit : !edit);
    }
    // Export of the window is off while the document is edited.
    owner_->bar()->enable(QStringLiteral("btnExport"), !edit);
    updateComponentBar();
}

void TQuoteLines::updateComponentBar()
{
    // Components belong to stored items: only in browse state, only with items.
    componentBar_->setEnabled(!edit_ && items_->cds()->rowCount() > 0);
}

// Item edit state: add and delete on, while navigation and 汇算 are off.
void TQuoteLines::SetQuoItemEdit()
{
    const QString s = cfg_.stem;
    itemBar_->enable(QStringLiteral("btnNew") + s + QStringLiteral("2"), true);
    itemBar_->enable(QStringLiteral("btnDel") + s + QStringLiteral("2"), true);
    for (const char *n : {"btnFirst", "btnPrior", "btnNext", "btnLast", "btnCalc"})
        itemBar_->enable(QLatin1String(n) + s, false);
    if (itemPage_)
        itemPage_->setEditState(true);
}

void TQuoteLines::SetQuoItemDefault()
{
    const QString s = cfg_.stem;
    itemBar_->enable(QStringLiteral("btnNew") + s + QStringLiteral("2"), false);
    itemBar_->enable(QStringLiteral("btnDel") + s + QStringLiteral("2"), false);
    for (const char *n : {"btnFirst", "btnPrior", "btnNext", "btnLast", "btnCalc"})
        itemBar_->enable(QLatin1String(n) + s, true);
    if (itemPage_)
        itemPage_->setEditState(false);
}

// Opens component editing. The session starts at the current component row, and the window
// toolbar, item toolbar and item grid are disabled, so item and document stay fixed until save or
// cancel.
void TQuoteLines::SetQuoItemsEdit()
{
    componentEditing_ = true;
    componentSession_->begin(components_->cds()->recNo());
    componentBar_->setEditState(true);
    owner_->bar()->setEnabled(false);
    itemBar_->setEnabled(false);
    items_->grid()->setEnabled(false);
    components_->setEditable(true);
}

// setEditState also calls this on every window state change, so the session is ended even when no
// component edit was open.
void TQuoteLines::SetQuoItemsDefault()
{
    componentEditing_ = false;
    componentSession_->end();
    componentBar_->setEditState(false);
    const QString s = cfg_.stem + QLatin1Char('s');
    // 打印 follows the component print permission, not the browse and edit flags.
    componentBar_->enable(QStringLiteral("btnPrint") + s, WindowRules::printAllowed(cfg_.componentPrintCode));
    owner_->bar()->setEnabled(true);
    itemBar_->setEnabled(true);
    items_->grid()->setEnabled(true);
    components_->setEditable(false);
}

// ---------------------------------------------------------------------------
// Items

void TQuoteLines::btnNewQuoItemClick()
{
    // Items are added only in the window's edit state. Focus moves to the grid only if a row was
    // added.
    if (!edit_)
        return;
    if (items_->addRow())
        items_->grid()->view()->setFocus();
}

void TQuoteLines::btnDelQuoItemClick()
{
    if (!edit_ || items_->cds()->recNo() < 0)
        return;
    RecordSet *rs = items_->cds();
    // An unstored line has no database rows, so it only leaves the list.
    if (!items_->isStored(rs->recNo())) {
        // A line never stored only leaves the list.
        items_->deleteRow();
        return;
    }
    // A stored item goes at once with its components and charges.
    const QString id = Sql::number(rs->value(QStringLiteral("QuosItemID")).toLongLong());
    // One transaction removes the item row, its component rows and, if the table exists, its
    // charge rows. For example, id 42 deletes QuosItemID=42 and ItemID=42. On any failure nothing
    // is committed and the list is left as it was.
    DocumentSave save(db());
    bool ok = save.exec(QStringLiteral("delete from TQuos where QuosItemID=") + id)
        && save.exec(QStringLiteral("delete from TQuos where ItemID=") + id);
    if (ok && hasTable(QStringLiteral("TPlusCharge")))
        ok = save.exec(QStringLiteral("delete from TPlusCharge where ItemID=") + id);
    if (!(ok && save.commit())) {
        Msg::error(QStringLiteral("删除失败，数据没有改变！\n%1").arg(save.lastError()));
        return;
    }
    items_->discardRow();
}

// Used for both item and component moves. Returns false when the permission is refused, when there
// is no current row, or at the list's edge. For example, with 3 rows, moving down from row 2 stops
// with the last-row message.
bool TQuoteLines::moveLine(TDocLines *lines, int step, const QString &code)
{
    if (WindowRules::refused(code))
        return false;
    RecordSet *rs = lines->cds();
    if (rs->recNo() < 0)
        return false;
    if (step < 0 && rs->recNo() == 0) {
        Msg::info(QStringLiteral("当前选择的行已经显示在首行！"));
        return false;
    }
    if (step > 0 && rs->recNo() >= rs->rowCount() - 1) {
        Msg::info(QStringLiteral("当前选择的行已经显示在最后行！"));
        return false;
    }
    // The new order is stored at once, all of it or nothing.
    DocumentSave save(db(), {rs});
    if (step < 0)
        lines->moveUp();
    else
        lines->moveDown();
    if (!(save.apply(*rs) && save.commit())) {
        Msg::error(QStringLiteral("保存失败，数据没有写入数据库！\n%1").arg(save.lastError()));
        return false;
    }
    return true;
}

void TQuoteLines::btnUpQuoItemClick()
{
    // Item moves are stored at once and are allowed only in browse state.
    if (!edit_)
        moveLine(items_, -1, cfg_.moveUpCode);
}

void TQuoteLines::btnDownQuoItemClick()
{
    if (!edit_)
        moveLine(items_, 1, cfg_.moveDownCode);
}

void TQuoteLines::btnFirstQuoItemClick() { items_->cds()->first(); }
void TQuoteLines::btnPriorQuoItemClick() { items_->cds()->prior(); }
void TQuoteLines::btnNextQuoItemClick() { items_->cds()->next(); }
void TQuoteLines::btnLastQuoItemClick() { items_->cds()->last(); }

// ---------------------------------------------------------------------------
// Components

void TQuoteLines::btnNewQuoItemsClick()
{
    if (WindowRules::refused(cfg_.componentNewCode))
        return;
    // Components need an item to belong to. The new row then falls under the current item through
    // the link.
    if (items_->cds()->rowCount() == 0) {
        Msg::info(QStringLiteral("当前单据没有项目明细，不能添加项目构件。"));
        return;
    }
    // Editing opens before addRow, so the session starts at the position held before the add.
    SetQuoItemsEdit();
    components_->addRow();
}

void TQuoteLines::btnEditQuoItemsClick()
{
    if (WindowRules::refused(cfg_.componentEditCode))
        return;
    if (components_->cds()->rowCount() == 0) {
        Msg::info(QStringLiteral("当前单据没项目构件，不能进行编辑操作。"));
        return;
    }
    SetQuoItemsEdit();
}

void TQuoteLines::btnDelQuoItemsClick()
{
    if (WindowRules::refused(cfg_.componentDelCode))
        return;
    RecordSet *rs = components_->cds();
    if (rs->recNo() < 0)
        return;
    // A stored component is deleted from the database at once by its id. An unstored one only
    // leaves the list.
    if (components_->isStored(rs->recNo())) {
        const QString id = Sql::number(rs->value(QStringLiteral("QuosItemID")).toLongLong());
        DocumentSave save(db());
        if (!(save.exec(QStringLiteral("delete from TQuos where QuosItemID=") + id) && save.commit())) {
            Msg::error(QStringLiteral("删除失败，数据没有改变！\n%1").arg(save.lastError()));
            return;
        }
        components_->discardRow();
    } else {
        components_->deleteRow();
    }
    // The operator finishes with 保存.
    SetQuoItemsEdit();
    // 取消 is disabled right after a delete, which leaves 保存 as the way out of the edit state just
    // opened.
    componentBar_->enable(QStringLiteral("btnCancel") + cfg_.stem + QLatin1Char('s'), false);
}

void TQuoteLines::btnSaveQuoItemsClick()
{
    // Returns unless component editing is open. The session's save callback also lands here.
    if (!componentEditing_)
        return;
    // Posts the item page's pending edits into the item record set first.
    if (itemPage_)
        itemPage_->binder()->post();
    RecordSet *rs = components_->cds();
    // The position is kept so the row can be restored after reload, clamped to the new last row.
    // For example, row 4 of 5 becomes row 3 when 4 rows come back.
    const int position = rs->recNo();
    DocumentSave save(db(), {rs});
    // Stores the component rows, then runs the formula with componentsToo true, then commits. The
    // first failure stops the chain and nothing is committed.
    const bool ok = components_->store(save) && applyFormula(save, true) && save.commit();
    if (!ok) {
        Msg::error(QStringLiteral("保存失败，数据没有写入数据库！\n%1").arg(save.lastError()));
        return;
    }
    components_->reload();
    if (position >= 0 && rs->rowCount() > 0)
        rs->setRecNo(std::min(position, rs->rowCount() - 1));
    SetQuoItemsDefault();
    // The item's price follows its components.
    if (QToolButton *calc = itemBar_->button(QStringLiteral("btnCalc") + cfg_.stem))
        if (calc->isEnabled() && cfg_.itemDetails)
            calc->click();
    // Emitted only after a successful commit and reload.
    emit componentsStored();
}

void TQuoteLines::recalcItemPrice()
{
    RecordSet *rs = items_->cds();
    // The old price is kept to detect a change. If CalcQuoItemPrice returns false, nothing is
    // marked.
    const double before = rs->value(QStringLiteral("QuosPrice")).toDouble();
    if (!Charge::CalcQuoItemPrice(rs, formula_))
        return;
    // A price the program replaced is shown as such, not changed silently.
    if (rs->value(QStringLiteral("QuosPrice")).toDouble() != before) {
        // The changed price cell is found by the item's id and marked, and the window's bottom bar
        // shows a note.
        items_->grid()->markCell(QStringLiteral("QuosItemID"), rs->value(QStringLiteral("QuosItemID")), QStringLiteral("QuosPrice"));
        owner_->bottom()->showNote(QStringLiteral("单价已按构件重新计算"));
    }
}

void TQuoteLines::btnCancelQuoItemsClick()
{
    if (!componentEditing_)
        return;
    // Reloading drops unsaved component rows and changes before editing closes.
    components_->reload();
    SetQuoItemsDefault();
}

void TQuoteLines::btnUpQuoItemsClick()
{
    // Component moves are stored at once and are refused while components are edited. They check
    // the same move codes as items.
    if (!componentEditing_)
        moveLine(components_, -1, cfg_.moveUpCode);
}

void TQuoteLines::btnDownQuoItemsClick()
{
    if (!componentEditing_)
        moveLine(components_, 1, cfg_.moveDownCode);
}

// Exports the component grid, which holds only the current item's components, under the configured
// title.
void TQuoteLines::btnExportQuoItemsClick() { ExportGridToFile(components_->grid(), cfg_.componentExportTitle); }
