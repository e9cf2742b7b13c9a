// The library's trace lines as they arrive, kept for the trace pane. Runs of
// the same line (the resolver's, on every poll) fold into one with a count.
#ifndef CODEWREN_EDIT_TRACE_PANE_H
#define CODEWREN_EDIT_TRACE_PANE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace codewren_edit
{

struct TraceEntry {
    std::string line;
    int count = 1;
};

class TraceLog
{
  public:
    void Add(std::string line)
    {
        ++added_;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (!entries_.empty() && entries_.back().line == line) {
            ++entries_.back().count;
            return;
        }
        entries_.push_back({std::move(line), 1});
        if (entries_.size() > kKept)
            entries_.pop_front();
    }
    const std::deque<TraceEntry> &Entries() const
    {
        return entries_;
    }

    // Lines added so far, so that a view can tell whether to look again.
    std::uint64_t Added() const
    {
        return added_;
    }

  private:
    static constexpr std::size_t kKept = 500;
    std::uint64_t added_ = 0;
    std::deque<TraceEntry> entries_;
};

} // namespace codewren_edit

#endif
