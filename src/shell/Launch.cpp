/*
 * Starts desktop programs and opens files or links for the main window, each through a replaceable
 * hook. Three function-local statics hold the finder, starter and opener. find, start and open
 * call the hook when one is set and fall back to the Qt default otherwise, so a test sets the
 * hooks before calling calculator, notepad or helpFile. startFirst walks a candidate list in order
 * and stops at the first program that is both found and started. calculator, notepad and helpFile
 * tell the person with an information message when they fail; feedback and homePage only return
 * the opener's result.
 */
#include "Launch.h"

#include "core/Database.h"
#include "core/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Launch {
namespace {
ProgramFinder &finderRef()
{
    // Built on first use, so a hook set before any launch is seen by every later call; an empty
    // std::function here means no hook is set.
    static ProgramFinder f;
    return f;
}
ProgramStarter &starterRef()
{
    static ProgramStarter s;
    return s;
}
UrlOpener &openerRef()
{
    static UrlOpener o;
    return o;
}

QString find(const QString &program)
{
    // An empty std::function tests false, so passing a null finder to setProgramFinder brings back
    // the QStandardPaths lookup.
    if (finderRef())
        return finderRef()(program);
    return QStandardPaths::findExecutable(program);
}

bool start(const QString &path)
{
    if (starterRef())
        return starterRef()(path);
    return QProcess::startDetached(path, {});
}

bool open(const QUrl &url)
{
    if (openerRef())
        return openerRef()(url);
    return QDesktopServices::openUrl(url);
}

// The first program of the list that exists and starts.
bool startFirst(const QStringList &programs)
{
    // A program that is found but fails to start does not end the search. For example, if the
    // first of three names is not found and the second fails to start, the third is still tried.
    for (const QString &p : programs) {
        const QString path = find(p);
        if (!path.isEmpty() && start(path))
            return true;
    }
    return false;
}
}  // namespace

void setProgramFinder(ProgramFinder finder) { finderRef() = std::move(finder); }
void setProgramStarter(ProgramStarter starter) { starterRef() = std::move(starter); }
void setUrlOpener(UrlOpener opener) { openerRef() = std::move(opener); }

const QStringList &calculatorPrograms()
{
    static const QStringList list{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                  QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
                                  QStringLiteral("qalculate-gtk"),    QStringLiteral("qalculate-qt"),
                                  QStringLiteral("speedcrunch"),      QStringLiteral("xcalc")};
    return list;
}

const QStringList &editorPrograms()
{
    static const QStringList list{QStringLiteral("gedit"),      QStringLiteral("gnome-text-editor"),
                                  QStringLiteral("kate"),       QStringLiteral("kwrite"),
                                  QStringLiteral("mousepad"),   QStringLiteral("pluma"),
                                  QStringLiteral("xed"),        QStringLiteral("featherpad"),
                                  QStringLiteral("leafpad"),    QStringLiteral("l3afpad"),
                                  QStringLiteral("geany"),      QStringLiteral("xedit")};
    return list;
}

QString helpFileName() { return QStringLiteral("帮助文件.doc"); }

QUrl feedbackUrl() { return QUrl(QStringLiteral("mailto:feedback@vossel.example?subject=%1").arg(QStringLiteral("意见反馈"))); }

QUrl homePageUrl() { return QUrl(QStringLiteral("https://www.vossel.example/")); }

bool calculator()
{
    if (startFirst(calculatorPrograms()))
        return true;
    Msg::info(QStringLiteral("系统中缺失计算器程序文件。"));
    return false;
}

bool notepad()
{
    if (startFirst(editorPrograms()))
        return true;
    Msg::info(QStringLiteral("系统中缺失记事本程序文件。"));
    return false;
}

bool helpFile()
{
    // From the working directory; a program started from the desktop menu
    // works in the home folder and finds it in its program folder instead.
    QFileInfo file(QDir::current().absoluteFilePath(helpFileName()));
    // The program folder is tried only when nothing of that name exists in the working directory.
    // A directory with the help file's name there counts as existing, so isFile then fails and the
    // program folder is not tried.
    if (!file.exists())
        file = QFileInfo(QDir(Paths::programDir()).absoluteFilePath(helpFileName()));
    if (file.isFile() && open(QUrl::fromLocalFile(file.absoluteFilePath())))
        return true;
    Msg::info(QStringLiteral("系统中缺失帮助文件。"));
    return false;
}

bool feedback() { return open(feedbackUrl()); }

bool homePage() { return open(homePageUrl()); }

}  // namespace Launch
