#include "Messages.h"

#include <QDebug>

namespace {
// Until the program installs its boxes, messages go to the log and questions
// are answered with Cancel.
class LogSink : public MessageSink {
public:
    void information(const QString &c, const QString &t) override { qInfo().noquote() << c << t; }
    bool question(const QString &c, const QString &t) override
    {
        qInfo().noquote() << c << t;
        return false;
    }
    void error(const QString &c, const QString &t) override { qWarning().noquote() << c << t; }
    void warning(const QString &c, const QString &t) override { qWarning().noquote() << c << t; }
};
LogSink logSink;
MessageSink *current = &logSink;
}  // namespace

namespace Msg {
void setSink(MessageSink *s) { current = s ? s : &logSink; }
MessageSink *sink() { return current; }
void dbError(const QString &engineText) { current->error(QStringLiteral("错误"), QStringLiteral("数据库操作失败：\n") + engineText); }
}  // namespace Msg
