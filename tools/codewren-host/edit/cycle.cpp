// The suggestion cycle: after a pause in typing it asks the library for the
// context, gets a suggestion from the built-in source or the provider, and
// shows it; while it is shown it asks the library for the keys when Tab or
// Esc arrives and whether the cursor is still inside it when the cursor
// moves, and ends it with accept, withdraw or the library's own forgetting
// when the cursor has left. It keeps no clock of its own: every time it acts
// on comes from its caller.
#include "cycle.h"

#include <stdexcept>
#include <string_view>

#include "builtin_source.h"

namespace codewren_edit
{

namespace
{

// A context this long may have been cut short of the cursor by the library's
// 4095-character cap, so a shorter reach is asked for.
constexpr std::size_t kContextCap = 4000;

bool HasNonBlank(const std::string &s)
{
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return true;
    return false;
}

// Calls that only read: the library's state is the same after them.
bool OnlyReads(const std::string &name)
{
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
    constexpr std::string_view kPrefix = "State: ";
    if (!status.starts_with(kPrefix) || status.size() <= kPrefix.size())
        return -1;
    const char digit = status[kPrefix.size()];
    return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

const std::string &Library::Status()
{
    if (!stateKnown_) {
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
    try {
        const hostsim::CallResult result = host_.Call(name, args);
        if (result.Failed())
            problem_ = std::string(name) + " raised a host error";
        return result.Value();
    } catch (const std::invalid_argument &) {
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
    return v.type == hostsim::HostValue::Type::Integer ? v.integer : -1;
}

std::string Library::Text(const char *name, const std::vector<hostsim::Arg> &args)
{
    const hostsim::HostValue v = Call(name, args);
    return v.type == hostsim::HostValue::Type::Character ? v.text : std::string();
}

Cycle::Cycle(hostsim::Host &host, CycleOptions options) : library_(host), options_(std::move(options)) {}

bool Cycle::Start()
{
    if (!library_.Logical("CODEWREN_INIT")) {
        message_ = "CODEWREN_INIT failed";
        return false;
    }
    return true;
}

void Cycle::Stop()
{
    Withdraw();
    run_.reset();
    library_.Logical("CODEWREN_SHUTDOWN");
}

void Cycle::Edited(Clock::time_point now)
{
    if (shown_) {
        // The editor has already typed over the selected suggestion; what
        // stands there now is the user's, so the record is dropped and the
        // document left alone.
        library_.Logical("CODEWREN_CLEARSTATE");
        shown_ = false;
        message_ = "Suggestion typed over: your text stays";
    } else {
        message_.clear();
    }
    run_.reset();
    pending_ = true;
    lastEdit_ = now;
}

void Cycle::Moved()
{
    run_.reset();
    pending_ = false;
    if (shown_ && !library_.Logical("CODEWREN_ISSELECTED")) {
        // The library has forgotten it; its text stays as ordinary text.
        shown_ = StillShown();
        if (!shown_)
            message_ = "Cursor left the suggestion: kept as text";
    }
}

void Cycle::Trapped()
{
    if (!shown_)
        return;
    trapped_ = true;
    CheckKeys();
}

void Cycle::Released()
{
    if (shown_ && trapped_)
        CheckKeys();
}

void Cycle::Withdraw()
{
    if (!shown_)
        return;
    if (library_.Logical("CODEWREN_HIDE"))
        message_ = "Suggestion withdrawn";
    shown_ = StillShown();
}

bool Cycle::StillShown()
{
    return StatusState(library_.Status()) == kStateShown;
}

Clock::time_point Cycle::NextDeadline() const
{
    if (shown_)
        return Clock::time_point::max();
    if (run_)
        return run_->Deadline();
    if (pending_)
        return lastEdit_ + options_.debounce;
    return Clock::time_point::max();
}

void Cycle::Watch(std::vector<pollfd> *fds) const
{
    if (run_ && !shown_)
        run_->Watch(fds);
}

void Cycle::Tick(Clock::time_point now)
{
    if (shown_)
        return;
    if (run_) {
        const ProviderRun::Outcome outcome = run_->Poll(now);
        if (outcome == ProviderRun::Outcome::Running)
            return;
        if (outcome == ProviderRun::Outcome::Suggestion) {
            const std::string text = run_->Text();
            run_.reset();
            Show(text);
        } else {
            message_ = run_->Message();
            run_.reset();
        }
        return;
    }
    if (pending_ && now - lastEdit_ >= options_.debounce) {
        pending_ = false;
        Request(now);
    }
}

void Cycle::Request(Clock::time_point now)
{
    // Only at the end of a line: a completion in the middle of one would push
    // the rest of the line along.
    const std::string line = library_.Text("CODEWREN_GETLINE");
    const std::int32_t column = library_.Integer("CODEWREN_GETCOL");
    if (column < 1) {
        if (!library_.Problem().empty())
            message_ = library_.Problem();
        return;
    }
    if (static_cast<std::size_t>(column - 1) < line.size() && HasNonBlank(line.substr(column - 1)))
        return;

    int reach = options_.contextLines;
    std::string context = library_.Text("CODEWREN_CONTEXT", {reach});
    while (context.size() >= kContextCap && reach > 1) {
        reach /= 2;
        context = library_.Text("CODEWREN_CONTEXT", {reach});
    }
    if (context.empty()) {
        if (!library_.Problem().empty())
            message_ = library_.Problem();
        return;
    }
    if (options_.provider.empty()) {
        const std::string text = BuiltinSuggestion(context);
        if (!text.empty())
            Show(text);
        return;
    }
    run_ = std::make_unique<ProviderRun>(options_.provider, context, options_.timeout, now);
}

void Cycle::Show(const std::string &text)
{
    if (!library_.Logical("CODEWREN_SUGGEST", {text})) {
        message_ =
            library_.Problem().empty() ? "The library did not show the suggestion" : library_.Problem();
        return;
    }
    shown_ = true;
    trapped_ = false;
    message_ = "Suggestion: Tab accepts, Esc withdraws";
}

void Cycle::CheckKeys()
{
    // The library reads the keys held down on the host; what it says
    // decides, so a press it does not see does nothing yet.
    const std::string keys = library_.Text("CODEWREN_CHECKKEYS");
    if (keys == "TAB") {
        trapped_ = false;
        if (library_.Logical("CODEWREN_ACCEPT"))
            message_ = "Suggestion accepted";
        else
            message_ = "Suggestion not accepted";
        shown_ = StillShown();
    } else if (keys == "ESC") {
        trapped_ = false;
        if (library_.Logical("CODEWREN_HIDE"))
            message_ = "Suggestion withdrawn";
        else
            message_ = "Suggestion not withdrawn: the text there changed, nothing removed";
        shown_ = StillShown();
    }
}

} // namespace codewren_edit
