#pragma once
// Statements over whole quotation rows: a row's values written back as SQL
// literals by their schema types, and the copy of a document into a new one.
#include "core/KernelUnit.h"
#include "core/Schema.h"

#include <QString>
#include <QVariant>

// A value as the literal of its column (an empty number 0, an empty date null).
QString QuoteLiteral(const ColumnDef &column, const QVariant &value);

// Stores a copy of document source as a new document of kind flag numbered by
// rule: the header with a fresh number, the business date and the operator as
// maker, no audit mark and no dates of validity; its items without components
// or charges. One transaction. False (the reason shown) when nothing was
// stored; number receives the new number.
bool StoreQuoteCopy(const QString &source, const QString &flag, int rule, TgsRecNo &recNo, QString &number);
