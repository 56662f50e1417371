#pragma once
// Leave and travel: the same document of an employee's absence under two
// column prefixes, with the calendar days its begin and end span shown.
#include "shell/RegisterKind.h"

class QLabel;

struct StaffRegisterKind {
    QString table, prefix;        // TLeave, L
    QString codeStem;             // O02Y02A3B
    QString what;                 // 请假 / 出差: captions 请假起于 …
    QString typeList, proofList;  // 假期类别 / 出差类别, 证明文件 / 出差证明
    QString requiredMessage;
    QString exportTitle;
    int gridId = -1, printId = -1;
    QString reportDataSet, printDataSet;
    QString moduleTitle;
    QVector<RegisterKind::List> side;
    QString findSheet;
};

class TStaffRegister : public TDocWindow {
    Q_OBJECT
public:
    TStaffRegister(const StaffRegisterKind &k, QWidget *parent = nullptr);
    static Config declaration(const StaffRegisterKind &k);
    // "共 N 天" from the begin and end shown, or why there is none.
    QString spanText() const;
    QLabel *spanLabel() const { return lblDays_; }

protected:
    void presetNew() override;
    bool checkRequired() override;

private:
    void updateSpan();
    QString f(const char *suffix) const { return kind_.prefix + QLatin1String(suffix); }

    StaffRegisterKind kind_;
    QLabel *lblDays_ = nullptr;
};
