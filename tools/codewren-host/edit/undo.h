// Undo and redo of the user's own edits. The history sees the document as
// the user has it: a shown suggestion is not part of it, so a withdrawn one
// leaves nothing to undo and an accepted one is one step. A run of typed
// characters is one step, as in any editor.
//
// A step keeps only what changed: where, the bytes before and after, and the
// cursor to come back to. The history keeps one copy of the document, the
// last one it saw, to find what the next one changed. It keeps every step
// while their bytes stay within a bound (128 MiB): past it the oldest are
// let go, and the history says how many.
#ifndef CODEWREN_EDIT_UNDO_H
#define CODEWREN_EDIT_UNDO_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace codewren_edit
{

// A document and its cursor, as undo and redo give it back.
struct Snapshot {
    std::string text;
    std::int32_t cursor = 0;
};

// A document and its cursor as the caller has it, looked at, not copied.
struct DocumentView {
    std::string_view text;
    std::int32_t cursor = 0;
};

enum class EditKind { Typing, Other };

class UndoHistory
{
  public:
    static constexpr std::size_t kMaxStepBytes = std::size_t{128} << 20;

    // `maxStepBytes`: the bytes the steps may hold before the oldest go (the
    // latest step stays, however large).
    explicit UndoHistory(DocumentView initial, std::size_t maxStepBytes = kMaxStepBytes)
        : text_(initial.text), cursor_(initial.cursor), maxStepBytes_(maxStepBytes)
    {
    }

    // The document as the user has it now. A change from the last one is a
    // step, unless it continues a run of typing; the same text only moves
    // the cursor that an undo would come back to. A caller that knows how
    // many bytes at the start and at the end are as last recorded says so,
    // and those are not compared again.
    void Record(DocumentView now, EditKind kind, std::size_t sameHead = 0, std::size_t sameTail = 0);
    // The cursor moved, the text is as last recorded.
    void Moved(std::int32_t cursor)
    {
        cursor_ = cursor;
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
    // The bytes the steps hold, beside the one copy of the document.
    std::size_t StepBytes() const;
    // The oldest steps let go to stay within the bound: undoing stops short
    // of the first document by that many.
    std::size_t LetGo() const
    {
        return letGo_;
    }

  private:
    // The bytes at `at` are `now` in the document on this side of the step
    // and `then` on the other; `cursor` is the other side's cursor. Taking
    // the step swaps the sides, so one step serves undo and redo alike.
    struct Step {
        std::size_t at = 0;
        std::string then;
        std::string now;
        std::int32_t cursor = 0;
    };

    std::optional<Snapshot> Take(std::deque<Step> &from, std::deque<Step> &to);
    static std::size_t SizeOf(const Step &step)
    {
        return step.then.size() + step.now.size();
    }
    // Lets the oldest steps go while the steps hold more than the bound.
    void Trim();

    std::string text_;
    std::int32_t cursor_ = 0;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    bool typing_ = false;
    std::size_t maxStepBytes_;
    std::size_t held_ = 0; // the bytes of every step's then and now
    std::size_t letGo_ = 0;
};

} // namespace codewren_edit

#endif
