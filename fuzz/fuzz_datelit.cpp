// The date-literal rewriter of the embedded engine: #...# outside string
// literals becomes a date, and text inside a literal is never touched, so a
// quoted value reads back from the engine exactly as it was given.
#include "core/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <cstdint>
#include <cstdlib>

namespace {
Database *engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    engine = new Database(QStringLiteral("fuzz"));
    const QString file = QDir::temp().filePath(QStringLiteral("vossel-fuzz-%1.db").arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    if (!engine->openSqliteFile(file, nullptr, false))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Any statement: the rewriter must not crash or run past the text.
    engine->translate(text);
    if (!text.contains(QLatin1Char('#')) && engine->translate(text) != text)
        std::abort();

    // A value that went through the literal helper comes back unchanged.
    const QString sql = QStringLiteral("select ") + Sql::quoted(text) + QStringLiteral(", #2014-01-01#");
    const QString run = engine->translate(sql);
    if (!run.startsWith(QStringLiteral("select ") + Sql::quoted(text)))
        std::abort();
    QSqlQuery q(engine->handle());
    if (!q.exec(run) || !q.next())
        std::abort();
    QString want = text;
    want.remove(QChar(0));
    if (q.value(0).toString() != want || q.value(1).toString() != QLatin1String("2014-01-01"))
        std::abort();
    return 0;
}
