#pragma once
// 出差申请: an employee's business travel.
#include "StaffRegister.h"

class TfrmTravel : public TStaffRegister {
    Q_OBJECT
public:
    explicit TfrmTravel(QWidget *parent = nullptr);
    static StaffRegisterKind kind();
};
