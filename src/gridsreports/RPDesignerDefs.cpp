/*
 * Finds band and object kind entries by a linear scan of the static tables, returning nullptr for
 * a type that is not listed, and provides two geometry helpers for the design page.
 */
#include "RPDesignerDefs.h"

namespace RPDesigner {

const BandInfo *bandInfo(Reports::ReportBand::Type t)
{
    for (const BandInfo &b : BandInfos)
        if (b.type == t)
            return &b;
    return nullptr;
}

const KindInfo *kindInfo(Reports::ReportObject::Kind k)
{
    for (const KindInfo &i : KindInfos)
        if (i.kind == k)
            return &i;
    return nullptr;
}

QRectF scaleInto(const QRectF &r, const QRectF &from, const QRectF &to)
{
    // A zero-sized source box keeps the scale at 1 instead of dividing by zero.
    const double sx = from.width() > 0 ? to.width() / from.width() : 1;
    const double sy = from.height() > 0 ? to.height() / from.height() : 1;
    const QPointF tl(snap(to.left() + (r.left() - from.left()) * sx), snap(to.top() + (r.top() - from.top()) * sy));
    // Scaling from a 40-wide box to an 80-wide one gives sx = 2, so a member at left 10 with width
    // 12 moves to left 20 with width 24. A zero width or height stays zero (lines); any other size
    // becomes at least Grid.
    return QRectF(tl, QSizeF(r.width() > 0 ? qMax(Grid, snap(r.width() * sx)) : 0, r.height() > 0 ? qMax(Grid, snap(r.height() * sy)) : 0));
}

double bandWidth(const Reports::ReportPage &p)
{
    return p.widthMm() * Reports::UnitsPerMm - (p.leftMargin + p.rightMargin) * Reports::UnitsPerMm;
}

}  // namespace RPDesigner
