#pragma once
// The documents the reliability tests write and check: a quotation header in
// TQuo with item and component lines in TQuos, saved through the program's
// save path (number drawn at save, one DocumentSave for header and lines, a
// fresh number when another workstation took the drawn one).
#include "core/Database.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace Reliab {

// Item lines and the components under each: 40 x (1 + 4) makes a document of
// 200 lines.
struct DocShape {
    int items = 40;
    int partsPerItem = 4;
    int lines() const { return items * (1 + partsPerItem); }
};

// Makes sure the quotation tables exist in the built-in schema (a plain form
// of them until the quotation module declares its own).
void ensureDocumentTables();

struct SaveResult {
    bool ok = false;
    QString number;
    QString error;
    int redraws = 0;  // numbers taken by another workstation meanwhile
};
// Saves a new document of the given shape on db(); seq makes its texts differ.
SaveResult saveDocument(const DocShape &shape, int seq);

// What a consistency check of the whole database found.
struct Check {
    int documents = 0;
    int distinctNumbers = 0;
    QStringList faults;  // empty when every document is whole
};
// Every document wholly stored with all its lines, no line without its
// document, no component without its item, and (SQLite) the file intact.
Check checkDocuments(Database &d, const DocShape &shape);

// The child process side: runs the workload named by the environment.
int runChild();

// Environment for a child working on the database of link.
QStringList childEnvironment(const LinkParams &link, const QString &mode, int count);

}  // namespace Reliab
