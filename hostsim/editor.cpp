// The reference editor's behaviour, routine by routine.
#include "editor.h"

#include <algorithm>

namespace hostsim
{

namespace
{

// Position just after the line end that starts at i, or -1 when i holds no
// line end. CR LF is one line end; a CR followed by LF is not one by itself.
std::int64_t LineEndAfter(const std::string &t, std::size_t i)
{
    if (t[i] == '\n')
        return static_cast<std::int64_t>(i) + 1;
    if (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'))
        return static_cast<std::int64_t>(i) + 1;
    return -1;
}

} // namespace

std::int32_t Editor::Length() const
{
    return static_cast<std::int32_t>(text.size());
}

std::int32_t Editor::Clamp(std::int64_t pos) const
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, Length()));
}

std::int32_t Editor::LineCount() const
{
    std::int32_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (LineEndAfter(text, i) >= 0)
            ++lines;
    return lines;
}

std::int32_t Editor::LineOf(std::int32_t pos) const
{
    if (pos < 0 || pos > Length())
        return 0;
    std::int32_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int64_t end = LineEndAfter(text, i);
        if (end >= 0 && end <= pos)
            ++line;
    }
    return line;
}

std::int32_t Editor::LineStart(std::int32_t line) const
{
    if (line < 1)
        return -1;
    if (line == 1)
        return 0;
    std::int32_t seen = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int64_t end = LineEndAfter(text, i);
        if (end >= 0 && ++seen == line)
            return static_cast<std::int32_t>(end);
    }
    if (line == seen + 1)
        return Length() + 1;
    return -1;
}

std::string Editor::Selected() const
{
    return text.substr(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
}

void Editor::SetPos(std::int64_t pos)
{
    cursor = Clamp(pos);
    selStart = selEnd = cursor;
}

void Editor::Insert(const std::string &bytes)
{
    text.insert(static_cast<std::size_t>(cursor), bytes);
    cursor += static_cast<std::int32_t>(bytes.size());
    selStart = selEnd = cursor;
    dirty = true;
}

void Editor::RemoveSelection()
{
    if (!HasSelection())
        return;
    text.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
    cursor = selStart;
    selEnd = selStart;
    dirty = true;
}

int Editor::CharAt(std::int64_t pos) const
{
    if (pos < 0 || pos >= Length())
        return 0;
    return static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
}

void Editor::Select(std::int64_t a, std::int64_t b)
{
    const std::int32_t ca = Clamp(a);
    const std::int32_t cb = Clamp(b);
    selStart = std::min(ca, cb);
    selEnd = std::max(ca, cb);
    cursor = selStart;
}

bool Editor::Copy(std::string *clipboard)
{
    if (!HasSelection())
        return false;
    *clipboard = Selected();
    cursor = selEnd;
    return true;
}

void Editor::TypeText(const std::string &bytes)
{
    RemoveSelection();
    Insert(bytes);
}

void Editor::Backspace()
{
    if (HasSelection()) {
        RemoveSelection();
        return;
    }
    if (cursor == 0)
        return;
    std::int32_t from = cursor - 1;
    if (from > 0 && text[static_cast<std::size_t>(from)] == '\n' &&
        text[static_cast<std::size_t>(from - 1)] == '\r')
        --from;
    Select(from, cursor);
    RemoveSelection();
}

void Editor::DeleteForward()
{
    if (HasSelection()) {
        RemoveSelection();
        return;
    }
    if (cursor >= Length())
        return;
    std::int32_t to = cursor + 1;
    if (text[static_cast<std::size_t>(cursor)] == '\r' && to < Length() &&
        text[static_cast<std::size_t>(to)] == '\n')
        ++to;
    Select(cursor, to);
    RemoveSelection();
}

} // namespace hostsim
