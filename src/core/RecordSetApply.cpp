// Sending the change log to the table: statements, savepoints, identities.
#include "RecordSet.h"

#include <QSqlError>
#include <algorithm>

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
