// The suggestion cache: a short list, latest first, searched whole.
#include "tools/codewren-host/edit/suggestion_cache.h"

namespace codewren_edit
{

void SuggestionCache::Put(const std::string &context, const std::vector<Candidate> &alternatives)
{
    // An empty entry would make Find return nothing for this context, ahead of older entries that
    // fit.
    if (alternatives.empty())
        return;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->context == context) {
            entries_.erase(it);
            break;
        }
    }
    entries_.push_front({context, alternatives});
    if (entries_.size() > kKept)
        entries_.pop_back();
}

// Goes from latest to oldest, so a newer entry that the context continues wins over an older exact
// match.
std::vector<Candidate> SuggestionCache::Find(const std::string &context) const
{
    for (const Entry &e : entries_) {
        if (e.context == context)
            return e.alternatives;
        if (context.size() <= e.context.size() || !context.starts_with(e.context))
            continue;
        const std::string typed = context.substr(e.context.size());
        std::vector<Candidate> rests;
        for (const Candidate &a : e.alternatives) {
            // Kept "ab" with "cde" and asked for "abc", typed is "c" and the rest is "de". The
            // text must be longer than typed, so no rest is empty.
            if (a.text.size() > typed.size() && a.text.starts_with(typed)) {
                rests.push_back(a);
                rests.back().text = a.text.substr(typed.size());
            }
        }
        if (!rests.empty())
            return rests;
    }
    return {};
}

} // namespace codewren_edit
