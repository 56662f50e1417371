/*
 * Keeps the cheque print offset in the settings under two keys, clamped on both read and write,
 * and shifts every report page's margins by it.
 */
#include "CheckPrint.h"

#include "core/Database.h"
#include "reports/ReportTemplate.h"

#include <cmath>

namespace CheckPrint {
namespace {
const QString kX = QStringLiteral("CheckPrint/OffsetXmm");
const QString kY = QStringLiteral("CheckPrint/OffsetYmm");

double read(const QString &key)
{
    bool ok = false;
    // A missing key reads as "0". A non-number, infinite or NaN value gives 0, and anything else
    // is clamped, e.g. 35 becomes 20.
    const double v = Settings::value(key, QStringLiteral("0")).toDouble(&ok);
    // A hand-edited settings file never moves the cheque off its form.
    return ok && std::isfinite(v) ? qBound(-kMaxOffsetMm, v, kMaxOffsetMm) : 0.0;
}
}  // namespace

QPointF offsetMm() { return QPointF(read(kX), read(kY)); }

void setOffsetMm(const QPointF &mm)
{
    Settings::setValue(kX, QString::number(qBound(-kMaxOffsetMm, mm.x(), kMaxOffsetMm)));
    Settings::setValue(kY, QString::number(qBound(-kMaxOffsetMm, mm.y(), kMaxOffsetMm)));
}

void applyOffset(Reports::ReportTemplate &t, const QPointF &mm)
{
    for (Reports::ReportPage &p : t.pages) {
        // Margins move in pairs: x = 2 turns left/right margins of 10/10 into 12/8, so the width
        // between them is unchanged.
        p.leftMargin += mm.x();
        p.rightMargin -= mm.x();
        p.topMargin += mm.y();
        p.bottomMargin -= mm.y();
    }
}
}  // namespace CheckPrint
