// The reference editor's behaviour, routine by routine, and the line index
// behind its line routines.
#include "hostsim/editor.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace hostsim
{

namespace
{

// Whether the byte at i ends a line: an LF, or a CR not followed by an LF
// (CR LF is one line end, at its LF).
bool EndsLine(const std::string &t, std::size_t i)
{
    return t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'));
}

} // namespace

// Text.

Text::Text(std::string bytes) : bytes_(std::move(bytes))
{
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        if (EndsLine(bytes_, i))
            ends_.push_back(static_cast<std::int32_t>(i + 1));
}

Text &Text::operator=(const Text &other)
{
    if (this != &other)
        *this = Text(other);
    return *this;
}

Text &Text::operator=(Text &&other)
{
    if (this == &other)
        return *this;
    // The bytes and their index are the other's; the history of changes is
    // this text's own, and what was assigned is one more change of it all.
    const std::size_t sizeBefore = bytes_.size();
    bytes_ = std::move(other.bytes_);
    ends_ = std::move(other.ends_);
    shiftFrom_ = other.shiftFrom_;
    shift_ = other.shift_;
    Remember(0, sizeBefore, sizeBefore);
    return *this;
}

Text &Text::operator=(std::string bytes)
{
    return *this = Text(std::move(bytes));
}

void Text::Remember(std::size_t pos, std::size_t removed, std::size_t sizeBefore)
{
    ++version_;
    changes_[version_ % kRemembered] = {pos, removed, sizeBefore};
}

TextChange Text::ChangedSince(std::uint64_t version) const
{
    if (version == version_)
        return {SIZE_MAX, SIZE_MAX};
    if (version > version_ || version_ - version > kRemembered)
        return {};
    TextChange same{SIZE_MAX, SIZE_MAX};
    for (std::uint64_t v = version + 1; v <= version_; ++v) {
        const Change &c = changes_[v % kRemembered];
        same.head = std::min(same.head, c.pos);
        same.tail = std::min(same.tail, c.sizeBefore - c.pos - c.removed);
    }
    return same;
}

std::size_t Text::FirstEndAfter(std::int32_t pos) const
{
    std::size_t lo = 0;
    std::size_t hi = ends_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (End(mid) <= pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void Text::ShiftFrom(std::size_t i)
{
    if (shift_ != 0) {
        for (std::size_t k = shiftFrom_; k < i; ++k)
            ends_[k] += shift_;
        for (std::size_t k = i; k < shiftFrom_; ++k)
            ends_[k] -= shift_;
    }
    shiftFrom_ = i;
}

void Text::Replace(std::size_t pos, std::size_t count, std::string_view bytes)
{
    if (pos > bytes_.size())
        throw std::out_of_range("position past the end of the text");
    count = std::min(count, bytes_.size() - pos);
    Remember(pos, count, bytes_.size());
    // Whether a byte ends a line depends on it and the byte after it, so the
    // change can alter the line ends of the bytes it replaces and of a CR
    // just before it: the entries [first, last). Every later line end only
    // moves.
    const std::size_t from = pos > 0 ? pos - 1 : 0;
    const std::size_t first = FirstEndAfter(static_cast<std::int32_t>(from));
    const std::size_t last = FirstEndAfter(static_cast<std::int32_t>(pos + count));
    ShiftFrom(last);
    shift_ += static_cast<std::int32_t>(bytes.size()) - static_cast<std::int32_t>(count);

    bytes_.replace(pos, count, bytes);

    // The line ends of the bytes from `from` to the end of the new ones take
    // the place of [first, last).
    std::size_t at = first;
    std::vector<std::int32_t> extra;
    for (std::size_t i = from; i < pos + bytes.size(); ++i) {
        if (!EndsLine(bytes_, i))
            continue;
        const auto end = static_cast<std::int32_t>(i + 1);
        if (at < last)
            ends_[at++] = end;
        else
            extra.push_back(end);
    }
    const auto gap = static_cast<std::ptrdiff_t>(at);
    if (!extra.empty())
        ends_.insert(ends_.begin() + gap, extra.begin(), extra.end());
    else if (at < last)
        ends_.erase(ends_.begin() + gap, ends_.begin() + static_cast<std::ptrdiff_t>(last));
    shiftFrom_ = at + extra.size();
}

std::int32_t Text::LineOf(std::int32_t pos) const
{
    if (pos < 0 || static_cast<std::size_t>(pos) > bytes_.size())
        return 0;
    // One more than the number of line ends at or before pos.
    return static_cast<std::int32_t>(FirstEndAfter(pos)) + 1;
}

std::int32_t Text::LineStart(std::int32_t line) const
{
    const std::int32_t lines = LineCount();
    if (line < 1 || line > lines + 1)
        return -1;
    if (line == 1)
        return 0;
    if (line == lines + 1)
        return static_cast<std::int32_t>(bytes_.size()) + 1;
    return End(static_cast<std::size_t>(line - 2));
}

void PrintTo(const Text &text, std::ostream *out)
{
    *out << '"' << text.str() << '"';
}

// Editor.

std::int32_t Editor::Length() const
{
    return static_cast<std::int32_t>(text.size());
}

std::int32_t Editor::Clamp(std::int64_t pos) const
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, 0, Length()));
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
    text.Replace(static_cast<std::size_t>(cursor), 0, bytes);
    cursor += static_cast<std::int32_t>(bytes.size());
    selStart = selEnd = cursor;
    dirty = true;
}

void Editor::RemoveSelection()
{
    if (!HasSelection())
        return;
    text.Replace(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart), {});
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

void Editor::Read(std::int64_t first, std::int64_t last, char *buffer) const
{
    if (last < first)
        return;
    const std::int64_t lo = std::max<std::int64_t>(first, 0);
    const std::int64_t hi = std::min<std::int64_t>(last + 1, Length());
    if (lo >= hi) {
        std::memset(buffer, 0, static_cast<std::size_t>(last + 1 - first));
        return;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(lo - first));
    std::memcpy(buffer + (lo - first), text.data() + lo, static_cast<std::size_t>(hi - lo));
    std::memset(buffer + (hi - first), 0, static_cast<std::size_t>(last + 1 - hi));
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
