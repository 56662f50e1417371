/*
 * Sets up what the window benchmarks share: a temporary program folder is prepared, made the
 * program directory and its database opened on db() with an operator logged in; a forward-only
 * query loop reads every value as the bare measure; and a main helper starts a widgets application
 * before handing control to the benchmark library.
 */
#include "BenchSupport.h"

#include "core/Database.h"
#include "core/LoginState.h"
#include "setup/Setup.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace Bench {

void openProgramDatabase()
{
    auto *dir = new QTemporaryDir;  // kept for the whole run
    QString error;
    if (!Setup::prepareProgramFolder(dir->path(), &error))
        qFatal("cannot prepare the program folder: %s", qPrintable(error));
    Paths::setProgramDir(dir->path());
    LinkParams p;
    p.database = QStringLiteral("Vossel.mdb");
    if (!db().open(p, &error))
        qFatal("cannot open the database: %s", qPrintable(error));
    loginState().operatorName = QStringLiteral("Admin");
    loginState().operatorCode = QStringLiteral("001");
}

qint64 readEveryValue(Database &d, const QString &sql)
{
    QSqlQuery q(d.handle());
    q.setForwardOnly(true);
    q.exec(sql);
    const int n = q.record().count();
    qint64 rows = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(q.value(i));
        ++rows;
    }
    return rows;
}

int runWithWidgets(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication takes its own options first; benchmark::Initialize then strips the benchmark
    // flags from argc and argv before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

}  // namespace Bench
