#pragma once
// Compaction of the local database file, followed by a restart of the program.
#include <QString>
#include <functional>

// Asks first; on a local link compacts the file in place through the business
// connection (failing while another connection holds the file), then closes
// the connection and restarts the program. The password is kept for the file
// formats that carry one (ours has none).
void CompactDatabase(const QString &password);
// A compacted copy of source written to destination (which must not exist).
bool CompactJetDatabase(const QString &source, const QString &destination, const QString &password, bool usePassword);

namespace Restart {
// Starts the program anew and ends this one; tests replace it (null restores).
void setHook(std::function<void()> hook);
void run();
// Ends the program, leaving its start to the person; tests replace it.
void setEndHook(std::function<void()> hook);
void end();
}  // namespace Restart
