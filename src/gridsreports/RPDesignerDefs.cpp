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

double bandWidth(const Reports::ReportPage &p)
{
    return p.widthMm() * Reports::UnitsPerMm - (p.leftMargin + p.rightMargin) * Reports::UnitsPerMm;
}

}  // namespace RPDesigner
