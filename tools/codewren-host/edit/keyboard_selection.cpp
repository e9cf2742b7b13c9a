// Keyboard selection on the host's editor model.
#include "keyboard_selection.h"

#include <algorithm>

namespace codewren_edit
{

// Each call works out the head's new place through MoveCursor, then lays the selection out again
// from the anchor.
void ExtendSelection(hostsim::Editor &editor, const std::vector<LineSpan> &lines, Move move, int pageRows,
                     int *goalColumn, SelectionEnds *ends)
{
    // The stored ends count only while they match the editor's own selection, compared by min and
    // max because the head may lie before the anchor.
    const bool same = editor.HasSelection() && ends->anchor >= 0 &&
                      std::min(ends->anchor, ends->head) == editor.selStart &&
                      std::max(ends->anchor, ends->head) == editor.selEnd;
    if (!same) {
        ends->anchor = editor.cursor;
        ends->head = editor.cursor;
    }
    // MoveCursor starts from the editor's cursor, which stands at the selection's start, so it is
    // first put on the head.
    editor.SetPos(ends->head);
    MoveCursor(editor, lines, move, pageRows, goalColumn);
    ends->head = editor.cursor;
    if (ends->head == ends->anchor)
        editor.SetPos(ends->head);
    else
        editor.Select(ends->anchor, ends->head);
}

std::int32_t ShownCursor(const hostsim::Editor &editor, const SelectionEnds &ends)
{
    const bool made = editor.HasSelection() && ends.anchor >= 0 &&
                      std::min(ends.anchor, ends.head) == editor.selStart &&
                      std::max(ends.anchor, ends.head) == editor.selEnd;
    return made ? ends.head : editor.cursor;
}

} // namespace codewren_edit
