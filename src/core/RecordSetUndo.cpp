// The undo log a document save keeps, and putting the rows back from it.
#include "RecordSet.h"

#include <algorithm>

void RecordSet::restore(const Snapshot &s)
{
    rows_ = s.rows;
    shapes_ = s.shapes;
    nulls_ = s.nulls;
    deleted_ = s.deleted;
    view_ = s.view;
    cur_ = s.cur;
}

void RecordSet::beginUndo()
{
    undo_ = std::make_unique<UndoLog>();
    // A save replaces a few values per row (identity, defaults, read back).
    undo_->cells.reserve(std::min<size_t>(rows_.size(), 20000) * 8);
    undo_->deleted = deleted_;
    undo_->view = view_;
    undo_->cur = cur_;
}

void RecordSet::keepWhole()
{
    if (!undo_ || undo_->whole)
        return;
    undo_->whole = std::make_unique<Snapshot>(snapshot());
    undo_->cellsAtWhole = undo_->cells.size();
    undo_->statesAtWhole = undo_->states.size();
}

void RecordSet::undoAll()
{
    endApply();
    if (!undo_)
        return;
    std::unique_ptr<UndoLog> log = std::move(undo_);
    ++generation_;
    emit beforeReset();
    size_t cells = log->cells.size(), states = log->states.size();
    if (log->whole) {
        restore(*log->whole);
        cells = log->cellsAtWhole;
        states = log->statesAtWhole;
    }
    // Newest first, so a value replaced twice ends as it was first found.
    while (cells > 0) {
        UndoLog::Cell &c = log->cells[--cells];
        Row &r = rows_[c.row];
        expand(r);
        r.values[c.field] = std::move(c.old);
    }
    while (states > 0) {
        UndoLog::State &st = log->states[--states];
        Row &r = rows_[st.row];
        r.state = st.state;
        r.original = std::move(st.original);
    }
    deleted_ = std::move(log->deleted);
    view_ = std::move(log->view);
    cur_ = log->cur;
    identityFilled_ = false;
    identities_.clear();
    emit afterReset();
    emit afterScroll();
}

void RecordSet::settleSave()
{
    endUndo();
    identityFilled_ = false;
    ++generation_;
    emit beforeReset();
    emit afterReset();
}
