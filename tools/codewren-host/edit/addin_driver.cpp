// The add-in as the suggestion driver.
#include "addin_driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <curses.h>

#include "terminal_keys.h"

#ifdef CODEWREN_HOSTLANG_HTTP
#include "http_transfers.h"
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

std::string KeyLabel(int key)
{
    switch (key) {
    case '\t': return "TAB";
    case KEY_BTAB: return "BACKTAB";
    case kKeyEsc: return "ESC";
    case 0: return "CTRL+SPACEBAR"; // what terminals send for Ctrl-Space
    case '\r':
    case '\n':
    case KEY_ENTER: return "ENTER";
    case ' ': return "SPACEBAR";
    case '{': return "LBRACE";
    case '}': return "RBRACE";
    case KEY_BACKSPACE:
    case kKeyDel: return "BACKSPACE";
    case KEY_DC: return "DEL";
    case KEY_IC: return "INS";
    case KEY_LEFT: return "LEFTARROW";
    case KEY_RIGHT: return "RIGHTARROW";
    case KEY_UP: return "UPARROW";
    case KEY_DOWN: return "DNARROW";
    case KEY_HOME: return "HOME";
    case KEY_END: return "END";
    case KEY_PPAGE: return "PGUP";
    case KEY_NPAGE: return "PGDN";
    case kKeyCtrlRight: return "CTRL+RIGHTARROW";
    case kKeyCtrlLeft: return "CTRL+LEFTARROW";
    case kKeyCtrlHome: return "CTRL+HOME";
    case kKeyCtrlEnd: return "CTRL+END";
    default: break;
    }
    if (key >= KEY_F(1) && key <= KEY_F(12))
        return "F" + std::to_string(key - KEY_F(0));
    if (key >= 1 && key <= 26)
        return std::string("CTRL+") + static_cast<char>('A' + key - 1);
    if (key > ' ' && key < 127)
        return std::string(1, static_cast<char>(std::toupper(key)));
    return "";
}

AddinDriver::AddinDriver(hostsim::Host &host, AddinOptions options)
    : host_(host), options_(std::move(options)), library_(host)
{
}

bool AddinDriver::Run(const std::function<void()> &code)
{
    out_.str("");
    bool ran = true;
    try {
        code();
    } catch (const hostlang::ProgramStop &stop) {
        message_ = std::string("The add-in stopped: ") + stop.what();
        ran = false;
    }
    if (interpreter_ != nullptr)
        interpreter_->EndOutput();
    if (const std::string said = LastLine(out_.str()); ran && !said.empty())
        message_ = said;
    return ran;
}

std::string AddinDriver::Evaluate(const std::string &expression)
{
    std::string text;
    const std::string keep = message_;
    out_.str("");
    try {
        interpreter_->RunLine("?? " + expression);
        interpreter_->EndOutput();
        text = out_.str();
    } catch (const hostlang::ProgramStop &) {
        text.clear();
    }
    out_.str("");
    message_ = keep;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

bool AddinDriver::Start()
{
    DefaultSetting("CODEWREN_PAUSE", std::to_string(options_.pauseMs));
    DefaultSetting("CODEWREN_CONTEXT_LINES", std::to_string(options_.contextLines));
    // The editor withdraws a shown suggestion before it saves, through the
    // add-in's "withdraw" (On Withdraw below): Ctrl-S stays the editor's.
    DefaultSetting("CODEWREN_KEY_SAVE", "NONE");
    hostlang::InterpreterOptions o;
    o.host = &host_;
    o.fallbackLibrary = options_.library;
    o.out = &out_;
    // The editor's wait drives the add-in's HTTP requests, and its clock the host's.
    o.waitOnNetwork = false;
    interpreter_ = std::make_unique<hostlang::Interpreter>(o);
    if (!Run([this] { interpreter_->RunFile(options_.program, {}); }))
        return false;
    running_ = Evaluate("TYPE(\"goCodewren\")") == "O";
    if (!running_) {
        if (message_.empty())
            message_ = "The add-in did not start";
        return false;
    }
    const double interval = std::atof(Evaluate("TRANSFORM(goCodewren.Interval)").c_str());
    if (interval > 0)
        tickMs_ = interval;
    library_.Forget();
    return true;
}

void AddinDriver::Stop()
{
    if (interpreter_ == nullptr)
        return;
    if (running_)
        Run([this] { interpreter_->RunFile(options_.program, {"stop"}); });
    running_ = false;
    Run([this] { interpreter_->Shutdown(); });
    library_.Forget();
}

bool AddinDriver::TakeKey(int key, Clock::time_point now)
{
    if (!running_)
        return false;
    const std::string label = KeyLabel(key);
    if (label.empty() || Evaluate("ON(\"KEY\", \"" + label + "\")").empty())
        return false;
    // The host's clock first catches up, so the trap's command sees the
    // add-in as its timer left it now.
    Tick(now);
    const int before = StatusState(library_.Status());
    Run([&] { interpreter_->UserKey(label); });
    library_.Forget();
    Follow();
    if (before == kStateShown && !shown_) {
        if (label == "TAB")
            ++counts_.accepted;
        else if (label == "ESC")
            ++counts_.withdrawn;
    } else if (before == kStateShown && shown_ && (label == "CTRL+RIGHTARROW" || label == "BACKTAB")) {
        ++counts_.partly;
    }
    return true;
}

void AddinDriver::On(const DriverEvent &event)
{
    switch (event.kind) {
    case DriverEvent::Kind::Withdraw:
        // The host's hook before it saves or leaves the text: the add-in
        // withdraws a suggestion shown in the window in front.
        if (running_) {
            Run([this] { interpreter_->RunFile(options_.program, {"withdraw"}); });
            library_.Forget();
            Follow();
        }
        return;
    case DriverEvent::Kind::Refresh:
        library_.Forget();
        Follow();
        return;
    case DriverEvent::Kind::Rewrite: message_ = "The add-in does not rewrite a selection"; return;
    case DriverEvent::Kind::AskNow:
    case DriverEvent::Kind::NextOne:
    case DriverEvent::Kind::PreviousOne:
        // Keys only a running add-in answers: a stopped one says so.
        if (!running_)
            message_ = "The add-in is stopped: F9 starts it again";
        return;
    default:
        // Typing and moving the add-in sees for itself at its next tick; a
        // key it did not trap was the editor's.
        return;
    }
}

void AddinDriver::Tick(Clock::time_point now)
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
    const bool was = shown_;
    Run([&] { interpreter_->Wait(ms); });
    library_.Forget();
    Follow();
    if (!was && shown_)
        ++counts_.shown;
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
    if (shown && !shown_) {
        // Shown just now: in the window in front, selected.
        suggestion_ = ShownSuggestion{};
        suggestion_.window = host_.Front();
    }
    if (shown && editor != nullptr && host_.Front() == suggestion_.window && editor->HasSelection()) {
        suggestion_.start = editor->selStart;
        suggestion_.end = editor->selEnd;
    }
    shown_ = shown;
    // Its keys are the add-in's only once it has trapped them (a tick after
    // its window came back to the front); until then they are the editor's.
    trapped_ = shown && !Evaluate("ON(\"KEY\", \"TAB\")").empty();
}

const ShownSuggestion *AddinDriver::Suggestion() const
{
    // Only in its own window, with its keys trapped: otherwise every key is
    // the editor's.
    return shown_ && trapped_ && host_.Front() == suggestion_.window ? &suggestion_ : nullptr;
}

std::string AddinDriver::KeysHint() const
{
    if (Suggestion() == nullptr)
        return "";
    return " The add-in's keys: Tab accept  Esc withdraw  Ctrl-Right word  Shift-Tab line  Ctrl-N/P others";
}

std::string AddinDriver::DrivenBy() const
{
    return running_ ? "add-in drives" : "add-in stopped";
}

bool AddinDriver::StopOrStart()
{
    if (interpreter_ == nullptr)
        return false;
    if (running_) {
        // As the user stops it on the host: DO codewren WITH "stop" withdraws
        // a shown suggestion, clears the key traps and releases the library.
        Run([this] { interpreter_->RunFile(options_.program, {"stop"}); });
        running_ = Evaluate("TYPE(\"goCodewren\")") == "O";
    } else {
        Run([this] { interpreter_->RunFile(options_.program, {}); });
        running_ = Evaluate("TYPE(\"goCodewren\")") == "O";
    }
    library_.Forget();
    Follow();
    return true;
}

} // namespace codewren_edit
