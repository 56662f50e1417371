#pragma once
// The quotation document, written once: header pages, lines, save, audit,
// delete, copy and the counterparty lookup. A QuoteKind says which kind of
// document a window edits (quotation or contract); the window classes only
// declare their kind and add what is really theirs.
#include "QuoteLines.h"
#include "shell/DocWindow.h"
#include "shell/SideBar.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class DropDownButton;

struct QuoteKind {
    // Document kind (QuoFlag) and the numbering rule of its numbers.
    QString flag;        // "报价单" / "合同"
    int numberingRule = 0;  // 2 / 3
    // The other kind, reached by 复制 (flag and rule).
    QString otherFlag;
    int otherRule = 0;
    // Copy targets in menu order: own kind first.
    QString copyOwnCaption, copyOtherCaption;  // "复制为报价" / "复制为合同"
    QString copyOwnName, copyOtherName;        // menu items' objectNames

    // Authority codes: entry, commands, item moves, refresh, print.
    QString entryCode;
    WindowCodes codes;  // new, edit, del, audit, find (定位), export (items), print
    QString upCode, downCode, refreshCode;
    QString filterAction;  // the locate dialog, as registered with the modules
    // The delete code is checked before the empty-number test as well.
    bool delCodeFirst = false;
    // Component commands (新建, 编辑, 删除) of the lines.
    QString componentNewCode, componentEditCode, componentDelCode;

    // Grid layouts and print kinds.
    int itemsGrid = 15, componentsGrid = 16, captionGrid = 12;
    int printKind = 5, componentPrintKind = 6;
    QString componentPrintCode;
    // Program options: the 项目参数 tab and the component side.
    QString paramOption, componentOption;

    // Report data sets and export titles.
    QString headerDataSet, itemDataSet, componentDataSet, chargeDataSet;
    QString itemExportTitle, componentExportTitle;

    // Texts that differ by kind.
    QString headerFormulaWarning, lineFormulaWarning;
    QString requiredMessage;
    QString copiedAwayMessage;  // shown when a copy goes to the other kind
    QString typeCaption, titleCaption, quoterCaption;  // 报价类别 / 报价主题 / 报价员
    QString termCaption;     // "报价条款" + 1..3
    QString typeList, estateList;
    QString moneyFormat;     // QuoBalance, QuoTaxRate, QuoDiscount
    bool itemDetails = true;  // the item-detail page and extra charges
    // Header pages that the window adds after 基本信息 ("收付记录", "预警").
    QStringList extraPages;

    // Statements of 删除 in order, each followed by the quoted number:
    // table and its number column.
    QVector<QPair<QString, QString>> deleteFrom;

    SideBarDecl side;
    // Side-bar entries whose caption follows the caption grid, by column.
    QHash<QString, QString> sideCaptionColumns;  // entry caption -> column
};

class TQuoteBase : public TDocWindow {
    Q_OBJECT
public:
    TQuoteBase(const QuoteKind &kind, const QString &objectName, QWidget *parent = nullptr);
    ~TQuoteBase() override;

    const QuoteKind &kind() const { return kind_; }
    // Lists one given document alone (also another operator's), dropping an
    // unsaved edit; for the searches. False when this kind has no such number.
    bool showDocument(const QString &number);
    bool showOnly(const QString &number) override { return showDocument(number); }
    // The setting of SysAccount read when the window was made (0: no component side).
    int accQuoMode() const { return accQuoMode_; }
    QTabWidget *headerPages() const { return pages_; }
    QSplitter *mainSplitter() const { return splitter_; }
    TQuoteLines *lines() const { return lines_; }
    QString lineFormula() const;

    void btnNewClick() override;
    void btnEditClick() override;
    void btnCancelClick() override;
    void btnDelClick() override;
    void btnAuditClick() override;
    void btnRefreshClick() override;
    void btnExportClick() override;  // 导出 exports the items
    void btnExportQuoItemClick();
    void btnFilterClick();
    void SetDefault() override;
    void SetEdit() override;
    // True when a TQuo row with this number exists.
    bool CheckQuoACode(const QString &number) const;
    // Stores a copy of the current document as a new one of kind flag.
    void CopyBill(const QString &flag);
    void mniN2Click();  // copy as the window's own kind
    void mniN3Click();  // copy as the other kind
    void cbbClientNameChange(const QString &text);
    void cdsTQuoAfterScroll();
    // The report data set of the header: the shown document alone.
    RecordSet *printRows() const { return printRows_; }

signals:
    // The current document changed (the window's own pages reload).
    void documentChanged(const QString &number);

protected:
    bool checkRequired() override;
    // Header values made ready for storing (kept dates, rounded money).
    void prepareHeader();
    // The window's pages follow the document as stored: a new one got its
    // number after 新建 moved to its row, and the save may draw it again.
    void afterStored() override;

private:
    static TDocWindow::Config docConfig(const QuoteKind &kind);
    static FieldDecls headerFields(const QuoteKind &kind);
    static QuoteLinesConfig linesConfig(const QuoteKind &kind);
    void buildBody();
    void buildCopyMenu();
    void buildAttachments();
    void applyCaptions();
    void readOptions();
    QString listSql() const;
    void attachOpen(const QString &column);
    void attachClear(const QString &column);
    void attachBrowse(const QString &column);
    void refreshPrintRows();
    DataGrid *itemGrid() const;
    QWidget *componentSide() const;

    QuoteKind kind_;
    QTabWidget *pages_ = nullptr;
    QSplitter *splitter_ = nullptr;
    TQuoteLines *lines_ = nullptr;
    QWidget *linesHolder_ = nullptr;
    QComboBox *cbbClientName_ = nullptr;
    DropDownButton *clientPicker_ = nullptr;
    QMenu *copyMenu_ = nullptr;
    QVector<QPointer<QToolButton>> attachButtons_;
    RecordSet *printRows_ = nullptr;
    QString printNumber_;

    int accQuoMode_ = 1;
    // Dates as stored when editing began: a cleared date keeps its value.
    QHash<QString, QVariant> storedDates_;
};
