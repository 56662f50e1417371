/*
 * Builds the files a program folder needs and creates or upgrades business databases.
 * prepareProgramFolder makes the folder layout, then the business database and the links store
 * through createFile. createFile fills a fresh SQLite file with Seed::createDatabase under a
 * temporary name and only then moves it into place. Pictures and copied files are found through
 * source(), which prefers the data folder and falls back to the built-in ":/data/" resources.
 * picture() turns an SVG into BMP bytes, and resolve() hands those bytes to the seeding and
 * upgrade code for objects that name an image.
 */
#include "Setup.h"

#include "core/Database.h"
#include "core/Seed.h"
#include "core/Upgrade.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSvgRenderer>

namespace Setup {

static QString &dataFolderRef()
{
    // Computed once, on the first call of either dataFolder or setDataFolder; setDataFolder then
    // overwrites it, so setting an empty string later makes every lookup use the built-in copies.
    static QString d = [] {
        // An installed set-up finds its package's data beside bin/.
        const QString share =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vossel"));
        // With no share/vossel beside bin/ the folder stays empty, and source() goes straight to
        // the resources.
        return QFileInfo(share).isDir() ? share : QString();
    }();
    return d;
}

QString dataFolder() { return dataFolderRef(); }

void setDataFolder(const QString &dir) { dataFolderRef() = dir; }

// A data file by its path below data/: from the data folder when it holds
// it, else the copy built into the set-up.
static QString source(const QString &relative)
{
    // For example "images/Logo.svg" becomes ":/data/images/Logo.svg" when there is no data folder
    // or the folder lacks that file.
    if (!dataFolderRef().isEmpty()) {
        const QString f = QDir(dataFolderRef()).filePath(relative);
        if (QFileInfo(f).isFile())
            return f;
    }
    return QStringLiteral(":/data/") + relative;
}

QByteArray picture(const QString &name)
{
    QSvgRenderer svg(source(QStringLiteral("images/%1.svg").arg(name)));
    // An SVG that is missing or fails to parse yields empty bytes, which prepareProgramFolder
    // counts as a write failure.
    if (!svg.isValid())
        return QByteArray();
    // Drawn at the SVG's own size on an opaque white RGB32 image, so transparent parts of the
    // drawing come out white.
    QImage img(svg.defaultSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    svg.render(&p);
    // The painter is ended before saving so that all drawing has reached the image.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// Callback given to Seed and Upgrade: an object with an "image" key becomes the bitmap bytes of
// that picture, and any other object gives a null QVariant.
static QVariant resolve(const QJsonObject &o)
{
    if (o.contains(QStringLiteral("image")))
        return picture(o.value(QStringLiteral("image")).toString());
    return QVariant();
}

static bool createFile(const QString &file, const QString &store, QString *error)
{
    // The database is built under file + ".new", so an existing file is replaced only after the
    // new one is complete; a leftover ".new" from an earlier run is removed first.
    const QString tmp = file + QStringLiteral(".new");
    QFile::remove(tmp);
    bool ok;
    {
        // Scoped so that the Database is destroyed before the temporary file is removed or
        // renamed.
        Database d(QStringLiteral("setup_") + store);
        ok = d.openSqliteFile(tmp, error, false) && Seed::createDatabase(d, store, resolve, error);
        d.close();
    }
    // On failure the partial file is deleted, and any earlier file at the target stays as it was.
    if (!ok) {
        QFile::remove(tmp);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old one is removed first.
    QFile::remove(file);
    if (!QFile::rename(tmp, file)) {
        if (error)
            *error = QStringLiteral("无法写入 ") + file;
        return false;
    }
    return true;
}

bool createLinksStore(const QString &file, QString *error)
{
    if (!createFile(file, QStringLiteral("links"), error))
        return false;
    // It may hold server passwords: readable by its owner only.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool createBusinessFile(const QString &file, QString *error) { return createFile(file, QStringLiteral("business"), error); }

bool createBusinessSchema(Database &db, QString *error) { return Seed::createDatabase(db, QStringLiteral("business"), resolve, error); }

bool upgradeBusiness(Database &db, QString *error, QString *log)
{
    Upgrade::Report r;
    // Current and Upgraded both succeed and add one line to log, Newer fails with the message
    // built from the database's own version, and Failed returns false with error left to whatever
    // Upgrade::run wrote.
    switch (Upgrade::run(db, true, &r, error, resolve)) {
    case Upgrade::Status::Current:
        if (log)
            *log += QStringLiteral("数据库完整，无需升级（数据版本 %1）。\n").arg(r.to);
        return true;
    case Upgrade::Status::Upgraded:
        if (log)
            *log += r.summary() + QLatin1Char('\n');
        return true;
    case Upgrade::Status::Newer:
        if (error)
            *error = Upgrade::newerMessage(r.from);
        return false;
    case Upgrade::Status::Failed: break;
    }
    return false;
}

bool prepareProgramFolder(const QString &dir, QString *error, QString *log)
{
    QDir d(dir);
    auto note = [&](const QString &m) {
        if (log)
            *log += m + QLatin1Char('\n');
    };
    // mkpath also creates dir itself when it is missing.
    if (!d.mkpath(QStringLiteral("Database")) || !d.mkpath(QStringLiteral("Images"))) {
        if (error)
            *error = QStringLiteral("无法创建程序目录 ") + dir;
        return false;
    }
    const QString mdb = d.filePath(QStringLiteral("Database/Vossel.mdb"));
    // Existing files are never overwritten here, so preparing a folder again only fills in what is
    // absent.
    if (!QFileInfo::exists(mdb)) {
        if (!createBusinessFile(mdb, error))
            return false;
        note(QStringLiteral("created ") + mdb);
    }
    for (const char *name : {"Logo", "Login", "AboutUs"}) {
        const QString f = d.filePath(QStringLiteral("Images/%1.bmp").arg(QLatin1String(name)));
        if (QFileInfo::exists(f))
            continue;
        QFile out(f);
        // Writing zero bytes counts as failure, which covers a picture whose SVG could not be
        // rendered.
        if (!out.open(QIODevice::WriteOnly) || out.write(picture(QLatin1String(name))) <= 0) {
            if (error)
                *error = QStringLiteral("无法写入 ") + f;
            return false;
        }
    }
    // Settings and the help document are kept when they already exist.
    const struct {
        QString resource, file;
        bool ownerOnly;
    } kept[] = {{source(QStringLiteral("Vossel.conf")), QStringLiteral("Vossel.conf"), true},
                {source(QStringLiteral("help/帮助文件.doc")), QStringLiteral("帮助文件.doc"), false}};
    for (const auto &k : kept) {
        const QString target = d.filePath(k.file);
        if (QFileInfo::exists(target))
            continue;
        QFile src(k.resource);
        QFile dst(target);
        // Unlike the pictures, an empty copied file is accepted: only a write error (-1) fails.
        if (!src.open(QIODevice::ReadOnly) || !dst.open(QIODevice::WriteOnly) || dst.write(src.readAll()) < 0) {
            if (error)
                *error = QStringLiteral("无法写入 ") + target;
            return false;
        }
        dst.close();
        // The settings file is made readable and writable by its owner only, like the links store.
        if (k.ownerOnly)
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        note(QStringLiteral("created ") + target);
    }
    // The links store comes last: where it exists the folder is complete, and
    // a start after a broken preparation prepares it again.
    const QString links = d.filePath(QStringLiteral("Links.dll"));
    if (!QFileInfo::exists(links)) {
        if (!createLinksStore(links, error))
            return false;
        note(QStringLiteral("created ") + links);
    }
    return true;
}

}  // namespace Setup
