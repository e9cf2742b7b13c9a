// The undo history: a stack of earlier documents and one of undone ones.
#include "undo.h"

namespace codewren_edit
{

void UndoHistory::Record(Snapshot now, EditKind kind)
{
    if (now.text == base_.text) {
        base_.cursor = now.cursor;
        return;
    }
    const bool continues = kind == EditKind::Typing && typing_;
    if (!continues) {
        undo_.push_back(std::move(base_));
        if (undo_.size() > kMaxSteps)
            undo_.erase(undo_.begin());
    }
    redo_.clear();
    base_ = std::move(now);
    typing_ = kind == EditKind::Typing;
}

std::optional<Snapshot> UndoHistory::Undo()
{
    if (undo_.empty())
        return std::nullopt;
    redo_.push_back(std::move(base_));
    base_ = std::move(undo_.back());
    undo_.pop_back();
    typing_ = false;
    return base_;
}

std::optional<Snapshot> UndoHistory::Redo()
{
    if (redo_.empty())
        return std::nullopt;
    undo_.push_back(std::move(base_));
    base_ = std::move(redo_.back());
    redo_.pop_back();
    typing_ = false;
    return base_;
}

} // namespace codewren_edit
