#pragma once
// The rows of one query held in memory with a change log. Windows edit here;
// apply() sends the pending inserts, updates and deletes to one table by key.
#include "Database.h"

#include <QAbstractTableModel>
#include <QMetaType>
#include <QHash>
#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RecordSet : public QObject {
    Q_OBJECT
public:
    enum RowState { Unchanged, Inserted, Modified };
    struct Field {
        QString name;
        QMetaType::Type type = QMetaType::QString;
        const ColumnDef *column = nullptr;  // schema definition, when known
        bool convert = false;               // stored form differs from type
    };
    struct ApplyError {
        QString key;    // key values of the rejected row, joined by ","
        QString error;  // the engine's message
    };

    explicit RecordSet(QObject *parent = nullptr, const QString &name = QString());
    ~RecordSet() override;

    void setDatabase(Database *database) { db_ = database; }
    Database *database() const { return db_ ? db_ : &::db(); }
    void setSql(const QString &sql) { sql_ = sql; }
    QString sql() const { return sql_; }
    // The table apply() writes to and its key fields (from the schema when not set).
    void setTable(const QString &table) { table_ = table; }
    QString table() const { return table_; }
    void setKeyFields(const QStringList &keys) { keys_ = keys; }
    QStringList keyFields() const;

    // Runs sql() and loads every row; false with lastError() on failure.
    bool open();
    bool open(const QString &sql) { setSql(sql); return open(); }
    void close();
    bool isOpen() const { return open_; }
    // Re-reads the rows, keeping the current position by key where possible.
    bool refresh();
    QString lastError() const { return lastError_; }

    // Fields.
    int fieldCount() const { return int(fields_.size()); }
    const Field &field(int i) const { return fields_.at(size_t(i)); }
    QString fieldName(int i) const { return fields_.at(size_t(i)).name; }
    int fieldIndex(const QString &name) const;  // case-insensitive, -1 when absent

    // Rows in view order (after filter and sort).
    int rowCount() const { return int(view_.size()); }
    bool isEmpty() const { return view_.empty(); }
    int recNo() const { return cur_; }  // -1 when empty
    bool setRecNo(int row);
    bool first() { return setRecNo(0); }
    bool last() { return setRecNo(rowCount() - 1); }
    bool next();
    bool prior();
    // While pinned the cursor stays on its row (an edit belongs to that row):
    // setRecNo, locate and the moves to another row are refused.
    // Pins nest: each pin() is undone by one unpin().
    void pin() { ++pinned_; }
    void unpin() { pinned_ = pinned_ > 0 ? pinned_ - 1 : 0; }
    bool isPinned() const { return pinned_ > 0; }
    bool eof() const { return cur_ < 0 || cur_ >= rowCount() - 1; }
    bool bof() const { return cur_ <= 0; }

    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &field) const;
    QVariant value(const QString &field) const { return value(cur_, field); }
    QString text(const QString &field) const;  // current row, as text ("" for null)
    RowState rowState(int row) const;

    // Changes to the current row (or a given row); false when the field is
    // unknown or there is no such row.
    bool setValue(const QString &field, const QVariant &v) { return setValue(cur_, fieldIndex(field), v); }
    bool setValue(int row, int field, const QVariant &v);
    // A new row at the end of the view; it becomes current.
    int append();
    // Deletes the current row: an inserted row vanishes, a stored one goes to
    // the change log.
    bool remove();
    // Drops the pending change of the current row.
    void cancelRow();
    // Takes the current row out without logging a delete (it was deleted by
    // an explicit statement). False when there is no row.
    bool discardRow();
    void cancelAll();
    int pendingCount() const;
    bool hasPending() const { return pendingCount() > 0; }
    // Forgets the pending change of the current row as if it had been stored
    // (the row was written by an explicit statement).
    void settleRow();

    // Sends every pending change in one transaction, a savepoint per row. A row
    // the engine rejects is rolled back alone and stays pending. Returns the
    // number of rows rejected (0: all stored); -1 when the transaction failed
    // or a DocumentSave is open on the database (apply through it instead).
    // An inserted row whose identity field holds a negative value (a provisional
    // key that new detail rows refer to) gets the identity the engine assigns.
    int apply();
    const QVector<ApplyError> &applyErrors() const { return applyErrors_; }

    // A save that spans several sets in one transaction (DocumentSave) works
    // through these. From beginUndo() on, the set keeps what its changes
    // replace; undoAll() puts back the rows, change log and identities as they
    // were then, settleSave() keeps the changes (a committed save).
    void beginUndo();
    void undoAll();
    void settleSave();
    // Sends every pending change inside the caller's transaction and settles it;
    // the first rejected row stops it with false (the caller rolls back).
    bool applyAllOrNothing(QString *error);
    // A value in the form the rows keep it (what the engine returns).
    QVariant toStored(int field, const QVariant &v) const;
    // The null a field holds in that form.
    QVariant storedNull(int field) const { return size_t(field) < nulls_.size() ? nulls_[size_t(field)] : QVariant(); }
    RowState rawState(int rawRow) const { return rows_[size_t(rawRow)].state; }
    const QVariant &rawStored(int rawRow, int field) const { return cell(rows_[size_t(rawRow)], field); }
    // Puts a value in kept form into a row by position, noted in the undo log,
    // without signals. A row taking a value the database gave it keeps its
    // state; otherwise (markChanged) an unchanged row becomes Modified.
    void setRawStored(int rawRow, int field, const QVariant &stored, bool markChanged);
    // The identity the last apply gave the row inserted with a provisional
    // (negative) key, if it did.
    std::optional<qlonglong> assignedIdentity(qlonglong provisional) const
    {
        const auto it = identities_.constFind(provisional);
        return it == identities_.cend() ? std::nullopt : std::optional<qlonglong>(*it);
    }

    // Filtering and order. One field filter at a time: rows whose field's
    // text starts with prefix, or (setKeyFilter) whose field holds the whole
    // number key, a null key showing none.
    void setFilterPrefix(const QString &field, const QString &prefix);
    void setKeyFilter(int field, const QVariant &key);
    // A second filter by position among all rows (for grids that keep their
    // own per-row caches, see rawCount()); both must accept a row.
    void setRowFilter(std::function<bool(int rawRow)> accept);
    // Rows appended pass the filters too (by default they always show). For a
    // set showing the rows of one owner at a time, where new rows of other
    // owners stay hidden.
    void setFilterNewRows(bool on) { filterNewRows_ = on; }
    bool filterNewRows() const { return filterNewRows_; }
    void clearFilter();
    bool isFiltered() const { return prefixField_ >= 0 || keyField_ >= 0 || bool(rowFilter_); }
    struct SortKey { int field; Qt::SortOrder order; };
    void sort(const QVector<SortKey> &keys);
    void sort(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);
    const QVector<SortKey> &sortKeys() const { return sortKeys_; }
    // Moves to the first row whose field equals value (text compare when
    // caseInsensitive or partial). Returns false and stays put when none.
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = false, bool partial = false);

    // The values of a row as the engine gives them (dates as ISO text on
    // SQLite, booleans as 0/1), for filters and exporters.
    QVector<QVariant> rowValues(int row) const;
    // Every row ever loaded or appended (deleted ones included), by position.
    int rawCount() const { return int(rows_.size()); }
    int rawIndex(int row) const { return view_[size_t(row)]; }
    bool rawAlive(int rawRow) const { return rows_[size_t(rawRow)].alive; }
    QVariant rawValue(int rawRow, int field) const;  // converted like value()
    // Grows whenever any value, row or the row set changes.
    quint64 generation() const { return generation_; }

signals:
    void afterOpen();
    void afterScroll();
    void beforeReset();
    void afterReset();           // rows, order or filter changed wholesale
    void rowAppended(int row);   // new row at view index row
    void rowRemoved(int row);
    void valueChanged(int row, int field);

private:
    // A loaded row keeps only the values that are not its field's plain null,
    // placed by a shape shared with the rows of the same null pattern; a row
    // that is changed or appended holds every field (shape -1).
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;  // stored values, kept from the first change on
        RowState state = Unchanged;
        bool alive = true;
        int shape = -1;
    };
    const QVariant &cell(const Row &r, int field) const
    {
        if (r.shape < 0)
            return r.values.at(field);
        const int at = shapes_[size_t(r.shape)][size_t(field)];
        return at < 0 ? nulls_[size_t(field)] : r.values.at(at);
    }
    QVector<QVariant> fullValues(const Row &r) const;
    void expand(Row &r) const;
    // Before the first change of a row: every field in place, the stored values kept.
    void markChanged(Row &r) const;
    // The rows and change log as they were at one moment.
    struct Snapshot {
        std::vector<Row> rows, deleted;
        std::vector<int> view;
        int cur = -1;
        std::vector<std::vector<int>> shapes;
        std::vector<QVariant> nulls;
    };
    Snapshot snapshot() const { return {rows_, deleted_, view_, cur_, shapes_, nulls_}; }
    void restore(const Snapshot &s);
    // While a document save holds the set: the values and row states its
    // steps replaced, so that a failed save puts back the rows as it found
    // them without copying every row up front. A change the log does not
    // record cell by cell (rows appended or removed, a new order or filter, a
    // reopen) first keeps the whole set once.
    struct UndoLog {
        struct Cell {
            size_t row;
            int field;
            QVariant old;
        };
        struct State {
            size_t row;
            RowState state;
            QVector<QVariant> original;
        };
        std::vector<Cell> cells;
        std::vector<State> states;
        std::vector<Row> deleted;
        std::vector<int> view;
        int cur = -1;
        std::unique_ptr<Snapshot> whole;
        size_t cellsAtWhole = 0, statesAtWhole = 0;
    };
    void endUndo() { undo_.reset(); }
    void keepWhole();
    // Before a value of a row of rows_ is replaced, or its state changes.
    void noteCell(const Row &r, int field) const
    {
        if (undo_)
            undo_->cells.push_back({size_t(&r - rows_.data()), field, cell(r, field)});
    }
    void noteState(Row &r, bool moveOriginal) const
    {
        if (undo_)
            undo_->states.push_back({size_t(&r - rows_.data()), r.state, moveOriginal ? std::move(r.original) : r.original});
    }
    // Indices into rows_ and deleted_ in sending order: deletes, updates, inserts.
    struct Pending { bool isDelete; size_t index; };
    std::vector<Pending> pendingOrder() const;
    bool isProvisionalIdentity(int field, const QVariant &v) const;
    QVariant fromEngine(int field, const QVariant &v) const;
    void rebuildView(bool keepCurrent);
    void setFieldFilter(int prefixField, const QString &prefix, int keyField, const QVariant &key);
    bool applyRow(Row &row, bool isDelete, QString *error);
    QString keyText(const Row &r) const;

    Database *db_ = nullptr;
    QString sql_, table_, lastError_;
    QStringList keys_;
    bool open_ = false;
    std::vector<Field> fields_;
    std::vector<Row> rows_;     // every loaded or appended row
    std::vector<Row> deleted_;  // stored rows deleted since the last apply
    std::vector<int> view_;     // indices into rows_
    std::vector<int> rowOrder_; // the sort order currently applied (empty: load order)
    QVector<SortKey> sortKeys_;
    int prefixField_ = -1;  // setFilterPrefix: rows whose field starts with prefix_
    int keyField_ = -1;     // setKeyFilter: rows whose field equals key_
    QVariant key_;
    QString prefix_;
    std::vector<std::vector<int>> shapes_;  // per shape: each field's place in Row::values, -1 null
    std::vector<QVariant> nulls_;           // per field: the null its compact rows stand for
    std::function<bool(int)> rowFilter_;
    quint64 generation_ = 0;
    QVector<ApplyError> applyErrors_;
    int cur_ = -1;
    int pinned_ = 0;
    bool filterNewRows_ = false;
    bool identityFilled_ = false;
    bool sqliteDates_ = false;
    QHash<qlonglong, qlonglong> identities_;  // provisional -> assigned, by the last apply
    // What sending rows needs of each field, worked out once per apply.
    struct ApplyPlan {
        const TableDef *table = nullptr;
        std::vector<char> stored;      // a column of the table written (not computed or joined)
        std::vector<char> identity;
        std::vector<char> hasDefault;  // the column has a default the engine fills in
        std::vector<int> keys;         // key fields (-1: the set lacks it)
        QStringList keyNames;
        std::vector<std::optional<QVariant>> defaults;  // each field's column default, once known
        QHash<QByteArray, QSqlQuery> prepared;  // by the fields an insert sends, else by statement
        QByteArray sent;                      // scratch, per row
        std::vector<int> bound, defaulted;    // scratch, per row
    };
    void beginApply();
    void endApply() { plan_ = ApplyPlan(); }
    ApplyPlan plan_;
    std::unique_ptr<UndoLog> undo_;
};

// Item model over a record set for grids. Column captions and display formats
// are set by the grid; values are edited through the record set.
class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordSetModel(RecordSet *rs, QObject *parent = nullptr);
    RecordSet *recordSet() const { return rs_; }

    // Columns shown, as field names; empty: every field in query order.
    void setColumns(const QStringList &fields);
    QStringList columns() const;
    int fieldOf(int column) const { return cols_.value(column, -1); }
    void setCaption(int column, const QString &caption);
    void setDisplayFormat(int column, const QString &format);
    QString displayFormat(int column) const { return formats_.value(column); }
    void setReadOnly(bool ro) { readOnly_ = ro; }
    void setColumnReadOnly(int column, bool ro);
    // The text a cell shows (formatted number, date as yyyy-MM-dd ...).
    QString displayText(int row, int column) const;
    QString displayValue(const QVariant &v, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void rebuildColumns();
    RecordSet *rs_;
    QStringList wanted_;
    QVector<int> cols_;
    QHash<int, QString> captions_, formats_;
    QSet<int> roCols_;
    bool readOnly_ = false;
};
