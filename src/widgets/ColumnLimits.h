#pragma once
// Every text box takes no more than its column holds. A box named after a
// column (edtTypeName, cbbQuoCoin: a three-letter kind and the column's name,
// as every window names them) is limited to that column's length when it is
// first shown, whether a binding, a tree editor or a dialog of its own
// writes it; a binding may later widen it to show a longer stored value.
#include <QString>

class QApplication;
class QWidget;

namespace ColumnLimits {
// Watches every box of the program from now on.
void install(QApplication &app);
// The length of the text column a box of that name stands for, 0 for none
// (the shortest when tables share the name).
int limitForName(const QString &objectName);
// Limits one box now (a box made after install is limited as it is shown).
void apply(QWidget *box);
}  // namespace ColumnLimits
