/*
 * Every message goes through one replaceable MessageSink pointer. Until setSink installs another,
 * a log sink writes caption and text to the Qt log and answers questions with false. It keeps the
 * base choose, which logs through question and returns the escape index.
 */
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
// Null falls back to the log sink, so current is never null and the helpers call it unchecked.
void setSink(MessageSink *s) { current = s ? s : &logSink; }
MessageSink *sink() { return current; }
LeaveChoice askLeave(const QString &text)
{
    const QStringList buttons{QStringLiteral("保存"), QStringLiteral("放弃"), QStringLiteral("取消")};
    // Any index but 0 or 1 means Stay. Under the log sink, choose returns the escape index 2, so
    // the answer is Stay.
    switch (current->choose(QStringLiteral("询问"), text, buttons, 2, 2)) {
    case 0:
        return LeaveChoice::Save;
    case 1:
        return LeaveChoice::Discard;
    default:
        return LeaveChoice::Stay;
    }
}
void dbError(const QString &engineText) { current->error(QStringLiteral("错误"), QStringLiteral("数据库操作失败：\n") + engineText); }
}  // namespace Msg
