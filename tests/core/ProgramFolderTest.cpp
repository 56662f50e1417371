/*
 * Checks where ProgramFolder decides the program's data lives. Each case builds a fake filesystem
 * in a temporary directory and fills ProgramFolder's public fields directly, instead of taking
 * them from the running process. A table of cases covers a build tree, read-only and packaged
 * installs, XDG_DATA_HOME, a system setting file and a prepared portable copy. Each case expects
 * results from installed(), systemSet() and locate(). A second test points Setup at a temporary
 * data folder and checks what prepareProgramFolder copies from it.
 */
#include "core/ProgramFolder.h"
#include "setup/Setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Creates the parent folders first, because the setting and marker files sit several levels below
// the temporary root. ASSERT_TRUE inside a void helper returns only from this helper, so a failed
// open is reported while the calling test carries on.
void write(const QString &file, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// root/usr/bin holds the executable; the package's data is root/usr/share/vossel.
struct Machine {
    // Each Machine owns its own temporary root, removed when the Machine goes out of scope, so no
    // case in the table sees another case's files.
    QTemporaryDir root;
    QString bin() const { return root.filePath(QStringLiteral("usr/bin")); }
    QString etc() const { return root.filePath(QStringLiteral("etc/vossel/vossel.conf")); }
    QString home() const { return root.filePath(QStringLiteral("home/zhang")); }
    // The bin folder is always created, and the share folder only for packaged cases. The xdg
    // value is passed through as given, so an empty or relative value reaches ProgramFolder
    // unchanged. The system setting path is set even when no file will exist there.
    ProgramFolder folder(bool packaged, bool writable, const QString &xdg) const
    {
        QDir().mkpath(bin());
        if (packaged)
            QDir().mkpath(root.filePath(QStringLiteral("usr/share/vossel")));
        ProgramFolder f;
        f.executableDir = bin();
        f.executableDirWritable = writable;
        f.systemSetting = etc();
        f.xdgDataHome = xdg;
        f.home = home();
        return f;
    }
};
}  // namespace

TEST(ProgramFolderTest, PortableInstalledPerUserAndSystemSetting)
{
    // installed and systemSet are the expected answers of the two queries. In the last case,
    // linksBeside's marker wins over both a package install and a system setting.
    struct Case {
        const char *name;
        bool packaged, writable;
        const char *xdg;          // XDG_DATA_HOME; "@" stands for the machine's root
        const char *etc;          // system setting's text; nullptr: no file
        bool linksBeside;         // a prepared folder beside the executable
        bool installed, systemSet;
        const char *expected;     // "@" the root, "~" the home
    };
    // Reading one row: "XDG_DATA_HOME" is packaged and not writable, with XDG set to root/xdg and
    // no setting file, so it expects installed() true, systemSet() false and locate() giving
    // root/xdg/vossel. In these rows, a DataFolder counts as set only when it is absolute or
    // starts with ~; an empty or relative value falls back as if it were absent.
    const Case cases[] = {
        {"build tree", false, true, "", nullptr, false, false, false, "@/usr/bin"},
        {"build tree ignores the system setting", false, true, "", "[Paths]\nDataFolder=/srv/x\n", false, false, false,
         "@/usr/bin"},
        {"read-only folder", false, false, "", nullptr, false, true, false, "~/.local/share/vossel"},
        {"package run by root", true, true, "", nullptr, false, true, false, "~/.local/share/vossel"},
        {"XDG_DATA_HOME", true, false, "@/xdg", nullptr, false, true, false, "@/xdg/vossel"},
        {"relative XDG_DATA_HOME is ignored", true, false, "xdg", nullptr, false, true, false, "~/.local/share/vossel"},
        {"system setting", true, false, "@/xdg", "[Paths]\nDataFolder=/srv/vossel/\n", false, true, true,
         "/srv/vossel"},
        {"system setting below each home", true, false, "", "[Paths]\nDataFolder=~/公司数据\n", false, true, true,
         "~/公司数据"},
        {"empty system setting", true, false, "@/xdg", "[Paths]\nDataFolder=\n", false, true, false, "@/xdg/vossel"},
        {"relative system setting", true, false, "", "[Paths]\nDataFolder=data\n", false, true, false,
         "~/.local/share/vossel"},
        {"prepared portable copy in a read-only place", true, false, "@/xdg", "[Paths]\nDataFolder=/srv/x\n", true,
         false, false, "@/usr/bin"},
    };
    for (const Case &c : cases) {
        Machine m;
        ASSERT_TRUE(m.root.isValid());
        // cleanPath brings the temporary path to the same form locate() returns, so the expanded
        // expectations can be compared as strings.
        const QString root = QDir::cleanPath(m.root.path());
        // Replaces a leading @ with the root and a leading ~ with the fake home. Any other text,
        // including an empty XDG value and the relative "xdg", is returned untouched.
        auto expand = [&](QString s) {
            if (s.startsWith(QLatin1Char('@')))
                s.replace(0, 1, root);
            else if (s.startsWith(QLatin1Char('~')))
                s.replace(0, 1, m.home());
            return s;
        };
        ProgramFolder f = m.folder(c.packaged, c.writable, expand(QString::fromUtf8(c.xdg)));
        // The setting and marker files are written only after folder() has filled in f, so these
        // cases expect ProgramFolder to look at the disk when it is queried.
        if (c.etc)
            write(m.etc(), c.etc);
        if (c.linksBeside)
            write(QDir(m.bin()).filePath(QStringLiteral("Links.dll")), "x");
        EXPECT_EQ(f.installed(), c.installed) << c.name;
        EXPECT_EQ(f.systemSet(), c.systemSet) << c.name;
        EXPECT_EQ(f.locate(), QDir::cleanPath(expand(QString::fromUtf8(c.expected)))) << c.name;
    }
}

// A package's data folder supplies the settings and pictures; what it lacks
// comes from the set-up's own copies.
TEST(ProgramFolderTest, SetupPreparesFromTheDataFolder)
{
    // Two separate temporary folders keep the source data folder apart from the prepared folder,
    // so anything found in the result must have been put there by prepareProgramFolder.
    QTemporaryDir share, user;
    write(share.filePath(QStringLiteral("Vossel.conf")), "[Database]\nPasswordKey=FROMSHARE\n");
    // Setup's data folder is process-wide state. It is restored before the ASSERT below can end
    // the test early, so the temporary path never leaks into later tests.
    const QString old = Setup::dataFolder();
    Setup::setDataFolder(share.path());
    QString error;
    const QString dir = user.filePath(QStringLiteral("vossel"));
    // dir does not exist yet, so prepareProgramFolder has to create it as well as fill it.
    const bool ok = Setup::prepareProgramFolder(dir, &error);
    Setup::setDataFolder(old);
    ASSERT_TRUE(ok) << error.toStdString();
    QFile conf(QDir(dir).filePath(QStringLiteral("Vossel.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    // The marker text shows that the share folder's Vossel.conf was used rather than a built-in
    // copy.
    EXPECT_TRUE(conf.readAll().contains("FROMSHARE"));
    // Files the share folder lacks must still arrive non-empty, including one whose name is not
    // ASCII.
    for (const char *f : {"Links.dll", "Database/Vossel.mdb", "Images/Logo.bmp", "帮助文件.doc"})
        EXPECT_TRUE(QFileInfo(QDir(dir).filePath(QString::fromUtf8(f))).size() > 0) << f;
}
