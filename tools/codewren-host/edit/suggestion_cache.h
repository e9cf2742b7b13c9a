// Suggestions kept by the context they were asked for, so that typing on
// into what a suggestion said, or coming back to the same place, shows the
// rest again without asking the source.
#ifndef CODEWREN_EDIT_SUGGESTION_CACHE_H
#define CODEWREN_EDIT_SUGGESTION_CACHE_H

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "tools/codewren-host/edit/builtin_source.h"

namespace codewren_edit
{

class SuggestionCache
{
  public:
    // Keeps the alternatives given for `context` (the text before the cursor).
    void Put(const std::string &context, const std::vector<Candidate> &alternatives);
    // The alternatives for `context`: those kept for it, or, for a context
    // that continues a kept one with the start of some of its alternatives,
    // the rest of each of those. Empty when none fits. The latest kept wins.
    std::vector<Candidate> Find(const std::string &context) const;
    std::size_t Size() const
    {
        return entries_.size();
    }

  private:
    static constexpr std::size_t kKept = 64;
    struct Entry {
        std::string context;
        std::vector<Candidate> alternatives;
    };
    std::deque<Entry> entries_; // latest first
};

} // namespace codewren_edit

#endif
