// The host side of the suggestion cycle, as host-language code drives it:
// every step is a call of one of the library's registered functions by name
// through the simulated host. It never changes the editor model itself; the
// editor in front is the library's to read and change. It only looks at the
// host's windows to know which one a shown suggestion stands in and where.
#ifndef CODEWREN_EDIT_SUGGESTION_CYCLE_H
#define CODEWREN_EDIT_SUGGESTION_CYCLE_H

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/host.h"
#include "tools/codewren-host/edit/builtin_source.h"
#include "tools/codewren-host/edit/library_calls.h"
#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/provider.h"
#include "tools/codewren-host/edit/suggestion_cache.h"
#include "tools/codewren-host/edit/suggestion_driver.h"

namespace codewren_edit
{

struct CycleOptions {
    std::chrono::milliseconds debounce{400};
    int contextLines = 30;
    std::string provider; // empty: the built-in source
    std::chrono::milliseconds timeout{2000};
};

// The built-in driver: the cycle as host-language code drives it, with the
// suggestion source built in or a provider command.
class SuggestionCycle final : public SuggestionDriver
{
  public:
    using Counts = SuggestionCounts;

    // Its calls go through `library`, the editor's; what it has to say goes
    // on the editor's message line.
    SuggestionCycle(hostsim::Host &host, Library &library, MessageLine &messages, CycleOptions options);

    bool Start() override;
    void Stop() override;
    void On(const DriverEvent &event, const TextForm &form) override;
    const ShownSuggestion *Suggestion() const override
    {
        return shown_ ? &at_ : nullptr;
    }
    DriverFollowUp TakeFollowUp() override
    {
        DriverFollowUp next;
        next.refused = TakeRefused();
        next.realign = TakeRealign();
        next.reselect = TakeReselect();
        return next;
    }

    void Report(DriverStatus *status) const override;

    // The events, one by one, in a document of `form`:
    // The user changed the text (a suggestion shown was typed over).
    // `typed` is what was typed, when it was typing: the characters a shown
    // suggestion held next keep the rest of it shown at once.
    void Edited(Clock::time_point now, const std::string &typed, const TextForm &form);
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
    void Rewrite(Clock::time_point now, const TextForm &form);
    // Nothing pending: no request due, no provider running (after an undo).
    void Cancel();
    // Learns again whether a suggestion is shown, after a call made outside
    // the cycle (CODEWREN_CLOSEWIN).
    void Refresh();
    // Runs the cycle on: the debounce's end, the provider's answer or time
    // limit. Nothing happens here that is not due at `now`.
    void Tick(Clock::time_point now, const TextForm &form) override;
    // When Tick next has something to do without any key or answer arriving;
    // Clock::time_point::max() while nothing is pending.
    Clock::time_point NextDeadline() const override;
    // Adds the descriptors an answer from the provider arrives on.
    void Watch(std::vector<pollfd> *fds) const override;

    // True while a suggestion is shown: Tab and Esc are the cycle's then.
    bool Shown() const
    {
        return shown_;
    }
    // True while it is shown in the window in front.
    bool ShownHere() const;
    // For a rewrite: the user's text that Esc puts back; "" otherwise.
    const std::string &Original() const
    {
        return at_.original;
    }
    bool Rewriting() const
    {
        return shown_ && at_.rewrite;
    }
    // "2/3" while one of several alternatives is shown, else "".
    std::string Which() const;
    // The keys that act on the suggestion shown in the window in front, for
    // the row above the status line; "" when none is shown there.
    std::string KeysHint() const;
    // The session's counts, for the status line.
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
    // True while the provider's answer is awaited.
    bool Waiting() const
    {
        return run_ != nullptr;
    }

  private:
    // `anywhere`: also in the middle of a line (Ctrl-Space).
    void Request(Clock::time_point now, const TextForm &form, bool anywhere = false);
    // Shows the first of `alternatives`, asked for at `context`, in the
    // document's line ends.
    void Show(std::vector<Candidate> alternatives, const std::string &context, bool fresh, LineEnd lineEnd);
    void ShowRewrite(std::vector<Candidate> alternatives, const std::string &original, LineEnd lineEnd);
    // Records the shown suggestion's window and range; the hint on the status line.
    void NoteShown();
    void Hint();
    // Keeps the next word or the first line.
    bool AcceptNextPart(bool line);
    void Accepted();
    void CheckKeys();
    bool StillShown();

    hostsim::Host &host_;
    Library &library_;
    MessageLine &messages_;
    CycleOptions options_;
    SuggestionCache cache_;
    Counts counts_;
    std::vector<Candidate> alternatives_;
    std::size_t index_ = 0;
    std::string context_; // the context the shown suggestion continues
    ShownSuggestion at_;  // where it stands while shown_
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
};

} // namespace codewren_edit

#endif
