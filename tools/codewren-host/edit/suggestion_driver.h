// What the editor's loop asks of whatever drives the suggestion cycle: the
// built-in cycle (suggestion_cycle.h) or another driver beside it, such as
// host-language code run by an interpreter (addin_driver.h). The loop tells a
// driver what the user did and how time passes, handing it the form of the
// document in front (its line ends and code page) with each request; the
// driver makes the library calls, and the loop reads back only what is
// shown, what the editor has to do next, and the driver's status. A driver's
// calls go through the editor's library and its words onto the editor's
// message line, both handed to it when it is made.
//
// A driver implements ten methods: Start and Stop around the session; Offer,
// On and Tick for the events (a key or a click before the editor acts on it,
// what the user did and a window changed after, a pause or an answer or a
// timer falling due); NextDeadline and Watch for its timing; Suggestion for
// what is shown; TakeFollowUp for what the editor is to do next; Report for
// the status it fills in.
#ifndef CODEWREN_EDIT_SUGGESTION_DRIVER_H
#define CODEWREN_EDIT_SUGGESTION_DRIVER_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

#include "tools/codewren-host/edit/document.h"

namespace codewren_edit
{

using Clock = std::chrono::steady_clock;

// A suggestion standing in a window, selected over [start, end).
struct ShownSuggestion {
    std::int32_t window = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool rewrite = false;
    std::string original; // for a rewrite: the user's text that withdrawing puts back
};

// A key, or a click of the left button on the screen's row and column,
// offered to the driver before the editor acts on it.
struct UserInput {
    static UserInput Key(int key)
    {
        return {false, key, 0, 0};
    }
    static UserInput Click(int row, int column)
    {
        return {true, 0, row, column};
    }
    bool click = false;
    int key = 0;
    int row = 0;
    int column = 0;
};

// What the user did, told to the driver after the editor has acted on it.
struct DriverEvent {
    enum class Kind {
        Edited,        // the text changed; `typed` holds what was typed, when it was typing
        Moved,         // the cursor moved, the text did not change
        Trapped,       // Tab or Esc pressed, held down on the host for the library to read
        Released,      // a key held down on the host was let go
        Withdraw,      // take a shown suggestion out (before saving, leaving, undoing)
        WindowChanged, // another window came to the front, or the one in front closed
        Cancel,        // forget anything pending: no request due, no answer awaited (after an undo)
        Refresh,       // learn again whether a suggestion is shown, after a call made elsewhere
        AcceptWord,    // Ctrl-Right: keep the next word
        AcceptLine,    // Shift-Tab: keep the first line
        NextOne,       // Ctrl-N: the next alternative in its place
        PreviousOne,   // Ctrl-P: the previous alternative
        Rewrite,       // Ctrl-K: ask for a rewrite of the selection
        AskNow,        // Ctrl-Space: ask for a suggestion now, wherever the cursor is on its line
        StopOrStart,   // F9: stop the driver, or start it again (where its status says it can)
    };
    DriverEvent(Kind k, Clock::time_point at = {}, std::string text = {})
        : kind(k), now(at), typed(std::move(text))
    {
    }
    Kind kind;
    Clock::time_point now;
    std::string typed;
};

// What the editor does next because of a driver's calls, each once.
struct DriverFollowUp {
    std::string refused;                // "TAB" or "ESC" the library refused in another window
    std::optional<std::string> realign; // an accepted closer's line takes this indentation
    std::optional<std::pair<std::int32_t, std::int32_t>> reselect; // a rewrite's original put back
    // Keys the driver gave back to the editor past its own traps (an
    // add-in's KEYBOARD ... PLAIN), in order, and a click it gave back (its
    // MOUSE CLICK AT): the screen's row and column.
    std::vector<int> keys;
    std::optional<std::pair<int, int>> click;
};

// The session's counts, for the status line.
struct SuggestionCounts {
    int shown = 0;
    int accepted = 0;
    int partly = 0;
    int withdrawn = 0;
    int fromCache = 0;
};

// What a driver says of itself, filled in for the status line and the keys.
struct DriverStatus {
    std::string drivenBy;   // who drives the cycle ("add-in drives"); "" for the built-in cycle
    std::string which;      // "2/3" while one of several alternatives is shown
    std::string keysHint;   // the keys that act on a suggestion shown in the window in front; "" when none is
    std::string waitingFor; // what the status line says while an answer is awaited; "" while none is
    SuggestionCounts counts;
    // Tab, pressed while a suggestion is shown here, is the driver's (it
    // accepts) rather than a tab typed.
    bool ownsTab = true;
    // F9 stops the driver and starts it again (an add-in, as its own stop
    // command does).
    bool stoppable = false;
};

class SuggestionDriver
{
  public:
    virtual ~SuggestionDriver() = default;

    // The session's start and end (CODEWREN_INIT and CODEWREN_SHUTDOWN, for
    // the built-in cycle). A start that fails says why on the message line.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // A key or a click before the editor acts on it (the host's key traps,
    // for an add-in): true when the driver took it, and the editor then does
    // nothing with it.
    virtual bool Offer(const UserInput & /*input*/, Clock::time_point /*now*/)
    {
        return false;
    }
    // What the user did, after the editor acted on it, in a document of
    // `form`.
    virtual void On(const DriverEvent &event, const TextForm &form) = 0;
    // Time: acts on what is due at `now` (a pause's end, an answer arrived,
    // a time limit, a timer's tick), in the document in front, of `form`.
    virtual void Tick(Clock::time_point now, const TextForm &form) = 0;

    // When it next has something to do without a key
    // (Clock::time_point::max() when nothing is pending); the descriptors an
    // answer arrives on.
    virtual Clock::time_point NextDeadline() const = 0;
    virtual void Watch(std::vector<pollfd> *fds) const = 0;

    // The suggestion shown, in whatever window; nullptr when none is.
    virtual const ShownSuggestion *Suggestion() const = 0;
    // What its calls leave for the editor to do, once.
    virtual DriverFollowUp TakeFollowUp() = 0;
    // Its status, filled in.
    virtual void Report(DriverStatus *status) const = 0;
};

// Whether a suggestion stands in `window`.
inline bool ShownIn(const SuggestionDriver &driver, std::int32_t window)
{
    const ShownSuggestion *shown = driver.Suggestion();
    return shown != nullptr && shown->window == window;
}

// The driver's status.
inline DriverStatus StatusOf(const SuggestionDriver &driver)
{
    DriverStatus status;
    driver.Report(&status);
    return status;
}

} // namespace codewren_edit

#endif
