// The undo history: the last document seen, a stack of the changes that led
// to it and one of the changes undone.
#include "tools/codewren-host/edit/undo.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace codewren_edit
{
namespace
{

// Whole blocks are compared with memcmp, the rest byte by byte.
constexpr std::size_t kBlock = 256;

// Both count from `known`, the bytes already known to be the same.
std::size_t CommonPrefix(std::string_view a, std::string_view b, std::size_t known)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = std::min(known, n);
    while (i + kBlock <= n && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0)
        i += kBlock;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// At most `limit` bytes, so that the suffix never overlaps the prefix.
std::size_t CommonSuffix(std::string_view a, std::string_view b, std::size_t known, std::size_t limit)
{
    const char *ea = a.data() + a.size();
    const char *eb = b.data() + b.size();
    std::size_t i = std::min(known, limit);
    while (i + kBlock <= limit && std::memcmp(ea - i - kBlock, eb - i - kBlock, kBlock) == 0)
        i += kBlock;
    while (i < limit && ea[-1 - static_cast<std::ptrdiff_t>(i)] == eb[-1 - static_cast<std::ptrdiff_t>(i)])
        ++i;
    return i;
}

} // namespace

void UndoHistory::Record(DocumentView now, EditKind kind, std::size_t sameHead, std::size_t sameTail)
{
    const std::string_view was = text_;
    const std::size_t prefix = CommonPrefix(was, now.text, sameHead);
    if (prefix == was.size() && prefix == now.text.size()) {
        cursor_ = now.cursor;
        return;
    }
    const std::size_t suffix =
        CommonSuffix(was, now.text, sameTail, std::min(was.size(), now.text.size()) - prefix);
    // The change: [at, atEnd) of the last document became [at, nowEnd) of this one.
    std::size_t at = prefix;
    std::size_t atEnd = was.size() - suffix;
    std::size_t nowEnd = now.text.size() - suffix;
    if (kind == EditKind::Typing && typing_ && !undo_.empty()) {
        // The run goes on: the last step grows to cover this change too,
        // still leading back to the document before the run.
        Step &last = undo_.back();
        held_ -= SizeOf(last);
        const std::size_t lastEnd = last.at + last.now.size();
        const std::size_t lo = std::min(at, last.at);
        const std::size_t hi = std::max(atEnd, lastEnd);
        // Around the last step's bytes the last document is the one before
        // the run.
        std::string then(was.substr(lo, last.at - lo));
        then += last.then;
        then += was.substr(lastEnd, hi - lastEnd);
        last.at = lo;
        last.then = std::move(then);
        nowEnd = hi + nowEnd - atEnd;
        last.now.assign(now.text.substr(lo, nowEnd - lo));
        held_ += SizeOf(last);
        at = lo;
        atEnd = hi;
    } else {
        undo_.push_back({at, std::string(was.substr(at, atEnd - at)),
                         std::string(now.text.substr(at, nowEnd - at)), cursor_});
        held_ += SizeOf(undo_.back());
    }
    for (const Step &step : redo_)
        held_ -= SizeOf(step);
    redo_.clear();
    Trim();
    text_.replace(at, atEnd - at, now.text.substr(at, nowEnd - at));
    cursor_ = now.cursor;
    typing_ = kind == EditKind::Typing;
}

std::optional<Snapshot> UndoHistory::Take(std::deque<Step> &from, std::deque<Step> &to)
{
    if (from.empty())
        return std::nullopt;
    Step step = std::move(from.back());
    from.pop_back();
    text_.replace(step.at, step.now.size(), step.then);
    std::swap(step.then, step.now);
    std::swap(step.cursor, cursor_);
    to.push_back(std::move(step));
    typing_ = false;
    return Snapshot{text_, cursor_};
}

void UndoHistory::Trim()
{
    while (held_ > maxStepBytes_ && undo_.size() > 1) {
        held_ -= SizeOf(undo_.front());
        undo_.pop_front();
        ++letGo_;
    }
}

std::optional<Snapshot> UndoHistory::Undo()
{
    return Take(undo_, redo_);
}

std::optional<Snapshot> UndoHistory::Redo()
{
    return Take(redo_, undo_);
}

std::size_t UndoHistory::StepBytes() const
{
    std::size_t bytes = 0;
    for (const std::deque<Step> *steps : {&undo_, &redo_})
        for (const Step &s : *steps)
            bytes += sizeof(Step) + s.then.capacity() + s.now.capacity();
    return bytes;
}

} // namespace codewren_edit
