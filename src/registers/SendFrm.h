#pragma once
// 货物寄送: shipments with a recipient and a sender block; a new shipment is
// sent from the firm's own address, and a typed company fills its block.
#include "shell/RegisterKind.h"

class QComboBox;
class QPushButton;

class TfrmSend : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmSend(QWidget *parent = nullptr);
    static Config declaration();
    // "Sj" (recipient) or "Jj" (sender): the block's company box.
    QComboBox *companyBox(const QString &block) const;
    // Swaps the nine fields of the two blocks (edit state only).
    void btnExchangeClick();
    // A company typed into a block: one match fills the block, any other
    // count offers the matching names.
    void companyChanged(const QString &block, const QString &typed);

protected:
    void presetNew() override;
    // The drop-down of a company box looks its text up before it opens.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPushButton *btnExchange_ = nullptr;
};
