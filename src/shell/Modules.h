#pragma once
// The module registry of the main window: which tab each entry opens, under
// which authority code, and which pickers must exist first. Windows, pickers
// and modal actions are registered by the modules that own them; an entry
// whose window or action is not registered does nothing.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QWidget;

// One module that opens as a tab of the main window.
struct ModuleEntry {
    QString authorityCode;  // empty: no check
    QString caption;        // tab caption
    QString sheetName;      // tab sheet objectName (Ts...)
    QString windowClass;    // TfrmXxx
    QStringList pickers;    // picker window classes ensured first
};

namespace Modules {

// Picker window classes.
inline const QString GoodsForBill = QStringLiteral("TfrmChooseGoodsForBill");
inline const QString ClientOrSupplier = QStringLiteral("TfrmChooseClientOrSupplier");
inline const QString BankForPayAndRec = QStringLiteral("TfrmChooseBankForPayAndRec");
inline const QString GoodsForCbb = QStringLiteral("TfrmChooseGoodsForCbb");
inline const QString GridID = QStringLiteral("TfrmChooseGridID");
inline const QString AuthorityForLog = QStringLiteral("TfrmChooseAuthorityForLog");

const QVector<ModuleEntry> &registry();
// The row of a tab sheet name, or null.
const ModuleEntry *findBySheet(const QString &sheetName);

using WindowFactory = std::function<QWidget *(QWidget *parent)>;
using PickerFactory = std::function<QWidget *()>;
using Action = std::function<void()>;

void registerWindow(const QString &windowClass, WindowFactory factory);
void registerPicker(const QString &pickerClass, PickerFactory factory);
// Modal entries, keyed by the menu item's objectName (or a window class name
// for entries outside the menu, such as TfrmPactWarning).
void registerAction(const QString &actionName, Action action);

WindowFactory windowFactory(const QString &windowClass);  // empty when none
bool hasAction(const QString &actionName);
// Every registered action, by name.
QStringList actionNames();
// Runs a registered action; false (and nothing happens) when there is none.
bool runAction(const QString &actionName);

// The single picker instance, created on first need; null when the picker
// is not registered. The shell never destroys pickers.
QWidget *ensurePicker(const QString &pickerClass);
QWidget *picker(const QString &pickerClass);  // null when not made yet

// Forgets every registration and deletes the pickers (tests only).
void resetForTests();

}  // namespace Modules
