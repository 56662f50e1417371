#pragma once
// What the benchmarks of whole windows share: a program folder with its
// shipped database, the yardstick of a query iterated bare, and main().
#include <QString>
#include <QtGlobal>

class Database;

namespace Bench {

// A throwaway program folder with the shipped database open on db() and
// Admin (code 001) logged in; stops the program when that fails.
void openProgramDatabase();

// Runs sql through the bare driver, forward only, reading every value of
// every row; returns the number of rows.
qint64 readEveryValue(Database &d, const QString &sql);

// Runs the benchmarks named on the command line under a widgets application
// (offscreen unless a platform is set).
int runWithWidgets(int argc, char **argv);

}  // namespace Bench
