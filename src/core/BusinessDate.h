#pragma once
// The date new records are stamped with: the business date the operator
// chose at login (or in the main window), or now when none was chosen.
#include <QDateTime>

namespace BusinessDate {
QDateTime orNow();
// The same day at midnight (records that keep no time of day).
QDateTime day();
}  // namespace BusinessDate
