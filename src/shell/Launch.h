#pragma once
// Programs and documents the main window opens outside the program:
// calculator, text editor, help document, mail and web links. The lookup,
// the start and the opener are replaceable so tests need no desktop.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace Launch {

// Full path of a program on PATH, or empty.
using ProgramFinder = std::function<QString(const QString &program)>;
// Starts a program detached; false when it could not be started.
using ProgramStarter = std::function<bool(const QString &path)>;
// Opens a file or link with the desktop's program for it.
using UrlOpener = std::function<bool(const QUrl &url)>;

// Null restores the default (QStandardPaths, QProcess, QDesktopServices).
void setProgramFinder(ProgramFinder finder);
void setProgramStarter(ProgramStarter starter);
void setUrlOpener(UrlOpener opener);

// Desktop programs tried in order.
const QStringList &calculatorPrograms();
const QStringList &editorPrograms();

// The help document, relative to the working directory.
QString helpFileName();
QUrl feedbackUrl();
QUrl homePageUrl();

// Each returns false after telling the person when nothing could be opened.
bool calculator();
bool notepad();
bool helpFile();
// No message on failure: the desktop shows its own.
bool feedback();
bool homePage();

}  // namespace Launch
