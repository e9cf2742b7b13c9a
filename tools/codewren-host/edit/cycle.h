// The host side of the suggestion cycle, as host-language code drives it:
// every step is a call of one of the library's registered functions by name
// through the simulated host. It never changes the editor model itself; the
// editor in front is the library's to read and change. It only looks at the
// host's windows to know which one a shown suggestion stands in and where.
#ifndef CODEWREN_EDIT_CYCLE_H
#define CODEWREN_EDIT_CYCLE_H

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

#include "builtin_source.h"
#include "host.h"
#include "provider.h"
#include "suggestion_cache.h"

namespace codewren_edit
{

using Clock = std::chrono::steady_clock;

struct CycleOptions {
    std::chrono::milliseconds debounce{400};
    int contextLines = 30;
    std::string provider; // empty: the built-in source
    std::chrono::milliseconds timeout{2000};
};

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

class Cycle
{
  public:
    Cycle(hostsim::Host &host, CycleOptions options);

    bool Start();
    void Stop();

    // The user changed the text (a suggestion shown was typed over).
    // `typed` is what was typed, when it was typing: the characters a shown
    // suggestion held next keep the rest of it shown at once.
    void Edited(Clock::time_point now, const std::string &typed = "");
    // The user moved the cursor without changing the text: while a
    // suggestion is shown the library is asked at once whether the cursor is
    // still inside it.
    void Moved();
    // Tab or Esc was pressed (and is held down on the host) while a
    // suggestion is shown: the cycle asks the library for the keys at once,
    // so that a key typed right after it finds the suggestion already ended.
    void Trapped();
    // A key held down on the host was let go: a press the library did not
    // see among the keys held with it is looked for again.
    void Released();
    // Withdraws a suggestion shown, before the text is saved or left; a
    // rewrite puts the user's text back.
    void Withdraw();
    // Ctrl-Right and Shift-Tab: keeps the shown suggestion's next word or
    // first line. False when none is shown in the window in front.
    bool AcceptWord();
    bool AcceptLine();
    // Ctrl-N and Ctrl-P: the next or the previous alternative in its place.
    void Alternate(int step);
    // Ctrl-K: the selection to the source in rewrite mode; the answer is
    // shown in the selection's place.
    void Rewrite(Clock::time_point now);
    // Nothing pending: no request due, no provider running (after an undo).
    void Cancel();
    // Learns again whether a suggestion is shown, after a call made outside
    // the cycle (CODEWREN_CLOSEWIN).
    void Refresh();
    // Runs the cycle on: the debounce's end, the provider's answer or time
    // limit. Nothing happens here that is not due at `now`.
    void Tick(Clock::time_point now);
    // When Tick next has something to do without any key or answer arriving;
    // Clock::time_point::max() while nothing is pending.
    Clock::time_point NextDeadline() const;
    // Adds the descriptors an answer from the provider arrives on.
    void Watch(std::vector<pollfd> *fds) const;

    // True while a suggestion is shown: Tab and Esc are the cycle's then.
    bool Shown() const
    {
        return shown_;
    }
    // True while it is shown in the window in front.
    bool ShownHere() const;
    // The window it stands in, and its range there [start, end).
    std::int32_t ShownWindow() const
    {
        return shown_ ? window_ : 0;
    }
    std::int32_t ShownStart() const
    {
        return start_;
    }
    std::int32_t ShownEnd() const
    {
        return end_;
    }
    // For a rewrite: the user's text that Esc puts back; "" otherwise.
    const std::string &Original() const
    {
        return original_;
    }
    bool Rewriting() const
    {
        return shown_ && rewrite_;
    }
    // "2/3" while one of several alternatives is shown, else "".
    std::string Which() const;
    // The keys that act on the suggestion shown in the window in front, for
    // the row above the status line; "" when none is shown there.
    std::string KeysHint() const;
    // The session's counts, for the status line.
    struct Counts {
        int shown = 0;
        int accepted = 0;
        int partly = 0;
        int withdrawn = 0;
        int fromCache = 0;
    };
    const Counts &Counted() const
    {
        return counts_;
    }
    // A Tab or Esc that the library refused because the suggestion stands in
    // another window ("TAB" or "ESC"), once; "" when none.
    std::string TakeRefused()
    {
        return std::exchange(refused_, std::string());
    }
    // After a closer was accepted: the indentation its opener has, which the
    // line takes, once.
    std::optional<std::string> TakeRealign()
    {
        return std::exchange(realign_, std::nullopt);
    }
    // After a rewrite was withdrawn: the range of the text put back, to be
    // selected again, once.
    std::optional<std::pair<std::int32_t, std::int32_t>> TakeReselect()
    {
        return std::exchange(reselect_, std::nullopt);
    }
    bool Waiting() const
    {
        return run_ != nullptr;
    }
    const std::string &Message() const
    {
        return message_;
    }
    void Say(std::string message)
    {
        message_ = std::move(message);
    }
    Library &Calls()
    {
        return library_;
    }

  private:
    void Request(Clock::time_point now);
    // Shows the first of `alternatives`, asked for at `context`.
    void Show(std::vector<Candidate> alternatives, const std::string &context, bool fresh);
    void ShowRewrite(std::vector<Candidate> alternatives, const std::string &original);
    // Records the shown suggestion's window and range; the hint on the status line.
    void Showing();
    void Hint();
    bool AcceptPart(bool line);
    void Accepted();
    void CheckKeys();
    bool StillShown();

    hostsim::Host &host_;
    Library library_;
    CycleOptions options_;
    SuggestionCache cache_;
    Counts counts_;
    std::vector<Candidate> alternatives_;
    std::size_t index_ = 0;
    std::string context_; // the context the shown suggestion continues
    std::int32_t window_ = 0;
    std::int32_t start_ = 0;
    std::int32_t end_ = 0;
    bool rewrite_ = false;
    std::string original_;
    std::string refused_;
    std::optional<std::string> realign_;
    std::optional<std::pair<std::int32_t, std::int32_t>> reselect_;
    // What the running provider was asked: a context, or a selection to rewrite.
    std::string runInput_;
    bool runRewrite_ = false;
    bool shown_ = false;
    bool trapped_ = false; // a Tab or Esc press the library has not yet seen
    bool pending_ = false;
    Clock::time_point lastEdit_;
    std::unique_ptr<ProviderRun> run_;
    std::string message_;
};

} // namespace codewren_edit

#endif
