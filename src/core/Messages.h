#pragma once
// Every message box of the program goes through here, so that tests can
// record what a person would have seen and answer questions as scripted.
#include <QString>
#include <QStringList>

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void information(const QString &caption, const QString &text) = 0;
    // OK/Cancel with Cancel the default; true for OK.
    virtual bool question(const QString &caption, const QString &text) = 0;
    virtual void error(const QString &caption, const QString &text) = 0;
    virtual void warning(const QString &caption, const QString &text) = 0;
    // Buttons in the order given; returns the index chosen. Esc (and a sink
    // that cannot ask) answers escapeIndex.
    virtual int choose(const QString &caption, const QString &text, const QStringList &buttons, int defaultIndex, int escapeIndex)
    {
        question(caption, text);
        return escapeIndex;
    }
};

namespace Msg {
void setSink(MessageSink *sink);  // not owned; null restores the silent sink
MessageSink *sink();
inline void info(const QString &text, const QString &caption = QStringLiteral("提示")) { sink()->information(caption, text); }
inline bool ask(const QString &text, const QString &caption = QStringLiteral("询问")) { return sink()->question(caption, text); }
inline void error(const QString &text, const QString &caption = QStringLiteral("错误")) { sink()->error(caption, text); }
inline void warn(const QString &text, const QString &caption = QStringLiteral("警告")) { sink()->warning(caption, text); }
// 保存 / 放弃 / 取消 before an edit is left; 取消 is the default and Esc.
enum class LeaveChoice { Save, Discard, Stay };
LeaveChoice askLeave(const QString &text);
// The application's general error box for a database error.
void dbError(const QString &engineText);
}  // namespace Msg
