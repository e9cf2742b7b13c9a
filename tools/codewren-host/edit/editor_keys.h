// The host editor's own answer to the movement and line keys: what a code
// editor does with them, on the host's editor model.
#ifndef CODEWREN_EDIT_EDITOR_KEYS_H
#define CODEWREN_EDIT_EDITOR_KEYS_H

#include "editor.h"

namespace codewren_edit
{

enum class Move { Left, Right, Up, Down, Home, End, PageUp, PageDown };

// Moves the cursor; a selection collapses. `goalColumn` keeps the display
// column that Up, Down and the page keys aim for (-1: none yet).
void MoveCursor(hostsim::Editor &editor, Move move, int pageRows, int *goalColumn);

// Enter: the file's own line end, then the current line's indentation.
void TypeNewline(hostsim::Editor &editor);

} // namespace codewren_edit

#endif
