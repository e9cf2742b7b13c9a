// What the editor's loop asks of whatever drives the suggestion cycle: the
// built-in cycle (suggestion_cycle.h) or another driver beside it, such as
// host-language code run by an interpreter. The loop tells a driver what the
// user did and how time passes; the driver makes the library calls, and the
// loop reads back only what is shown and what the editor has to do next.
#ifndef CODEWREN_EDIT_SUGGESTION_DRIVER_H
#define CODEWREN_EDIT_SUGGESTION_DRIVER_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

#include "library_calls.h"
#include "line_ends.h"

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

// What the user did, told to the driver after the editor has acted on it.
struct DriverEvent {
    enum class Kind {
        Edited,      // the text changed; `typed` holds what was typed, when it was typing
        Moved,       // the cursor moved, the text did not change
        Trapped,     // Tab or Esc pressed, held down on the host for the library to read
        Released,    // a key held down on the host was let go
        Withdraw,    // take a shown suggestion out (before saving, leaving, undoing)
        Cancel,      // forget anything pending: no request due, no answer awaited
        Refresh,     // learn again whether a suggestion is shown, after a call made elsewhere
        AcceptWord,  // Ctrl-Right: keep the next word
        AcceptLine,  // Shift-Tab: keep the first line
        NextOne,     // Ctrl-N: the next alternative in its place
        PreviousOne, // Ctrl-P: the previous alternative
        Rewrite,     // Ctrl-K: ask for a rewrite of the selection
        AskNow,      // Ctrl-Space: ask for a suggestion now, wherever the cursor is on its line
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

class SuggestionDriver
{
  public:
    virtual ~SuggestionDriver() = default;

    // CODEWREN_INIT and CODEWREN_SHUTDOWN, around the session.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // A key: what the user did.
    virtual void On(const DriverEvent &event) = 0;
    // A key offered to the driver before the editor acts on it (the host's
    // key traps, for an add-in); true when the driver took it, and the
    // editor then does nothing with it.
    virtual bool TakeKey(int /*key*/, Clock::time_point /*now*/)
    {
        return false;
    }
    // A click of the left button on the screen's row and column, offered the
    // same way (an add-in's trap of the mouse).
    virtual bool TakeClick(int /*row*/, int /*column*/, Clock::time_point /*now*/)
    {
        return false;
    }
    // Stops a driver the user can stop (an add-in, as its own stop command
    // does), or starts it again; false when this driver has no such stop.
    virtual bool StopOrStart()
    {
        return false;
    }
    // A pause and an answer: acts on what is due at `now` (a debounce's end,
    // an answer arrived, a time limit); when it next has something to do
    // without a key (Clock::time_point::max() when nothing is pending); the
    // descriptors an answer arrives on.
    virtual void Tick(Clock::time_point now) = 0;
    virtual Clock::time_point NextDeadline() const = 0;
    virtual void Watch(std::vector<pollfd> *fds) const = 0;

    // The suggestion shown, in whatever window; nullptr when none is.
    virtual const ShownSuggestion *Suggestion() const = 0;
    virtual DriverFollowUp TakeFollowUp() = 0;

    // For the status line: "2/3" while one of several alternatives is shown;
    // the keys that act on a suggestion in the window in front; whether an
    // answer is awaited; the counts.
    virtual std::string Which() const = 0;
    virtual std::string KeysHint() const = 0;
    virtual bool Waiting() const = 0;
    // What the status line says while an answer is awaited.
    virtual std::string WaitingFor() const
    {
        return "asking the provider";
    }
    virtual const SuggestionCounts &Counted() const = 0;

    // The line end of the document in front: what the driver puts into it
    // (a suggestion, a rewrite) gets it.
    virtual void UseLineEnd(LineEnd style) = 0;

    // Who drives the cycle, for the status line ("add-in drives"); "" for
    // the built-in cycle.
    virtual std::string DrivenBy() const
    {
        return "";
    }

    // Whether Tab, pressed while a suggestion is shown here, is the driver's
    // (the built-in cycle's) rather than a tab typed.
    virtual bool OwnsTab() const
    {
        return true;
    }
};

// Whether a suggestion stands in `window`.
inline bool ShownIn(const SuggestionDriver &driver, std::int32_t window)
{
    const ShownSuggestion *shown = driver.Suggestion();
    return shown != nullptr && shown->window == window;
}

} // namespace codewren_edit

#endif
