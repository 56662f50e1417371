// vossel-setup: prepares the program folder, or makes the business tables in
// a PostgreSQL database.
#include "Setup.h"

#include "core/Database.h"

#include <QGuiApplication>
#include <QTextStream>

static int usage()
{
    QTextStream(stderr) << "usage: vossel-setup program DIR\n"
                           "       vossel-setup database FILE\n"
                           "       vossel-setup postgres HOST[:PORT] DATABASE USER [PASSWORD]\n";
    return 2;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3)
        return usage();
    QString error, log;
    bool ok = false;
    if (a[1] == QLatin1String("program")) {
        ok = Setup::prepareProgramFolder(a[2], &error, &log);
    } else if (a[1] == QLatin1String("database")) {
        ok = Setup::createBusinessFile(a[2], &error);
    } else if (a[1] == QLatin1String("postgres") && a.size() >= 5) {
        LinkParams p;
        p.mode = LinkMode::PostgreSQL;
        p.server = a[2];
        p.database = a[3];
        p.user = a[4];
        p.password = a.size() > 5 ? a[5] : qEnvironmentVariable("PGPASSWORD");
        Database d(QStringLiteral("setup_pg"));
        ok = d.open(p, &error) && Setup::createBusinessSchema(d, &error);
    } else {
        return usage();
    }
    QTextStream out(stdout);
    out << log;
    if (!ok) {
        QTextStream(stderr) << "vossel-setup: " << error << "\n";
        return 1;
    }
    return 0;
}
