// Keyboard selection on the host's editor model.
#include "tools/codewren-host/edit/keyboard_selection.h"

#include <algorithm>

namespace codewren_edit
{

// Keeps a Shift selection's two ends beside the editor's own, which do not tell which end moves.
// ExtendSelection moves the head and selects from the anchor to it, KeepOutOfLineEnds widens both
// records together, and ShownCursor picks the head for display. Each trusts `ends` only while its
// lower and upper values equal selStart and selEnd, so a selection made otherwise is never taken
// for this one.
void ExtendSelection(hostsim::Editor &editor, const std::vector<LineSpan> &lines, Move move, int pageRows,
                     int *goalColumn, SelectionEnds *ends)
{
    const bool same = editor.HasSelection() && ends->anchor >= 0 &&
                      std::min(ends->anchor, ends->head) == editor.selStart &&
                      std::max(ends->anchor, ends->head) == editor.selEnd;
    if (!same) {
        ends->anchor = editor.cursor;
        ends->head = editor.cursor;
    }
    editor.SetPos(ends->head);
    MoveCursor(editor, lines, move, pageRows, goalColumn);
    ends->head = editor.cursor;
    if (ends->head == ends->anchor)
        editor.SetPos(ends->head);
    else
        editor.Select(ends->anchor, ends->head);
}

// With "a\r\nb", position 2 lies between CR and LF: a cursor there goes to 1, and a selection from
// 2 to 4 becomes 1 to 4.
bool KeepOutOfLineEnds(hostsim::Editor &editor, SelectionEnds *ends)
{
    const std::string &text = editor.text;
    if (!editor.HasSelection()) {
        if (!InsideLineEnd(text, editor.cursor))
            return false;
        editor.SetPos(editor.cursor - 1);
        return true;
    }
    // Compared before Select changes the editor's ends, after which the old `ends` would no longer
    // match.
    const bool ours = ends->anchor >= 0 && std::min(ends->anchor, ends->head) == editor.selStart &&
                      std::max(ends->anchor, ends->head) == editor.selEnd;
    const std::int32_t start = editor.selStart - (InsideLineEnd(text, editor.selStart) ? 1 : 0);
    const std::int32_t end = editor.selEnd + (InsideLineEnd(text, editor.selEnd) ? 1 : 0);
    if (start == editor.selStart && end == editor.selEnd)
        return false;
    if (ours) {
        // The direction is kept, so the next Shift movement still moves the same end.
        const bool headFirst = ends->head < ends->anchor;
        *ends = headFirst ? SelectionEnds{end, start} : SelectionEnds{start, end};
    }
    editor.Select(start, end);
    return true;
}

// A stale `ends` is harmless here: without a match the editor's cursor is the answer.
std::int32_t ShownCursor(const hostsim::Editor &editor, const SelectionEnds &ends)
{
    const bool made = editor.HasSelection() && ends.anchor >= 0 &&
                      std::min(ends.anchor, ends.head) == editor.selStart &&
                      std::max(ends.anchor, ends.head) == editor.selEnd;
    return made ? ends.head : editor.cursor;
}

} // namespace codewren_edit
