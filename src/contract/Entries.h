#pragma once
// Hooks the contract windows into the main window's module registry.
namespace Contract {
void registerEntries();
}
