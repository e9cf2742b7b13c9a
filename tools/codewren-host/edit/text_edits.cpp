// Indenting works on whole lines: the block from the first selected line's
// start to the last one's end is rebuilt and replaced at once, so it is one
// step to undo.
#include "tools/codewren-host/edit/text_edits.h"

#include <algorithm>
#include <cctype>

namespace codewren_edit
{

namespace
{

// Computes edits and positions from a text and byte offsets, keeping no state and changing nothing
// itself. Indenting returns one replacement block with the selection to set afterwards, for the
// caller to apply. The word moves and the search clamp the offset they are given to the text, then
// scan byte by byte with the small character tests here.
bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The cast matters: a byte above 0x7F may be a negative char, which isalnum must not be given.
bool WordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

// Gives nothing back when no line would change. For "a\nb\n" with 1 to 3 selected, the block is 0
// to 3, the replacement "\ta\n\tb" and the new selection 0 to 5.
std::optional<BlockEdit> IndentLines(const std::string &text, const std::vector<LineSpan> &lines,
                                     std::int32_t selStart, std::int32_t selEnd, bool outdent)
{
    if (lines.empty())
        return std::nullopt;
    const std::size_t first = LineIndexOf(lines, selStart);
    std::size_t last = LineIndexOf(lines, selEnd);
    // A selection that stops at a line's start holds none of that line. The first test keeps a
    // bare cursor at a line's start on its own line.
    if (last > first && selEnd == lines[last].start)
        --last;
    // Spaces where the first indented line uses them.
    std::string step = "\t";
    // Lines without indentation decide nothing; if no line in the block has any, the step stays a
    // tab.
    for (std::size_t i = first; i <= last; ++i) {
        const auto start = static_cast<std::size_t>(lines[i].start);
        if (lines[i].end > lines[i].start && (text[start] == ' ' || text[start] == '\t')) {
            if (text[start] == ' ')
                step.assign(kTabWidth, ' ');
            break;
        }
    }
    BlockEdit edit;
    edit.from = lines[first].start;
    edit.to = lines[last].end;
    bool changed = false;
    for (std::size_t i = first; i <= last; ++i) {
        const LineSpan &line = lines[i];
        std::string_view body(text.data() + line.start, static_cast<std::size_t>(line.end - line.start));
        std::int32_t shift = 0;
        if (!outdent) {
            if (!body.empty()) {
                edit.replacement += step;
                shift = static_cast<std::int32_t>(step.size());
            }
        } else if (!body.empty() && body.front() == '\t') {
            body.remove_prefix(1);
            shift = -1;
        } else {
            // Takes at most one step of spaces and stops at the first other character, so a line
            // indented by less loses just what it has.
            std::size_t spaces = 0;
            while (spaces < body.size() && spaces < static_cast<std::size_t>(kTabWidth) &&
                   body[spaces] == ' ')
                ++spaces;
            body.remove_prefix(spaces);
            shift = -static_cast<std::int32_t>(spaces);
        }
        changed = changed || shift != 0;
        edit.replacement += body;
        // Line ends are copied as they stand, so mixed styles survive. The last line's end lies
        // outside the replaced range and would be doubled if added.
        if (i < last)
            edit.replacement.append(text, static_cast<std::size_t>(line.end),
                                    static_cast<std::size_t>(line.next - line.end));
    }
    if (!changed)
        return std::nullopt;
    // The lines stay selected, whole, so that another Tab goes on with them.
    edit.selStart = edit.from;
    edit.selEnd = edit.from + static_cast<std::int32_t>(edit.replacement.size());
    return edit;
}

// Skips blanks, line ends included, then one whole word or a single other character. In "lcName =
// ALLTRIM(x)", 6 goes to 8, past the equals sign, and 8 goes to 16.
std::int32_t WordRightOf(std::string_view text, std::int32_t pos)
{
    auto at =
        static_cast<std::size_t>(std::clamp<std::int32_t>(pos, 0, static_cast<std::int32_t>(text.size())));
    while (at < text.size() && Blank(text[at]))
        ++at;
    if (at < text.size() && WordChar(text[at]))
        while (at < text.size() && WordChar(text[at]))
            ++at;
    else if (at < text.size())
        ++at;
    return static_cast<std::int32_t>(at);
}

// The mirror of WordRightOf, judging the byte before the position: in the same text 16 goes back
// to 9 and 8 to 7.
std::int32_t WordLeftOf(std::string_view text, std::int32_t pos)
{
    auto at =
        static_cast<std::size_t>(std::clamp<std::int32_t>(pos, 0, static_cast<std::int32_t>(text.size())));
    while (at > 0 && Blank(text[at - 1]))
        --at;
    if (at > 0 && WordChar(text[at - 1]))
        while (at > 0 && WordChar(text[at - 1]))
            --at;
    else if (at > 0)
        --at;
    return static_cast<std::int32_t>(at);
}

std::optional<std::int32_t> FindText(std::string_view text, std::string_view needle, std::int32_t from)
{
    // The length check also keeps the unsigned subtraction for last from wrapping round.
    if (needle.empty() || needle.size() > text.size())
        return std::nullopt;
    const auto matches = [&](std::size_t at) {
        for (std::size_t k = 0; k < needle.size(); ++k)
            if (Lower(text[at + k]) != Lower(needle[k]))
                return false;
        return true;
    };
    // The last offset where the needle still fits, so matches needs no bounds check of its own.
    const std::size_t last = text.size() - needle.size();
    const auto start =
        static_cast<std::size_t>(std::clamp<std::int32_t>(from, 0, static_cast<std::int32_t>(text.size())));
    for (std::size_t at = start; at <= last; ++at)
        if (matches(at))
            return static_cast<std::int32_t>(at);
    // The second pass covers what lies before the start. The cap matters when the start is past
    // last: for a one-byte needle in 15 bytes, from 100 clamps to 15 and the pass ends at 14.
    for (std::size_t at = 0; at < std::min(start, last + 1); ++at)
        if (matches(at))
            return static_cast<std::int32_t>(at);
    return std::nullopt;
}

} // namespace codewren_edit
