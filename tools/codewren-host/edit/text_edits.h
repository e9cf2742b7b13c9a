// Edits and searches editors users know, worked out on the text alone: the
// caller applies them (through the library's selection functions) and keeps
// its own layout and history.
#ifndef CODEWREN_EDIT_TEXT_EDITS_H
#define CODEWREN_EDIT_TEXT_EDITS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/codewren-host/edit/layout.h"

namespace codewren_edit
{

// The bytes [from, to) are replaced by `replacement`; then [selStart, selEnd)
// is selected.
struct BlockEdit {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::string replacement;
    std::int32_t selStart = 0;
    std::int32_t selEnd = 0;
};

// Tab and Shift-Tab on a selection: its lines indented by one step (a tab,
// or kTabWidth spaces where the lines are indented with spaces), or
// outdented by one (a tab or up to kTabWidth spaces). A selection that ends
// at a line's start leaves that line alone; blank lines get no indentation.
// The lines stay selected whole. Nothing when nothing would change
// (outdenting lines with no indentation).
std::optional<BlockEdit> IndentLines(const std::string &text, const std::vector<LineSpan> &lines,
                                     std::int32_t selStart, std::int32_t selEnd, bool outdent);

// Where a word move from `pos` ends: past the blanks, then the word (letters,
// digits, `_`) or the one other character, forward or back; line ends count
// as blanks.
std::int32_t WordRightOf(std::string_view text, std::int32_t pos);
std::int32_t WordLeftOf(std::string_view text, std::int32_t pos);

// The next place `needle` stands at or after `from`, round past the end to
// the start; letters match either case, as the host language compares
// names. Nothing when it is nowhere.
std::optional<std::int32_t> FindText(std::string_view text, std::string_view needle, std::int32_t from);

} // namespace codewren_edit

#endif
