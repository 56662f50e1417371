/*
 * Tracks one record edit. begin() pins the main record set and every extra set from alsoPin() to
 * their current rows, and end() releases them. leave() settles an active edit through the save or
 * discard callbacks, or by asking the operator. leaveAll() lets a closing container ask each
 * active child session in turn.
 */
#include "EditSession.h"

#include "CommandBar.h"
#include "core/Messages.h"
#include "core/RecordSet.h"

EditSession::EditSession(QObject *owner, RecordSet *record, const QString &question, Exits exits)
    : QObject(owner), record_(record), question_(question), exits_(std::move(exits))
{
    setObjectName(QStringLiteral("editSession"));
}

void EditSession::begin(int returnRow)
{
    // A second begin() while the session is active is ignored, so no set is pinned twice and the
    // first return row is kept.
    if (active_)
        return;
    active_ = true;
    returnRow_ = returnRow;
    if (record_)
        record_->pin();
    for (const auto &rs : std::as_const(others_))
        if (rs)
            rs->pin();
}

void EditSession::end()
{
    if (!active_)
        return;
    active_ = false;
    if (record_)
        record_->unpin();
    for (const auto &rs : std::as_const(others_))
        if (rs)
            rs->unpin();
}

bool EditSession::leave()
{
    if (!active_)
        return true;
    if (exits_.changed && !exits_.changed()) {
        if (exits_.discard)
            exits_.discard();
        // Leaving counts as done only if the callback really called end(); a save that failed
        // leaves the session active, and the answer is false.
        return !active_;
    }
    switch (Msg::askLeave(question_)) {
    case Msg::LeaveChoice::Save:
        if (exits_.save)
            exits_.save();
        return !active_;
    case Msg::LeaveChoice::Discard:
        if (exits_.discard)
            exits_.discard();
        return !active_;
    case Msg::LeaveChoice::Stay:
        break;
    }
    return false;
}

bool EditSession::refuse() const
{
    if (!active_)
        return false;
    Msg::info(editInProgressMessage());
    return true;
}

bool EditSession::leaveAll(const QObject *root)
{
    if (!root)
        return true;
    const auto sessions = root->findChildren<EditSession *>();
    for (EditSession *s : sessions)
        if (s->isActive() && !s->leave())
            return false;
    return true;
}
