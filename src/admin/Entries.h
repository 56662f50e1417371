#pragma once
// Hooks the administration windows into the main window's entries.
namespace Admin {
void registerEntries();
}
