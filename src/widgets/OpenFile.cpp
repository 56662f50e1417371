/*
 * Opens a local file with the desktop's default program, unless a replacement opener has been
 * installed; then that function alone decides the result.
 */
#include "OpenFile.h"

#include <QDesktopServices>
#include <QUrl>

namespace OpenFile {
namespace {
std::function<bool(const QString &)> &opener()
{
    static std::function<bool(const QString &)> o;
    return o;
}
}  // namespace

bool withDesktop(const QString &path)
{
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpenerForTests(std::function<bool(const QString &)> o) { opener() = std::move(o); }
}  // namespace OpenFile
