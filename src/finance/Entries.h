#pragma once
// Registers the finance windows with the main window's module registry.
namespace Finance {
void registerEntries();
}
