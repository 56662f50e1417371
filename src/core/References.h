#pragma once
// The one check before a record is deleted: no row of another table may
// still name it.
#include <QString>
#include <QVector>

struct Reference {
    QString table;
    QString column;  // holds the deleted record's key
};

namespace References {
// True, with message shown, when a row of one of refs holds value (or, with
// the database's error shown, when the check could not be made): the delete
// is refused.
bool refuse(const QVector<Reference> &refs, const QString &value, const QString &message);
}  // namespace References
