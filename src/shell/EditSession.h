#pragma once
// The edit of one record. While it lasts the record set is pinned to the
// edited row, so nothing moves the edit onto another record, and every way
// of leaving the record goes through leave(): 保存 / 放弃 / 取消. Each window
// or page with a toolbar of its own holds one; the main window asks every
// session of a tab before the tab, the operator or the program goes.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

#include "core/RecordSet.h"

class EditSession : public QObject {
    Q_OBJECT
public:
    struct Exits {
        // 保存 and 取消 of the window; a stored or dropped edit ends the
        // session (the window's browse state calls end()).
        std::function<void()> save;
        std::function<void()> discard;
        // Whether anything was typed; when given and false, leaving drops
        // the edit without a question.
        std::function<bool()> changed;
    };
    EditSession(QObject *owner, RecordSet *record, const QString &question, Exits exits);
    // A further record set that must keep its row while the edit lasts (the
    // document whose page is edited).
    void alsoPin(RecordSet *rs) { others_.append(rs); }

    // Pins the record set; the row current before is where 取消 returns.
    void begin(int returnRow);
    void end();
    bool isActive() const { return active_; }
    int returnRow() const { return returnRow_; }

    // True when the record may be left: no edit, or the edit was stored or
    // dropped as the operator chose. False: the edit goes on untouched.
    bool leave();
    // True (after the message) when a command must wait for the edit to end.
    bool refuse() const;

    // Every active session below root is asked in turn; false as soon as
    // one of them stays.
    static bool leaveAll(const QObject *root);

private:
    QPointer<RecordSet> record_;
    QVector<QPointer<RecordSet>> others_;
    QString question_;
    Exits exits_;
    bool active_ = false;
    int returnRow_ = -1;
};
