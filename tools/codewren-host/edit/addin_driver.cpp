// The add-in as the suggestion driver.
#include "tools/codewren-host/edit/addin_driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <curses.h>
#include <filesystem>

#include "hostlang/words.h"
#include "tools/codewren-host/edit/terminal_keys.h"

#ifdef CODEWREN_HOSTLANG_HTTP
#include "hostlang/http_transfers.h"
#endif

namespace codewren_edit
{

namespace
{

// Sets an add-in setting from the editor's options unless the environment
// already has it.
void DefaultSetting(const char *name, const std::string &value)
{
    setenv(name, value.c_str(), 0);
}

std::string LastLine(const std::string &text)
{
    std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return "";
    const std::size_t start = text.find_last_of("\r\n", end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

} // namespace

AddinDriver::AddinDriver(hostsim::Host &host, Library &library, MessageLine &messages, AddinOptions options)
    : host_(host), library_(library), messages_(messages), options_(std::move(options))
{
}

bool AddinDriver::Run(const std::function<void()> &code)
{
    out_.str("");
    bool ran = true;
    try {
        code();
    } catch (const hostlang::ProgramStop &stop) {
        messages_.Say(std::string("The add-in stopped: ") + stop.what());
        ran = false;
    }
    if (interpreter_ != nullptr)
        interpreter_->EndOutput();
    if (const std::string said = LastLine(out_.str()); ran && !said.empty())
        messages_.Say(said);
    return ran;
}

std::optional<hostlang::Value> AddinDriver::Read(const std::string &expression)
{
    try {
        return interpreter_->Evaluate(expression);
    } catch (const hostlang::ProgramStop &) {
        return std::nullopt;
    }
}

bool AddinDriver::AddinThere()
{
    const std::optional<hostlang::Value> type = Read("TYPE(\"goCodewren\")");
    return type && type->text() == "O";
}

bool AddinDriver::Start()
{
    DefaultSetting("CODEWREN_PAUSE", std::to_string(options_.pauseMs));
    DefaultSetting("CODEWREN_CONTEXT_LINES", std::to_string(options_.contextLines));
    // This editor's keys that go to another window, close this one, quit,
    // or move the cursor by a question: the add-in withdraws a suggestion
    // before it gives them back, as it does with the host's.
    DefaultSetting("CODEWREN_KEYS_LEAVE", "F6,SHIFT+F6,CTRL+O,CTRL+W,CTRL+Q,F12,CTRL+G,CTRL+F,CTRL+A");
    hostlang::InterpreterOptions o;
    o.host = &host_;
    o.fallbackLibrary = options_.library;
    o.out = &out_;
    // A key or a click no trap takes is the editor's: it acts on it after
    // the add-in's code has run, as the host's window would.
    o.deliverKey = [this](const std::string &label, int code) {
        if (const int key = KeyForLabel(label, code); key >= 0)
            givenBack_.keys.push_back(key);
    };
    o.deliverClick = [this](int row, int column) { givenBack_.click = std::make_pair(row, column); };
    // A WAIT WINDOW is on the status line at once, as on the host, though
    // the code goes on (a check waiting on the model server).
    o.showMessage = [this](const std::string &text) { messages_.SayNow(text); };
    // The editor's wait drives the add-in's HTTP requests, and its clock the host's.
    o.waitOnNetwork = false;
    interpreter_ = std::make_unique<hostlang::Interpreter>(o);
    if (!Run([this] { interpreter_->RunFile(options_.program, {}); }))
        return false;
    running_ = AddinThere();
    if (!running_) {
        if (messages_.Text().empty())
            messages_.Say("The add-in did not start");
        return false;
    }
    if (const std::optional<hostlang::Value> interval = Read("goCodewren.Interval");
        interval && interval->IsNum() && interval->num() > 0)
        tickMs_ = interval->num();
    library_.Forget();
    return true;
}

void AddinDriver::RunAction(const std::string &action)
{
    // The add-in's own file when that is what --addin named; a program of
    // the user's that started it finds codewren.prg as DO does.
    if (hostlang::Lower(std::filesystem::path(options_.program).filename().string()) == "codewren.prg")
        Run([&] { interpreter_->RunFile(options_.program, {action}); });
    else
        Run([&] { interpreter_->RunLine("DO codewren WITH \"" + action + "\""); });
}

void AddinDriver::Stop()
{
    if (interpreter_ == nullptr)
        return;
    if (running_)
        RunAction("stop");
    running_ = false;
    Run([this] { interpreter_->Shutdown(); });
    library_.Forget();
}

bool AddinDriver::Offer(const UserInput &input, Clock::time_point now)
{
    return input.click ? TakeClick(input.row, input.column, now) : TakeKey(input.key, now);
}

bool AddinDriver::TakeKey(int key, Clock::time_point now)
{
    if (!running_)
        return false;
    const std::string label = KeyLabel(key);
    if (label.empty() || interpreter_->TrapOn(label).empty())
        return false;
    // The host's clock first catches up, so the trap's command sees the
    // add-in as its timer left it now.
    Advance(now);
    Run([&] { interpreter_->UserKey(label); });
    library_.Forget();
    Follow();
    return true;
}

bool AddinDriver::TakeClick(int row, int column, Clock::time_point now)
{
    if (!running_)
        return false;
    interpreter_->SetPointer(row, column);
    if (interpreter_->TrapOn("LEFTMOUSE").empty())
        return false;
    Advance(now);
    Run([&] { interpreter_->UserClick(row, column); });
    library_.Forget();
    Follow();
    return true;
}

void AddinDriver::On(const DriverEvent &event, const TextForm &)
{
    switch (event.kind) {
    case DriverEvent::Kind::StopOrStart: StopOrStart(); return;
    case DriverEvent::Kind::Withdraw:
        // The host's hook before it saves or leaves the text: the add-in
        // withdraws a suggestion shown in the window in front.
        if (running_) {
            RunAction("withdraw");
            library_.Forget();
            Follow();
        }
        return;
    case DriverEvent::Kind::Refresh:
        library_.Forget();
        Follow();
        return;
    case DriverEvent::Kind::Rewrite: messages_.Say("The add-in does not rewrite a selection"); return;
    case DriverEvent::Kind::AskNow:
    case DriverEvent::Kind::NextOne:
    case DriverEvent::Kind::PreviousOne:
        // Keys only a running add-in answers: a stopped one says so.
        if (!running_)
            messages_.Say("The add-in is stopped: F9 starts it again");
        return;
    default:
        // Typing and moving the add-in sees for itself at its next tick; a
        // key it did not trap was the editor's.
        return;
    }
}

void AddinDriver::Tick(Clock::time_point now, const TextForm &)
{
    Advance(now);
}

void AddinDriver::Advance(Clock::time_point now)
{
#ifdef CODEWREN_HOSTLANG_HTTP
    // The wait may have woken for a request's socket or deadline: it moves
    // on now, whatever else is due (and even with the add-in stopped, so a
    // socket left ready cannot wake the wait again and again).
    if (interpreter_ != nullptr && interpreter_->Transfers()->Busy())
        interpreter_->Transfers()->Advance();
#endif
    if (!running_)
        return;
    if (!ticked_) {
        ticked_ = true;
        lastTick_ = now;
        return;
    }
    const double ms = std::chrono::duration<double, std::milli>(now - lastTick_).count();
    if (ms < tickMs_)
        return;
    lastTick_ = now;
    Run([&] { interpreter_->Wait(ms); });
    library_.Forget();
    Follow();
}

Clock::time_point AddinDriver::NextDeadline() const
{
    Clock::time_point network = Clock::time_point::max();
#ifdef CODEWREN_HOSTLANG_HTTP
    if (interpreter_ != nullptr)
        network = interpreter_->Transfers()->NextDeadline();
#endif
    if (!running_)
        return network;
    if (!ticked_)
        return Clock::time_point{};
    return std::min(network, lastTick_ + std::chrono::microseconds(static_cast<long long>(tickMs_ * 1000.0)));
}

void AddinDriver::Watch(std::vector<pollfd> *fds) const
{
#ifdef CODEWREN_HOSTLANG_HTTP
    if (interpreter_ != nullptr)
        interpreter_->Transfers()->Watch(fds);
#else
    (void)fds;
#endif
}

void AddinDriver::Follow()
{
    const bool shown = StatusState(library_.Status()) == kStateShown;
    const hostsim::Editor *editor = host_.FrontEditor();
    if (shown && !shown_ && editor != nullptr && editor->HasSelection()) {
        // Shown just now: in the window in front, selected.
        suggestion_ = ShownSuggestion{};
        suggestion_.window = host_.Front();
        suggestion_.start = editor->selStart;
        suggestion_.end = editor->selEnd;
        shown_ = true;
    } else if (shown && shown_ && host_.Front() == suggestion_.window) {
        // Shown while it stands selected: once the window's own typing has
        // replaced the selection, what stands there is the user's, whatever
        // the library remembers until the add-in's next look.
        if (editor == nullptr || !editor->HasSelection())
            shown_ = false;
        else if (editor->selStart != suggestion_.start || editor->selEnd != suggestion_.end)
            suggestion_.start = editor->selStart, suggestion_.end = editor->selEnd;
    } else if (!shown) {
        shown_ = false;
    }
    if (!running_) {
        waiting_ = false;
        return;
    }
    // The add-in's own figures: asking, its counts, and its timer's
    // interval now (shorter while an answer is awaited).
    const std::optional<hostlang::Value> asking = Read("goCodewren.lAsking");
    const auto number = [this](const char *property) -> std::optional<int> {
        const std::optional<hostlang::Value> v = Read(std::string("goCodewren.") + property);
        return v && v->IsNum() ? std::optional<int>(static_cast<int>(v->num())) : std::nullopt;
    };
    const std::optional<int> offered = number("nShownCount"), accepted = number("nAcceptedCount"),
                             partly = number("nPartlyCount"), withdrawn = number("nWithdrawnCount"),
                             cached = number("nCachedCount");
    const std::optional<hostlang::Value> interval = Read("goCodewren.Interval");
    if (!asking || !asking->IsBool() || !offered || !accepted || !partly || !withdrawn || !cached ||
        !interval || !interval->IsNum())
        return;
    waiting_ = asking->boolean();
    counts_ = SuggestionCounts{*offered, *accepted, *partly, *withdrawn, *cached};
    if (interval->num() > 0)
        tickMs_ = interval->num();
}

const ShownSuggestion *AddinDriver::Suggestion() const
{
    return shown_ && host_.Front() == suggestion_.window ? &suggestion_ : nullptr;
}

void AddinDriver::Report(DriverStatus *status) const
{
    // Before its start-up program has run (the screen is drawn first).
    if (interpreter_ == nullptr)
        status->drivenBy = "add-in starting";
    else
        status->drivenBy = running_ ? "add-in drives" : "add-in stopped";
    if (Suggestion() != nullptr)
        status->keysHint =
            " The add-in's keys: Tab accept  Esc withdraw  Ctrl-Right word  Shift-Tab line  Ctrl-N/P others";
    status->waitingFor = waiting_ ? "asking the model server" : "";
    status->counts = counts_;
    status->ownsTab = false;
    status->stoppable = interpreter_ != nullptr;
}

void AddinDriver::StopOrStart()
{
    if (interpreter_ == nullptr)
        return;
    if (running_) {
        // As the user stops it on the host: DO codewren WITH "stop" withdraws
        // a shown suggestion, clears the key traps and releases the library.
        RunAction("stop");
        running_ = AddinThere();
    } else {
        Run([this] { interpreter_->RunFile(options_.program, {}); });
        running_ = AddinThere();
    }
    library_.Forget();
    Follow();
}

} // namespace codewren_edit
