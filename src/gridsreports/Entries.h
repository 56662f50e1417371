#pragma once
// Registers the grid and report windows, pickers and actions with the main window.
namespace GridsReports {
void registerEntries();
}
