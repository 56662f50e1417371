#include "RegisterLookup.h"

#include "core/KernelUnit.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"

namespace RegisterLookup {

bool partners(const QString &typed, QVector<PartnerAddress> &out)
{
    out.clear();
    auto half = [&](const char *flag, const char *ownCode) {
        QString s = QStringLiteral("(") + Sql::likeContains(QStringLiteral("ClientName"), typed) + QStringLiteral(" and ClientFlag=")
                    + Sql::quoted(QString::fromUtf8(flag));
        // Holding the own-partners code limits the kind to the own partners.
        if (!CheckAuthority(QLatin1String(ownCode), false))
            s += QStringLiteral(" and ClientSalesman = ") + Sql::quoted(loginState().operatorName);
        return s + QLatin1Char(')');
    };
    RecordSet found;
    if (!found.open(QStringLiteral("select * from TClient where ") + half("客户", "S03B02B08") + QStringLiteral(" or ")
                    + half("供应商", "S03B03B08"))) {
        Msg::dbError(found.lastError());
        return false;
    }
    for (int r = 0; r < found.rowCount(); ++r) {
        auto v = [&](const char *f) { return found.value(r, QLatin1String(f)).toString(); };
        out.append({v("ClientName"), v("ClientContact"), v("ClientContactMP"), v("ClientTel"), v("ClientAddress"), v("ClientZip")});
    }
    return true;
}

}  // namespace RegisterLookup
