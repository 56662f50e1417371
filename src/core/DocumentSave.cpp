/*
 * Runs one all-or-nothing save across record sets that share one connection. The constructor joins
 * the named sets, refuses while the Database already has a save running, and opens the
 * transaction. Each step first joins its set, so its undo point is set there. Every error goes to
 * fail, which rolls back, undoes the joined sets and makes every later step return false. commit
 * settles the sets and empties the member list, so after it neither cancel nor the destructor does
 * anything.
 */
#include "DocumentSave.h"

#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <QChar>

// A null entry in sets is skipped. join fails only for a set on another connection, and fail then
// runs before open_ is set, so there is no rollback and only the sets joined so far are undone.
DocumentSave::DocumentSave(Database &db, std::initializer_list<RecordSet *> sets) : db_(db)
{
    for (RecordSet *rs : sets)
        if (rs && !join(*rs))
            return;
    // saving_ lives on the shared Database, so a second save on the same connection fails here
    // without touching the first save's transaction.
    if (db_.isSaving()) {
        fail(QStringLiteral("另一单据正在保存，请稍后再试。"));
        return;
    }
    if (!db_.transaction()) {
        fail(db_.lastError());
        return;
    }
    open_ = true;
    db_.saving_ = true;
}

DocumentSave::~DocumentSave()
{
    if (!committed_ && !failed_)
        fail(QStringLiteral("单据保存已取消。"));
}

bool DocumentSave::join(RecordSet &rs)
{
    // A set joined twice keeps its first beginUndo as the restore point.
    for (const Member &m : members_)
        if (m.rs == &rs)
            return true;
    if (rs.database() != &db_)
        return fail(rs.objectName() + QStringLiteral(": record set is on another connection than the save"));
    members_.push_back({&rs, {}});
    rs.beginUndo();
    return true;
}

bool DocumentSave::include(RecordSet &rs)
{
    if (failed_ || committed_)
        return false;
    return join(rs);
}

bool DocumentSave::fail(const QString &error)
{
    // Only the first error is kept; a later call leaves error_ and the sets as they are.
    if (failed_)
        return false;
    failed_ = true;
    error_ = error;
    if (open_) {
        // A lost connection took the transaction with it.
        if (db_.isOpen())
            db_.rollback();
        open_ = false;
        db_.saving_ = false;
    }
    // Undo runs from the last joined set back to the first.
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        it->rs->undoAll();
    members_.clear();
    return false;
}

bool DocumentSave::apply(RecordSet &rs)
{
    if (failed_ || committed_ || !join(rs))
        return false;
    // Row indices are taken before the send: each alive row whose state is not Unchanged is
    // recorded, so a row sent by two applies is listed twice in written.
    if (Member *m = member(rs))
        for (int i = 0; i < rs.rawCount(); ++i)
            if (rs.rawAlive(i) && rs.rawState(i) != RecordSet::Unchanged)
                m->written.push_back(size_t(i));
    QString error;
    if (!rs.applyAllOrNothing(&error))
        return fail(error);
    return true;
}

DocumentSave::Member *DocumentSave::member(const RecordSet &rs)
{
    for (Member &m : members_)
        if (m.rs == &rs)
            return &m;
    return nullptr;
}

QVector<int> DocumentSave::writtenRows(const RecordSet &rs) const
{
    QVector<int> rows;
    // Rows come out in the order they were first written, each once, and a row no longer alive is
    // left out: written {3,5,3} with row 5 gone gives [3].
    std::vector<bool> seen(size_t(rs.rawCount()), false);
    for (const Member &m : members_)
        if (m.rs == &rs)
            for (size_t i : m.written)
                if (rs.rawAlive(int(i)) && !seen[i]) {
                    seen[i] = true;
                    rows << int(i);
                }
    return rows;
}

bool DocumentSave::readBack(RecordSet &rs, const QString &sql, const QString &keyField, int firstField,
                            const QStringList &cleared)
{
    if (failed_ || committed_ || !join(rs))
        return false;
    const int key = rs.fieldIndex(keyField);
    if (key < 0)
        return fail(rs.objectName() + QStringLiteral(": no field ") + keyField);
    auto q = db_.select(sql);
    if (!q)
        return fail(db_.lastError());
    const QSqlRecord rec = q->record();
    // Column 0 is the key and keeps -1. With firstField 7, columns 1, 2 and 3 go to fields 7, 8
    // and 9, and each field's name must still equal its column's name ignoring case.
    QVector<int> target(rec.count(), -1);
    for (int j = 1; j < rec.count(); ++j) {
        const int f = firstField >= 0 ? firstField + j - 1 : rs.fieldIndex(rec.fieldName(j));
        // A column the set does not have, or a join shaped unlike the lines' own
        // statement: reading on would put values into the wrong fields.
        if (f < 0 || f >= rs.fieldCount() || rs.fieldName(f).compare(rec.fieldName(j), Qt::CaseInsensitive) != 0)
            return fail(rs.objectName() + QStringLiteral(": 读回的字段“") + rec.fieldName(j) + QStringLiteral("”与明细不符。"));
        target[j] = f;
    }
    // Rows by key: whole-number keys (identities) are matched as numbers,
    // others as text.
    const bool numeric = rs.field(key).type == QMetaType::Int;
    QHash<qlonglong, size_t> rowOfId;
    QHash<QString, size_t> rowOfText;
    if (numeric)
        rowOfId.reserve(qsizetype(rs.rawCount()));
    else
        rowOfText.reserve(qsizetype(rs.rawCount()));
    // Rows with a null key are never matched. A key that will not convert to a number goes into
    // rowOfText, and when two rows share a key only the later row stays in the map.
    for (size_t i = 0; i < size_t(rs.rawCount()); ++i)
        if (rs.rawAlive(int(i))) {
            const QVariant &v = rs.rawStored(int(i), key);
            if (v.isNull())
                continue;
            bool ok = false;
            const qlonglong id = numeric ? v.toLongLong(&ok) : 0;
            if (ok)
                rowOfId.insert(id, i);
            else
                rowOfText.insert(v.toString(), i);
        }
    auto rowFor = [&](const QVariant &k) -> qsizetype {
        bool ok = false;
        const qlonglong id = numeric ? k.toLongLong(&ok) : 0;
        if (ok) {
            const auto it = rowOfId.constFind(id);
            return it == rowOfId.cend() ? -1 : qsizetype(*it);
        }
        const auto it = rowOfText.constFind(k.toString());
        return it == rowOfText.cend() ? -1 : qsizetype(*it);
    };
    // read marks the rows the query filled, so the cleared pass never nulls a row that sql
    // returned.
    std::vector<char> read(size_t(rs.rawCount()), 0);
    while (q->next()) {
        const qsizetype at = rowFor(q->value(0));
        if (at < 0)
            continue;
        read[size_t(at)] = 1;
        for (int j = 1; j < target.size(); ++j)
            rs.setRawStored(int(at), target[j], q->value(j), false);
    }
    if (q->lastError().isValid() && q->lastError().type() != QSqlError::NoError)
        return fail(q->lastError().text());
    // A cleared key that matches no row, or a row already read, is skipped. A key listed twice is
    // handled only once.
    for (const QString &k : cleared) {
        const qsizetype at = rowFor(k);
        if (at < 0 || read[size_t(at)])
            continue;
        read[size_t(at)] = 1;
        for (int j = 1; j < target.size(); ++j)
            if (!rs.rawStored(int(at), target[j]).isNull())
                rs.setRawStored(int(at), target[j], rs.storedNull(target[j]), false);
    }
    return true;
}

bool DocumentSave::exec(const QString &sql)
{
    if (failed_ || committed_)
        return false;
    if (!db_.exec(sql))
        return fail(db_.lastError());
    return true;
}

bool DocumentSave::carryIdentity(const RecordSet &parent, RecordSet &child, const QString &childField)
{
    if (failed_ || committed_ || !join(child))
        return false;
    const int f = child.fieldIndex(childField);
    if (f < 0)
        return fail(child.objectName() + QStringLiteral(": no field ") + childField);
    // Only negative values are provisional; zero, positive and null values stay. For example, a
    // row holding -2 whose parent row was stored as 1042 gets 1042, in the field's stored form.
    for (int i = 0; i < child.rawCount(); ++i) {
        const QVariant &v = child.rawStored(i, f);
        if (!child.rawAlive(i) || v.isNull() || v.toLongLong() >= 0)
            continue;
        const std::optional<qlonglong> id = parent.assignedIdentity(v.toLongLong());
        if (!id)
            return fail(child.table() + QStringLiteral(": 明细引用了未保存的上级记录（") + childField + QLatin1Char('=')
                        + v.toString() + QStringLiteral("）。"));
        child.setRawStored(i, f, child.toStored(f, *id), true);
    }
    return true;
}

bool DocumentSave::carryValue(RecordSet &rs, const QString &field, const QVariant &from, const QVariant &to)
{
    if (failed_ || committed_ || !join(rs))
        return false;
    const int f = rs.fieldIndex(field);
    if (f < 0)
        return fail(rs.objectName() + QStringLiteral(": no field ") + field);
    // Both values are put into the field's stored form first, so from may come in another type. A
    // row is changed only when its nullness and its value both match old.
    const QVariant old = rs.toStored(f, from), now = rs.toStored(f, to);
    for (int i = 0; i < rs.rawCount(); ++i) {
        const QVariant &v = rs.rawStored(i, f);
        if (!rs.rawAlive(i) || v.isNull() != old.isNull() || v != old)
            continue;
        rs.setRawStored(i, f, now, true);
    }
    return true;
}

bool DocumentSave::commit()
{
    if (failed_ || committed_)
        return false;
    if (!db_.commit())
        return fail(db_.lastError());
    open_ = false;
    db_.saving_ = false;
    committed_ = true;
    // Grids show the identities the engine gave.
    for (const Member &m : members_)
        m.rs->settleSave();
    // Emptying members_ leaves nothing for a later fail to undo.
    members_.clear();
    return true;
}

void DocumentSave::cancel()
{
    // After a failure, fail returns at once and the first error stays.
    if (!committed_)
        fail(QStringLiteral("单据保存已取消。"));
}
