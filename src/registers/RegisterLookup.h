#pragma once
// The counterparty lookup of a shipment's address blocks: the partners whose
// name contains the typed text, clients and suppliers each limited to the
// operator's own when the operator holds that kind's own-partners code.
#include <QString>
#include <QVector>

struct PartnerAddress {
    QString name, contact, mobile, tel, address, zip;
};

namespace RegisterLookup {
// The matching partners; false with the database's message shown.
bool partners(const QString &typed, QVector<PartnerAddress> &out);
}  // namespace RegisterLookup
