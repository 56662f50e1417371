#pragma once
// Registers the report windows with the main window, and the company and
// operator report data sets with the report engine.
namespace GridsReports {
void registerReportEntries();
}
