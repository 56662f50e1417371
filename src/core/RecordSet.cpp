#include "RecordSet.h"

#include <QSet>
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

QStringList RecordSet::keyFields() const
{
    if (!keys_.isEmpty())
        return keys_;
    if (const TableDef *t = Schema::builtin().table(table_))
        return t->keyFields();
    return {};
}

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

// ISO text as stored on SQLite: "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (a 'T'
// is accepted too). Parsed by hand: this runs for every date a grid shows.
static QDateTime parseStoredDate(const QString &s)
{
    const int n = s.size();
    auto digits = [&](int from, int count, int &out) {
        if (from + count > n)
            return false;
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const ushort c = s.at(i).unicode();
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (n < 10 || !digits(0, 4, y) || s.at(4) != QLatin1Char('-') || !digits(5, 2, mo) || s.at(7) != QLatin1Char('-')
        || !digits(8, 2, d)) {
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        return dt;
    }
    if (n >= 16 && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T'))) {
        digits(11, 2, h);
        digits(14, 2, mi);
        if (n >= 19)
            digits(17, 2, se);
    }
    return QDateTime(QDate(y, mo, d), QTime(h, mi, se));
}

QVariant RecordSet::fromEngine(int f, const QVariant &v) const
{
    if (v.isNull())
        return QVariant();
    const Field &fd = fields_[size_t(f)];
    switch (fd.type) {
    case QMetaType::QDateTime:
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return parseStoredDate(v.toString());
    case QMetaType::Bool:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().toLower();
            return s == QLatin1String("true") || (s != QLatin1String("false") && s.toInt() != 0);
        }
        return v.toInt() != 0;
    case QMetaType::Int:
        return v.typeId() == QMetaType::Int ? v : QVariant(v.toInt());
    case QMetaType::Double:
        return v.typeId() == QMetaType::Double ? v : QVariant(v.toDouble());
    default:
        return v;
    }
}

// A value as the program hands it in, turned into the form the rows keep:
// what the engine itself returns (ISO text for dates on SQLite, 0/1 for
// booleans), so that opening a query needs no conversion at all.
QVariant RecordSet::toStored(int f, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const Field &fd = fields_[size_t(f)];
    const bool blank = v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
    switch (fd.type) {
    case QMetaType::QDateTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QString)
            dt = parseStoredDate(v.toString());
        else
            dt = v.toDateTime();
        if (!dt.isValid())
            return QVariant();
        // A date column holds the day alone, so that equal-date searches find it.
        if (fd.column && fd.column->type == ColumnDef::Date)
            dt.setTime(QTime(0, 0));
        if (!sqliteDates_)
            return dt;
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        if (blank)
            return QVariant();
        return (v.typeId() == QMetaType::QString ? fromEngine(f, v).toBool() : v.toBool()) ? 1 : 0;
    case QMetaType::Int:
        return blank ? QVariant() : QVariant(v.toInt());
    case QMetaType::Double:
        return blank ? QVariant() : QVariant(v.toDouble());
    default:
        return v;
    }
}

bool RecordSet::open()
{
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
        fd.column = Schema::builtin().column(table_, fd.name);
        // PostgreSQL folds unquoted names to lower case: show the schema's spelling.
        if (fd.column && fd.column->name.compare(fd.name, Qt::CaseInsensitive) == 0)
            fd.name = fd.column->name;
        fd.type = typeOfColumn(fd.column, QMetaType::Type(f.metaType().id()));
    }
    sqliteDates_ = d->engine() == Engine::SQLite;
    for (int i = 0; i < n; ++i) {
        Field &fd = fields_[size_t(i)];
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
                if (v.metaType() == nulls_[size_t(i)].metaType()) {
                    place[size_t(i)] = -1;
                    continue;
                }
            }
            place[size_t(i)] = int(r.values.size());
            r.values.append(std::move(v));
        }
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
    if (q->lastError().isValid() && q->lastError().type() != QSqlError::NoError) {
        lastError_ = q->lastError().text();
        rows_.clear();
        fields_.clear();
        return false;
    }
    open_ = true;
    ++generation_;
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
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool RecordSet::setRecNo(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    if (row != cur_) {
        if (pinned_ > 0)
            return false;
        cur_ = row;
        emit afterScroll();
    }
    return true;
}

bool RecordSet::next() { return cur_ + 1 < rowCount() && setRecNo(cur_ + 1); }
bool RecordSet::prior() { return cur_ > 0 && setRecNo(cur_ - 1); }

QVariant RecordSet::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return QVariant();
    const QVariant &v = cell(rows_[size_t(view_[size_t(row)])], field);
    return fields_[size_t(field)].convert ? fromEngine(field, v) : v;
}

QVariant RecordSet::value(int row, const QString &field) const { return value(row, fieldIndex(field)); }

QString RecordSet::text(const QString &field) const
{
    const QVariant v = value(cur_, field);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QVector<QVariant> RecordSet::rowValues(int row) const { return fullValues(rows_[size_t(view_[size_t(row)])]); }

QVector<QVariant> RecordSet::fullValues(const Row &r) const
{
    if (r.shape < 0)
        return r.values;
    QVector<QVariant> out(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        out[f] = cell(r, f);
    return out;
}

void RecordSet::expand(Row &r) const
{
    if (r.shape < 0)
        return;
    r.values = fullValues(r);
    r.shape = -1;
}

void RecordSet::markChanged(Row &r) const
{
    expand(r);
    if (r.state == Unchanged) {
        noteState(r, false);
        r.original = r.values;
        r.state = Modified;
    }
}

RecordSet::RowState RecordSet::rowState(int row) const
{
    if (row < 0 || row >= rowCount())
        return Unchanged;
    return rows_[size_t(view_[size_t(row)])].state;
}

bool RecordSet::setValue(int row, int field, const QVariant &v)
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return false;
    Row &r = rows_[size_t(view_[size_t(row)])];
    const QVariant nv = toStored(field, v);
    const QVariant &old = cell(r, field);
    if (old.isNull() == nv.isNull() && old == nv)
        return true;
    markChanged(r);
    noteCell(r, field);
    r.values[field] = nv;
    ++generation_;
    emit valueChanged(row, field);
    return true;
}

int RecordSet::append()
{
    keepWhole();
    Row r;
    r.values.resize(fieldCount());
    r.state = Inserted;
    rows_.push_back(std::move(r));
    view_.push_back(int(rows_.size()) - 1);
    const int row = rowCount() - 1;
    ++generation_;
    emit rowAppended(row);
    cur_ = row;
    emit afterScroll();
    return row;
}

bool RecordSet::remove()
{
    if (cur_ < 0 || cur_ >= rowCount())
        return false;
    keepWhole();
    const int idx = view_[size_t(cur_)];
    Row &r = rows_[size_t(idx)];
    if (r.state != Inserted) {
        Row d = r;
        expand(d);
        if (d.original.isEmpty())
            d.original = d.values;
        deleted_.push_back(std::move(d));
    }
    r.alive = false;
    const int removed = cur_;
    view_.erase(view_.begin() + cur_);
    emit rowRemoved(removed);
    if (cur_ >= rowCount())
        cur_ = rowCount() - 1;
    emit afterScroll();
    return true;
}

bool RecordSet::discardRow()
{
    keepWhole();
    if (cur_ < 0 || cur_ >= rowCount())
        return false;
    rows_[size_t(view_[size_t(cur_)])].alive = false;
    const int removed = cur_;
    view_.erase(view_.begin() + cur_);
    ++generation_;
    emit rowRemoved(removed);
    if (cur_ >= rowCount())
        cur_ = rowCount() - 1;
    emit afterScroll();
    return true;
}

void RecordSet::cancelRow()
{
    if (cur_ < 0 || cur_ >= rowCount())
        return;
    keepWhole();
    Row &r = rows_[size_t(view_[size_t(cur_)])];
    if (r.state == Inserted) {
        r.alive = false;
        const int removed = cur_;
        view_.erase(view_.begin() + cur_);
        emit rowRemoved(removed);
        if (cur_ >= rowCount())
            cur_ = rowCount() - 1;
        emit afterScroll();
        return;
    }
    if (r.state == Modified) {
        r.values = r.original;
        r.original.clear();
        r.state = Unchanged;
        ++generation_;
        for (int f = 0; f < fieldCount(); ++f)
            emit valueChanged(cur_, f);
        emit afterScroll();
    }
}

void RecordSet::cancelAll()
{
    keepWhole();
    ++generation_;
    emit beforeReset();
    deleted_.clear();
    for (Row &r : rows_) {
        if (r.state == Inserted)
            r.alive = false;
        else if (r.state == Modified) {
            r.values = r.original;
            r.original.clear();
            r.state = Unchanged;
        }
    }
    // rows deleted since the last apply come back alive
    for (Row &r : rows_)
        if (r.state != Inserted && !r.alive)
            r.alive = true;
    rebuildView(true);
    emit afterReset();
    emit afterScroll();
}

int RecordSet::pendingCount() const
{
    int n = int(deleted_.size());
    for (const Row &r : rows_)
        if (r.alive && r.state != Unchanged)
            ++n;
    return n;
}

void RecordSet::settleRow()
{
    if (cur_ < 0 || cur_ >= rowCount())
        return;
    keepWhole();
    Row &r = rows_[size_t(view_[size_t(cur_)])];
    r.state = Unchanged;
    r.original.clear();
}

static QVariant bindable(const QVariant &v, const RecordSet::Field &f, Engine engine)
{
    if (v.isNull() || !v.isValid()) {
        // A typed null so that the driver binds the right kind of null.
        switch (f.type) {
        case QMetaType::Int:
        case QMetaType::Bool: return QVariant(QMetaType::fromType<int>());
        case QMetaType::Double: return QVariant(QMetaType::fromType<double>());
        case QMetaType::QByteArray: return QVariant(QMetaType::fromType<QByteArray>());
        case QMetaType::QDateTime:
            return engine == Engine::SQLite ? QVariant(QMetaType::fromType<QString>())
                                            : QVariant(QMetaType::fromType<QDateTime>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    if (v.typeId() == QMetaType::QString) {
        // NUL cannot be stored in text on every engine.
        const QString s = v.toString();
        if (s.contains(QChar(0)))
            return QString(s).remove(QChar(0));
    }
    return v;
}

// The value a column's default gives a row inserted without it, in the
// field's type ('text' or a number).
static QVariant defaultOf(const RecordSet::Field &f, const TableDef *t)
{
    const ColumnDef *c = f.column ? f.column : (t ? t->column(f.name) : nullptr);
    if (!c)
        return QVariant();
    const QString lit = c->defaultValue.trimmed();
    QVariant v;
    if (lit.size() >= 2 && lit.startsWith(QLatin1Char('\'')) && lit.endsWith(QLatin1Char('\'')))
        v = lit.mid(1, lit.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    else
        v = lit;
    if (f.type != QMetaType::QString && !v.convert(QMetaType(f.type)))
        v = QVariant();
    return v;
}

void RecordSet::beginApply()
{
    ApplyPlan &p = plan_;
    p = ApplyPlan();
    const TableDef *t = Schema::builtin().table(table_);
    p.table = t;
    const size_t n = fields_.size();
    p.stored.assign(n, 1);
    p.identity.assign(n, 0);
    p.hasDefault.assign(n, 0);
    p.defaults.assign(n, std::nullopt);
    for (size_t i = 0; i < n; ++i) {
        const Field &f = fields_[i];
        // A field is a column of the table written when its schema column
        // lies in that table (looked up by name only when it has none).
        const ColumnDef *c = f.column;
        if (t) {
            if (c)
                p.stored[i] = c >= t->columns.constData() && c < t->columns.constData() + t->columns.size();
            else
                p.stored[i] = (c = t->column(f.name)) != nullptr;
        }
        p.identity[i] = f.column && f.column->type == ColumnDef::Identity;
        p.hasDefault[i] = c && !c->defaultValue.isEmpty();
    }
    p.keyNames = keyFields();
    for (const QString &k : p.keyNames)
        p.keys.push_back(fieldIndex(k));
}

bool RecordSet::applyRow(Row &r, bool isDelete, QString *error)
{
    ApplyPlan &p = plan_;
    Database *d = database();
    const Engine engine = d->engine();
    const int n = fieldCount();
    int identityField = -1;
    p.defaulted.clear();
    auto statement = [&](const QByteArray &key, const QString &sql) -> QSqlQuery * {
        auto it = p.prepared.find(key);
        if (it == p.prepared.end()) {
            QSqlQuery nq(d->handle());
            if (!nq.prepare(sql)) {
                *error = nq.lastError().text();
                return nullptr;
            }
            it = p.prepared.insert(key, nq);
        }
        return &*it;
    };
    QSqlQuery *q = nullptr;
    if (isDelete || r.state == Modified) {
        QVector<QVariant> binds;
        auto whereKey = [&](const QVector<QVariant> &vals) -> QString {
            QStringList parts;
            for (size_t k = 0; k < p.keys.size(); ++k) {
                const int i = p.keys[k];
                if (i < 0)
                    return QString();
                if (vals.at(i).isNull())
                    parts << p.keyNames.at(qsizetype(k)) + QStringLiteral(" is null");
                else {
                    parts << p.keyNames.at(qsizetype(k)) + QStringLiteral("=?");
                    binds << bindable(vals.at(i), fields_[size_t(i)], engine);
                }
            }
            return parts.join(QStringLiteral(" and "));
        };
        QString sql;
        if (isDelete) {
            sql = QStringLiteral("delete from ") + table_ + QStringLiteral(" where ");
        } else {
            QStringList sets;
            for (int i = 0; i < n; ++i) {
                const QVariant &a = r.values.at(i), &b = r.original.at(i);
                if (a.isNull() == b.isNull() && a == b)
                    continue;
                if (p.identity[size_t(i)] || !p.stored[size_t(i)])
                    continue;  // the engine's own, or a computed or joined column shown but not stored
                sets << fields_[size_t(i)].name + QStringLiteral("=?");
                binds << bindable(a, fields_[size_t(i)], engine);
            }
            if (sets.isEmpty())
                return true;
            sql = QStringLiteral("update ") + table_ + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where ");
        }
        const QString where = whereKey(r.original);
        if (where.isEmpty()) {
            *error = QStringLiteral("record set has no key field to write by");
            return false;
        }
        sql += where;
        if (!(q = statement(sql.toUtf8(), sql)))
            return false;
        for (int i = 0; i < binds.size(); ++i)
            q->bindValue(i, binds.at(i));
    } else {
        // The fields sent name the statement; it is written out only for the
        // first row that sends them.
        p.sent.fill('0', n + 1);
        p.sent[0] = 'i';
        p.bound.clear();
        for (int i = 0; i < n; ++i) {
            if (!p.stored[size_t(i)])
                continue;  // a computed or joined column
            const QVariant &v = r.values.at(i);
            if (p.identity[size_t(i)] && (v.isNull() || v.toLongLong() < 0)) {
                identityField = i;
                continue;
            }
            if (v.isNull()) {
                // The table's default (or null) applies; the row shows it after the insert.
                if (p.hasDefault[size_t(i)])
                    p.defaulted.push_back(i);
                continue;
            }
            p.sent[i + 1] = '1';
            p.bound.push_back(i);
        }
        if (const auto known = p.prepared.find(p.sent); known != p.prepared.end()) {
            q = &*known;
        } else {
            QStringList names, marks;
            for (int i : p.bound) {
                names << fields_[size_t(i)].name;
                marks << QStringLiteral("?");
            }
            const QString sql = names.isEmpty() ? QStringLiteral("insert into ") + table_ + QStringLiteral(" default values")
                                                : QStringLiteral("insert into ") + table_ + QStringLiteral(" (")
                    + names.join(QLatin1Char(',')) + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
            if (!(q = statement(p.sent, sql)))
                return false;
        }
        for (size_t k = 0; k < p.bound.size(); ++k) {
            const int i = p.bound[k];
            q->bindValue(int(k), bindable(r.values.at(i), fields_[size_t(i)], engine));
        }
    }
    if (!q->exec()) {
        *error = q->lastError().text();
        return false;
    }
    if ((isDelete || r.state == Modified) && q->numRowsAffected() == 0) {
        *error = QStringLiteral("记录未找到，可能已被其他用户修改或删除。");
        return false;
    }
    // Converting text to a number costs more than an insert: once per field and apply.
    for (int i : p.defaulted) {
        if (!p.defaults[size_t(i)])
            p.defaults[size_t(i)] = defaultOf(fields_[size_t(i)], p.table);
        noteCell(r, i);
        r.values[i] = *p.defaults[size_t(i)];
    }
    if (identityField >= 0) {
        const QVariant id = d->lastIdentity(*q);
        if (id.isValid()) {
            const QVariant &provisional = r.values.at(identityField);
            if (!provisional.isNull())
                identities_.insert(provisional.toLongLong(), id.toLongLong());
            noteCell(r, identityField);
            r.values[identityField] = id.toInt();
            identityFilled_ = true;
        }
    }
    return true;
}

std::vector<RecordSet::Pending> RecordSet::pendingOrder() const
{
    std::vector<Pending> out;
    for (size_t i = 0; i < deleted_.size(); ++i)
        out.push_back({true, i});
    // Updates before inserts: an update may free a unique value an insert takes.
    for (const RowState wanted : {Modified, Inserted})
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].alive && rows_[i].state == wanted)
                out.push_back({false, i});
    return out;
}

int RecordSet::apply()
{
    applyErrors_.clear();
    identities_.clear();
    if (!hasPending())
        return 0;
    Database *d = database();
    if (table_.isEmpty() || keyFields().isEmpty()) {
        lastError_ = QStringLiteral("record set has no table or key to apply to");
        return -1;
    }
    if (d->isSaving()) {
        // Its own commit would end the document save's transaction halfway.
        lastError_ = QStringLiteral("a document save is open on this database: apply through it");
        applyErrors_.append({QString(), lastError_});
        return -1;
    }
    if (!d->transaction()) {
        lastError_ = d->lastError();
        return -1;
    }
    // Rows that were stored, to settle after the commit.
    std::vector<size_t> storedDeletes;
    std::vector<int> storedRows;
    // Each row is one statement. SQLite undoes a failed statement alone and
    // keeps the transaction; the servers abort it, so they need a savepoint
    // around each row.
    const bool savepoints = d->engine() != Engine::SQLite;
    const QString sp = QStringLiteral("vs_row");
    beginApply();
    auto attempt = [&](Row &r, bool isDelete) {
        if (savepoints && !d->savepoint(sp))
            return false;
        QString err;
        if (applyRow(r, isDelete, &err)) {
            if (savepoints)
                d->release(sp);
            return true;
        }
        if (savepoints) {
            d->rollbackTo(sp);
            d->release(sp);
        }
        applyErrors_.append({keyText(r), err});
        return false;
    };
    for (const Pending &p : pendingOrder()) {
        if (p.isDelete) {
            if (attempt(deleted_[p.index], true))
                storedDeletes.push_back(p.index);
            continue;
        }
        Row &r = rows_[p.index];
        const QVector<QVariant> before = r.values;
        if (attempt(r, false))
            storedRows.push_back(int(p.index));
        else
            r.values = before;
    }
    endApply();
    if (!d->commit()) {
        lastError_ = d->lastError();
        d->rollback();
        applyErrors_.append({QString(), lastError_});
        return -1;
    }
    // Settle what was stored.
    for (auto it = storedDeletes.rbegin(); it != storedDeletes.rend(); ++it)
        deleted_.erase(deleted_.begin() + long(*it));
    for (int i : storedRows) {
        Row &r = rows_[size_t(i)];
        r.state = Unchanged;
        r.original.clear();
    }
    if (identityFilled_) {
        // Rows now show the identity values the engine gave them.
        identityFilled_ = false;
        ++generation_;
        emit beforeReset();
        emit afterReset();
    }
    return int(applyErrors_.size());
}

bool RecordSet::applyAllOrNothing(QString *error)
{
    applyErrors_.clear();
    identities_.clear();
    if (!hasPending())
        return true;
    if (table_.isEmpty() || keyFields().isEmpty()) {
        *error = objectName() + QStringLiteral(": record set has no table or key to apply to");
        return false;
    }
    // No savepoint per row: the first rejected row ends the whole save, and
    // prepared statements stay until the caller has rolled back (undoAll()).
    beginApply();
    for (const Pending &p : pendingOrder()) {
        Row &r = p.isDelete ? deleted_[p.index] : rows_[p.index];
        QString err;
        if (!applyRow(r, p.isDelete, &err)) {
            applyErrors_.append({keyText(r), err});
            const QString key = keyText(r);
            *error = table_ + (key.isEmpty() ? QString() : QStringLiteral(" (") + key + QLatin1Char(')'))
                + QStringLiteral(": ") + err;
            return false;
        }
    }
    endApply();
    // Sent rows are settled now, so a second apply in the same save sends
    // only later changes; the save's undo log brings them back on rollback.
    deleted_.clear();
    for (Row &r : rows_) {
        if (r.alive && r.state != Unchanged) {
            noteState(r, true);
            r.state = Unchanged;
            r.original.clear();
        }
    }
    return true;
}

void RecordSet::restore(const Snapshot &s)
{
    rows_ = s.rows;
    shapes_ = s.shapes;
    nulls_ = s.nulls;
    deleted_ = s.deleted;
    view_ = s.view;
    cur_ = s.cur;
}

void RecordSet::beginUndo()
{
    undo_ = std::make_unique<UndoLog>();
    // A save replaces a few values per row (identity, defaults, read back).
    undo_->cells.reserve(std::min<size_t>(rows_.size(), 20000) * 8);
    undo_->deleted = deleted_;
    undo_->view = view_;
    undo_->cur = cur_;
}

void RecordSet::keepWhole()
{
    if (!undo_ || undo_->whole)
        return;
    undo_->whole = std::make_unique<Snapshot>(snapshot());
    undo_->cellsAtWhole = undo_->cells.size();
    undo_->statesAtWhole = undo_->states.size();
}

void RecordSet::undoAll()
{
    endApply();
    if (!undo_)
        return;
    std::unique_ptr<UndoLog> log = std::move(undo_);
    ++generation_;
    emit beforeReset();
    size_t cells = log->cells.size(), states = log->states.size();
    if (log->whole) {
        restore(*log->whole);
        cells = log->cellsAtWhole;
        states = log->statesAtWhole;
    }
    // Newest first, so a value replaced twice ends as it was first found.
    while (cells > 0) {
        UndoLog::Cell &c = log->cells[--cells];
        Row &r = rows_[c.row];
        expand(r);
        r.values[c.field] = std::move(c.old);
    }
    while (states > 0) {
        UndoLog::State &st = log->states[--states];
        Row &r = rows_[st.row];
        r.state = st.state;
        r.original = std::move(st.original);
    }
    deleted_ = std::move(log->deleted);
    view_ = std::move(log->view);
    cur_ = log->cur;
    identityFilled_ = false;
    identities_.clear();
    emit afterReset();
    emit afterScroll();
}

void RecordSet::rebuildView(bool keepCurrent)
{
    const int curIdx = keepCurrent && cur_ >= 0 && cur_ < rowCount() ? view_[size_t(cur_)] : -1;
    // New rows pass the filters, unless the set shows the rows of one owner at
    // a time (sub-lines of the current line: new ones of other lines stay hidden).
    const bool filterNew = property("filterNewRows").toBool();
    const bool keyNull = key_.isNull();
    const qlonglong key = key_.toLongLong();
    auto keyMatches = [keyNull, key](const QVariant &v) { return !keyNull && !v.isNull() && v.toLongLong() == key; };
    // A field index outlives a reopen with other columns: never read past a row.
    const int keyField = keyField_ < fieldCount() ? keyField_ : -1;
    const int prefixField = prefixField_ < fieldCount() ? prefixField_ : -1;
    view_.clear();
    view_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row &r = rows_[i];
        if (!r.alive)
            continue;
        if ((r.state != Inserted || filterNew)
            && ((prefixField >= 0 && !cell(r, prefixField).toString().startsWith(prefix_))
                || (keyField >= 0 && !keyMatches(cell(r, keyField))) || (rowFilter_ && !rowFilter_(int(i)))))
            continue;
        view_.push_back(int(i));
    }
    if (!sortKeys_.isEmpty()) {
        const auto keys = sortKeys_;
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
            for (const SortKey &k : keys) {
                const QVariant &va = cell(rows_[size_t(a)], k.field);
                const QVariant &vb = cell(rows_[size_t(b)], k.field);
                if (va.isNull() != vb.isNull()) {
                    const bool less = va.isNull();
                    return k.order == Qt::AscendingOrder ? less : !less;
                }
                if (va.isNull())
                    continue;
                const QPartialOrdering c = QVariant::compare(va, vb);
                int ci = 0;
                if (c == QPartialOrdering::Less)
                    ci = -1;
                else if (c == QPartialOrdering::Greater)
                    ci = 1;
                else if (c == QPartialOrdering::Unordered)
                    ci = QString::localeAwareCompare(va.toString(), vb.toString());
                if (ci != 0)
                    return k.order == Qt::AscendingOrder ? ci < 0 : ci > 0;
            }
            return false;
        });
    }
    cur_ = -1;
    if (curIdx >= 0) {
        auto it = std::find(view_.begin(), view_.end(), curIdx);
        if (it != view_.end())
            cur_ = int(it - view_.begin());
    }
    if (cur_ < 0 && !view_.empty())
        cur_ = 0;
}

void RecordSet::setFieldFilter(int prefixField, const QString &prefix, int keyField, const QVariant &key)
{
    keepWhole();
    emit beforeReset();
    prefixField_ = prefixField;
    prefix_ = prefix;
    keyField_ = keyField;
    key_ = key;
    rebuildView(true);
    emit afterReset();
    emit afterScroll();
}

void RecordSet::setFilterPrefix(const QString &field, const QString &prefix)
{
    const int f = fieldIndex(field);
    if (f < 0 || prefix.isEmpty())
        clearFilter();
    else
        setFieldFilter(f, prefix, -1, QVariant());
}

void RecordSet::setKeyFilter(int field, const QVariant &key)
{
    if (field < 0 || field >= fieldCount())
        clearFilter();
    else
        setFieldFilter(-1, QString(), field, key);
}

void RecordSet::setRowFilter(std::function<bool(int)> accept)
{
    keepWhole();
    emit beforeReset();
    rowFilter_ = std::move(accept);
    rebuildView(true);
    emit afterReset();
    emit afterScroll();
}

void RecordSet::clearFilter() { setFieldFilter(-1, QString(), -1, QVariant()); }

QVariant RecordSet::rawValue(int rawRow, int field) const
{
    if (rawRow < 0 || rawRow >= rawCount() || field < 0 || field >= fieldCount())
        return QVariant();
    const QVariant &v = cell(rows_[size_t(rawRow)], field);
    return fields_[size_t(field)].convert ? fromEngine(field, v) : v;
}

void RecordSet::sort(const QVector<SortKey> &keys)
{
    keepWhole();
    emit beforeReset();
    sortKeys_ = keys;
    rebuildView(true);
    emit afterReset();
    emit afterScroll();
}

void RecordSet::sort(const QString &field, Qt::SortOrder order)
{
    const int f = fieldIndex(field);
    sort(f < 0 ? QVector<SortKey>{} : QVector<SortKey>{{f, order}});
}

bool RecordSet::locate(const QString &field, const QVariant &wanted, bool caseInsensitive, bool partial)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    const QString want = wanted.toString();
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant v = value(r, f);
        bool hit;
        if (caseInsensitive || partial) {
            const QString s = v.toString();
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            hit = partial ? s.startsWith(want, cs) : s.compare(want, cs) == 0;
        } else {
            hit = !v.isNull() && (v == wanted || v.toString() == want);
        }
        if (hit)
            return setRecNo(r);
    }
    return false;
}

// ---------------------------------------------------------------------------

RecordSetModel::RecordSetModel(RecordSet *rs, QObject *parent) : QAbstractTableModel(parent), rs_(rs)
{
    connect(rs_, &RecordSet::beforeReset, this, [this] { beginResetModel(); });
    connect(rs_, &RecordSet::afterReset, this, [this] {
        rebuildColumns();
        endResetModel();
    });
    connect(rs_, &RecordSet::rowAppended, this, [this](int row) {
        beginInsertRows(QModelIndex(), row, row);
        endInsertRows();
    });
    connect(rs_, &RecordSet::rowRemoved, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
        endRemoveRows();
    });
    connect(rs_, &RecordSet::valueChanged, this, [this](int row, int field) {
        for (int c = 0; c < cols_.size(); ++c)
            if (cols_[c] == field)
                emit dataChanged(index(row, c), index(row, c));
    });
    rebuildColumns();
}

void RecordSetModel::setColumns(const QStringList &fields)
{
    beginResetModel();
    wanted_ = fields;
    captions_.clear();
    formats_.clear();
    roCols_.clear();
    rebuildColumns();
    endResetModel();
}

QStringList RecordSetModel::columns() const
{
    QStringList out;
    for (int f : cols_)
        out << (f >= 0 ? rs_->fieldName(f) : QString());
    return out;
}

void RecordSetModel::rebuildColumns()
{
    cols_.clear();
    if (wanted_.isEmpty()) {
        for (int i = 0; i < rs_->fieldCount(); ++i)
            cols_ << i;
    } else {
        for (const QString &n : wanted_)
            cols_ << rs_->fieldIndex(n);
    }
}

void RecordSetModel::setCaption(int column, const QString &caption)
{
    captions_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordSetModel::setDisplayFormat(int column, const QString &format)
{
    formats_[column] = format;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void RecordSetModel::setColumnReadOnly(int column, bool ro)
{
    if (ro)
        roCols_.insert(column);
    else
        roCols_.remove(column);
}

int RecordSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rs_->rowCount(); }
int RecordSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QString RecordSetModel::displayText(int row, int column) const { return displayValue(rs_->value(row, fieldOf(column)), column); }

QString RecordSetModel::displayValue(const QVariant &v, int column) const
{
    if (v.isNull())
        return QString();
    const QString fmt = formats_.value(column);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        if (!fmt.isEmpty())
            return FormatFloat(fmt, v.toDouble());
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!fmt.isEmpty())
            return dt.toString(fmt);
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QByteArray: return QStringLiteral("(二进制数据)");
    default: return v.toString();
    }
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: return displayText(index.row(), index.column());
    case Qt::EditRole: return rs_->value(index.row(), fieldOf(index.column()));
    case Qt::TextAlignmentRole: {
        const int f = fieldOf(index.column());
        if (f < 0)
            return QVariant();
        const auto t = rs_->field(f).type;
        if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default: return QVariant();
    }
}

bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return rs_->setValue(index.row(), fieldOf(index.column()), value);
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (o == Qt::Vertical)
        return section + 1;
    auto it = captions_.find(section);
    if (it != captions_.end())
        return *it;
    const int f = fieldOf(section);
    return f >= 0 ? rs_->fieldName(f) : QString();
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    if (!readOnly_ && !roCols_.contains(index.column()) && fieldOf(index.column()) >= 0)
        fl |= Qt::ItemIsEditable;
    return fl;
}

void RecordSetModel::sort(int column, Qt::SortOrder order)
{
    const int f = fieldOf(column);
    if (f >= 0)
        rs_->sort(QVector<RecordSet::SortKey>{{f, order}});
}
