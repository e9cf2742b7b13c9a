// Line spans and display columns over the host editor's text.
#include "layout.h"

namespace codewren_edit
{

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
    lines.push_back({start, size, size + 1});
    return lines;
}

std::size_t LineIndexOf(const std::vector<LineSpan> &lines, std::int32_t pos)
{
    std::size_t lo = 0;
    std::size_t hi = lines.size() - 1;
    while (lo < hi) {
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

} // namespace codewren_edit
