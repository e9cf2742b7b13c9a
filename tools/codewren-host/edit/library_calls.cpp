// The library's functions called by name, and CODEWREN_STATUS kept until a
// call that could change the library's state.
#include "tools/codewren-host/edit/library_calls.h"

#include <optional>
#include <stdexcept>

#include "hostsim/status_text.h"

namespace codewren_edit
{

namespace
{

// Calls that only read: the library's state is the same after them.
bool OnlyReads(const std::string &name)
{
    // A match is exact, case included. A name left out of this list costs no more than one extra
    // status query, while a changing function put into it would leave an outdated CODEWREN_STATUS
    // standing.
    static const char *const kReaders[] = {
        "CODEWREN_STATUS",   "CODEWREN_GETROW",     "CODEWREN_GETCOL",      "CODEWREN_GETLINE",
        "CODEWREN_GETPOS",   "CODEWREN_CONTEXT",    "CODEWREN_CHECKKEYS",   "CODEWREN_VERSION",
        "CODEWREN_ISACTIVE", "CODEWREN_CURSORINFO", "CODEWREN_GETSELECTED", "CODEWREN_HASSELECTION"};
    for (const char *reader : kReaders)
        if (name == reader)
            return true;
    return false;
}

} // namespace

int StatusState(const std::string &status)
{
    const std::optional<hostsim::StatusText> read = hostsim::ParseStatusText(status);
    return read ? read->state : -1;
}

const std::string &Library::Status()
{
    if (!stateKnown_) {
        // Text() runs through Call(), which empties problem_ first, so an empty problem_
        // afterwards means that this very query worked. After a failed query the state stays
        // unknown and the next Status() asks again.
        status_ = Text("CODEWREN_STATUS");
        stateKnown_ = problem_.empty();
    }
    return status_;
}

hostsim::HostValue Library::Call(const char *name, const std::vector<hostsim::Arg> &args)
{
    problem_.clear();
    if (!OnlyReads(name))
        stateKnown_ = false;
    // Set before the listener and the host run, because trace lines that arrive during the call
    // are matched to it through Current(). The pointer is kept, not a copy, so the name must
    // outlive the call.
    current_ = name;
    if (onCall_)
        onCall_(name);
    try {
        const hostsim::CallResult result = host_.Call(name, args);
        current_ = nullptr;
        if (result.Failed())
            problem_ = std::string(name) + " raised a host error";
        return result.Value();
    } catch (const std::invalid_argument &) {
        // A name the host does not know ends as a default value with Problem() set, not as an
        // exception for the caller.
        current_ = nullptr;
        problem_ = std::string("This library has no ") + name;
        return hostsim::HostValue{};
    }
}

bool Library::Logical(const char *name, const std::vector<hostsim::Arg> &args)
{
    const hostsim::HostValue v = Call(name, args);
    return v.type == hostsim::HostValue::Type::Logical && v.logical;
}

std::int32_t Library::Integer(const char *name, const std::vector<hostsim::Arg> &args)
{
    const hostsim::HostValue v = Call(name, args);
    // A function that can itself answer -1 needs Problem() to tell that answer from a failed call.
    return v.type == hostsim::HostValue::Type::Integer ? v.integer : -1;
}

std::string Library::Text(const char *name, const std::vector<hostsim::Arg> &args)
{
    const hostsim::HostValue v = Call(name, args);
    return v.type == hostsim::HostValue::Type::Character ? v.text : std::string();
}

} // namespace codewren_edit
