#pragma once
// The data rows of a worksheet (every row below the heading row) inserted
// into a table in one transaction: all of them or, on a refused row, a
// failure or a cancel, none. Values are converted by the target column's
// type; table and columns must be in the program's schema.
#include "WorkbookSheet.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class Database;

struct ImportColumn {
    QString field;         // a column of the target table
    QString caption;       // how the operator knows the field
    int sheetColumn = -1;  // 0-based column of the sheet; -1: not imported
    QString heading;       // the sheet's heading of that column
};

struct ImportRequest {
    QString table;
    // The layout's fields in order; only those with a sheet column are read.
    // The table's key fields must be among them; a table keyed by identity
    // alone takes the first field as the one a row cannot lack.
    QVector<ImportColumn> columns;
    // Columns every row gets (a partner's kind), whatever the sheet holds.
    QVector<QPair<QString, QVariant>> fixedValues;
};

struct ImportOutcome {
    enum Status { Stored, Refused, Cancelled };
    Status status = Refused;
    int stored = 0;        // rows inserted (and committed)
    int skippedEmpty = 0;  // data rows without any value in a read column
    QString message;       // why nothing was stored
};

// Called every few rows with (rows done, data rows in all); false cancels.
using ImportProgress = std::function<bool(int done, int total)>;

ImportOutcome ImportSheet(Database &db, const WorkbookSheet &sheet, const ImportRequest &request,
                          const ImportProgress &progress = {});

// The sheet's column letters (0 -> A, 27 -> AB).
QString SheetColumnName(int column);
