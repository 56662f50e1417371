/*
 * Checks that Setup::prepareProgramFolder lays out a program folder with an owner-only Links.dll,
 * the database file and three loadable pictures. It also checks that LinksStore can then open
 * Links.dll and find its seeded rows. A second run must keep data already stored, and LinksStore
 * on an empty folder must fail without creating the file.
 */
#include "Fixture.h"

#include "core/Seed.h"
#include "setup/Setup.h"

#include <QFileInfo>
#include <QImage>

class SetupTest : public ProgramFixture {};

TEST_F(SetupTest, ProgramFolderHoldsLinksStoreDatabaseAndPictures)
{
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(Setup::prepareProgramFolder(dir.path(), &error)) << error.toStdString();
    const QFileInfo links(dir.filePath(QStringLiteral("Links.dll")));
    ASSERT_TRUE(links.exists());
    // Neither the group nor others may read the store.
    EXPECT_EQ(links.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Database/Vossel.mdb"))));
    for (const char *p : {"Images/Logo.bmp", "Images/Login.bmp", "Images/AboutUs.bmp"}) {
        QImage img(dir.filePath(QLatin1String(p)));
        EXPECT_FALSE(img.isNull()) << p;
    }

    // LinksStore reads the program folder set here, so this call must come before the store is
    // constructed.
    Paths::setProgramDir(dir.path());
    LinksStore store;
    ASSERT_TRUE(store.ok()) << store.error().toStdString();
    Database &l = store.db();
    EXPECT_EQ(l.scalar(QStringLiteral("select LinksDB from Links where LinksCode='01'")).toString(), "Vossel.mdb");
    EXPECT_EQ(l.scalar(QStringLiteral("select LinksMode from Links")).toString(), "Microsoft Access");
    // Six skins are seeded, and exactly one has SkinSelected equal to 0.
    EXPECT_EQ(l.scalar(QStringLiteral("select count(*) from Skins")).toInt(), 6);
    EXPECT_EQ(l.scalar(QStringLiteral("select count(*) from Skins where SkinSelected=0")).toInt(), 1);
    EXPECT_EQ(l.scalar(QStringLiteral("select count(*) from Apps")).toInt(), 1);
    QImage logo;
    EXPECT_TRUE(logo.loadFromData(l.scalar(QStringLiteral("select ImgsLogo from Imgs")).toByteArray()));

    // A second run keeps what is there.
    ASSERT_TRUE(l.exec(QStringLiteral("update Apps set LastUser='张三'")));
    ASSERT_TRUE(Setup::prepareProgramFolder(dir.path(), &error));
    LinksStore again;
    EXPECT_EQ(again.db().scalar(QStringLiteral("select LastUser from Apps")).toString(), "张三");
}

TEST_F(SetupTest, LinksStoreMissingFailsWithoutCreatingIt)
{
    QTemporaryDir dir;
    Paths::setProgramDir(dir.path());
    // The folder is empty, so opening must fail and must not create Links.dll as a side effect.
    LinksStore store;
    EXPECT_FALSE(store.ok());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Links.dll"))));
}
