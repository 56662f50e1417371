#pragma once
// The one counterparty lookup of every window: the clients and suppliers
// whose name contains the typed text (letters of either case; "%" and "_"
// are looked for as typed), each kind limited to the operator's own partners
// (ClientSalesman) while he holds that kind's own-partners code (S03B02B08
// for clients, S03B03B08 for suppliers; tested silently).
#include <QString>

class RecordSet;

namespace PartnerLookup {
// "select <columns> from TClient where (<name> and 客户 …) or (<name> and 供应商 …)".
QString statement(const QString &typed, const QString &columns = QStringLiteral("*"));
// Opens the statement into rs; false after showing the database's error.
bool find(const QString &typed, RecordSet &rs, const QString &columns = QStringLiteral("*"));
}  // namespace PartnerLookup
