/*
 * Tests the Database class. It checks the ODBC connection string and display text built for server
 * links, and the rewriting of Access-style #date# literals outside quoted strings. It opens a file
 * link by name from the program's Database folder, with distinct messages for a missing file, a
 * Jet file and an unreadable file. It also checks date-range and boolean literals on each engine,
 * and that a PostgreSQL link keeps backslashes literal even where the database has
 * standard_conforming_strings off.
 */
#include "Fixture.h"
#include "TestTable.h"

#include <QDir>
#include <QFile>

TEST(Database, OdbcConnectionStringAndDisplayPath)
{
    LinkParams p;
    p.mode = LinkMode::SqlServer;
    // The spaces around the server are dropped, and host and port are split into SERVER and PORT.
    // The password holds ";" and "}", so it is wrapped in braces, with the closing brace doubled.
    p.server = QStringLiteral(" srv1:1500 ");
    p.database = QStringLiteral("erp");
    p.user = QStringLiteral("sa");
    p.password = QStringLiteral("p;w}d");
    EXPECT_EQ(Database::odbcConnectionString(p),
              "DRIVER={FreeTDS};SERVER=srv1;PORT=1500;DATABASE=erp;UID=sa;PWD={p;w}}d};TDS_Version=7.4;ClientCharset=UTF-8;");
    p.server = QStringLiteral("srv1");
    EXPECT_EQ(Database::serverDisplayPath(p), "MSSQL Server\"srv1\" (Data:erp)");
    p.mode = LinkMode::PostgreSQL;
    EXPECT_EQ(Database::serverDisplayPath(p), "PostgreSQL\"srv1\" (Data:erp)");
    bool known = false;
    // For an unknown name, the known flag is set to false.
    EXPECT_EQ(LinkParams::modeFromText(QStringLiteral("PostgreSQL"), &known), LinkMode::PostgreSQL);
    EXPECT_TRUE(known);
    LinkParams::modeFromText(QStringLiteral("Oracle"), &known);
    EXPECT_FALSE(known);
}

TEST(Database, AccessDateLiteralsRewrittenOutsideStrings)
{
    QTemporaryDir dir;
    Database d(QStringLiteral("t_translate"));
    ASSERT_TRUE(d.openSqliteFile(dir.filePath(QStringLiteral("x.db")), nullptr, false));
    // A #...# literal is rewritten only outside quotes. The doubled quote in 'it''s #1#' keeps the
    // scan inside that string, so its hash signs are left as they are.
    EXPECT_EQ(d.translate(QStringLiteral("select * from T where D>=#2026-01-05# and N='#2026-01-05#' and M='it''s #1#'")),
              "select * from T where D>='2026-01-05' and N='#2026-01-05#' and M='it''s #1#'");
    EXPECT_EQ(d.translate(QStringLiteral("x=#2026-01-05 13:04:05#")), "x='2026-01-05 13:04:05'");
    // These are two separate quoted strings, not one date between hash signs.
    EXPECT_EQ(d.translate(QStringLiteral("select '#' || '#'")), "select '#' || '#'");
    // Hash signs around text that is not a date are left alone.
    EXPECT_EQ(d.translate(QStringLiteral("a #not a date# b")), "a #not a date# b");
}

class AccessLink : public ProgramFixture {};

TEST_F(AccessLink, OpensTheFileInTheDatabaseFolderWhateverTheWorkingDirectory)
{
    const QString before = QDir::currentPath();
    // The working directory is moved first, to show that a bare file name resolves against the
    // program folder and not the current directory. The padded name is trimmed.
    QDir::setCurrent(QDir::tempPath());
    LinkParams p;
    p.database = QStringLiteral(" Vossel.mdb ");
    Database d(QStringLiteral("t_access"));
    QString error;
    EXPECT_TRUE(d.open(p, &error)) << error.toStdString();
    EXPECT_EQ(d.filePath(), QDir(programDir()).filePath(QStringLiteral("Database/Vossel.mdb")));
    EXPECT_EQ(d.dbKind(), 1);
    EXPECT_EQ(d.dialect(), Dialect::Access);
    QDir::setCurrent(before);
}

TEST_F(AccessLink, MissingJetAndGarbageFilesGiveClearMessages)
{
    Database d(QStringLiteral("t_bad"));
    LinkParams p;
    QString error;
    p.database = QStringLiteral("nothere.mdb");
    EXPECT_FALSE(d.open(p, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("数据库文件不存在："))) << error.toStdString();
    // A failed open of a missing file does not create the file.
    EXPECT_FALSE(QFile::exists(QDir(programDir()).filePath(QStringLiteral("Database/nothere.mdb"))));

    QFile jet(QDir(programDir()).filePath(QStringLiteral("Database/old.mdb")));
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    // A file with a Jet header is told apart from plain garbage by its message.
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0'));
    jet.close();
    p.database = QStringLiteral("old.mdb");
    EXPECT_FALSE(d.open(p, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Microsoft Access 格式"))) << error.toStdString();

    QFile junk(QDir(programDir()).filePath(QStringLiteral("Database/junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'z'));
    junk.close();
    p.database = QStringLiteral("junk.mdb");
    EXPECT_FALSE(d.open(p, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法打开数据库文件"))) << error.toStdString();
}

class Dates : public EngineFixture {};

// Equal begin and end dates find the entries stored at midnight of that day
// only, as the date search of the log and the registers expects.
TEST_P(Dates, EqualBeginAndEndFindMidnight)
{
    // Every value comes from the same day, 2026-05-20. litDate gives midnight, so ">= day and <=
    // day" keeps only the midnight row. Noon is later than that bound, and the rows one second
    // before and exactly at the next midnight fall outside the range.
    Database &d = database();
    ASSERT_TRUE(createTestTable(d)) << d.lastError().toStdString();
    const QDate day(2026, 5, 20);
    struct { const char *code; QDateTime at; } rows[] = {
        {"midnight", QDateTime(day, QTime(0, 0))}, {"noon", QDateTime(day, QTime(12, 0))},
        {"before", QDateTime(day.addDays(-1), QTime(23, 59, 59))}, {"after", QDateTime(day.addDays(1), QTime(0, 0))}};
    for (const auto &r : rows)
        ASSERT_TRUE(d.exec(QStringLiteral("insert into TTest (TestCode, TestDate) values (") + Sql::quoted(QLatin1String(r.code))
                           + QStringLiteral(",") + d.litDateTime(r.at) + QStringLiteral(")")))
            << d.lastError().toStdString();
    auto q = d.select(QStringLiteral("select TestCode from TTest where TestDate>=") + d.litDate(day)
                      + QStringLiteral(" and TestDate<=") + d.litDate(day) + QStringLiteral(" order by TestCode"));
    ASSERT_TRUE(q);
    QStringList found;
    while (q->next())
        found << q->value(0).toString();
    EXPECT_EQ(found, QStringList{QStringLiteral("midnight")});
    // The whole day through the next day's midnight, exclusive.
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from TTest where TestDate>=") + d.litDate(day)
                       + QStringLiteral(" and TestDate<") + d.litDate(day.addDays(1)))
                  .toInt(),
              2);
    // Booleans by dialect.
    ASSERT_TRUE(d.exec(QStringLiteral("update TTest set TestOk=") + d.litBool(true) + QStringLiteral(" where TestCode='noon'")));
    EXPECT_EQ(d.scalar(QStringLiteral("select TestCode from TTest where TestOk=") + d.litBool(true)).toString(), "noon");
}

// Runs the Dates tests once for each engine in VOSSEL_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, Dates, VOSSEL_ENGINES);

// A server whose databases read backslashes as escapes (the legacy setting)
// still stores a typed backslash and quote as typed: the connection turns
// standard strings on, so a quoted literal cannot be left by "\'".
TEST(DatabasePg, BackslashesStayPlainCharactersOnALegacyServer)
{
    if (!TestPg::available())
        GTEST_SKIP() << "no PostgreSQL";
    LinkParams p;
    QString error;
    ASSERT_TRUE(TestPg::freshDatabase(p, &error)) << error.toStdString();
    {
        Database admin(QStringLiteral("pg_legacy_admin"));
        ASSERT_TRUE(admin.open(p, &error)) << error.toStdString();
        ASSERT_TRUE(admin.exec(QStringLiteral("alter database ") + p.database + QStringLiteral(" set standard_conforming_strings=off")))
            << admin.lastError().toStdString();
    }
    Database d(QStringLiteral("pg_legacy"));
    ASSERT_TRUE(d.open(p, &error)) << error.toStdString();
    EXPECT_EQ(d.scalar(QStringLiteral("show standard_conforming_strings")).toString(), QStringLiteral("on"));
    const QString typed = QStringLiteral("a\\' or 1=1 --\\");
    // A backslash before a quote and a trailing backslash come back unchanged, so the literal ends
    // where Sql::quoted ends it.
    EXPECT_EQ(d.scalar(QStringLiteral("select ") + Sql::quoted(typed)).toString(), typed);
    // Contains tests ignore case as on the embedded engine.
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) where ") + Sql::likeContains(QStringLiteral("'M8螺栓'"), QStringLiteral("m8"), d.engine()))
                  .toInt(),
              1);
}
