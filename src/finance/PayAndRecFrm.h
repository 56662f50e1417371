#pragma once
// 收支登记: single receipts and payments of the firm with their summary
// lines, audited and closed on the document kind.
#include "shell/DocWindow.h"

class DropDownButton;
class QComboBox;

class TfrmPayAndRec : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmPayAndRec(QWidget *parent = nullptr);
    static Config declaration();
    TDocLines *summaryLines() const { return lines_.value(0); }
    QComboBox *counterpartyBox() const { return cbbPrComp_; }
    DropDownButton *clientPicker() const { return clientPicker_; }
    DropDownButton *bankPicker() const { return bankPicker_; }
    // Counterparty lookup: one match fills the name and its bank data, any
    // other count offers the matching names.
    void cbbPrCompChange(const QString &typed);
    // The lines' summary pick list, from the DicOther list 收支摘要.
    void fillSummaryList();

protected:
    void presetNew() override;
    void showEvent(QShowEvent *e) override;

private:
    QComboBox *cbbPrComp_ = nullptr;
    DropDownButton *clientPicker_ = nullptr;
    DropDownButton *bankPicker_ = nullptr;
};
