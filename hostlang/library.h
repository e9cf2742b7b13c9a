// The libraries SET LIBRARY loads: through the simulated host's kit, exactly
// as the host loads one, and their functions called by name.
#ifndef HOSTLANG_LIBRARY_H
#define HOSTLANG_LIBRARY_H

#include <string>
#include <vector>

#include "value.h"

namespace hostsim
{
class Host;
}

namespace hostlang
{

class Libraries
{
  public:
    // `fallback`: the library loaded for its own name (or CODEWREN) when no
    // folder has one (codewren-host's --library, $CODEWREN_LIBRARY, or
    // beside it).
    Libraries(hostsim::Host *host, std::string fallback);
    Libraries(const Libraries &) = delete;
    Libraries &operator=(const Libraries &) = delete;

    // SET LIBRARY TO names [ADDITIVE]: each name looked for in `folders` in
    // turn, then as the fallback; without ADDITIVE (or without names) the
    // libraries loaded before are released. Raises 1 for one not found.
    void Set(const std::vector<std::string> &names, bool additive, const std::vector<std::string> &folders);
    // RELEASE LIBRARY name; raises 1726 when it is not loaded.
    void Release(const std::string &name);
    // The end of a session: every library is released.
    void ReleaseAll();
    // Whether a library loaded has a function of that name.
    bool Has(const std::string &name) const;
    // Calls the library's function of that name with the arguments the kit
    // takes; false when it has none of that name.
    bool Call(const std::string &name, const std::vector<Value> &args, Value *result);
    // SET("LIBRARY"): the files loaded.
    std::string List() const;

  private:
    struct Library {
        std::string name; // upper-case file name, as RELEASE LIBRARY names it
        std::string path; // as loaded
    };
    hostsim::Host *host_;
    std::string fallback_;
    std::vector<Library> loaded_;
};

} // namespace hostlang

#endif
