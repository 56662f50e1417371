#pragma once
// The lines of a quotation or contract window: the item side (tabs 项目清单
// and 项目参数 with the item's pictures, charges and details) and the component
// side (tab 项目构件 with its own toolbar). Items and components live in TQuos
// on two levels; the owning document window stores them with its header in one
// save, and this widget adds the line formula to that save.
#include <QHash>
#include <QString>
#include <QWidget>

class CommandBar;
class DataGrid;
class DocumentSave;
class QSplitter;
class QTabWidget;
class QToolButton;
class RecordSet;
class TDocLines;
class TDocWindow;
class TMPonChick;
class TPlusChargeSheet;
class TQuoteItemPage;

// What differs between the quotation and the contract window.
struct QuoteLinesConfig {
    // Grid layouts of items and components; the component layout's Formula is
    // the line formula.
    int itemGrid = 15;
    int componentGrid = 16;
    // Print kind of the component 打印 menu and its print code.
    int componentPrintId = 6;
    QString componentPrintCode = QStringLiteral("Y02Y02A1B11");
    // Item moves (main toolbar).
    QString moveUpCode = QStringLiteral("Y01Y01A1B05");
    QString moveDownCode = QStringLiteral("Y01Y01A1B06");
    // Component toolbar.
    QString componentNewCode = QStringLiteral("Y02Y01A5B02");
    QString componentEditCode = QStringLiteral("Y02Y01A5B03");
    QString componentDelCode = QStringLiteral("Y02Y01A5B04");
    // Report data-set names.
    QString itemDataSet = QStringLiteral("报价项目");
    QString componentDataSet = QStringLiteral("报价项目构件");
    // Export titles.
    QString itemExportTitle = QStringLiteral("报价项目明细表");
    QString componentExportTitle = QStringLiteral("报价项目构件明细表");
    // Options showing the 项目参数 page and the component side.
    QString itemPageOption = QStringLiteral("Y01QP001");
    QString componentOption = QStringLiteral("Y01QP002");
    // The contract window has no item-detail toolbar, pictures or details.
    bool itemDetails = true;
    // Warnings when a grid's Formula is empty.
    QString itemFormulaWarning = QStringLiteral("注意：报价单表头计算公式为空！可能导致保存报价失败。");
    QString componentFormulaWarning = QStringLiteral("注意：报价单表体计算公式为空！可能导致保存报价失败。");
    // Object-name stem of the controls (QuoItem → btnNewQuoItem, cdsTQuoItem …).
    QString stem = QStringLiteral("QuoItem");
};

class TQuoteLines : public QWidget {
    Q_OBJECT
public:
    // Builds both sides, gives the item and component lines to the window and
    // puts 增行, 删行, 上移, 下移 on its toolbar.
    TQuoteLines(TDocWindow *owner, const QuoteLinesConfig &config, QWidget *parent = nullptr);
    ~TQuoteLines() override;

    const QuoteLinesConfig &config() const { return cfg_; }
    TDocLines *itemLines() const { return items_; }
    TDocLines *componentLines() const { return components_; }
    RecordSet *items() const;
    RecordSet *components() const;
    DataGrid *itemGrid() const;
    DataGrid *componentGrid() const;
    CommandBar *componentBar() const { return componentBar_; }
    // The item-detail toolbar (增项, 删项, 首项 … 末项, 汇算 &S named btnCalcQuoItem).
    CommandBar *itemBar() const { return itemBar_; }
    TMPonChick *componentPrintMenu() const { return componentPrint_; }
    // The component bar's 打印 takes every data set of the window's (call
    // again after the window adds one).
    void sharePrintDataSets();
    // The 附加费用 tab of the 项目参数 page, where the charge sheet goes.
    QWidget *chargePage() const { return chargePage_; }
    // The current item's extra-charge sheet on that tab (null without the
    // item-detail page).
    TPlusChargeSheet *chargeSheet() const { return chargeSheet_; }
    QTabWidget *itemTabs() const { return itemTabs_; }
    QTabWidget *paramTabs() const { return paramTabs_; }
    // The line formula (Formula of the component layout), read at creation.
    QString lineFormula() const { return formula_; }
    // Shows the warnings for empty formulas (the window calls it when created).
    void warnEmptyFormulas();

    // The document's edit (true) or browse state.
    void setEditState(bool edit);
    bool isComponentEditing() const { return componentEditing_; }
    // Applies the line formula to the document's items inside the window's save.
    bool storeExtra(DocumentSave &save);

    // Item commands (main toolbar and item-detail toolbar).
    void btnNewQuoItemClick();
    void btnDelQuoItemClick();
    void btnUpQuoItemClick();
    void btnDownQuoItemClick();
    void btnFirstQuoItemClick();
    void btnPriorQuoItemClick();
    void btnNextQuoItemClick();
    void btnLastQuoItemClick();
    // Component toolbar.
    void btnNewQuoItemsClick();
    void btnEditQuoItemsClick();
    void btnDelQuoItemsClick();
    void btnSaveQuoItemsClick();
    // 汇算 of the current item: its price from its components, marked when changed.
    void recalcItemPrice();
    void btnCancelQuoItemsClick();
    void btnUpQuoItemsClick();
    void btnDownQuoItemsClick();
    void btnExportQuoItemsClick();
    void SetQuoItemEdit();
    void SetQuoItemDefault();
    void SetQuoItemsEdit();
    void SetQuoItemsDefault();

signals:
    // Components were stored: the item's price follows them (汇算).
    void componentsStored();
    // The current item changed (the charge sheet follows it).
    void currentItemChanged();

private:
    QString number() const;
    bool applyFormula(DocumentSave &save, bool components);
    bool moveLine(TDocLines *lines, int step, const QString &code);
    void updateComponentBar();

    QuoteLinesConfig cfg_;
    TDocWindow *owner_;
    TDocLines *items_ = nullptr;
    TDocLines *components_ = nullptr;
    CommandBar *componentBar_ = nullptr;
    class EditSession *componentSession_ = nullptr;
    CommandBar *itemBar_ = nullptr;
    TMPonChick *componentPrint_ = nullptr;
    QWidget *chargePage_ = nullptr;
    TPlusChargeSheet *chargeSheet_ = nullptr;
    QTabWidget *itemTabs_ = nullptr;
    QTabWidget *paramTabs_ = nullptr;
    QSplitter *splitter_ = nullptr;
    TQuoteItemPage *itemPage_ = nullptr;
    QString formula_, itemFormula_;
    bool edit_ = false;
    bool componentEditing_ = false;
    QHash<QString, QToolButton *> lineButtons_;  // on the window's toolbar
};
