#pragma once
// Hooks the shell's own modal windows into the main window's entries.
namespace Shell {
void registerEntries();
}
