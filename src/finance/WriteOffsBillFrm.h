#pragma once
// 单据核销: paper bills followed until they come back. 核销 marks a bill as
// returned, 结案 closes a written-off one; a written-off or closed bill can be
// neither edited nor deleted, and a closed one must be reopened before its
// write-off is undone.
#include "shell/DocWindow.h"

class DropDownButton;
class QComboBox;

class TfrmWriteOffsBill : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmWriteOffsBill(QWidget *parent = nullptr);
    static Config declaration();
    DropDownButton *clientPicker() const { return clientPicker_; }

protected:
    void presetNew() override;

private:
    DropDownButton *clientPicker_ = nullptr;
};
