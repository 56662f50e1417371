#pragma once
// Opens a file with the program the desktop assigns to it (an attachment,
// an exported sheet). Tests put a recorder in its place.
#include <QString>
#include <functional>

namespace OpenFile {
// False when no program could take the file.
bool withDesktop(const QString &path);
void setOpenerForTests(std::function<bool(const QString &)> opener);
}  // namespace OpenFile
