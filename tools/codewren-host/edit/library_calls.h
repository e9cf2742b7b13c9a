// Calls of the library's registered functions by name through the simulated
// host, as host-language code makes them: each gives its one value, and the
// call's name is known while its trace lines arrive.
#ifndef CODEWREN_EDIT_LIBRARY_CALLS_H
#define CODEWREN_EDIT_LIBRARY_CALLS_H

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/host.h"

namespace codewren_edit
{

// The state number of CODEWREN_STATUS's answer ("State: 2, Window: 0,
// Initialized: Yes" gives 2), read by the shared status parser; -1 when the
// text is not of that form.
int StatusState(const std::string &status);

constexpr int kStateShown = 2;

// Calls of the library's functions by name, each giving its one value.
class Library
{
  public:
    explicit Library(hostsim::Host &host) : host_(host) {}
    // CODEWREN_STATUS, asked again only after a call that could change the
    // library's state.
    const std::string &Status();
    // Whether the host holds the library: an add-in's RELEASE LIBRARY lets
    // it go.
    bool Loaded() const
    {
        return host_.Loaded();
    }
    bool Logical(const char *name, const std::vector<hostsim::Arg> &args = {});
    std::int32_t Integer(const char *name, const std::vector<hostsim::Arg> &args = {});
    std::string Text(const char *name, const std::vector<hostsim::Arg> &args = {});
    // Why the last call gave no value ("" when it did).
    const std::string &Problem() const
    {
        return problem_;
    }
    // The function being called while it runs (its trace lines arrive then);
    // nullptr between calls.
    const char *Current() const
    {
        return current_;
    }
    // The state may have changed by calls made elsewhere (host-language
    // code): CODEWREN_STATUS is asked again.
    void Forget()
    {
        stateKnown_ = false;
    }
    // Told the name of each function as it is called.
    void OnCall(std::function<void(const char *)> listener)
    {
        onCall_ = std::move(listener);
    }

  private:
    hostsim::HostValue Call(const char *name, const std::vector<hostsim::Arg> &args);

    hostsim::Host &host_;
    std::string problem_;
    const char *current_ = nullptr;
    std::function<void(const char *)> onCall_;
    bool stateKnown_ = false;
    std::string status_;
};

} // namespace codewren_edit

#endif
