/*
 * Declares the vehicle-use register on TDocWindow. fields() places the controls in four columns,
 * and declaration() adds copy fields, audit behaviour, print and side settings. On a new record
 * presetNew() fills the actual departure time. Before saving, checkRequired() runs the base
 * required check and then refuses a return earlier than its departure.
 */
#include "PrivateCarFrm.h"

#include "core/LoginState.h"
#include "core/Messages.h"

namespace {
FieldDecls fields()
{
    using F = FieldDecl;
    // Each distinct field's control is "cbb" plus the column, so PCarPlate gives cbbPCarPlate.
    auto distinct = [](const char *column, const char *caption, int col) {
        return F::distinct(QLatin1String(column), QStringLiteral("cbb") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(col);
    };
    // Every time field gets an "edt" control, a now button and column 1, so the four times line up
    // together.
    auto time = [](const char *column, const char *caption) {
        return F::dateTime(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption))
            .withNowButton()
            .inColumn(1);
    };
    // All four numeric fields (mileages and costs) go to column 2 with an "edt" control.
    auto number = [](const char *column, const char *caption) {
        return F::number(QLatin1String(column), QStringLiteral("edt") + QLatin1String(column), QString::fromUtf8(caption)).inColumn(2);
    };
    return {
        F::text(QStringLiteral("PCarCode"), QStringLiteral("edtPCarCode"), QStringLiteral("单据编码")),
        F::otherList(QStringLiteral("PCarType"), QStringLiteral("cbbPCarType"), QStringLiteral("用车类型"), QStringLiteral("用车类型"))
            .isRequired()
            .keepsFreeText(),
        distinct("PCarPlate", "车牌号码", 0).isRequired(),
        F::otherList(QStringLiteral("PCarDept"), QStringLiteral("cbbPCarDept"), QStringLiteral("部门资料"), QStringLiteral("用车部门"))
            .keepsFreeText(),
        distinct("PCarDeptManager", "部门经理", 0),
        distinct("PCarHrHead", "人事部", 0),
        distinct("PCarSecurityGuard", "保  安  员", 0),
        distinct("PCarOtherPersonnel", "其他人员", 0),
        F::otherList(QStringLiteral("PCarDestination"), QStringLiteral("cbbPCarDestination"), QStringLiteral("目的地"), QStringLiteral("目  的  地"))
            .keepsFreeText()
            .inColumn(1),
        time("PCarBeginFTime", "预出车时"),
        time("PCarEndFTime", "预回程时"),
        time("PCarBeginTime", "出车时间"),
        time("PCarEndTime", "回程时间"),
        number("PCarBeginMileage", "开始里程"),
        number("PCarEndMileage", "回程里程"),
        number("PCarFuelCosts", "加油费"),
        number("PCarRoadToll", "路桥费"),
        F::date(QStringLiteral("PCarDate"), QStringLiteral("edtPCarDate"), QStringLiteral("制单日期")).inColumn(2),
        F::text(QStringLiteral("PCarMaker"), QStringLiteral("edtPCarMaker"), QStringLiteral("制单人")).inColumn(2),
        F::text(QStringLiteral("PCarAuditor"), QStringLiteral("edtPCarAuditor"), QStringLiteral("审核人")).inColumn(2),
        F::date(QStringLiteral("PCarAuditDate"), QStringLiteral("edtPCarAuditDate"), QStringLiteral("审核日期")).inColumn(2),
        F::memo(QStringLiteral("PCarStroke"), QStringLiteral("memPCarStroke"), QStringLiteral("行　　程")).inColumn(3),
        F::memo(QStringLiteral("PCarSubject"), QStringLiteral("memPCarSubject"), QStringLiteral("事　　由")).inColumn(3),
    };
}
}  // namespace

TDocWindow::Config TfrmPrivateCar::declaration()
{
    Config c = RegisterKind::config(QStringLiteral("TPrivateCar"), QStringLiteral("PCar"), QStringLiteral("O02Y02A2B"));
    // These are the nine columns listed for copying. Type, times, mileage, costs, date, maker and
    // audit fields are not among them.
    c.copyFields = {QStringLiteral("PCarDept"),           QStringLiteral("PCarPlate"),   QStringLiteral("PCarHrHead"),
                    QStringLiteral("PCarSecurityGuard"),  QStringLiteral("PCarOtherPersonnel"), QStringLiteral("PCarSubject"),
                    QStringLiteral("PCarStroke"),         QStringLiteral("PCarDestination"), QStringLiteral("PCarDeptManager")};
    // The message names the two fields marked isRequired: PCarType and PCarPlate.
    c.requiredMessage = QStringLiteral("用车类型、车牌号码为必填项目！");
    // 审核 stays enabled while a trip is edited.
    c.auditUntouched = true;
    c.exportTitle = QStringLiteral("私车公用明细表");
    c.fields = fields();
    c.gridId = 5;
    c.printId = 1;
    c.reportDataSet = QStringLiteral("用车登记表");
    c.printDataSet = QStringLiteral("用车登记单");
    c.side = RegisterKind::side(QStringLiteral("用车登记管理"), {{"用车类型", "O02Y02A2B08", "用车类型"}, {"目的地", "O02Y02A2B09", "目的地"}});
    c.findSheet = QStringLiteral("TsSearchPrivateCar");
    return c;
}

TfrmPrivateCar::TfrmPrivateCar(QWidget *parent) : TDocWindow(declaration(), parent) { setObjectName(QStringLiteral("frmPrivateCar")); }

// Only the actual departure, PCarBeginTime, is preset here, and it gets
// RegisterKind::businessDate().
void TfrmPrivateCar::presetNew() { cds_->setValue(QStringLiteral("PCarBeginTime"), RegisterKind::businessDate()); }

bool TfrmPrivateCar::checkRequired()
{
    // The base check runs first, so a missing required field is reported before any time order is
    // looked at.
    if (!TDocWindow::checkRequired())
        return false;
    // A trip cannot come back before it left, planned or actual.
    const QPair<const char *, const char *> spans[] = {{"PCarBeginTime", "PCarEndTime"}, {"PCarBeginFTime", "PCarEndFTime"}};
    // The actual pair is checked before the planned one. The first failing pair returns, so only
    // one message is shown.
    for (const auto &s : spans) {
        const QDateTime b = cds_->value(QLatin1String(s.first)).toDateTime(), e = cds_->value(QLatin1String(s.second)).toDateTime();
        // A blank time converts to an invalid QDateTime, so a pair with either side empty passes,
        // and equal times pass too. For example, out at 10:00 and back at 09:30 fails.
        if (b.isValid() && e.isValid() && e < b) {
            // The message is chosen by the pair's first field: PCarBeginTime gives the actual-time
            // message, and PCarBeginFTime the planned one.
            Msg::info(QLatin1String(s.first) == QLatin1String("PCarBeginTime") ? QStringLiteral("回程时间不能早于出车时间！")
                                                                                : QStringLiteral("预回程时不能早于预出车时！"));
            // Focus moves to the return field of the failing pair, when the binder has a control
            // for it.
            if (QWidget *w = binder_->control(QLatin1String(s.second)))
                w->setFocus();
            return false;
        }
    }
    return true;
}
