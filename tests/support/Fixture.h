#pragma once
// Test fixtures: a fresh program folder with the default database for each
// test, a PostgreSQL database when the test command started a server, and a
// recorder for message boxes.
#include "core/Database.h"
#include "core/Messages.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

struct RecordedMessage {
    QString kind;  // info, question, error, warning
    QString caption;
    QString text;
};

class MessageRecorder : public MessageSink {
public:
    MessageRecorder() { Msg::setSink(this); }
    ~MessageRecorder() override { Msg::setSink(nullptr); }
    void information(const QString &c, const QString &t) override { log.push_back({QStringLiteral("info"), c, t}); }
    bool question(const QString &c, const QString &t) override
    {
        log.push_back({QStringLiteral("question"), c, t});
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void error(const QString &c, const QString &t) override { log.push_back({QStringLiteral("error"), c, t}); }
    void warning(const QString &c, const QString &t) override { log.push_back({QStringLiteral("warning"), c, t}); }
    int choose(const QString &c, const QString &t, const QStringList &buttons, int, int escapeIndex) override
    {
        log.push_back({QStringLiteral("choice"), c, t});
        if (choices.empty())
            return escapeIndex;
        const int i = buttons.indexOf(choices.front());
        choices.pop_front();
        return i < 0 ? escapeIndex : i;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : log)
            out << m.text;
        return out;
    }
    QString last() const { return log.empty() ? QString() : log.back().text; }
    void clear() { log.clear(); }

    std::vector<RecordedMessage> log;
    std::deque<bool> answers;  // scripted answers to questions (default: Cancel)
    std::deque<QString> choices;  // scripted buttons of choices by caption (default: Esc)
};

// PostgreSQL reached by the test command's throwaway server (VOSSEL_PG_HOST).
namespace TestPg {
bool available();
// A fresh database with the business tables; false when no server.
bool freshDatabase(LinkParams &out, QString *error = nullptr);
}  // namespace TestPg

// A fresh program folder (Links.dll, Database/Vossel.mdb) and db() opened on it.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString programDir() const { return dir_->path(); }
    std::unique_ptr<QTemporaryDir> dir_;
    MessageRecorder messages;
};

// The same tests on each engine: SQLite always, PostgreSQL when available.
class EngineFixture : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    Database &database() { return *db_; }
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Database> db_;
    MessageRecorder messages;
};

std::string engineName(const ::testing::TestParamInfo<Engine> &info);
#define VOSSEL_ENGINES ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName
