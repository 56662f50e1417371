#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

ProgramFolder ProgramFolder::current()
{
    ProgramFolder f;
    f.executableDir = QCoreApplication::applicationDirPath();
    f.executableDirWritable = QFileInfo(f.executableDir).isWritable();
    f.systemSetting = systemSettingFile();
    f.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    f.home = QDir::homePath();
    return f;
}

QString ProgramFolder::systemSettingFile() { return QStringLiteral("/etc/vossel/vossel.conf"); }

bool ProgramFolder::installed() const
{
    const QDir exe(executableDir);
    // A prepared folder beside the executable always wins: a portable copy
    // that happens to sit in a read-only place keeps working.
    if (QFileInfo::exists(exe.filePath(QStringLiteral("Links.dll"))))
        return false;
    // root may write to /usr/bin: the package's data folder tells an
    // installation apart from a build tree.
    return !executableDirWritable || QFileInfo(exe.filePath(QStringLiteral("../share/vossel"))).isDir();
}

QString ProgramFolder::systemFolder() const
{
    if (systemSetting.isEmpty() || !QFileInfo::exists(systemSetting))
        return QString();
    const QSettings s(systemSetting, QSettings::IniFormat);
    QString dir = s.value(QStringLiteral("Paths/DataFolder")).toString().trimmed();
    if (dir == QLatin1String("~") || dir.startsWith(QLatin1String("~/")))
        dir = home + dir.mid(1);
    // Only an absolute folder: a relative one would differ with every working directory.
    if (dir.isEmpty() || QDir::isRelativePath(dir))
        return QString();
    return QDir::cleanPath(dir);
}

bool ProgramFolder::systemSet() const { return installed() && !systemFolder().isEmpty(); }

QString ProgramFolder::locate() const
{
    if (!installed())
        return QDir::cleanPath(executableDir);
    const QString system = systemFolder();
    if (!system.isEmpty())
        return system;
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    const QString base = !xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome)
                             ? xdgDataHome
                             : home + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/vossel"));
}
