/*
 * Parses line-based schema text into table definitions, answers lookups by table and by column
 * name, and writes CREATE TABLE, ALTER TABLE and CREATE INDEX text for three engines. parse may
 * run many times on one schema: loadFolder calls it once per file in name order, and tables_,
 * byName_ and cols_ only grow. extend blocks wait in a per-schema pending list kept outside the
 * object until their table appears, and loadFolder fails if any are still waiting after the last
 * file. builtin() loads the resource folder once and ends the program on a fault; extendBuiltin
 * parses more text into that same instance.
 */
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Key columns come back in declaration order, so a composite key follows the order of the file.
QStringList TableDef::keyFields() const
{
    QStringList k;
    for (const auto &c : columns)
        if (c.key)
            k << c.name;
    return k;
}

// Case-insensitive linear scan. The returned pointer points into columns, so appending to columns
// can leave it dangling.
const ColumnDef *TableDef::column(const QString &n) const
{
    for (const auto &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Type words are matched case-insensitively. An unknown word returns false and leaves out
// untouched.
static bool typeFromText(const QString &t, ColumnDef::Type &out)
{
    static const QHash<QString, ColumnDef::Type> map{
        {QStringLiteral("identity"), ColumnDef::Identity}, {QStringLiteral("int"), ColumnDef::Int},
        {QStringLiteral("bool"), ColumnDef::Bool},         {QStringLiteral("double"), ColumnDef::Double},
        {QStringLiteral("money"), ColumnDef::Money},       {QStringLiteral("text"), ColumnDef::Text},
        {QStringLiteral("memo"), ColumnDef::Memo},         {QStringLiteral("date"), ColumnDef::Date},
        {QStringLiteral("datetime"), ColumnDef::DateTime}, {QStringLiteral("blob"), ColumnDef::Blob}};
    auto it = map.find(t.toLower());
    if (it == map.end())
        return false;
    out = *it;
    return true;
}

// extend blocks waiting for their table, per schema (a table may come from a
// file later in name order).
static QHash<const Schema *, QVector<TableDef>> &pendingExtensions()
{
    // Keyed by the Schema's address, so entries last across parse calls on the same object.
    static QHash<const Schema *, QVector<TableDef>> p;
    return p;
}

bool Schema::parse(const QString &text, QString *error)
{
    // extend blocks appended here stay pending past this call until a later text defines their
    // table.
    QVector<TableDef> &extensions_ = pendingExtensions()[this];
    const QStringList lines = text.split(QLatin1Char('\n'));
    TableDef *cur = nullptr;
    // Each call starts in store "business". A store line applies to the tables after it in the
    // same text.
    QString store = QStringLiteral("business");
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // A '#' anywhere ends the line, including inside a default value.
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Words are split on runs of whitespace. w[0] is either a keyword or a column name.
        const QStringList w = line.split(ws);
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return false;
        };
        if (w[0] == QLatin1String("store")) {
            if (w.size() != 2)
                return fail(QStringLiteral("store NAME"));
            store = w[1];
            continue;
        }
        if (w[0] == QLatin1String("table")) {
            if (w.size() != 2)
                return fail(QStringLiteral("table NAME"));
            // Table names must be unique case-insensitively across every text parsed into this
            // schema.
            if (byName_.contains(w[1].toLower()))
                return fail(QStringLiteral("table defined twice: ") + w[1]);
            tables_.append(TableDef{w[1], store, {}, {}});
            byName_.insert(w[1].toLower(), tables_.size() - 1);
            // cur points into tables_. An append can move the elements, but cur is reset to the
            // new last element each time.
            cur = &tables_.last();
            continue;
        }
        if (w[0] == QLatin1String("extend")) {
            // Indexes for a table of another file, which may come later in name order.
            if (w.size() != 2)
                return fail(QStringLiteral("extend NAME"));
            extensions_.append(TableDef{w[1], store, {}, {}});
            cur = &extensions_.last();
            continue;
        }
        if (!cur)
            return fail(QStringLiteral("column outside a table"));
        // Lines belong to an extend block when cur is the last pending extension, and such blocks
        // accept only index lines.
        const bool extension = !extensions_.isEmpty() && cur == &extensions_.last();
        if (extension && w[0] != QLatin1String("index"))
            return fail(QStringLiteral("extend adds indexes only"));
        if (w[0] == QLatin1String("index")) {
            // index NAME COL[,COL...] [unique]
            if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && w[3] != QLatin1String("unique")))
                return fail(QStringLiteral("index NAME COL[,COL...] [unique]"));
            // A fourth word "unique" sets the unique flag. The column list is comma-separated with
            // empty parts dropped, so "a,,b" gives a and b.
            IndexDef ix{w[1], w[2].split(QLatin1Char(','), Qt::SkipEmptyParts), w.size() == 4};
            // Columns of an extend block are checked later, once its table is known.
            for (const QString &c : ix.columns)
                if (!extension && !cur->column(c))
                    return fail(QStringLiteral("index on unknown column ") + c);
            cur->indexes.append(ix);
            continue;
        }
        if (w.size() < 2)
            return fail(QStringLiteral("NAME TYPE [SIZE] [key] [notnull] [default V]"));
        ColumnDef c;
        c.name = w[0];
        if (!typeFromText(w[1], c.type))
            return fail(QStringLiteral("unknown type ") + w[1]);
        // Options after the type may come in any order, and a bare number sets size. "default"
        // takes the rest of the line joined by single spaces, so "default 'n   a'" stores 'n a';
        // setting k to w.size() ends the loop.
        for (int k = 2; k < w.size(); ++k) {
            bool isNum = false;
            const int n = w[k].toInt(&isNum);
            if (isNum)
                c.size = n;
            else if (w[k] == QLatin1String("key"))
                c.key = true;
            else if (w[k] == QLatin1String("notnull"))
                c.notNull = true;
            else if (w[k] == QLatin1String("default") && k + 1 < w.size())
                c.defaultValue = w.mid(k + 1).join(QLatin1Char(' ')), k = w.size();
            else
                return fail(QStringLiteral("unknown word ") + w[k]);
        }
        // An identity column is always a key, and a text column without a size gets 50.
        if (c.type == ColumnDef::Identity)
            c.key = true;
        if (c.type == ColumnDef::Text && c.size == 0)
            c.size = 50;
        // Index of the current table in tables_. cur is a table here, because lines of extend
        // blocks were limited to indexes above.
        const int ti = int(cur - tables_.data());
        // cols_ keeps the first table that defines a column name; later tables with the same name
        // are found only through a table-qualified lookup.
        if (!cols_.contains(c.name.toLower()))
            cols_.insert(c.name.toLower(), {ti, int(cur->columns.size())});
        cur->columns.append(c);
    }
    // Indexes of extend blocks whose table is known by now.
    for (int x = extensions_.size() - 1; x >= 0; --x) {
        const auto it = byName_.constFind(extensions_.at(x).name.toLower());
        if (it == byName_.constEnd())
            continue;
        TableDef &t = tables_[*it];
        for (const IndexDef &ix : extensions_.at(x).indexes) {
            for (const QString &c : ix.columns)
                if (!t.column(c)) {
                    if (error)
                        *error = QStringLiteral("index %1 on unknown column %2.%3").arg(ix.name, t.name, c);
                    extensions_.clear();
                    return false;
                }
            // An index whose name the table already has is skipped, so applying the same extend
            // twice adds it once.
            bool known = false;
            for (const IndexDef &have : std::as_const(t.indexes))
                known = known || have.name.compare(ix.name, Qt::CaseInsensitive) == 0;
            if (!known)
                t.indexes.append(ix);
        }
        extensions_.removeAt(x);
    }
    return true;
}

// The first unreadable or faulty file stops loading, with its name prefixed to the error. Tables
// parsed from earlier files stay in the schema.
bool Schema::loadFolder(const QString &folder, QString *error)
{
    QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.schema")}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = f + QStringLiteral(": cannot read");
            return false;
        }
        QString err;
        if (!parse(QString::fromUtf8(file.readAll()), &err)) {
            if (error)
                *error = f + QStringLiteral(", ") + err;
            return false;
        }
    }
    // After the last file, any extend whose table never appeared is an error, and the list is
    // cleared.
    QVector<TableDef> &left = pendingExtensions()[this];
    if (!left.isEmpty()) {
        if (error)
            *error = QStringLiteral("extend of unknown table ") + left.first().name;
        left.clear();
        return false;
    }
    return true;
}


const TableDef *Schema::table(const QString &name) const
{
    auto it = byName_.find(name.toLower());
    // The pointer points into tables_ and holds only until a later parse appends a table.
    return it == byName_.end() ? nullptr : &tables_.at(*it);
}

QVector<const TableDef *> Schema::tables(const QString &store) const
{
    QVector<const TableDef *> out;
    for (const auto &t : tables_)
        if (t.store == store)
            out << &t;
    return out;
}

// Tries the named table first. It falls back to the name-only lookup when the table is unknown,
// lacks the column, or is not given.
const ColumnDef *Schema::column(const QString &table, const QString &column) const
{
    if (!table.isEmpty()) {
        if (const TableDef *t = this->table(table))
            if (const ColumnDef *c = t->column(column))
                return c;
    }
    auto it = cols_.find(column.toLower());
    if (it == cols_.end())
        return nullptr;
    return &tables_.at(it->first).columns.at(it->second);
}

// Bool is SMALLINT on every engine, and Date and DateTime share one SQL type, so the day-only
// distinction lives only in the schema. An unknown enum value gives an empty string.
QString Schema::columnTypeSql(const ColumnDef &c, Engine e)
{
    switch (c.type) {
    case ColumnDef::Identity:
        return e == Engine::SQLite       ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
               : e == Engine::PostgreSQL ? QStringLiteral("SERIAL PRIMARY KEY")
                                         : QStringLiteral("INT IDENTITY(1,1) PRIMARY KEY");
    case ColumnDef::Int:
        return QStringLiteral("INTEGER");
    case ColumnDef::Bool:
        return QStringLiteral("SMALLINT");
    case ColumnDef::Double:
        return e == Engine::SQLite ? QStringLiteral("REAL") : e == Engine::PostgreSQL ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("FLOAT");
    case ColumnDef::Money:
        return e == Engine::SQLite ? QStringLiteral("REAL") : QStringLiteral("NUMERIC(19,4)");
    case ColumnDef::Text:
        return e == Engine::SQLite ? QStringLiteral("TEXT")
               : e == Engine::PostgreSQL ? QStringLiteral("VARCHAR(%1)").arg(c.size)
                                         : QStringLiteral("NVARCHAR(%1)").arg(c.size);
    case ColumnDef::Memo:
        return e == Engine::SqlServer ? QStringLiteral("NVARCHAR(MAX)") : QStringLiteral("TEXT");
    case ColumnDef::Date:
    case ColumnDef::DateTime:
        return e == Engine::SQLite ? QStringLiteral("DATETIME")
               : e == Engine::PostgreSQL ? QStringLiteral("TIMESTAMP")
                                         : QStringLiteral("DATETIME");
    case ColumnDef::Blob:
        return e == Engine::SQLite ? QStringLiteral("BLOB") : e == Engine::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("VARBINARY(MAX)");
    }
    return QString();
}

QString Schema::columnSql(const ColumnDef &c, Engine e)
{
    QString s = c.name + QLatin1Char(' ') + columnTypeSql(c, e);
    // notnull on an identity column adds no clause. The default is written verbatim as given in
    // the schema text.
    if (c.notNull && c.type != ColumnDef::Identity)
        s += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return s;
}

QString Schema::createTableSql(const TableDef &t, Engine e)
{
    QStringList cols;
    bool identity = false;
    for (const auto &c : t.columns) {
        identity = identity || c.type == ColumnDef::Identity;
        cols << columnSql(c, e);
    }
    const QStringList keys = t.keyFields();
    // A table-level PRIMARY KEY is added only when no column is identity, because the identity
    // type text already declares the key. Example: key columns a and b give "PRIMARY KEY (a,b)".
    if (!identity && !keys.isEmpty())
        cols << QStringLiteral("PRIMARY KEY (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE ") + t.name + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

QString Schema::addColumnSql(const TableDef &t, const ColumnDef &c, Engine e)
{
    ColumnDef plain = c;
    // An identity or key column cannot join an existing table's key.
    if (plain.type == ColumnDef::Identity)
        plain.type = ColumnDef::Int;
    // Rows already there would break NOT NULL without a default.
    if (plain.defaultValue.isEmpty())
        plain.notNull = false;
    // SQL Server takes ADD, and the other engines take ADD COLUMN.
    return QStringLiteral("ALTER TABLE ") + t.name + (e == Engine::SqlServer ? QStringLiteral(" ADD ") : QStringLiteral(" ADD COLUMN "))
        + columnSql(plain, e);
}

QString Schema::createIndexSql(const TableDef &t, const IndexDef &i)
{
    // The index name and the column list are written exactly as they appear in the schema.
    return (i.unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) + i.name + QStringLiteral(" ON ")
        + t.name + QStringLiteral(" (") + i.columns.join(QLatin1Char(',')) + QLatin1Char(')');
}

static Schema &builtinSchema()
{
    // Built on the first call only. A load fault ends the program through qFatal.
    static Schema s = [] {
        Schema sc;
        QString err;
        if (!sc.loadFolder(QStringLiteral(":/data/schema"), &err))
            qFatal("built-in schema: %s", qPrintable(err));
        return sc;
    }();
    return s;
}

const Schema &Schema::builtin() { return builtinSchema(); }

// Parses into the built-in instance itself. Its extend blocks may stay pending for a later call.
bool Schema::extendBuiltin(const QString &text, QString *error)
{
    return builtinSchema().parse(text, error);
}
