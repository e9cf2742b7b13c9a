// The host's events on the simulated clock (see events.h).
#include "events.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "host.h"
#include "words.h"

#ifdef CODEWREN_HOSTLANG_HTTP
#include "http_transfers.h"
#endif

namespace hostlang
{

namespace
{

// INKEY() codes of the key labels, as the host gives them.
int KeyCode(const std::string &label)
{
    // Labels are matched exactly, so callers pass them in upper case. Codes are not unique:
    // LEFTARROW and CTRL+S both give 19, which is why traps and the editor keys go by label.
    static const struct {
        const char *label;
        int code;
    } codes[] = {{"TAB", 9},      {"ENTER", 13},     {"ESC", 27},       {"BACKSPACE", 127}, {"SPACEBAR", 32},
                 {"BACKTAB", 15}, {"LEFTARROW", 19}, {"RIGHTARROW", 4}, {"UPARROW", 5},     {"DNARROW", 24},
                 {"HOME", 1},     {"END", 6},        {"PGUP", 18},      {"PGDN", 3},        {"DEL", 7},
                 {"INS", 22},     {"F1", 28},        {"F2", -1},        {"F3", -2},         {"F4", -3},
                 {"F5", -4},      {"F6", -5},        {"F7", -6},        {"F8", -7},         {"F9", -8},
                 {"F10", -9},     {"F11", 133},      {"F12", 134},      {"LBRACE", 123},    {"RBRACE", 125}};
    for (const auto &c : codes)
        if (label == c.label)
            return c.code;
    // A one-character label gives its byte. UserKey("a") arrives here as "A" and gets 65, while
    // PushKeys keeps the typed case and stores 97 for the same letter.
    if (label.size() == 1)
        return static_cast<unsigned char>(label[0]);
    // CTRL+A to CTRL+Z give 1 to 26: for S, 83 - 65 + 1 = 19. The subtraction relies on the letter
    // being upper case.
    if (label.rfind("CTRL+", 0) == 0 && label.size() == 6 &&
        std::isalpha(static_cast<unsigned char>(label[5])))
        return label[5] - 'A' + 1;
    // A label with no code can still be queued and find its trap, since traps are looked up by
    // label.
    return 0;
}

} // namespace

Events::Events(EventRunner &runner, const InterpreterOptions &options)
    : runner_(runner), host_(options.host), waitOnNetwork_(options.waitOnNetwork),
      deliverKey_(options.deliverKey), deliverClick_(options.deliverClick)
{
#ifdef CODEWREN_HOSTLANG_HTTP
    transfers_ = std::make_shared<HttpTransfers>();
#endif
}

// The list holds weak references, so being listed does not keep a Timer alive; NextTimerDue()
// drops the expired ones. Setting timersDirty_ makes Due() ignore the cached due time until it is
// computed again.
void Events::AddTimer(const ObjectRef &timer)
{
    timer->timerStart = clockMs_;
    timers_.push_back(timer);
    timersDirty_ = true;
}

void Events::RestartTimer(Object &timer)
{
    timer.timerStart = clockMs_;
    timersDirty_ = true;
}

// Returns the earliest due time on the simulated clock, or 1e300 when no timer can fire, and
// caches it in nextDue_ for the cheap test in Due(). A timer started at 32,400,000 with an
// interval of 500 is due at 32,400,500.
double Events::NextTimerDue()
{
    double next = 1e300;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto &w) { return w.expired(); }),
                  timers_.end());
    for (const auto &w : timers_) {
        // No null test is needed here because expired entries were erased just above.
        const ObjectRef t = w.lock();
        if (!t->initialized)
            continue;
        // A timer counts only while Enabled is a true logical and Interval a number above zero; a
        // value of another type leaves it out rather than raising an error.
        const Property *enabled = t->Find("ENABLED");
        const Property *interval = t->Find("INTERVAL");
        if (enabled == nullptr || interval == nullptr || !enabled->cell->value.IsBool() ||
            !enabled->cell->value.boolean() || !interval->cell->value.IsNum() ||
            interval->cell->value.num() <= 0)
            continue;
        next = std::min(next, t->timerStart + interval->cell->value.num());
    }
    nextDue_ = next;
    timersDirty_ = false;
    return next;
}

// The countdown restarts before the handler runs, so the next interval is measured from this
// firing. A timer overdue by several intervals therefore fires once, not once for each interval
// missed. The cached due time is stale as soon as timerStart changes, hence the dirty flag.
void Events::FireTimer(const ObjectRef &timer)
{
    timer->timerStart = clockMs_;
    timersDirty_ = true;
    ++eventsRun_;
    runner_.RunTimer(timer);
}

void Events::RunDueTimers()
{
    if (NextTimerDue() > clockMs_)
        return;
    // Each due timer fires once; one that falls due again waits for the next pass.
    std::vector<ObjectRef> due;
    // The due timers are gathered first because a handler can create a Timer, and AddTimer()
    // growing timers_ would invalidate this loop. The strong references also keep each object
    // alive until its turn.
    for (const auto &w : timers_) {
        const ObjectRef t = w.lock();
        if (t == nullptr || !t->initialized)
            continue;
        const Property *enabled = t->Find("ENABLED");
        const Property *interval = t->Find("INTERVAL");
        if (enabled->cell->value.IsBool() && enabled->cell->value.boolean() &&
            interval->cell->value.IsNum() && interval->cell->value.num() > 0 &&
            t->timerStart + interval->cell->value.num() <= clockMs_)
            due.push_back(t);
    }
    for (const ObjectRef &t : due)
        FireTimer(t);
}

// Keys go before timers. The statements of a trap command or Timer event call Step() too, and
// inEvent_ keeps those calls from starting further events inside the running one; WaitState()
// lifts that for its own duration.
void Events::Run(bool waitState)
{
    if (inEvent_)
        return;
    inEvent_ = true;
    try {
        HandleKeys(waitState);
        if (waitState || autoYield_)
            RunDueTimers();
    } catch (...) {
        inEvent_ = false;
        throw;
    }
    inEvent_ = false;
}

bool Events::Trapped(const Key &key) const
{
    // KEYBOARD ... PLAIN keeps its keys from the traps set when they were
    // put in the buffer; a trap set after that, before the key is read,
    // takes it (as the host does: the key is only read later).
    const auto it = keyTraps_.find(key.label);
    // With trapCount_ at 3 when a PLAIN key is queued, traps numbered 1 to 3 let it pass, and one
    // set afterwards gets 4 and takes it. Keys that are not PLAIN go to whatever trap is set when
    // they are read.
    return it != keyTraps_.end() && (!key.plain || it->second.setAt > key.trapsAt);
}

bool Events::RunTrap(const std::string &label)
{
    const auto it = keyTraps_.find(label);
    if (it == keyTraps_.end())
        return false;
    // The command is copied because running it may clear or replace this very trap, which would
    // destroy the string while it is in use.
    const std::string command = it->second.command;
    runner_.RunTrapCommand(command);
    return true;
}

void Events::HandleKeys(bool waitState)
{
    // Between statements only trapped keys are taken; in a wait state every
    // key is: trapped ones run their command, the others reach the window
    // in front.
    while (!typeahead_.empty()) {
        const Key key = typeahead_.front();
        const bool trapped = Trapped(key);
        // Keys are handled strictly in order: between statements an untrapped key at the front
        // holds back the trapped ones behind it.
        if (!trapped && !waitState)
            return;
        // The key leaves the buffer before its command runs, since the command may itself clear
        // the buffer or add to it. Keys it adds are handled by this same loop.
        typeahead_.pop_front();
        lastKey_ = key.code;
        ++eventsRun_;
        if (trapped)
            RunTrap(key.label);
        else
            DeliverToWindow(key);
    }
}

void Events::DeliverToWindow(const Key &key)
{
    const std::string &label = key.label;
    const int code = key.code;
    // A callback from the options takes the place of the simulated editor. Clicks and keys have
    // separate callbacks, so with just one of them set, the other kind still goes to the editor
    // below.
    if (label == "LEFTMOUSE") {
        if (deliverClick_) {
            deliverClick_(key.row, key.column);
            return;
        }
    } else if (deliverKey_) {
        deliverKey_(label, code);
        return;
    }
    hostsim::Editor *editor = host_ != nullptr ? host_->FrontEditor() : nullptr;
    if (editor == nullptr)
        return;
    if (label == "LEFTMOUSE") {
        // The simulated host's window shows the text from its first line,
        // one character a cell.
        const std::int32_t start = editor->LineStart(key.row + 1);
        if (start >= 0 && start <= editor->Length()) {
            const std::int32_t next = editor->LineStart(key.row + 2);
            std::int32_t end = next > editor->Length() ? editor->Length() : next - 1;
            if (end > start && editor->CharAt(end - 1) == '\r')
                --end;
            editor->SetPos(std::min(start + std::max(0, key.column), end));
        }
    } else if (label == "UPARROW" || label == "DNARROW") {
        // The column is taken from the cursor on each move and not remembered: going from column
        // 10 to a line of 3 characters lands on column 3, and the next move starts from 3. Moves
        // above the first line or below the last do nothing.
        const std::int32_t line = editor->LineOf(editor->cursor) + (label == "UPARROW" ? -1 : 1);
        const std::int32_t column = editor->cursor - editor->LineStart(editor->LineOf(editor->cursor));
        const std::int32_t start = editor->LineStart(line);
        if (line >= 1 && start >= 0 && start <= editor->Length()) {
            const std::int32_t next = editor->LineStart(line + 1);
            std::int32_t end = next > editor->Length() ? editor->Length() : next - 1;
            if (end > start && editor->CharAt(end - 1) == '\r')
                --end;
            editor->SetPos(std::min(start + column, end));
        }
    } else if (label == "TAB")
        editor->TypeText("\t");
    else if (label == "ENTER")
        editor->TypeText("\r\n");
    else if (label == "BACKSPACE")
        editor->Backspace();
    else if (label == "DEL")
        editor->DeleteForward();
    else if (label == "LEFTARROW")
        editor->SetPos(editor->cursor - 1);
    else if (label == "RIGHTARROW")
        editor->SetPos(editor->cursor + 1);
    else if (label == "HOME")
        editor->SetPos(editor->LineStart(editor->LineOf(editor->cursor)));
    else if (label == "END") {
        const std::int32_t next = editor->LineStart(editor->LineOf(editor->cursor) + 1);
        std::int32_t end = next > editor->Length() ? editor->Length() : next - 1;
        // Steps back over the line break to the end of the visible text, stopping at the line's
        // start so that an empty line keeps the cursor on itself.
        while (end > 0 && end <= editor->Length() &&
               (editor->CharAt(end - 1) == '\n' || editor->CharAt(end - 1) == '\r') &&
               end > editor->LineStart(editor->LineOf(editor->cursor)))
            --end;
        editor->SetPos(end);
    } else if (label == "CTRL+S") {
        if (!editor->path.empty()) {
            // Binary mode writes the line ends just as the text holds them; text mode on Windows
            // would turn each "\n" into "\r\n". An editor without a path is not saved.
            std::ofstream out(editor->path, std::ios::binary | std::ios::trunc);
            out << editor->text.str();
            editor->dirty = false;
        }
    } else if (label == "SPACEBAR")
        editor->TypeText(" ");
    else if (code >= 32 && code < 256 && label.size() == 1)
        editor->TypeText(std::string(1, static_cast<char>(code)));
}

// Turns text into keys until the buffer holds 128; the rest of the text is dropped. A name in
// braces makes one key, and a "{" with no closing brace is typed as an ordinary character.
void Events::PushKeys(const std::string &text, bool plain)
{
    for (std::size_t i = 0; i < text.size() && typeahead_.size() < 128; ++i) {
        Key key;
        key.plain = plain;
        key.trapsAt = trapCount_;
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close != std::string::npos) {
                std::string name = Upper(text.substr(i + 1, close - i - 1));
                // Moves to the closing brace, which the loop's ++i then passes. It has to come
                // before the PAUSE test, whose continue would otherwise read the name again as
                // text.
                i = close;
                if (name.rfind("PAUSE", 0) == 0)
                    continue;
                if (name == "ESCAPE")
                    name = "ESC";
                key.label = name;
                key.code = KeyCode(name);
                typeahead_.push_back(key);
                continue;
            }
        }
        const char c = text[i];
        // The label is upper-cased to match a trap, while the code keeps the case: "a" has label
        // "A" and code 97, so one trap takes both cases and the editor still types "a".
        key.label = c == ' ' ? "SPACEBAR"
                             : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        key.code = static_cast<unsigned char>(c);
        typeahead_.push_back(key);
    }
}

// Each turn tests `done`, runs the events, tests again, then moves time to the next thing that can
// happen. Nothing sleeps on the simulated clock: with the clock at 32,400,000, a limit of 2,000
// and a timer due in 500, it jumps to 32,400,500, fires the timer and looks again.
void Events::WaitState(const std::function<bool()> &done, double maxMs, const char *what)
{
    const double until = maxMs >= 1e299 ? 1e300 : clockMs_ + maxMs;
    // A wait state inside an event lets the other events run.
    const bool saved = inEvent_;
    inEvent_ = false;
    // Restored by a destructor so that the outer event gets its flag back on every way out,
    // including an error thrown from a handler or by Stop().
    struct Restore {
        bool &flag;
        bool value;
        ~Restore()
        {
            flag = value;
        }
    } restore{inEvent_, saved};
    for (;;) {
        // A key already in the buffer is the waiter's (INKEY(), WAIT) before
        // the events pass hands it to the window in front.
        if (done())
            return;
        Run(true);
        if (done())
            return;
        if (clockMs_ >= until)
            return;
        const double next = NextTimerDue();
        // The network's time is real: with a request in flight the wait is
        // spent on it, up to the next due timer or the wait's end.
        if (WaitOnNetwork(std::min(next, until) - clockMs_)) {
            runner_.CheckLimits();
            continue;
        }
        // With no timer due and no time limit, the loop could spin for ever on a clock that has
        // nowhere to go, so the run is ended with a message instead.
        if (next >= 1e299 && until >= 1e299)
            runner_.Stop(std::string(what) +
                         " waits, and no timer is enabled and no key is coming to end it.");
        // The max keeps the clock from running backwards when a timer is already overdue, as after
        // a handler that took longer than the interval.
        clockMs_ = std::max(clockMs_, std::min(next, until));
        runner_.CheckLimits();
    }
}

bool Events::WaitOnNetwork(double maxMs)
{
#ifdef CODEWREN_HOSTLANG_HTTP
    if (!waitOnNetwork_ || transfers_ == nullptr || !transfers_->Busy())
        return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // An endless wait keeps time_point::max(), because converting a value like 1e300 ms to the
    // clock's integer ticks would overflow.
    Clock::time_point until = Clock::time_point::max();
    if (maxMs < 1e299)
        until = start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double, std::milli>(std::max(0.0, maxMs)));
    transfers_->WaitUntil(until);
    // The clock reaches a timer that fell due no later than its due time.
    const double waited = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // If 503 ms passed in a wait of at most 500, the clock gains 500, so the timer fires at its
    // due time and not after it. A negative limit counts as zero.
    clockMs_ += std::min(waited, std::max(0.0, maxMs));
    return true;
#else
    (void)maxMs;
    return false;
#endif
}

Events::RealTime::RealTime(Events &events) : events_(events), start_(std::chrono::steady_clock::now()) {}

// Adding the time in the destructor counts it even when the call ends in an exception. Unlike
// WaitOnNetwork(), the whole time is added, even past a timer's due time.
Events::RealTime::~RealTime()
{
    if (events_.waitOnNetwork_)
        events_.clockMs_ +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

int Events::Inkey(double seconds, bool wait)
{
    // Used as the wait's `done` test, but it also acts: it runs the trap commands it meets. The
    // untrapped key is left at the front for the code below to take.
    auto untrappedKey = [this] {
        // Trapped keys run their command; the first other key is the answer.
        while (!typeahead_.empty()) {
            const Key key = typeahead_.front();
            if (Trapped(key)) {
                typeahead_.pop_front();
                lastKey_ = key.code;
                RunTrap(key.label);
                continue;
            }
            return true;
        }
        return false;
    };
    if (wait) {
        // When waiting, zero or negative seconds mean no time limit; 2.5 becomes 2,500 ms.
        WaitState(untrappedKey, seconds <= 0 ? 1e300 : seconds * 1000.0, "INKEY()");
    } else {
        untrappedKey();
    }
    if (typeahead_.empty())
        return 0;
    const Key key = typeahead_.front();
    typeahead_.pop_front();
    lastKey_ = key.code;
    return key.code;
}

// Unlike Inkey(), this does not consult the traps: whatever key is at the front ends the wait and
// is returned. A wait that times out gives 0.
int Events::WaitForKey(double timeoutMs)
{
    WaitState([this] { return !typeahead_.empty(); }, timeoutMs, "WAIT");
    if (typeahead_.empty())
        return 0;
    const int key = typeahead_.front().code;
    lastKey_ = key;
    typeahead_.pop_front();
    return key;
}

// Setting a label again gives it a new number, so the trap then also takes PLAIN keys that were
// queued before.
void Events::SetTrap(const std::string &label, const std::string &command)
{
    if (command.empty())
        keyTraps_.erase(label);
    else
        keyTraps_[label] = Trap{command, ++trapCount_};
}

std::string Events::TrapOf(const std::string &label) const
{
    const auto it = keyTraps_.find(label);
    // "" stands for no trap, and passing it back to SetTrap() clears the label, so a caller can
    // save a trap and restore it either way.
    return it != keyTraps_.end() ? it->second.command : "";
}

void Events::ReadEvents()
{
    // Cleared first so that an earlier CLEAR EVENTS does not end this wait at once, and again
    // afterwards so that one CLEAR EVENTS ends the inner of two nested READ EVENTS and not the
    // outer as well.
    clearEvents_ = false;
    WaitState([this] { return clearEvents_; }, 1e300, "READ EVENTS");
    clearEvents_ = false;
}

void Events::DoEvents(bool force)
{
    if (force) {
        // FORCE waits until an event has run.
        const long before = eventsRun_;
        WaitState([this, before] { return eventsRun_ != before; }, 1e300, "DOEVENTS FORCE");
    } else {
        // An HTTP request in flight is the event to come: it is waited
        // for, up to the next due timer (see WaitOnNetwork).
        WaitOnNetwork(typeahead_.empty() ? std::max(0.0, NextTimerDue() - clockMs_) : 0.0);
    }
    Run(true);
}

// The key joins the end of the buffer, so earlier keys are handled first. If an event is already
// running, Run() returns at once and the key stays queued until a later pass.
void Events::UserKey(const std::string &label)
{
    Key key;
    key.label = Upper(label);
    key.code = KeyCode(key.label);
    typeahead_.push_back(key);
    Run(true);
}

void Events::UserClick(int row, int column)
{
    // The pointer moves before the click is handled, so that a LEFTMOUSE trap reading MROW() or
    // MCOL() sees the clicked position.
    SetPointer(row, column);
    Key click;
    click.label = "LEFTMOUSE";
    click.row = row;
    click.column = column;
    typeahead_.push_back(click);
    Run(true);
}

// Queues the click without moving the pointer or running events; the next Step() or wait state
// picks it up.
void Events::PushClick(int row, int column)
{
    Key click;
    click.label = "LEFTMOUSE";
    click.trapsAt = trapCount_;
    click.row = row;
    click.column = column;
    typeahead_.push_back(click);
}

} // namespace hostlang
