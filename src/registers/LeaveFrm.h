#pragma once
// 请假登记: an employee's leave.
#include "StaffRegister.h"

class TfrmLeave : public TStaffRegister {
    Q_OBJECT
public:
    explicit TfrmLeave(QWidget *parent = nullptr);
    static StaffRegisterKind kind();
};
