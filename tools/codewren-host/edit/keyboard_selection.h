// Selecting from the keyboard: Shift with a movement key moves one end of the
// selection (the head) and keeps the other (the anchor); the host's editor
// keeps its cursor at the selection's start, as its routines expect.
#ifndef CODEWREN_EDIT_KEYBOARD_SELECTION_H
#define CODEWREN_EDIT_KEYBOARD_SELECTION_H

#include <cstdint>
#include <vector>

#include "hostsim/editor.h"
#include "tools/codewren-host/edit/plain_editing.h"

namespace codewren_edit
{

struct SelectionEnds {
    std::int32_t anchor = -1;
    std::int32_t head = -1;
};

// Shift with `move`: the selection runs from the anchor to the moved head.
// A selection that is not the one `ends` describes starts anew at the cursor.
void ExtendSelection(hostsim::Editor &editor, const std::vector<LineSpan> &lines, Move move, int pageRows,
                     int *goalColumn, SelectionEnds *ends);

// The cursor, or an end of the selection, that stands inside a CR LF pair
// (whatever put it there) is moved out of it: the cursor to before the CR,
// a selection grown to hold the whole pair. True when anything moved.
bool KeepOutOfLineEnds(hostsim::Editor &editor, SelectionEnds *ends);

// Where the cursor shows: the head while a selection made by Shift stands.
std::int32_t ShownCursor(const hostsim::Editor &editor, const SelectionEnds &ends);

} // namespace codewren_edit

#endif
