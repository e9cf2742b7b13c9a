// Lines of the host editor's text as the terminal shows them: where each line
// starts and ends by the host's line rules, and display columns with tabs
// expanded.
#ifndef CODEWREN_EDIT_LAYOUT_H
#define CODEWREN_EDIT_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/editor.h"

namespace codewren_edit
{

constexpr int kTabWidth = 4;

struct LineSpan {
    std::int32_t start = 0; // first character
    std::int32_t end = 0;   // just before the line end (or the text's end)
    std::int32_t next = 0;  // start of the next line; the text's length + 1 after the last line
};

// One span per line; a text with n line ends has n + 1 lines.
std::vector<LineSpan> SplitLines(const std::string &text);

// Index of the line holding `pos` (a position just after a line end is on the
// next line).
std::size_t LineIndexOf(const std::vector<LineSpan> &lines, std::int32_t pos);

// Display column (from 0) of `pos` on its line.
int DisplayColumn(const std::string &text, const LineSpan &line, std::int32_t pos);

// The position on `line` nearest to display column `column`.
std::int32_t PositionAtColumn(const std::string &text, const LineSpan &line, int column);

// The line end the text uses first ("\r\n", "\r" or "\n"; "\n" when none).
std::string LineEndingOf(const std::string &text);

// The line spans of a text kept up to date edit by edit: an edit rescans only
// the lines it touched (and the one before, where a CR may meet a new LF) and
// moves the spans after it along, so no edit splits the whole text again.
// Following a host editor's text, it asks the text what changed since it
// last looked.
class TextLayout
{
  public:
    explicit TextLayout(const std::string &text)
    {
        Reset(text);
    }
    explicit TextLayout(const char *text) : TextLayout(std::string(text)) {}
    explicit TextLayout(const hostsim::Text &text) : TextLayout(text.str())
    {
        seen_ = text.Version();
    }

    // Brings the spans up to date with `text`, the text this layout follows:
    // only what changed since it last looked is split again.
    void Follow(const hostsim::Text &text);

    // Splits the whole text afresh.
    void Reset(const std::string &text);
    // The `removed` bytes at `pos` were replaced by `inserted` bytes; `text`
    // is the text after the edit.
    void Replace(const std::string &text, std::int32_t pos, std::int32_t removed, std::int32_t inserted);

    const std::vector<LineSpan> &Lines() const
    {
        return lines_;
    }
    std::size_t LineOf(std::int32_t pos) const
    {
        return LineIndexOf(lines_, pos);
    }
    // Changes with every edit, so that a view can tell whether to look again.
    std::uint64_t Version() const
    {
        return version_;
    }

  private:
    std::vector<LineSpan> lines_;
    std::uint64_t version_ = 0;
    std::uint64_t seen_ = 0; // the followed text's version the spans are of
};

} // namespace codewren_edit

#endif
