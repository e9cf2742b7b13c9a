// Variables and their scopes (see scopes.h).
#include "hostlang/scopes.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "hostlang/errors.h"

namespace hostlang
{

// Keeps, for each name, a stack of bindings tagged with the call depth that made them, and answers
// lookups from the innermost one, subject to the hidings in force. Methods that push a private
// also append its name to a `created` list, which goes back to Release with the same depth to
// unwind them. A public sits at the bottom of its stack with depth -1. The subscript arithmetic of
// arrays and the wildcard match behind the hidings are here too.
void Array::Dimension(int r, int c)
{
    rows = r;
    cols = c;
    // Zero columns count as one, or a one-dimensional array would have no elements. Values keep
    // their element number, not their row and column: going from 2 by 2 to 2 by 3, the value at
    // (2,1), element 3, turns up at (1,3).
    items.resize(static_cast<std::size_t>(r) * static_cast<std::size_t>(c == 0 ? 1 : c));
}

std::size_t Array::Element(const std::vector<double> &subscripts) const
{
    if (subscripts.empty() || subscripts.size() > 2)
        Raise(err::InvalidSubscript);
    long n = 0;
    if (subscripts.size() == 1) {
        n = static_cast<long>(std::floor(subscripts[0]));
    } else {
        if (cols == 0)
            Raise(err::InvalidSubscript);
        const long r = static_cast<long>(std::floor(subscripts[0]));
        const long c = static_cast<long>(std::floor(subscripts[1]));
        if (r < 1 || r > rows || c < 1 || c > cols)
            Raise(err::SubscriptOutOfRange);
        // Elements are numbered row by row from 1: in a 3 by 4 array (2,3) is 1 * 4 + 3 = 7,
        // returned as index 6. A single subscript is this number already, so it can address a
        // two-dimensional array as well.
        n = (r - 1) * cols + c;
    }
    if (n < 1 || n > static_cast<long>(items.size()))
        Raise(err::SubscriptOutOfRange);
    return static_cast<std::size_t>(n - 1);
}

bool NameMatches(const std::string &name, const std::string &skeleton)
{
    // Iterative wildcard match with backtracking on the last `*`.
    std::size_t n = 0, s = 0, star = std::string::npos, mark = 0;
    auto up = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    while (n < name.size()) {
        if (s < skeleton.size() && (skeleton[s] == '?' || up(skeleton[s]) == up(name[n]))) {
            ++s;
            ++n;
        } else if (s < skeleton.size() && skeleton[s] == '*') {
            // The star is first tried as an empty run; `mark` remembers where in the name that run
            // starts.
            star = s++;
            mark = n;
        } else if (star != std::string::npos) {
            // On a mismatch the last star takes one more character and matching resumes after it.
            // For ABC against *C the star grows over A, then B, and C then matches.
            s = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (s < skeleton.size() && skeleton[s] == '*')
        ++s;
    return s == skeleton.size();
}

bool Scopes::Hiding::Covers(const std::string &name) const
{
    if (skeleton.empty())
        return true;
    // The inequality flips the match for EXCEPT: LIKE covers the names that match, EXCEPT those
    // that do not.
    return NameMatches(name, skeleton) != except;
}

const VarRef &Scopes::Find(const std::string &name, int depth, const std::vector<Hiding> &hidings) const
{
    // A lasting null, so that a miss can also be returned by reference.
    static const VarRef none;
    const auto it = bindings_.find(name);
    if (it == bindings_.end() || it->second.empty())
        return none;
    // Only the innermost binding counts, so a PRIVATE placeholder yields null instead of the
    // caller's variable. With a hiding at depth 3, a variable made at 2 is hidden from lookups at
    // 3 and deeper, while one made at 3 stays visible.
    const Binding &b = it->second.back();
    // A variable made above a PRIVATE ALL that covers its name is hidden
    // (and so is every older binding beneath it).
    for (const Hiding &h : hidings)
        if (b.depth < h.depth && h.depth <= depth && h.Covers(name))
            return none;
    return b.var;
}

VarRef Scopes::CreatePrivate(const std::string &name, int depth, std::vector<std::string> *created)
{
    auto &list = bindings_[name];
    auto var = std::make_shared<Var>();
    // A binding already made at this depth is refilled and its name not recorded again, since
    // Release drops one binding for each recorded name.
    if (!list.empty() && list.back().depth == depth) {
        list.back().var = var;
        return var;
    }
    list.push_back({depth, var});
    created->push_back(name);
    return var;
}

void Scopes::DeclarePrivate(const std::string &name, int depth, std::vector<std::string> *created)
{
    auto &list = bindings_[name];
    if (!list.empty() && list.back().depth == depth)
        return; // already this routine's
    list.push_back({depth, nullptr});
    created->push_back(name);
}

VarRef Scopes::DeclarePublic(const std::string &name)
{
    auto &list = bindings_[name];
    if (!list.empty() && list.front().depth == -1)
        return list.front().var;
    auto var = std::make_shared<Var>();
    // A public goes beneath any privates, so they go on hiding it and the back of the list stays
    // the innermost binding.
    list.insert(list.begin(), Binding{-1, var});
    return var;
}

void Scopes::BindPrivate(const std::string &name, int depth, VarRef var, std::vector<std::string> *created)
{
    auto &list = bindings_[name];
    if (!list.empty() && list.back().depth == depth) {
        list.back().var = std::move(var);
        return;
    }
    list.push_back({depth, std::move(var)});
    created->push_back(name);
}

bool Scopes::HasPrivateAt(const std::string &name, int depth) const
{
    const auto it = bindings_.find(name);
    return it != bindings_.end() && !it->second.empty() && it->second.back().depth == depth &&
           it->second.back().var != nullptr;
}

void Scopes::Release(const std::vector<std::string> &created, int depth)
{
    for (auto name = created.rbegin(); name != created.rend(); ++name) {
        const auto it = bindings_.find(*name);
        if (it == bindings_.end())
            continue;
        auto &list = it->second;
        for (std::size_t i = list.size(); i-- > 0;)
            if (list[i].depth == depth) {
                // Move the cell out first: dropping it may run an object's
                // Destroy, which may look variables up.
                VarRef dropped = std::move(list[i].var);
                list.erase(list.begin() + static_cast<long>(i));
                if (list.empty())
                    bindings_.erase(it);
                // The cell goes last, when the map is consistent again; `it` and `list` must not
                // be used afterwards, as code run by the drop may change the map.
                dropped.reset();
                break;
            }
    }
}

bool Scopes::ReleaseName(const std::string &name, int depth)
{
    const auto it = bindings_.find(name);
    if (it == bindings_.end() || it->second.empty())
        return false;
    Binding &b = it->second.back();
    // A binding made by a deeper routine is not this caller's to release.
    if (b.depth > depth)
        return false;
    // The binding stays (the routine that made it drops it on return); the
    // variable is gone.
    VarRef dropped = std::move(b.var);
    // A public is removed outright, because DeclarePublic records it in no `created` list and
    // Release would not find it.
    if (b.depth == -1) {
        it->second.erase(it->second.begin());
        if (it->second.empty())
            bindings_.erase(it);
    }
    dropped.reset();
    return true;
}

std::vector<std::string> Scopes::Names() const
{
    std::vector<std::string> names;
    for (const auto &[name, list] : bindings_)
        if (!list.empty())
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void Scopes::Clear()
{
    // Drop cells one at a time: an object's Destroy may run meanwhile.
    while (!bindings_.empty()) {
        // The node leaves the map before its cells are dropped, so lookups made meanwhile see a
        // whole map, and names added meanwhile are cleared by a later round.
        auto node = bindings_.extract(bindings_.begin());
        node.mapped().clear();
    }
}

} // namespace hostlang
