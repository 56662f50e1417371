#include "QuoteLines.h"

#include "core/DocumentSave.h"
#include "shell/CommandBar.h"
#include "shell/DocLines.h"
#include "shell/DocWindow.h"

TQuoteLines::TQuoteLines(TDocWindow *owner, const QuoteLinesConfig &config, QWidget *parent)
    : QWidget(parent), cfg_(config), owner_(owner)
{
}

TQuoteLines::~TQuoteLines() = default;

RecordSet *TQuoteLines::items() const { return items_ ? items_->cds() : nullptr; }
RecordSet *TQuoteLines::components() const { return components_ ? components_->cds() : nullptr; }
DataGrid *TQuoteLines::itemGrid() const { return items_ ? items_->grid() : nullptr; }
DataGrid *TQuoteLines::componentGrid() const { return components_ ? components_->grid() : nullptr; }
void TQuoteLines::warnEmptyFormulas() {}
void TQuoteLines::setEditState(bool edit) { edit_ = edit; }
bool TQuoteLines::storeExtra(DocumentSave &) { return true; }
void TQuoteLines::btnNewQuoItemClick() {}
void TQuoteLines::btnDelQuoItemClick() {}
void TQuoteLines::btnUpQuoItemClick() {}
void TQuoteLines::btnDownQuoItemClick() {}
void TQuoteLines::btnFirstQuoItemClick() {}
void TQuoteLines::btnPriorQuoItemClick() {}
void TQuoteLines::btnNextQuoItemClick() {}
void TQuoteLines::btnLastQuoItemClick() {}
void TQuoteLines::btnNewQuoItemsClick() {}
void TQuoteLines::btnEditQuoItemsClick() {}
void TQuoteLines::btnDelQuoItemsClick() {}
void TQuoteLines::btnSaveQuoItemsClick() {}
void TQuoteLines::btnCancelQuoItemsClick() {}
void TQuoteLines::btnUpQuoItemsClick() {}
void TQuoteLines::btnDownQuoItemsClick() {}
void TQuoteLines::btnExportQuoItemsClick() {}
void TQuoteLines::SetQuoItemEdit() {}
void TQuoteLines::SetQuoItemDefault() {}
void TQuoteLines::SetQuoItemsEdit() {}
void TQuoteLines::SetQuoItemsDefault() {}
