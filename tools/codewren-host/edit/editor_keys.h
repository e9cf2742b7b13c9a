// The host editor's own answer to the movement and line keys: what a code
// editor does with them, on the host's editor model.
#ifndef CODEWREN_EDIT_EDITOR_KEYS_H
#define CODEWREN_EDIT_EDITOR_KEYS_H

#include <vector>

#include "editor.h"
#include "layout.h"

namespace codewren_edit
{

enum class Move { Left, Right, Up, Down, Home, End, PageUp, PageDown };

// Moves the cursor; a selection collapses. `goalColumn` keeps the display
// column that Up, Down and the page keys aim for (-1: none yet). `lines` are
// the editor text's lines.
void MoveCursor(hostsim::Editor &editor, const std::vector<LineSpan> &lines, Move move, int pageRows,
                int *goalColumn);

// What Enter types: the file's own line end, then the current line's
// indentation.
std::string NewlineText(const hostsim::Editor &editor, const std::vector<LineSpan> &lines);

} // namespace codewren_edit

#endif
