#pragma once
// What every editing window shares besides its bars: the authority codes of
// its commands, the refusal and print tests, the apply report and closing a
// tab window.
#include <QString>

class QMenu;
class QToolButton;
class QWidget;
class RecordSet;
class TMPonChick;

// Authority codes of a window's commands; an empty code is not checked.
struct WindowCodes {
    QString newCode, editCode, copyCode, delCode, auditCode, viewCode, exportCode, findCode, printCode;
    QString unauditCode;  // 反审 when it has its own code (empty: auditCode)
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

// Applies the record set and reports what was not stored: a failed
// transaction, or rows the database rejected. True only when all was stored.
bool reportApply(RecordSet *rs);

// Makes 打印 the drop-down of the print kind's templates; the menu is filled
// now and again each time it opens, so templates added meanwhile appear.
QMenu *attachPrintMenu(QToolButton *button, TMPonChick *printMenu);

// 刷新 drops changes the database rejected earlier: asks first. True when
// the record set may be read again (nothing pending, or the operator agreed).
bool confirmDiscardPending(RecordSet *rs);
