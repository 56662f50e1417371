#pragma once
// Splitter positions and grid column widths a person set, kept per operator
// and window in the workstation's settings and given back when the window
// opens again.
#include <QString>

class QWidget;

namespace LayoutMemory {
// Restores what was kept for the window's named splitters and grids, and keeps
// their later changes. The window's own defaults stand where nothing was kept.
void attach(QWidget *window, const QString &windowKey);
// The settings key of one part of a window for the logged-in operator.
QString key(const QString &windowKey, const QString &part);
}  // namespace LayoutMemory
