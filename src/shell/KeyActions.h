#pragma once
// Modal windows of the module registry that show one record given its
// number (a warning of 合同预警), registered under the window's action name.
#include <QString>
#include <functional>

namespace Modules {

using KeyAction = std::function<void(const QString &key)>;
void registerKeyAction(const QString &actionName, KeyAction action);
// False (and nothing happens) when there is none.
bool runKeyAction(const QString &actionName, const QString &key);

}  // namespace Modules
