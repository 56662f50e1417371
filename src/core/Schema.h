#pragma once
// The engine-neutral table definitions shipped in data/schema. They make the
// tables on every engine and tell the record set what type a column holds
// (SQLite alone cannot say a text column holds dates).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

enum class Engine { SQLite, PostgreSQL, SqlServer };

struct ColumnDef {
    enum Type { Identity, Int, Bool, Double, Money, Text, Memo, Date, DateTime, Blob };
    QString name;
    Type type = Text;
    int size = 0;            // Text: maximum length
    bool key = false;        // part of the primary key
    bool notNull = false;
    QString defaultValue;    // engine-neutral literal: number, 'text', or empty
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    QString name;
    QString store;  // "business" or "links"
    QVector<ColumnDef> columns;
    QVector<IndexDef> indexes;
    QStringList keyFields() const;
    const ColumnDef *column(const QString &name) const;
};

class Schema {
public:
    // Parses schema text; returns false and an error naming the line on a fault.
    bool parse(const QString &text, QString *error = nullptr);
    // Loads every *.schema file of a folder (resource or disk), in name order.
    bool loadFolder(const QString &folder, QString *error = nullptr);

    const TableDef *table(const QString &name) const;
    QVector<const TableDef *> tables(const QString &store) const;
    // Column looked up by table and name, or by name alone across all tables
    // (column names carry their table's prefix, so they are nearly unique).
    const ColumnDef *column(const QString &table, const QString &column) const;

    static QString createTableSql(const TableDef &t, Engine engine);
    static QString columnTypeSql(const ColumnDef &c, Engine engine);
    // A column as written in CREATE TABLE, and the statement adding it to an
    // existing table (never as a key: keys are made with their table).
    static QString columnSql(const ColumnDef &c, Engine engine);
    static QString addColumnSql(const TableDef &t, const ColumnDef &c, Engine engine);
    static QString createIndexSql(const TableDef &t, const IndexDef &i);

    // The schema compiled into the program (data/schema).
    static const Schema &builtin();
    // Adds definitions to the built-in schema (test tables).
    static bool extendBuiltin(const QString &text, QString *error = nullptr);

private:
    QVector<TableDef> tables_;
    QHash<QString, int> byName_;            // lower-case table name
    QHash<QString, QPair<int, int>> cols_;  // lower-case column name -> first table/column
};
