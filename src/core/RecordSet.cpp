// Opening a query: fields typed from the schema, rows loaded in compact form.
#include "RecordSet.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

RecordSet::RecordSet(QObject *parent, const QString &name) : QObject(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
}

RecordSet::~RecordSet() = default;

// An explicit setKeyFields list wins; otherwise the built-in schema's keys of table() are used. An
// unknown table gives none, which makes keyText empty and lets refresh stay on the first row.
QStringList RecordSet::keyFields() const
{
    if (!keys_.isEmpty())
        return keys_;
    if (const TableDef *t = Schema::builtin().table(table_))
        return t->keyFields();
    return {};
}

// Without a schema column the engine's own type stands. Identity maps to Int, Money to Double and
// Date to QDateTime.
static QMetaType::Type typeOfColumn(const ColumnDef *c, QMetaType::Type engineType)
{
    if (!c)
        return engineType;
    switch (c->type) {
    case ColumnDef::Identity:
    case ColumnDef::Int: return QMetaType::Int;
    case ColumnDef::Bool: return QMetaType::Bool;
    case ColumnDef::Double:
    case ColumnDef::Money: return QMetaType::Double;
    case ColumnDef::Text:
    case ColumnDef::Memo: return QMetaType::QString;
    case ColumnDef::Date:
    case ColumnDef::DateTime: return QMetaType::QDateTime;
    case ColumnDef::Blob: return QMetaType::QByteArray;
    }
    return engineType;
}

bool RecordSet::open()
{
    // Keeping the whole set first lets a document save's undo put back the rows this reopen throws
    // away.
    keepWhole();
    close();
    Database *d = database();
    auto q = d->select(sql_);
    if (!q) {
        lastError_ = d->lastError();
        return false;
    }
    const QSqlRecord rec = q->record();
    const int n = rec.count();
    fields_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const QSqlField f = rec.field(i);
        Field &fd = fields_[size_t(i)];
        fd.name = f.name();
        // Columns are looked up in table(), so a field that table does not list keeps the engine's
        // type.
        fd.column = Schema::builtin().column(table_, fd.name);
        // PostgreSQL folds unquoted names to lower case: show the schema's spelling.
        if (fd.column && fd.column->name.compare(fd.name, Qt::CaseInsensitive) == 0)
            fd.name = fd.column->name;
        fd.type = typeOfColumn(fd.column, QMetaType::Type(f.metaType().id()));
    }
    sqliteDates_ = d->engine() == Engine::SQLite;
    for (int i = 0; i < n; ++i) {
        Field &fd = fields_[size_t(i)];
        // Text and binary fields never convert; any other field converts only when its schema type
        // differs from the engine's.
        fd.convert = fd.type != QMetaType::QString && fd.type != QMetaType::QByteArray
            && fd.type != QMetaType::Type(rec.field(i).metaType().id());
    }
    // Rows keep the engine's values as they come; value() converts on access.
    // Plain nulls are not stored: a row holds its other values in field order
    // and a shape, shared by the rows with the same nulls, says where each is.
    rows_.reserve(1024);
    nulls_.assign(size_t(n), QVariant());
    std::vector<bool> nullSeen(size_t(n), false);
    std::vector<int> place(static_cast<size_t>(n));
    QHash<QByteArray, int> shapeOf;
    int lastShape = -1, lastCount = n;
    while (q->next()) {
        Row r;
        r.values.reserve(lastCount);
        for (int i = 0; i < n; ++i) {
            QVariant v = q->value(i);
            if (v.isNull()) {
                if (!nullSeen[size_t(i)]) {
                    nulls_[size_t(i)] = v;
                    nullSeen[size_t(i)] = true;
                }
                // A null is left out only when its type matches its field's first null, which
                // cell() returns in its place. A null of another type is stored like a value.
                if (v.metaType() == nulls_[size_t(i)].metaType()) {
                    place[size_t(i)] = -1;
                    continue;
                }
            }
            place[size_t(i)] = int(r.values.size());
            r.values.append(std::move(v));
        }
        // A row with the previous row's null pattern reuses that shape without hashing; otherwise
        // the bytes of place key the lookup, so each pattern is kept once. With three fields and
        // the middle one null, place is {0,-1,1} and the row holds two values.
        if (lastShape < 0 || shapes_[size_t(lastShape)] != place) {
            const QByteArray key(reinterpret_cast<const char *>(place.data()), qsizetype(place.size() * sizeof(int)));
            auto it = shapeOf.constFind(key);
            if (it == shapeOf.constEnd()) {
                it = shapeOf.insert(key, int(shapes_.size()));
                shapes_.push_back(place);
            }
            lastShape = *it;
        }
        r.shape = lastShape;
        lastCount = int(r.values.size());
        rows_.push_back(std::move(r));
    }
    // An error met while fetching drops the rows and fields read so far, and open_ stays false.
    if (q->lastError().isValid() && q->lastError().type() != QSqlError::NoError) {
        lastError_ = q->lastError().text();
        rows_.clear();
        fields_.clear();
        return false;
    }
    open_ = true;
    ++generation_;
    // The view is built before afterReset, so listeners see the new rows with the current row at
    // 0, or -1 when there are none.
    emit beforeReset();
    rebuildView(false);
    cur_ = view_.empty() ? -1 : 0;
    emit afterReset();
    emit afterOpen();
    emit afterScroll();
    return true;
}

void RecordSet::close()
{
    keepWhole();
    // An already closed, empty set returns without signals or a new generation.
    if (!open_ && rows_.empty() && fields_.empty())
        return;
    ++generation_;
    emit beforeReset();
    open_ = false;
    rows_.clear();
    shapes_.clear();
    nulls_.clear();
    deleted_.clear();
    view_.clear();
    fields_.clear();
    cur_ = -1;
    emit afterReset();
}

QString RecordSet::keyText(const Row &r) const
{
    // A changed row is named by its stored key values, as the database still holds them, and a key
    // field absent from the set gives an empty part. Keys ID and Line holding 7 and 2 give "7,2".
    QStringList parts;
    for (const QString &k : keyFields()) {
        const int i = fieldIndex(k);
        if (i < 0)
            parts << QString();
        else
            parts << (r.original.isEmpty() ? cell(r, i) : r.original.value(i)).toString();
    }
    return parts.join(QLatin1Char(','));
}

bool RecordSet::refresh()
{
    QStringList keyVals;
    const QStringList keys = keyFields();
    // Key values are read as text before the reopen. Afterwards the first row in view order that
    // matches every one becomes current; otherwise the cursor stays on row 0 from open().
    if (cur_ >= 0)
        for (const QString &k : keys)
            keyVals << value(cur_, k).toString();
    if (!open())
        return false;
    if (!keyVals.isEmpty()) {
        for (int r = 0; r < rowCount(); ++r) {
            bool same = true;
            for (int k = 0; k < keys.size() && same; ++k)
                same = value(r, keys[k]).toString() == keyVals[k];
            if (same) {
                setRecNo(r);
                break;
            }
        }
    }
    return true;
}

int RecordSet::fieldIndex(const QString &name) const
{
    // A linear scan; among names that differ only in case, the first one wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
