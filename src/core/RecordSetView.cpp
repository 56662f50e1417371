// The view of the rows: filters, order and locating a row.
#include "RecordSet.h"

#include <algorithm>

// Rebuilds view_, the list of raw row indexes, from rows_. It skips dead rows, applies the prefix,
// key and row filters, then stable-sorts by sortKeys_. After that it puts cur_ back on the same
// raw row if keepCurrent is set and the row is still visible; otherwise cur_ goes to the first
// row, or to -1 when nothing is visible.
void RecordSet::rebuildView(bool keepCurrent)
{
    // The current raw row is taken before view_ is cleared, since cur_ is a position in view_ and
    // not a row of rows_.
    const int curIdx = keepCurrent && cur_ >= 0 && cur_ < rowCount() ? view_[size_t(cur_)] : -1;
    // New rows pass the filters, unless the set shows the rows of one owner at
    // a time (sub-lines of the current line: new ones of other lines stay hidden).
    const bool filterNew = filterNewRows_;
    const bool keyNull = key_.isNull();
    const qlonglong key = key_.toLongLong();
    // A null key matches no row, and a null cell never matches. Values are compared as 64-bit
    // integers, so a key of text "7" matches a cell holding 7.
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
        // A row inserted since loading skips all three filters unless filterNew is set, so a new
        // line stays visible even before its cells match.
        if ((r.state != Inserted || filterNew)
            && ((prefixField >= 0 && !cell(r, prefixField).toString().startsWith(prefix_))
                || (keyField >= 0 && !keyMatches(cell(r, keyField))) || (rowFilter_ && !rowFilter_(int(i)))))
            continue;
        view_.push_back(int(i));
    }
    if (!sortKeys_.isEmpty()) {
        const auto keys = sortKeys_;
        // The sort is stable, so rows equal on every key keep their order in rows_.
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
            for (const SortKey &k : keys) {
                const QVariant &va = cell(rows_[size_t(a)], k.field);
                const QVariant &vb = cell(rows_[size_t(b)], k.field);
                // Null sorts before any value when ascending and after all values when descending.
                // Two nulls tie on this key and fall through to the next key.
                if (va.isNull() != vb.isNull()) {
                    const bool less = va.isNull();
                    return k.order == Qt::AscendingOrder ? less : !less;
                }
                if (va.isNull())
                    continue;
                // Values that QVariant cannot order, such as mixed types, fall back to
                // locale-aware text comparison. A tie moves on to the next key, and a tie on all
                // keys returns false.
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
    // Example: the current raw row 5 sat at view position 2 and sorts to position 0, so cur_
    // becomes 0. If a filter hid it, cur_ becomes 0 when any row is left.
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
    // Replaces the prefix and key filters together but leaves rowFilter_ as it is. The reset
    // signals bracket the rebuild, and afterScroll follows because the current row may have moved.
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
    // An unknown field name or an empty prefix drops both the prefix filter and the key filter.
    if (f < 0 || prefix.isEmpty())
        clearFilter();
    else
        setFieldFilter(f, prefix, -1, QVariant());
}

void RecordSet::setKeyFilter(int field, const QVariant &key)
{
    // A field index out of range drops the prefix and key filters instead of filtering.
    if (field < 0 || field >= fieldCount())
        clearFilter();
    else
        setFieldFilter(-1, QString(), field, key);
}

// The function receives a raw row index. It survives setFieldFilter and clearFilter, and an empty
// function turns it off.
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
    // Addresses rows_ directly by raw index, ignoring filters and order. Out-of-range arguments
    // give an invalid QVariant.
    if (rawRow < 0 || rawRow >= rawCount() || field < 0 || field >= fieldCount())
        return QVariant();
    const QVariant &v = cell(rows_[size_t(rawRow)], field);
    // Only fields marked convert go through fromEngine; the others return the value as stored.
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
    // An unknown field name clears the sort order rather than keeping the old one.
    sort(f < 0 ? QVector<SortKey>{} : QVector<SortKey>{{f, order}});
}

// Scans the visible rows in view order and moves to the first hit through setRecNo, returning its
// result. It returns false for an unknown field or when no row matches.
bool RecordSet::locate(const QString &field, const QVariant &wanted, bool caseInsensitive, bool partial)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    const QString want = wanted.toString();
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant v = value(r, f);
        bool hit;
        // Compares as text. With partial set, it is a prefix match: "ab" matches "Abc" only when
        // caseInsensitive is also set.
        if (caseInsensitive || partial) {
            const QString s = v.toString();
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            hit = partial ? s.startsWith(want, cs) : s.compare(want, cs) == 0;
        } else {
            // An exact match never hits a null cell. It accepts equality as QVariant or as text,
            // so wanted 5 matches a cell holding "5".
            hit = !v.isNull() && (v == wanted || v.toString() == want);
        }
        if (hit)
            return setRecNo(r);
    }
    return false;
}
