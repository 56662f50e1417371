#pragma once
// Registers the office registers and their searches with the main window's
// module registry.
namespace Registers {
void registerEntries();
}
