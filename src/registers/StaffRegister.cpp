/*
 * Builds the register shared by leave and travel from a StaffRegisterKind. fields() turns the
 * kind's prefix into column and control names, and declaration() fills the register Config from
 * the kind. The constructor adds a header label that updateSpan rewrites whenever either time box
 * changes or the record set scrolls or resets. checkRequired rejects an end before the begin once
 * the base checks pass.
 */
#include "StaffRegister.h"

#include "core/Messages.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QVBoxLayout>

namespace {
FieldDecls fields(const StaffRegisterKind &k)
{
    using F = FieldDecl;
    const QString p = k.prefix;
    // Column names are the prefix plus the suffix; prefix "T" with "Code" gives TCode. Controls
    // add "edt", "cbb" or "mem" in front, as in edtTCode.
    auto name = [&](const char *s) { return p + QLatin1String(s); };
    auto list = [&](const char *s, const QString &listName, const char *caption, int col) {
        return F::otherList(name(s), QStringLiteral("cbb") + name(s), listName, QString::fromUtf8(caption)).keepsFreeText().inColumn(col);
    };
    auto text = [&](const char *s, const char *caption, int col) {
        return F::text(name(s), QStringLiteral("edt") + name(s), QString::fromUtf8(caption)).inColumn(col);
    };
    const QString staff = QStringLiteral("雇员资料");
    return {
        text("Code", "单据编号", 0),
        text("CardID", "职工编号", 0).isRequired(),
        text("Name", "职工姓名", 0).isRequired(),
        list("Dept", QStringLiteral("部门资料"), "所属部门", 0),
        F::date(name("JoinDate"), QStringLiteral("edt") + name("JoinDate"), QStringLiteral("入职日期")),
        list("Position", QStringLiteral("职务资料"), "职　　务", 0),
        F::number(name("Age"), QStringLiteral("edt") + name("Age"), QStringLiteral("年　　龄"), QStringLiteral(",0;(,0)")),
        F::otherList(name("Type"), QStringLiteral("cbb") + name("Type"), k.typeList, k.typeList).keepsFreeText().inColumn(1).isRequired(),
        F::dateTime(name("BeginTime"), QStringLiteral("edt") + name("BeginTime"), k.what + QStringLiteral("起于")).withNowButton().inColumn(1),
        F::dateTime(name("EndTime"), QStringLiteral("edt") + name("EndTime"), k.what + QStringLiteral("止于")).withNowButton().inColumn(1),
        F::number(name("DayAmount"), QStringLiteral("edt") + name("DayAmount"), QStringLiteral("天　数"), QStringLiteral(",0;(,0)")).inColumn(1),
        F::number(name("HourAmount"), QStringLiteral("edt") + name("HourAmount"), QStringLiteral("小时数"), QStringLiteral(",0;(,0)")).inColumn(1),
        list("Documents", k.proofList, "证明文件", 1),
        F::distinct(name("Applicant"), QStringLiteral("cbb") + name("Applicant"), QStringLiteral("申  请  人")).inColumn(1),
        list("DeptHead", staff, "部门主管", 2),
        list("DeptManager", staff, "部门经理", 2),
        list("HRManager", staff, "人事经理", 2),
        list("GeneralManager", staff, "总  经  理", 2),
        F::date(name("Date"), QStringLiteral("edt") + name("Date"), QStringLiteral("制单日期")).inColumn(2),
        text("Maker", "制单人", 2),
        text("Auditor", "审核人", 2),
        F::date(name("AuditDate"), QStringLiteral("edt") + name("AuditDate"), QStringLiteral("审核日期")).inColumn(2),
        F::memo(name("Subject"), QStringLiteral("mem") + name("Subject"), QStringLiteral("事　　由")).isRequired().inColumn(3),
        F::memo(name("Handover"), QStringLiteral("mem") + name("Handover"), QStringLiteral("交　　接")).inColumn(3),
    };
}
}  // namespace

TDocWindow::Config TStaffRegister::declaration(const StaffRegisterKind &k)
{
    Config c = RegisterKind::config(k.table, k.prefix, k.codeStem);
    // 复制 only checks its code: an absence is not copied.
    c.copyCopies = false;
    c.requiredMessage = k.requiredMessage;
    c.exportTitle = k.exportTitle;
    c.fields = fields(k);
    c.gridId = k.gridId;
    c.printId = k.printId;
    c.reportDataSet = k.reportDataSet;
    c.printDataSet = k.printDataSet;
    c.side = RegisterKind::side(k.moduleTitle, k.side);
    c.findSheet = k.findSheet;
    return c;
}

TStaffRegister::TStaffRegister(const StaffRegisterKind &k, QWidget *parent) : TDocWindow(declaration(k), parent), kind_(k)
{
    lblDays_ = new QLabel(header_);
    // The label joins the header only when the header's layout is a box layout; otherwise it is
    // created but unplaced.
    lblDays_->setObjectName(QStringLiteral("lblDays"));
    if (auto *lay = qobject_cast<QBoxLayout *>(header_->layout()))
        lay->addWidget(lblDays_);
    for (const char *s : {"BeginTime", "EndTime"})
        if (auto *e = qobject_cast<QDateTimeEdit *>(form_->control(f(s))))
            connect(e, &QDateTimeEdit::dateTimeChanged, this, &TStaffRegister::updateSpan);
    // Scroll and reset refresh the label, so it follows the row shown and not only edits to the
    // time boxes.
    connect(cds_, &RecordSet::afterScroll, this, &TStaffRegister::updateSpan);
    connect(cds_, &RecordSet::afterReset, this, &TStaffRegister::updateSpan);
}

// Computes the span text for the current row. An empty record set, or either time missing, gives
// an empty string.
QString TStaffRegister::spanText() const
{
    // The time boxes write the row as they change.
    const QDateTime b = cds_->isEmpty() ? QDateTime() : cds_->value(f("BeginTime")).toDateTime();
    const QDateTime e = cds_->isEmpty() ? QDateTime() : cds_->value(f("EndTime")).toDateTime();
    if (!b.isValid() || !e.isValid())
        return QString();
    // When the end is before the begin, a message replaces the count; for travel it reads
    // 出差止于早于起于.
    if (e < b)
        return kind_.what + QStringLiteral("止于早于起于");
    // Calendar days, the first and the last counted.
    return QStringLiteral("共 %1 天").arg(b.date().daysTo(e.date()) + 1);
}

void TStaffRegister::updateSpan() { lblDays_->setText(spanText()); }

// A new record starts at the business date, so the label can show a count once an end is set.
void TStaffRegister::presetNew() { cds_->setValue(f("BeginTime"), RegisterKind::businessDate()); }

// Runs the base required-field check first. The order check applies only when both times are
// valid, so a missing end passes here.
bool TStaffRegister::checkRequired()
{
    if (!TDocWindow::checkRequired())
        return false;
    const QDateTime b = cds_->value(f("BeginTime")).toDateTime(), e = cds_->value(f("EndTime")).toDateTime();
    if (b.isValid() && e.isValid() && e < b) {
        Msg::info(kind_.what + QStringLiteral("止于不能早于") + kind_.what + QStringLiteral("起于！"));
        return false;
    }
    return true;
}
