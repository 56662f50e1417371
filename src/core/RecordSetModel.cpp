/*
 * Presents a RecordSet as a flat Qt table model in which each view column maps to a field index
 * held in cols_. The RecordSet's signals drive the model's reset, insert, remove and change
 * notifications, and the column map is rebuilt inside each reset. Captions, display formats and
 * read-only marks are keyed by view column position, not by field. Edits pass straight to
 * RecordSet::setValue through the mapped field, and sorting goes to RecordSet::sort.
 */
#include "RecordSet.h"

#include <QSet>

RecordSetModel::RecordSetModel(RecordSet *rs, QObject *parent) : QAbstractTableModel(parent), rs_(rs)
{
    connect(rs_, &RecordSet::beforeReset, this, [this] { beginResetModel(); });
    connect(rs_, &RecordSet::afterReset, this, [this] {
        // The field list may have changed during the reset, so the column map is rebuilt before
        // endResetModel lets views query it again.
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
    // A field may be shown in more than one column, so every column mapped to it is refreshed; a
    // field that no column shows emits nothing.
    connect(rs_, &RecordSet::valueChanged, this, [this](int row, int field) {
        for (int c = 0; c < cols_.size(); ++c)
            if (cols_[c] == field)
                emit dataChanged(index(row, c), index(row, c));
    });
    rebuildColumns();
}

// Captions, formats and read-only marks are dropped because they belong to column positions, which
// the new list assigns afresh.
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

// With no wanted list every field is shown in its own order; otherwise each name is resolved by
// fieldIndex, and columns() reports a blank name for a column whose index is negative.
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

// The format affects every row, so the whole column is repainted; with no rows nothing is emitted.
void RecordSetModel::setDisplayFormat(int column, const QString &format)
{
    formats_[column] = format;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

// No signal is sent; flags() reads the set on the next query.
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

// A null value shows as empty text whatever the format.
QString RecordSetModel::displayValue(const QVariant &v, int column) const
{
    if (v.isNull())
        return QString();
    const QString fmt = formats_.value(column);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        // With a format, integers also go through FormatFloat as doubles.
        if (!fmt.isEmpty())
            return FormatFloat(fmt, v.toDouble());
        // Fifteen significant digits hide binary noise: 0.1+0.2 prints as 0.3 rather than
        // 0.30000000000000004.
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!fmt.isEmpty())
            return dt.toString(fmt);
        // A value at exactly midnight shows only its date part.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Booleans show fixed words, and byte arrays show a placeholder instead of their content.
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
    // Editors get the typed value, not the formatted display text.
    case Qt::EditRole: return rs_->value(index.row(), fieldOf(index.column()));
    case Qt::TextAlignmentRole: {
        const int f = fieldOf(index.column());
        if (f < 0)
            return QVariant();
        const auto t = rs_->field(f).type;
        // Numeric fields are right-aligned; a column mapped to no field gets no alignment.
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
    // Vertical headers are 1-based row numbers.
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
    // A cell is editable only when the model is not read-only, its column is not marked read-only,
    // and it maps to a field.
    if (!readOnly_ && !roCols_.contains(index.column()) && fieldOf(index.column()) >= 0)
        fl |= Qt::ItemIsEditable;
    return fl;
}

void RecordSetModel::sort(int column, Qt::SortOrder order)
{
    const int f = fieldOf(column);
    // Only a single sort key is sent; a column with no field ignores the request.
    if (f >= 0)
        rs_->sort(QVector<RecordSet::SortKey>{{f, order}});
}
