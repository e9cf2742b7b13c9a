// The suggestion cycle: after a pause in typing it asks the library for the
// context, gets a suggestion from the built-in source or the provider, and
// shows it; while it is shown it polls the keys and whether the cursor is
// still inside it, and ends it with accept, withdraw or the library's own
// forgetting when the cursor has left.
#include "cycle.h"

#include <stdexcept>

#include "builtin_source.h"

namespace codewren_edit
{

namespace
{

// How often the cursor is checked while nothing else calls for it: each
// check leaves the resolver's line in the trace.
constexpr std::chrono::milliseconds kSelectionPoll{250};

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

} // namespace

hostsim::HostValue Library::Call(const char *name, const std::vector<hostsim::Arg> &args)
{
    problem_.clear();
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
    checkSelection_ = shown_;
}

void Cycle::Trapped(Clock::time_point now)
{
    if (!shown_)
        return;
    // A fresh press is meant for the suggestion, even when the same key was
    // still held as it appeared.
    armed_ = true;
    PollShown(now);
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
    // "State: 2, ..." while the library still records a suggestion.
    return library_.Text("CODEWREN_STATUS").starts_with("State: 2");
}

void Cycle::Tick(Clock::time_point now)
{
    if (shown_) {
        PollShown(now);
        return;
    }
    if (run_) {
        const ProviderRun::Outcome outcome = run_->Poll();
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
        Request();
    }
}

void Cycle::Request()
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
    run_ = std::make_unique<ProviderRun>(options_.provider, context, options_.timeout);
}

void Cycle::Show(const std::string &text)
{
    if (!library_.Logical("CODEWREN_SUGGEST", {text})) {
        message_ =
            library_.Problem().empty() ? "The library did not show the suggestion" : library_.Problem();
        return;
    }
    shown_ = true;
    // A key still held from before the suggestion appeared is not meant for
    // it: the cycle waits until the keys change.
    keysAtShow_ = library_.Text("CODEWREN_CHECKKEYS");
    armed_ = keysAtShow_.empty();
    checkSelection_ = false;
    nextSelectionCheck_ = Clock::now() + kSelectionPoll;
    message_ = "Suggestion: Tab accepts, Esc withdraws";
}

void Cycle::PollShown(Clock::time_point now)
{
    const std::string keys = library_.Text("CODEWREN_CHECKKEYS");
    if (!armed_)
        armed_ = keys != keysAtShow_;
    if (armed_ && keys == "TAB") {
        if (library_.Logical("CODEWREN_ACCEPT"))
            message_ = "Suggestion accepted";
        else
            message_ = "Suggestion not accepted";
        shown_ = StillShown();
        return;
    }
    if (armed_ && keys == "ESC") {
        if (library_.Logical("CODEWREN_HIDE"))
            message_ = "Suggestion withdrawn";
        else
            message_ = "Suggestion not withdrawn: the text there changed, nothing removed";
        shown_ = StillShown();
        return;
    }
    if (checkSelection_ || now >= nextSelectionCheck_) {
        checkSelection_ = false;
        nextSelectionCheck_ = now + kSelectionPoll;
        if (!library_.Logical("CODEWREN_ISSELECTED")) {
            // The library has forgotten it; its text stays as ordinary text.
            shown_ = StillShown();
            if (!shown_)
                message_ = "Cursor left the suggestion: kept as text";
        }
    }
}

} // namespace codewren_edit
