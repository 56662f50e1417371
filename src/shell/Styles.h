#pragma once
// The program's visual styles (Fusion plus a palette and a style sheet per
// style name) and its own pictures.
#include <QIcon>
#include <QString>
#include <QStringList>

namespace Styles {
// The style names the program carries, in menu order.
QStringList names();
// Applies the named style to the whole application. An unknown name (or a
// style whose sheet cannot be read) returns false and changes nothing.
bool apply(const QString &name);
// The style last applied through apply(); empty before the first.
QString current();

// Picture ":/icons/<name>.svg" drawn at 16, 24, 32 and 48 pixels; a null icon
// for an unknown name.
QIcon icon(const QString &name);
// Names of all pictures in :/icons/, sorted.
QStringList iconNames();
}  // namespace Styles
