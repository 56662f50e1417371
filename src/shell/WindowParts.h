#pragma once
// What every editing window shares besides its bars: the authority codes of
// its commands, the refusal and print tests, the apply report and closing a
// tab window.
#include <QString>

class QWidget;
class RecordSet;

// Authority codes of a window's commands; an empty code is not checked.
struct WindowCodes {
    QString newCode, editCode, copyCode, delCode, auditCode, viewCode, exportCode, findCode, printCode;
};

namespace WindowRules {
// True when the command is refused (the refusal is shown and nothing else happens).
bool refused(const QString &code);
// The print test is silent and writes no log entry.
bool printAllowed(const QString &code);
// The question before a record is deleted.
QString deleteQuestion();
// Read-only for line edits, disabled for other controls.
void setControlReadOnly(QWidget *w, bool ro);
}  // namespace WindowRules

// Closes a tab window: its tab when it lives in the main window's tab host,
// the window itself otherwise.
void closeTabWindow(QWidget *window);

// Reports rows the database rejected while applying; true when all were stored.
bool reportApply(RecordSet *rs);
