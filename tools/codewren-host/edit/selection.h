// Selecting from the keyboard and the editor's own clipboard. Shift with a
// movement key moves one end of the selection (the head) and keeps the other
// (the anchor); the host's editor keeps its cursor at the selection's start,
// as its routines expect. Copy, cut, paste and typing over a selection are
// calls of the library's selection functions.
#ifndef CODEWREN_EDIT_SELECTION_H
#define CODEWREN_EDIT_SELECTION_H

#include <cstdint>
#include <optional>
#include <string>

#include "cycle.h"
#include "editor.h"
#include "editor_keys.h"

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

// Where the cursor shows: the head while a selection made by Shift stands.
std::int32_t ShownCursor(const hostsim::Editor &editor, const SelectionEnds &ends);

enum class ClipOutcome { Done, NoSelection, TooLong, Failed };

// CODEWREN_HASSELECTION, then CODEWREN_GETSELECTED into `clipboard`.
ClipOutcome CopySelection(Library &library, std::string *clipboard);
// The copy, then CODEWREN_REPLACESEL with nothing.
ClipOutcome CutSelection(Library &library, std::string *clipboard);
// CODEWREN_REPLACESEL over a selection, CODEWREN_INSERT at a bare cursor.
bool Paste(Library &library, const std::string &clipboard);
// Typing, Enter, Backspace or Delete over a selection: CODEWREN_REPLACESEL.
bool ReplaceSelection(Library &library, const std::string &text);

} // namespace codewren_edit

#endif
