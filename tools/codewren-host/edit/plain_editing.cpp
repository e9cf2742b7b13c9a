// Cursor movement and Enter for the host editor.
#include "tools/codewren-host/edit/plain_editing.h"

#include <cctype>
#include <string_view>

#include "tools/codewren-host/edit/compositions.h"
#include "tools/codewren-host/edit/layout.h"

namespace codewren_edit
{

// `lines` must hold at least one line and match the current text, as spans are used without a
// check. The new position is worked out in `pos` and set once at the end.
void MoveCursor(hostsim::Editor &editor, const std::vector<LineSpan> &lines, Move move, int pageRows,
                int *goalColumn)
{
    const std::string &text = editor.text;
    std::int32_t pos = editor.cursor;
    const std::size_t index = LineIndexOf(lines, pos);
    const LineSpan &line = lines[index];
    const bool vertical =
        move == Move::Up || move == Move::Down || move == Move::PageUp || move == Move::PageDown;
    // A sideways move drops the goal column, so the next vertical move measures a new one from
    // where the cursor then stands.
    if (!vertical)
        *goalColumn = -1;

    switch (move) {
    case Move::Left:
        // A selection collapses to its left edge without a further step. At a line's start the
        // cursor goes to the end of the line before, not one byte back, so CR LF is crossed whole.
        if (editor.HasSelection())
            pos = editor.selStart;
        else if (pos == line.start && index > 0)
            pos = lines[index - 1].end;
        else if (pos > 0)
            --pos;
        break;
    case Move::Right:
        if (editor.HasSelection())
            pos = editor.selEnd;
        else if (pos == line.end && index + 1 < lines.size())
            pos = lines[index + 1].start;
        else if (pos < line.end)
            ++pos;
        break;
    case Move::Home: {
        // First to the first character that is not a blank, then to column 1.
        std::int32_t first = line.start;
        // In "    x = 1" Home goes to offset 4 of the line, and pressed again there to offset 0.
        while (first < line.end && (text[static_cast<std::size_t>(first)] == ' ' ||
                                    text[static_cast<std::size_t>(first)] == '\t'))
            ++first;
        pos = pos == first ? line.start : first;
        break;
    }
    case Move::End: pos = line.end; break;
    case Move::Up:
    case Move::Down:
    case Move::PageUp:
    case Move::PageDown: {
        if (*goalColumn < 0)
            *goalColumn = DisplayColumn(text, line, pos);
        // A page is at least one row, so the page keys move even in a window with no rows. The
        // target is signed because it can fall below zero: PageUp by 10 from line index 2 gives
        // -8, which becomes the start of the text.
        const long step = move == Move::Up || move == Move::Down ? 1 : std::max(1, pageRows);
        const long target = move == Move::Up || move == Move::PageUp ? static_cast<long>(index) - step
                                                                     : static_cast<long>(index) + step;
        if (target < 0)
            pos = 0;
        else if (target >= static_cast<long>(lines.size()))
            pos = lines.back().end;
        else
            pos = PositionAtColumn(text, lines[static_cast<std::size_t>(target)], *goalColumn);
        break;
    }
    }
    editor.SetPos(pos);
}

void MoveWord(hostsim::Editor &editor, bool right)
{
    const std::string &text = editor.text;
    std::size_t pos = static_cast<std::size_t>(editor.cursor);
    if (right) {
        pos += NextWordLength(std::string_view(text).substr(pos));
    } else {
        // Blanks behind the cursor are passed first, then one run of word characters: from the end
        // of "a = foo  " the cursor lands before the f.
        while (pos > 0 && (text[pos - 1] == ' ' || text[pos - 1] == '\t'))
            --pos;
        const auto word = [&](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
        };
        if (pos > 0 && word(text[pos - 1]))
            while (pos > 0 && word(text[pos - 1]))
                --pos;
        else if (pos >= 2 && text[pos - 2] == '\r' && text[pos - 1] == '\n')
            pos -= 2; // the line end whole, to the end of the line before
        else if (pos > 0)
            --pos;
    }
    editor.SetPos(static_cast<std::int64_t>(pos));
}

bool InsideLineEnd(const std::string &text, std::int32_t pos)
{
    const auto at = static_cast<std::size_t>(pos);
    // The bounds come first so that both bytes exist; the start and the end of the text give
    // false. In "a\r\nb" only position 2 gives true.
    return pos > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n';
}

std::string NewlineText(const hostsim::Editor &editor, const std::vector<LineSpan> &lines)
{
    const std::int32_t from = editor.HasSelection() ? editor.selStart : editor.cursor;
    const LineSpan &line = lines[LineIndexOf(lines, from)];
    std::string indent;
    // Only blanks before the cursor are copied, since those after it move down with the rest of
    // the line. Enter at offset 2 of an indentation of 8 adds 2, and the 6 that follow make 8
    // again.
    for (std::int32_t i = line.start; i < from; ++i) {
        const char c = editor.text[static_cast<std::size_t>(i)];
        if (c != ' ' && c != '\t')
            break;
        indent += c;
    }
    return LineEndingOf(editor.text) + indent;
}

} // namespace codewren_edit
