#include "Compact.h"

#include "Database.h"
#include "LoginState.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace Restart {
static std::function<void()> &hookRef()
{
    static std::function<void()> h;
    return h;
}
void setHook(std::function<void()> hook) { hookRef() = std::move(hook); }
void run()
{
    if (hookRef()) {
        hookRef()();
        return;
    }
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::quit();
}
static std::function<void()> &endHookRef()
{
    static std::function<void()> h;
    return h;
}
void setEndHook(std::function<void()> hook) { endHookRef() = std::move(hook); }
void end()
{
    if (endHookRef()) {
        endHookRef()();
        return;
    }
    QCoreApplication::quit();
}
}  // namespace Restart

bool CompactJetDatabase(const QString &source, const QString &destination, const QString &password, bool usePassword)
{
    if (!QFileInfo(source).isFile() || QFileInfo::exists(destination))
        return false;
    bool ok = false;
    {
        Database src(QStringLiteral("compact_source"));
        if (src.openSqliteFile(source))
            ok = src.exec(QStringLiteral("VACUUM INTO ") + Sql::quoted(destination));
        src.close();
    }
    if (!ok)
        QFile::remove(destination);
    return ok;
}

void CompactDatabase(const QString &password)
{
    (void)password;  // the engine's files carry none
    if (!Msg::ask(QStringLiteral("注意：\r\n1、本功能只对本地数据库有效；\r\n2、压缩数据库可以节省硬盘空间；\r\n3、没有提示前，请耐心等待完成。\r\n\r\n  确实要压缩数据库吗？"),
                  QStringLiteral("提示")))
        return;
    Database &d = db();
    // A server database is not a file: nothing to compact, and its connection stays usable.
    if (d.mode() != LinkMode::Access || !d.isOpen()) {
        Msg::info(QStringLiteral("压缩数据库出错！"));
        return;
    }
    // Compacted in place under the engine's exclusive lock: it fails while
    // another workstation holds the file, and no one's writes go to a file
    // that is then swapped away.
    d.exec(QStringLiteral("PRAGMA busy_timeout=1000"));
    const bool ok = d.exec(QStringLiteral("VACUUM"));
    d.exec(QStringLiteral("PRAGMA busy_timeout=5000"));
    if (!ok) {
        Msg::info(QStringLiteral("压缩数据库出错！"));
        return;
    }
    d.close();
    Msg::info(QStringLiteral("数据库压缩成功！系统即将关闭并重启。"));
    Restart::run();
}
