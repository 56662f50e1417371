#pragma once
// What a step of a test wrote to the business tables, told by triggers: each
// row written is recorded with its table, as it was and as it became, so the
// step reads back only the rows it touched instead of every table.
#include "core/Database.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <climits>

class ChangeLog {
public:
    // One row as stored: its text (for comparing) and its values by
    // lower-case column name.
    struct Row {
        QString text;
        QVariantMap values;
    };
    // Rows of one table that are new or changed, and rows that went away or
    // changed, as a comparison of the whole table before and after would show.
    struct TableChanges {
        QVector<Row> added, removed;
        bool emptied = false;  // truncated in one statement
    };
    struct Changes {
        QHash<QString, TableChanges> tables;  // by the table's own name
        bool schemaChanged = false;           // a table, column or trigger made or dropped
        TableChanges of(const QString &table) const;
    };

    // A log table and triggers on every business table but the operation
    // log (which grows by design with everything done).
    bool install(Database &d, QString *error = nullptr);
    // Forgets what was written so far.
    void start();
    // What was written since start(), rows changed and changed back left out.
    Changes changes();

    // Faults of a step that may change up to `rows` rows of `table` and
    // anything of the tables `free`: every other table stays as it was.
    static QStringList strays(const Changes &c, const QString &table, int rows = INT_MAX, const QStringList &free = {});

private:
    QString fingerprint();
    Database *db_ = nullptr;
    QHash<QString, QStringList> columns_;  // SQLite rows are stored as arrays
    QHash<QString, QString> names_;        // lower-case -> the table's own name
    QString fingerprint_;
    qlonglong seen_ = 0;  // the last log entry before start()
};
