#pragma once
// 用车登记: the use of the firm's vehicles, with planned and actual times,
// mileage and costs; a return before the departure is refused.
#include "shell/RegisterKind.h"

class TfrmPrivateCar : public TDocWindow {
    Q_OBJECT
public:
    explicit TfrmPrivateCar(QWidget *parent = nullptr);
    static Config declaration();

protected:
    void presetNew() override;
    bool checkRequired() override;
};
