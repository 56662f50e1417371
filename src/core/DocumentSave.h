#pragma once
// One save of a document with lines: its record sets and statements are all
// stored in one transaction, or nothing is. On any failure (a rejected row, a
// failing statement, a lost connection) the transaction is rolled back and
// every record set the save touched gets back its rows, change log and
// identity values as they were when it joined, so the operator's input stays
// and a second save retries it.
//
//   DocumentSave save(db, {&header, &items, &parts, &charges});
//   const bool ok = save.apply(header) && save.apply(items)
//       && save.carryIdentity(items, parts, "ItemID") && save.apply(parts)
//       && save.apply(charges) && save.exec(formula) && save.commit();
//   if (!ok) Msg::dbError(save.lastError());
#include "Database.h"
#include "RecordSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <vector>

class DocumentSave {
public:
    // Takes the record sets' state to restore and begins the transaction.
    explicit DocumentSave(Database &db, std::initializer_list<RecordSet *> sets = {});
    ~DocumentSave();  // rolls back and restores unless committed
    DocumentSave(const DocumentSave &) = delete;
    DocumentSave &operator=(const DocumentSave &) = delete;

    // Takes a record set into the save now, so that changes made to it before
    // its first step are undone with the rest when the save fails.
    bool include(RecordSet &rs);
    // Each step returns false once the save has failed and then does nothing.
    // A record set not named at construction joins at its first step.
    // Sends rs's pending changes; the first rejected row fails the save.
    bool apply(RecordSet &rs);
    // Runs a statement (a line formula) inside the save.
    bool exec(const QString &sql);
    // Rows of child whose field holds a provisional identity of parent (a
    // negative value given to a new row) get the identity parent's apply()
    // obtained; a row referring to one that was not stored fails the save.
    bool carryIdentity(const RecordSet &parent, RecordSet &child, const QString &childField);
    // Rows of rs whose field equals from get to (a number redrawn at save).
    bool carryValue(RecordSet &rs, const QString &field, const QVariant &from, const QVariant &to);
    // The rows of rs (raw indices) this save has written so far.
    QVector<int> writtenRows(const RecordSet &rs) const;
    // Reads into rs what the database gave its rows itself (a formula's
    // results, the columns a join brings), inside the save: each row of sql
    // is matched on its first column to the row whose keyField holds that
    // value; its other columns go to the fields named alike, or, with
    // firstField >= 0, to the fields from firstField on in order (a join may
    // repeat names). Rows whose key is in cleared and that sql does not
    // return get null in those fields. The rows keep their state.
    bool readBack(RecordSet &rs, const QString &sql, const QString &keyField, int firstField = -1,
                  const QStringList &cleared = {});
    bool commit();
    // Gives up: rolls back and restores now.
    void cancel();
    // Gives up for a reason found by the caller (lastError() tells it); false.
    bool abort(const QString &reason) { return fail(reason); }

    bool failed() const { return failed_; }
    bool committed() const { return committed_; }
    QString lastError() const { return error_; }

private:
    struct Member {
        RecordSet *rs;
        std::vector<size_t> written;  // raw rows sent by apply()
    };
    Member *member(const RecordSet &rs);
    bool join(RecordSet &rs);
    bool fail(const QString &error);

    Database &db_;
    std::vector<Member> members_;
    bool open_ = false, failed_ = false, committed_ = false;
    QString error_;
};
