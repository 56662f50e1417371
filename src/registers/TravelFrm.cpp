/*
 * Sets up the shared staff register as the travel register. kind() fills a StaffRegisterKind for
 * table TTravel with prefix T, so the columns read TCode, TBeginTime and so on. The captions read
 * 出差起于 and 出差止于, and the constructor passes the kind to TStaffRegister.
 */
#include "TravelFrm.h"

StaffRegisterKind TfrmTravel::kind()
{
    StaffRegisterKind k;
    k.table = QStringLiteral("TTravel");
    k.prefix = QStringLiteral("T");
    k.codeStem = QStringLiteral("O02Y02A4B");
    k.what = QStringLiteral("出差");
    k.typeList = QStringLiteral("出差类别");
    // The 出差证明 list backs the proof field, and it also appears as the 证明文件 entry among the side
    // lists below.
    k.proofList = QStringLiteral("出差证明");
    k.requiredMessage = QStringLiteral("出差类型、职工编号及姓名、事由为必填项目！");
    k.exportTitle = QStringLiteral("出差申请登记表");
    k.gridId = 28;
    k.printId = 15;
    k.reportDataSet = QStringLiteral("出差申请列表");
    k.printDataSet = QStringLiteral("出差申请单");
    k.moduleTitle = QStringLiteral("出差申请管理");
    // Two entries carry a fourth string in the form of another module's window title; the other
    // two give only three values.
    k.side = {{"出差类别", "O02Y02A4B08", "出差类别"},
              {"职务资料", "O02Y02A4B09", "职务资料", "工卡打印管理 - [职务资料]"},
              {"证明文件", "O02Y02A4B10", "出差证明"},
              {"部门资料", "S02M05A01", "部门资料", "企业资料管理 - [部门资料]"}};
    k.findSheet = QStringLiteral("TsSearchTravel");
    return k;
}

TfrmTravel::TfrmTravel(QWidget *parent) : TStaffRegister(kind(), parent) { setObjectName(QStringLiteral("frmTravel")); }
