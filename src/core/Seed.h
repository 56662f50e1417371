#pragma once
// Seed content shipped in data/seed (*.json): the rows a new database arrives
// with. Each file: {"store": "business"|"links", "tables": [{"table": T,
// "columns": [...], "rows": [[...], ...]}]}. A value {"passwordHash": text}
// is stored as the argon2id hash of the text; any other object is handed to
// the resolver (pictures made by the set-up tool).
#include "Database.h"

#include <QJsonObject>
#include <functional>

namespace Seed {
using Resolver = std::function<QVariant(const QJsonObject &)>;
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
