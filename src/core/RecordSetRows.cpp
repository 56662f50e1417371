// The cursor and the change log: moving, editing, appending and deleting rows.
#include "RecordSet.h"

// While pinned_ is above zero, moving is refused, but naming the current row still succeeds;
// afterScroll fires only on an actual move.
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

// Rows index through view_ into rows_; fields flagged convert are passed through fromEngine before
// being returned.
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

// A negative shape means values already holds every field; otherwise each field is read through
// cell.
QVector<QVariant> RecordSet::fullValues(const Row &r) const
{
    if (r.shape < 0)
        return r.values;
    QVector<QVariant> out(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        out[f] = cell(r, f);
    return out;
}

// Sets shape to -1 so that values can be written by field index; every writer calls this first.
void RecordSet::expand(Row &r) const
{
    if (r.shape < 0)
        return;
    r.values = fullValues(r);
    r.shape = -1;
}

// The original is taken only on the first change, so later edits keep the values from before any
// editing, and noteState logs the old state for the undo log.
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
    // The comparison counts null-ness, so changing a null text to an empty one is a change, while
    // an equal value leaves the row unmarked and generation_ unchanged.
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
    // keepWhole runs first so the undo log snapshots the rows before rows_ and view_ grow.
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
    // An inserted row not yet stored is simply dropped; any other row is queued with its original
    // values, and an unedited row uses its current values, so apply can find it by its old key.
    if (r.state != Inserted) {
        Row d = r;
        expand(d);
        if (d.original.isEmpty())
            d.original = d.values;
        deleted_.push_back(std::move(d));
    }
    // The row stays in rows_, marked dead, so the raw indices held in view_ stay valid.
    r.alive = false;
    const int removed = cur_;
    view_.erase(view_.begin() + cur_);
    emit rowRemoved(removed);
    // Removing the last row moves the cursor up; when no rows remain, cur_ becomes -1.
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
    // The row leaves the view whatever its state, and no delete is queued.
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

// Inserted rows die, edited rows get their originals back, and any dead row that was not inserted
// is brought back.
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
    // Queued deletes plus live changed rows; dead inserted rows are not counted.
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

void RecordSet::setRawStored(int rawRow, int field, const QVariant &stored, bool changed)
{
    // rawRow indexes rows_ directly, not through view_, and no signal is emitted; with changed
    // false the write is logged but leaves the row's state as it is.
    Row &r = rows_[size_t(rawRow)];
    if (changed)
        markChanged(r);
    else
        expand(r);
    noteCell(r, field);
    r.values[field] = stored;
    ++generation_;
}
