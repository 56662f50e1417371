// vossel-setup: prepares the program folder, makes the business tables in a
// PostgreSQL database, or upgrades an existing business database.
#include "Setup.h"

#include "core/Database.h"

#include <QGuiApplication>
#include <QTextStream>

// Prints the accepted command forms to stderr and returns exit code 2, which is kept apart from
// the 1 returned when an operation fails.
static int usage()
{
    QTextStream(stderr) << "usage: vossel-setup program DIR\n"
                           "       vossel-setup database FILE\n"
                           "       vossel-setup postgres HOST[:PORT] DATABASE USER [PASSWORD]\n"
                           "       vossel-setup upgrade FILE\n"
                           "       vossel-setup upgrade postgres HOST[:PORT] DATABASE USER [PASSWORD]\n";
    return 2;
}

// HOST[:PORT] DATABASE USER [PASSWORD] from argument first on; the password
// from PGPASSWORD when not given.
static LinkParams postgresLink(const QStringList &a, int first)
{
    // HOST[:PORT] is passed on as one server string; nothing here splits off the port. The caller
    // has already checked that at least three arguments follow first.
    LinkParams p;
    p.mode = LinkMode::PostgreSQL;
    p.server = a[first];
    p.database = a[first + 1];
    p.user = a[first + 2];
    p.password = a.size() > first + 3 ? a[first + 3] : qEnvironmentVariable("PGPASSWORD");
    return p;
}

int main(int argc, char **argv)
{
    // When no platform is chosen the offscreen one is used, so the set-up runs without a display
    // while picture() can still paint.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Every command needs a verb and at least one argument after it.
    if (a.size() < 3)
        return usage();
    QString error, log;
    bool ok = false;
    if (a[1] == QLatin1String("program")) {
        ok = Setup::prepareProgramFolder(a[2], &error, &log);
    } else if (a[1] == QLatin1String("database")) {
        ok = Setup::createBusinessFile(a[2], &error);
    } else if (a[1] == QLatin1String("postgres") && a.size() >= 5) {
        Database d(QStringLiteral("setup_pg"));
        ok = d.open(postgresLink(a, 2), &error) && Setup::createBusinessSchema(d, &error);
    } else if (a[1] == QLatin1String("upgrade") && a[2] == QLatin1String("postgres") && a.size() >= 6) {
        Database d(QStringLiteral("setup_pg"));
        ok = d.open(postgresLink(a, 3), &error) && Setup::upgradeBusiness(d, &error, &log);
    } else if (a[1] == QLatin1String("upgrade") && a.size() == 3) {
        Database d(QStringLiteral("setup_upgrade"));
        ok = d.openSqliteFile(a[2], &error) && Setup::upgradeBusiness(d, &error, &log);
    } else {
        return usage();
    }
    // The log is printed even when the operation failed, so the steps already done are reported.
    QTextStream out(stdout);
    out << log;
    if (!ok) {
        QTextStream(stderr) << "vossel-setup: " << error << "\n";
        return 1;
    }
    return 0;
}
