#pragma once
// Hooks the quotation subsystem's pickers into the main window's module
// registry and the grid layouts' button style 18.
namespace Quotation {
void registerEntries();
}
