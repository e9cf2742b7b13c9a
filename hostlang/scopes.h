// Variables and their scopes: LOCAL (one routine), PRIVATE (the creating
// routine and every routine it calls, hiding the callers' of the same name)
// and PUBLIC, with arrays of one and two dimensions. A variable is a shared
// cell, so that passing it by reference shares it.
#ifndef HOSTLANG_SCOPES_H
#define HOSTLANG_SCOPES_H

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostlang/value.h"

namespace hostlang
{

struct Array {
    int rows = 0;
    int cols = 0; // 0: one dimension
    std::vector<Value> items;

    std::size_t Count() const
    {
        return items.size();
    }
    // Redimensions keeping the values by element number; new elements are .F.
    void Dimension(int r, int c);
    // The element number (from 0) of a 1- or 2-subscript reference; raises
    // 31 for a malformed one and 1234 for one outside the array.
    std::size_t Element(const std::vector<double> &subscripts) const;
};

struct Var {
    Value value;
    std::shared_ptr<Array> array; // set: the variable is an array
};
using VarRef = std::shared_ptr<Var>;

// Variable names are short words compared at every use; compared here
// without a call to memcmp (tables of up to 20 names are searched by
// comparing every name).
struct SameName {
    bool operator()(const std::string &a, const std::string &b) const noexcept
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
};
template <typename T> using NameMap = std::unordered_map<std::string, T, std::hash<std::string>, SameName>;

// The wildcard test of PRIVATE ALL LIKE and RELEASE ALL LIKE: `?` one
// character, `*` any run, without case.
bool NameMatches(const std::string &name, const std::string &skeleton);

// The privates and publics of the whole interpreter, by name; each routine's
// locals live in its frame.
class Scopes
{
  public:
    // PRIVATE ALL [LIKE|EXCEPT skeleton] run at call depth `depth`: it hides
    // the callers' variables it covers from that routine and every routine
    // it calls, until it returns.
    struct Hiding {
        int depth = 0;
        std::string skeleton; // empty: every name
        bool except = false;
        bool Covers(const std::string &name) const;
    };

    // The variable visible at call depth `depth` under the hidings in force
    // (locals are the caller's business), or null. The reference is valid
    // until the scopes change.
    const VarRef &Find(const std::string &name, int depth, const std::vector<Hiding> &hidings) const;
    // A new private at `depth` (replacing a PRIVATE declaration's placeholder).
    VarRef CreatePrivate(const std::string &name, int depth, std::vector<std::string> *created);
    // PRIVATE name: hides the callers' variable until an assignment creates one.
    void DeclarePrivate(const std::string &name, int depth, std::vector<std::string> *created);
    // PUBLIC name: returns the existing public or a new one set to .F.
    VarRef DeclarePublic(const std::string &name);
    // Binds an existing cell as a private (PARAMETERS by reference).
    void BindPrivate(const std::string &name, int depth, VarRef var, std::vector<std::string> *created);
    // Whether `name` has a private made at `depth`.
    bool HasPrivateAt(const std::string &name, int depth) const;
    // Drops the privates a routine at `depth` made, in reverse order.
    void Release(const std::vector<std::string> &created, int depth);
    // RELEASE name: drops the visible private or public binding.
    bool ReleaseName(const std::string &name, int depth);
    // Every name with a binding (for RELEASE ALL).
    std::vector<std::string> Names() const;
    void Clear();

  private:
    struct Binding {
        int depth = 0; // -1: public
        VarRef var;    // null: declared PRIVATE, not yet created
    };
    NameMap<std::vector<Binding>> bindings_;
};

} // namespace hostlang

#endif
