/*
 * Describes leave as a StaffRegisterKind. kind() fills the table, prefix, code stem, list names,
 * messages, grid and print ids and side lists. The constructor passes that kind to TStaffRegister.
 */
#include "LeaveFrm.h"

StaffRegisterKind TfrmLeave::kind()
{
    StaffRegisterKind k;
    k.table = QStringLiteral("TLeave");
    k.prefix = QStringLiteral("L");
    k.codeStem = QStringLiteral("O02Y02A3B");
    k.what = QStringLiteral("请假");
    k.typeList = QStringLiteral("假期类别");
    k.proofList = QStringLiteral("证明文件");
    k.requiredMessage = QStringLiteral("请假类型、职工编号、职工名称、事由为必填项目！");
    k.exportTitle = QStringLiteral("请假登记表");
    k.gridId = 27;
    k.printId = 14;
    k.reportDataSet = QStringLiteral("请假登记表");
    k.printDataSet = QStringLiteral("请假单");
    k.moduleTitle = QStringLiteral("请假登记管理");
    // Two of the four side entries carry a fourth string naming another module's window.
    k.side = {{"假期类别", "O02Y02A3B08", "假期类别"},
              {"职务资料", "O02Y02A3B09", "职务资料", "工卡打印管理 - [职务资料]"},
              {"证明文件", "O02Y02A3B10", "证明文件"},
              {"部门资料", "S02M05A01", "部门资料", "企业资料管理 - [部门资料]"}};
    k.findSheet = QStringLiteral("TsSearchLeave");
    return k;
}

TfrmLeave::TfrmLeave(QWidget *parent) : TStaffRegister(kind(), parent) { setObjectName(QStringLiteral("frmLeave")); }
