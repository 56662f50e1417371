#pragma once
// Seed content shipped in data/seed (*.json): the rows a new database arrives
// with. Each file: {"store": "business"|"links", "tables": [{"table": T,
// "columns": [...], "rows": [[...], ...]}]}. A value {"passwordHash": text}
// is stored as the argon2id hash of the text, {"report": file} as the default
// report template of that name; any other object is handed to the resolver
// (pictures made by the set-up tool).
//
// An upgrade adds the seed rows a database lacks, matched by the table's key
// (or by "upgradeKey": [columns] when the key is an identity the rows do not
// carry; declared in one block, it serves the table's blocks in every file).
// "upgrade": "ifEmpty" seeds a table only when it holds no row (data
// the firm owns, such as its operators); "upgradeOnly": {column: [values]}
// limits the rows added to an existing table.
#include "Database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

namespace Seed {
using Resolver = std::function<QVariant(const QJsonObject &)>;

struct TableRows {
    QString file;
    const TableDef *def = nullptr;
    QVector<const ColumnDef *> columns;
    QVector<QJsonArray> rows;
    QStringList matchKey;  // empty: only when the table is empty
    QHash<QString, QStringList> only;  // column -> values allowed in an upgrade
};
// The seed tables of a store, file by file in name order.
bool load(const QString &store, QVector<TableRows> &out, QString *error = nullptr,
          const QString &folder = QStringLiteral(":/data/seed"));
// Inserts the given rows (indexes into t.rows).
bool insert(Database &db, const TableRows &t, const QVector<int> &rows, const Resolver &resolver = {}, QString *error = nullptr);
// A seed value as stored, for comparing keys.
QString keyText(const QJsonValue &v);
// Inserts the seed rows of every file of the folder that belong to the store.
bool apply(Database &db, const QString &store, const QString &folder = QStringLiteral(":/data/seed"),
           const Resolver &resolver = {}, QString *error = nullptr);
// Makes a new database: every table of the store, then its seed rows.
bool createDatabase(Database &db, const QString &store, const Resolver &resolver = {}, QString *error = nullptr);
}  // namespace Seed

// The links store beside the program, opened afresh for each operation.
class LinksStore {
public:
    LinksStore();
    bool ok() const { return ok_; }
    QString error() const { return error_; }
    Database &db() { return db_; }

private:
    Database db_;
    bool ok_ = false;
    QString error_;
};
