// Line spans and display columns over the host editor's text.
#include "tools/codewren-host/edit/layout.h"

#include <algorithm>

namespace codewren_edit
{

// Divides text into line spans, converts between positions and display columns, and keeps the
// spans current as the text is edited. SplitLines does a full scan and LineIndexOf searches its
// result. TextLayout starts from such a scan; Follow then reduces a change to one replaced range,
// and Replace rescans around it, going back to Reset when the numbers do not fit. The spans always
// hold at least one line, and the last one's `next` is the text's length + 1, from which the old
// length is recovered.
std::vector<LineSpan> SplitLines(const std::string &text)
{
    std::vector<LineSpan> lines;
    const auto size = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < size; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (c != '\n' && c != '\r')
            continue;
        std::int32_t next = i + 1;
        if (c == '\r' && next < size && text[static_cast<std::size_t>(next)] == '\n')
            ++next;
        lines.push_back({start, i, next});
        start = next;
        i = next - 1;
    }
    // Added even after a final line end or for empty text: "ab\r\n" gives {0, 2, 4} and {4, 4, 5}.
    lines.push_back({start, size, size + 1});
    return lines;
}

// Needs a non-empty `lines`, or size() - 1 wraps round. Positions past the text fall on the last
// line.
std::size_t LineIndexOf(const std::vector<LineSpan> &lines, std::int32_t pos)
{
    std::size_t lo = 0;
    std::size_t hi = lines.size() - 1;
    while (lo < hi) {
        // Rounded up because lo = mid must make progress: with lo 0 and hi 1, rounding down would
        // repeat for ever.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (lines[mid].start <= pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int DisplayColumn(const std::string &text, const LineSpan &line, std::int32_t pos)
{
    int column = 0;
    // A tab goes to the next multiple of kTabWidth: from column 5 to 8. Positions past the line's
    // end count as its end.
    for (std::int32_t i = line.start; i < pos && i < line.end; ++i)
        column =
            text[static_cast<std::size_t>(i)] == '\t' ? (column / kTabWidth + 1) * kTabWidth : column + 1;
    return column;
}

std::int32_t PositionAtColumn(const std::string &text, const LineSpan &line, int column)
{
    int at = 0;
    for (std::int32_t i = line.start; i < line.end; ++i) {
        const int width = text[static_cast<std::size_t>(i)] == '\t' ? kTabWidth - at % kTabWidth : 1;
        // A column inside a tab goes to the nearer side, a tie to the left: for a tab at column 0,
        // columns 0 to 2 give the position before it and 3 the one after.
        if (at + width > column)
            return column - at <= width / 2 ? i : i + 1;
        at += width;
    }
    return line.end;
}

std::string LineEndingOf(const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            return "\n";
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\n";
}

void TextLayout::Reset(const std::string &text)
{
    lines_ = SplitLines(text);
    ++version_;
}

void TextLayout::Follow(const hostsim::Text &text)
{
    if (text.Version() == seen_)
        return;
    const hostsim::TextChange same = text.ChangedSince(seen_);
    seen_ = text.Version();
    const auto before = static_cast<std::size_t>(lines_.back().next - 1);
    const std::size_t size = text.size();
    // The common head and tail are cut so that they never overlap in either text. If "aa" becomes
    // "aaa" and both are reported as 2, head stays 2 and tail becomes 0: one byte inserted at 2.
    const std::size_t head = std::min({same.head, before, size});
    const std::size_t tail = std::min({same.tail, before - head, size - head});
    if (head == 0 && tail == 0) {
        Reset(text);
        return;
    }
    Replace(text, static_cast<std::int32_t>(head), static_cast<std::int32_t>(before - head - tail),
            static_cast<std::int32_t>(size - head - tail));
}

void TextLayout::Replace(const std::string &text, std::int32_t pos, std::int32_t removed,
                         std::int32_t inserted)
{
    const auto size = static_cast<std::int32_t>(text.size());
    const std::int32_t delta = inserted - removed;
    const std::int32_t oldSize = size - delta;
    if (pos < 0 || removed < 0 || inserted < 0 || pos + removed > oldSize ||
        lines_.back().next != oldSize + 1) {
        Reset(text); // not an edit of the text this layout has
        return;
    }
    // From the line before the edit's, whose CR may now meet an LF, up to the
    // first line that starts past the byte after the edit: its start and the
    // byte before it are untouched, so it still starts a line.
    std::size_t first = LineIndexOf(lines_, pos);
    if (first > 0)
        --first;
    const auto last = static_cast<std::size_t>(
        std::upper_bound(lines_.begin(), lines_.end(), pos + removed + 1,
                         [](std::int32_t at, const LineSpan &line) { return at < line.start; }) -
        lines_.begin());
    // Where the rescan must land in the new text: the first kept line's shifted start, or one past
    // the text's length when no line is kept.
    const std::int32_t to = last < lines_.size() ? lines_[last].start + delta : size + 1;

    std::vector<LineSpan> fresh;
    std::int32_t start = lines_[first].start;
    std::int32_t i = start;
    while (start < to) {
        while (i < size && text[static_cast<std::size_t>(i)] != '\n' &&
               text[static_cast<std::size_t>(i)] != '\r')
            ++i;
        if (i >= size) {
            if (last < lines_.size()) {
                Reset(text);
                return;
            }
            fresh.push_back({start, size, size + 1});
            break;
        }
        std::int32_t next = i + 1;
        if (text[static_cast<std::size_t>(i)] == '\r' && next < size &&
            text[static_cast<std::size_t>(next)] == '\n')
            ++next;
        fresh.push_back({start, i, next});
        start = i = next;
    }
    // Overshooting `to` means the kept spans do not fit this text, so everything is split again.
    if (start > to) {
        Reset(text);
        return;
    }
    // lines_ is changed only from here on, once the rescan has met the kept lines.
    for (std::size_t k = last; k < lines_.size(); ++k) {
        lines_[k].start += delta;
        lines_[k].end += delta;
        lines_[k].next += delta;
    }
    const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(first);
    lines_.erase(from, lines_.begin() + static_cast<std::ptrdiff_t>(last));
    // The place is worked out again because erase invalidated `from`.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
    ++version_;
}

} // namespace codewren_edit
