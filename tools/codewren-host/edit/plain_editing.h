// What a code editor does on its own, without the library, with the movement
// keys, the word moves and Enter, on the host's editor model.
#ifndef CODEWREN_EDIT_PLAIN_EDITING_H
#define CODEWREN_EDIT_PLAIN_EDITING_H

#include <string>
#include <vector>

#include "hostsim/editor.h"
#include "tools/codewren-host/edit/layout.h"

namespace codewren_edit
{

enum class Move { Left, Right, Up, Down, Home, End, PageUp, PageDown };

// Moves the cursor; a selection collapses. `goalColumn` keeps the display
// column that Up, Down and the page keys aim for (-1: none yet). `lines` are
// the editor text's lines.
void MoveCursor(hostsim::Editor &editor, const std::vector<LineSpan> &lines, Move move, int pageRows,
                int *goalColumn);

// Ctrl-Left and Ctrl-Right: to the start of the word before the cursor, or
// past the next one (the blanks before it, then a run of word characters or
// of other marks). A line end is one step, CR LF as one.
void MoveWord(hostsim::Editor &editor, bool right);

// Whether `pos` stands between the CR and the LF of one line end, where no
// cursor may stand: a character typed there would split the pair.
bool InsideLineEnd(const std::string &text, std::int32_t pos);

// What Enter types: the file's own line end, then the current line's
// indentation.
std::string NewlineText(const hostsim::Editor &editor, const std::vector<LineSpan> &lines);

} // namespace codewren_edit

#endif
