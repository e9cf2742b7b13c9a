// Undo and redo of the user's own edits. The history sees the document as
// the user has it: a shown suggestion is not part of it, so a withdrawn one
// leaves nothing to undo and an accepted one is one step. A run of typed
// characters is one step, as in any editor.
#ifndef CODEWREN_EDIT_UNDO_H
#define CODEWREN_EDIT_UNDO_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace codewren_edit
{

struct Snapshot {
    std::string text;
    std::int32_t cursor = 0;
};

enum class EditKind { Typing, Other };

class UndoHistory
{
  public:
    explicit UndoHistory(Snapshot initial) : base_(std::move(initial)) {}

    // The document as the user has it now. A change from the last one is a
    // step, unless it continues a run of typing; the same text only moves
    // the cursor that an undo would come back to.
    void Record(Snapshot now, EditKind kind);
    // The cursor moved, the text is as last recorded.
    void Moved(std::int32_t cursor)
    {
        base_.cursor = cursor;
    }
    // Ends a run of typing: the next typed character begins a new step.
    void Break()
    {
        typing_ = false;
    }
    // The document to put back, or nothing when there is no step.
    std::optional<Snapshot> Undo();
    std::optional<Snapshot> Redo();
    std::size_t UndoSteps() const
    {
        return undo_.size();
    }
    std::size_t RedoSteps() const
    {
        return redo_.size();
    }

  private:
    static constexpr std::size_t kMaxSteps = 1000;

    Snapshot base_;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    bool typing_ = false;
};

} // namespace codewren_edit

#endif
