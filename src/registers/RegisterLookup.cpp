/*
 * Turns the rows found by PartnerLookup::find into PartnerAddress values, one per row in the order
 * found, reading each column as text.
 */
#include "RegisterLookup.h"

#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/PartnerLookup.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"

namespace RegisterLookup {

bool partners(const QString &typed, QVector<PartnerAddress> &out)
{
    // out is emptied first, so a failed lookup leaves it empty rather than holding a previous
    // result.
    out.clear();
    RecordSet found;
    if (!PartnerLookup::find(typed, found))
        return false;
    for (int r = 0; r < found.rowCount(); ++r) {
        auto v = [&](const char *f) { return found.value(r, QLatin1String(f)).toString(); };
        out.append({v("ClientName"), v("ClientContact"), v("ClientContactMP"), v("ClientTel"), v("ClientAddress"), v("ClientZip")});
    }
    return true;
}

}  // namespace RegisterLookup
