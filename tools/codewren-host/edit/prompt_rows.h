// A prompt on rows of its own above the status line: the question and its
// answers in full, broken into as many rows as the terminal's width needs.
// A prompt that does not fit is not fully shown, and then takes no one-key
// answer.
#ifndef CODEWREN_EDIT_PROMPT_ROWS_H
#define CODEWREN_EDIT_PROMPT_ROWS_H

#include <string>
#include <vector>

namespace codewren_edit
{

// `text` broken at blanks into rows of at most `columns` (a word longer than
// a row is cut across rows); at least one row.
std::vector<std::string> PromptRows(const std::string &text, int columns);

} // namespace codewren_edit

#endif
