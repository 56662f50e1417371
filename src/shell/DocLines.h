#pragma once
// One level of detail lines of a document window: a record set and its grid
// bound to a master (the document header, or the lines of the level above).
// The lines follow the master's current row, are writable only while the
// document is edited, keep a show-order field 1, 2, 3 … and are stored by the
// window's save together with the header in one DocumentSave.
//
// A second level holds the sub-lines of every line of the current document and
// shows those of the current line, so sub-lines typed under several lines are
// all kept until the one save; a line not stored yet shows its own sub-lines
// (none until some are added) under a provisional identity that the save
// replaces by the engine's.
#include "core/RecordSet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class DataGrid;
class DocumentSave;
class QLabel;
class QWidget;

class TDocLines : public QObject {
    Q_OBJECT
public:
    // A field of a line that names its master: filled from the master's
    // current row when a line is added.
    struct Link {
        QString field;        // in the line (QuosACode, ItemID)
        QString masterField;  // in the master (QuoACode, QuosItemID)
    };
    struct Config {
        QString name;             // record set objectName (cdsTQuoItem)
        QString gridName;         // grid objectName (dbgrdhTQuoItem)
        QString table;            // table the lines are stored in
        QString idField;          // identity of a line (QuosItemID)
        QVector<Link> links;      // fields naming the master
        QString numberField;      // field holding the document number (carried when it is redrawn)
        QString showOrderField;   // display position 1, 2, 3 …
        QVariantMap fixedValues;  // preset in every new line (ItemID = 0 for first-level lines)
        // The statement reading the lines of the master's current row (a second
        // level: of every line of the document; the header is passed). Empty
        // text: no lines (the master has no current row).
        std::function<QString(const RecordSet &header)> sql;
        int gridId = -1;          // grid layout
        QString emptyHint;        // shown over the grid while it has no rows
        QString reportDataSet;    // name of the lines in print templates
        // After a save the lines are read again whole, unless what the database
        // itself may have changed in them is named: the columns the save's own
        // statements compute (a line formula), and, for the identities of the
        // lines the save wrote (a comma list), a statement "select <idField>,
        // <joined>.* …" giving the columns the lines' statement joins from other
        // tables (its last columns, in the same order). Identities and column
        // defaults the save fills itself.
        std::function<QStringList()> computedColumns;
        std::function<QString(const QString &ids)> joinedSql;
        QString joinKey;  // the line field the join matches: a line without it joins nothing
    };

    // First level: bound to the header record set.
    TDocLines(const Config &c, RecordSet *header, QWidget *gridParent = nullptr, QObject *parent = nullptr);
    // Second level: bound to the lines of the level above.
    TDocLines(const Config &c, TDocLines *masterLines, QWidget *gridParent = nullptr, QObject *parent = nullptr);
    ~TDocLines() override;

    const Config &config() const { return cfg_; }
    RecordSet *cds() const { return cds_; }
    DataGrid *grid() const { return grid_; }
    // The widget holding the grid and its empty-list hint (place this one).
    QWidget *view() const { return view_; }
    QLabel *hintLabel() const { return hint_; }
    RecordSet *header() const { return header_; }
    TDocLines *masterLines() const { return masterLines_; }
    bool isSecondLevel() const { return masterLines_ != nullptr; }
    // The lines shown belong to this master row (the current line of the level
    // above; the header for a first level).
    RecordSet *master() const;

    // Writable in the document's edit state (or a level's own edit state).
    void setEditable(bool on);
    bool isEditable() const { return editable_; }

    // Re-reads the lines of the current header (a second level re-reads every
    // sub-line of the document). False with the engine's message shown.
    bool reload();
    // The same, then the line at this position (0-based) becomes current.
    bool reloadAt(int position);
    // Shows the sub-lines of the master's current line (second level).
    void followMaster();

    // A new line at the end, linked to the master, with the next show order.
    // False (nothing added) when not editable or there is no master row.
    bool addRow();
    // Removes the current line (and its sub-lines) from the list; a stored one
    // is deleted by the next save. False when there is none.
    bool deleteRow();
    // Takes the current line (and its sub-lines) out of the lists without
    // logging a delete: it was deleted by an explicit statement.
    bool discardRow();
    // Exchanges the current line with its neighbour; false at the end of the
    // list (nothing changes).
    bool moveUp();
    bool moveDown();
    // 1, 2, 3 … in list order (per master line on a second level).
    void renumber();
    // Provisional identity of a new line, negative; its sub-lines refer to it.
    bool isStored(int row) const;
    QVariant idOf(int row) const;

    // Every line gets the document's number (drawn again at save).
    bool carryNumber(DocumentSave &save, const QVariant &to);
    // Stores the lines inside the window's save: show order renumbered,
    // identities of new master lines carried, pending changes applied.
    bool store(DocumentSave &save);
    // Inside the save, after its statements: reads back what the database
    // gave the lines (see Config), when the lines name it.
    bool readBack(DocumentSave &save);
    // After the save's commit: the lines as stored, the line at this position
    // current (read again whole unless readBack() read what had changed).
    bool showStored(int position);
    // The set to restore the current line after a re-read.
    int currentShowOrder() const;
    void locateShowOrder(int showOrder);

signals:
    // The current line changed (also after a re-read).
    void currentChanged();
    // The lines were re-read.
    void reloaded();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void build(QWidget *gridParent);
    void updateHint();
    void applyFollowFilter();
    QVariant masterKey() const;
    int nextShowOrder() const;
    void removeChildrenOf(const QVariant &id, bool logDelete);
    bool swapWith(int offset);
    int ownFieldCount() const;
    bool numberedInOrder(int orderField, int ownerField) const;

    Config cfg_;
    RecordSet *header_ = nullptr;
    TDocLines *masterLines_ = nullptr;
    QVector<TDocLines *> children_;
    RecordSet *cds_ = nullptr;
    DataGrid *grid_ = nullptr;
    QWidget *view_ = nullptr;
    QLabel *hint_ = nullptr;
    bool editable_ = false;
    QVariant loadedFor_;     // header key the lines were read for
    bool loadedOnce_ = false;
    QVariant followed_;      // master line whose sub-lines are shown
    bool readBack_ = false;  // the last save read back what it changed
    static qlonglong nextProvisional_;
};
