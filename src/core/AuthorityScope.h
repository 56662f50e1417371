#pragma once
// Silent reads of the operator's grants and scope, for pages that offer
// several windows at once.
#include <QSet>
#include <QString>
#include <QStringList>

// The codes among these that the operator holds, read at once and silently
// (nothing logged or shown); ok false when the grants could not be read.
QSet<QString> HeldAuthorities(const QStringList &codes, bool *ok = nullptr);

// The contract warnings that concern an operator (a condition over
// TPactWarning left-joined to its TQuo): the global ones, those of his
// contracts, those he made and those naming him responsible.
QString PactWarningScope(const QString &operatorName);
