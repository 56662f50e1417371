// The save path under hard conditions: a workstation killed in the middle of
// saving, and two workstations saving at once on one database.
#include "Fixture.h"
#include "Workload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <csignal>
#include <cstdio>
#include <memory>
#include <signal.h>
#include <utility>

namespace {

// The tables exist before the first test program folder is made.
struct DocumentTables : ::testing::Environment {
    void SetUp() override { Reliab::ensureDocumentTables(); }
};
const auto *const kTables = ::testing::AddGlobalTestEnvironment(new DocumentTables);

// Child processes are this program running the test below.
TEST(ReliabilityChild, DISABLED_Run)
{
    if (qEnvironmentVariableIsEmpty("RELIAB_MODE"))
        GTEST_SKIP();
    std::_Exit(Reliab::runChild());
}

LinkParams linkOf(Database &d)
{
    LinkParams p;
    p.mode = d.mode();
    if (p.mode == LinkMode::Access) {
        p.database = QStringLiteral("Vossel.mdb");
        return p;
    }
    const QSqlDatabase h = d.handle();
    p.server = h.hostName() + QLatin1Char(':') + QString::number(h.port() > 0 ? h.port() : 5432);
    p.database = h.databaseName();
    p.user = h.userName();
    return p;
}

std::unique_ptr<QProcess> startChild(Database &d, const QString &mode, int count)
{
    auto p = std::make_unique<QProcess>();
    p->setEnvironment(Reliab::childEnvironment(linkOf(d), mode, count));
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=ReliabilityChild.DISABLED_Run")});
    return p;
}

// Reads the child's output until a line starting with prefix; false at timeout.
bool waitForLine(QProcess &p, QByteArray &out, const QByteArray &prefix, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        out += p.readAllStandardOutput();
        for (const QByteArray &l : out.split('\n'))
            if (l.startsWith(prefix))
                return true;
        if (p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(50);
    }
    return false;
}

class SaveProcess : public EngineFixture {};

// A workstation killed at any moment of a save leaves each document wholly
// stored or not at all, and a database that passes its integrity check.
TEST_P(SaveProcess, KilledWhileSavingLeavesWholeDocumentsOnly)
{
    const Reliab::DocShape shape;  // 200 lines a document
    constexpr int kKills = 100;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    QSet<QString> committed;
    int midSave = 0, failed = 0;
    Reliab::Check last;
    for (int k = 0; k < kKills; ++k) {
        auto p = startChild(database(), QStringLiteral("crash"), 0);
        QByteArray out;
        ASSERT_TRUE(waitForLine(*p, out, "ready", 30000)) << out.toStdString() << p->readAllStandardError().toStdString();
        // Somewhere within the first few saves.
        const int delay = int(rng.bounded(GetParam() == Engine::SQLite ? 150u : 400u));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < delay) {
            p->waitForReadyRead(qMax(1, delay - int(t.elapsed())));
            out += p->readAllStandardOutput();
        }
        ::kill(pid_t(p->processId()), SIGKILL);
        p->waitForFinished(10000);
        out += p->readAllStandardOutput();
        bool open = false;
        for (const QByteArray &l : out.split('\n')) {
            if (l == "B")
                open = true;
            else if (l.startsWith("S ")) {
                open = false;
                committed.insert(QString::fromUtf8(l.mid(2)));
            } else if (l.startsWith("F ")) {
                open = false;
                ++failed;
                ADD_FAILURE() << "save failed in the child: " << l.toStdString();
            }
        }
        midSave += open ? 1 : 0;
        last = Reliab::checkDocuments(database(), shape);
        ASSERT_TRUE(last.faults.isEmpty()) << "after kill " << k + 1 << " (seed " << seed << "): "
                                           << last.faults.join(QLatin1Char('\n')).toStdString();
    }
    // Everything reported saved is there.
    QSet<QString> stored;
    auto q = database().select(QStringLiteral("select QuoACode from TQuo"));
    ASSERT_TRUE(q);
    while (q->next())
        stored.insert(q->value(0).toString());
    for (const QString &no : committed)
        EXPECT_TRUE(stored.contains(no)) << "saved but lost: " << no.toStdString();
    std::printf("[reliability] %s: %d kills survived (%d during a save), %d whole documents of %d lines, seed %u\n",
                engineName({GetParam(), 0}).c_str(), kKills, midSave, last.documents, shape.lines(), seed);
    EXPECT_EQ(failed, 0);
    EXPECT_GT(midSave, kKills / 2) << "the kills should mostly land inside a save";
}

// Two workstations saving as fast as they can never store one number twice,
// and every document keeps all its lines.
TEST_P(SaveProcess, TwoWorkstationsNeverShareANumber)
{
    constexpr int kEach = 500;
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QProcess> a = startChild(database(), QStringLiteral("stations"), kEach);
    std::unique_ptr<QProcess> b = startChild(database(), QStringLiteral("stations"), kEach);
    QByteArray outA, outB;
    for (auto [p, out] : {std::pair{a.get(), &outA}, std::pair{b.get(), &outB}}) {
        EXPECT_TRUE(waitForLine(*p, *out, "done", 600000)) << out->toStdString() << p->readAllStandardError().toStdString();
        p->waitForFinished(10000);
    }
    const double seconds = t.elapsed() / 1000.0;
    const Reliab::Check c = Reliab::checkDocuments(database(), {3, 1});
    EXPECT_TRUE(c.faults.isEmpty()) << c.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.documents, 2 * kEach);
    EXPECT_EQ(c.distinctNumbers, 2 * kEach);
    auto redraws = [](const QByteArray &out) {
        for (const QByteArray &l : out.split('\n'))
            if (l.startsWith("done "))
                return l.split(' ').value(3).toInt();
        return -1;
    };
    std::printf("[reliability] %s: two workstations stored %d documents with %d distinct numbers in %.1f s "
                "(%.0f documents/s, %d numbers drawn again)\n",
                engineName({GetParam(), 0}).c_str(), c.documents, c.distinctNumbers, seconds, c.documents / seconds,
                redraws(outA) + redraws(outB));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaveProcess, VOSSEL_ENGINES);

}  // namespace
