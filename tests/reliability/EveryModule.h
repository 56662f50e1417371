/*
 * Registers every module's entries in one call for the reliability tests, resetting the module
 * registry first so that each caller starts from the same registered set.
 */
#pragma once
// The entries of every module, registered as the program registers them at start.
#include "admin/Entries.h"
#include "contract/Entries.h"
#include "finance/Entries.h"
#include "gridsreports/Entries.h"
#include "gridsreports/ReportEntries.h"
#include "masterdata/Entries.h"
#include "quotation/Entries.h"
#include "registers/Entries.h"
#include "shell/Modules.h"
#include "shell/ShellEntries.h"

inline void RegisterEveryModule()
{
    // Runs before any registration, so whatever an earlier test left registered does not carry
    // into this one.
    Modules::resetForTests();
    Shell::registerEntries();
    Admin::registerEntries();
    MasterData::registerEntries();
    GridsReports::registerEntries();
    GridsReports::registerReportEntries();
    Quotation::registerEntries();
    Contract::registerEntries();
    Finance::registerEntries();
    Registers::registerEntries();
}
