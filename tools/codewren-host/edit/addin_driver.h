// The suggestion cycle driven by a host-language add-in (package/codewren.prg)
// that the interpreter runs on the editor's simulated host, beside the
// built-in cycle. The editor is then the host's editor window: each key is
// offered to the host's ON KEY LABEL traps first, and a trapped key runs its
// command and goes no further; the add-in's Timer ticks on the host's clock,
// which follows the editor's at each pass (its next tick is a deadline of the
// editor's one wait); its WAIT WINDOW text is the status line's message. Its
// asynchronous HTTP requests go on in the editor's one wait too: their
// sockets and deadlines are the wait's, and each pass moves them on, so host
// code that polls readyState from its Timer never holds the editor.
#ifndef CODEWREN_EDIT_ADDIN_DRIVER_H
#define CODEWREN_EDIT_ADDIN_DRIVER_H

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "hostlang/interpreter.h"
#include "tools/codewren-host/edit/library_calls.h"
#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/suggestion_driver.h"

namespace codewren_edit
{

struct AddinOptions {
    std::string program; // the add-in's .prg
    std::string library; // the Codewren.fll its SET LIBRARY finds when its own folder has none
    int pauseMs = 400;   // CODEWREN_PAUSE, unless the environment sets it
    int contextLines = 30;
};

class AddinDriver : public SuggestionDriver
{
  public:
    // The library's state is read through `library`, the editor's; the
    // add-in's words (its WAIT WINDOW text, its faults) go on the editor's
    // message line.
    AddinDriver(hostsim::Host &host, Library &library, MessageLine &messages, AddinOptions options);

    // DO the add-in; DO it WITH "stop", then the session ends.
    bool Start() override;
    void Stop() override;

    // A key to the host's ON KEY LABEL traps, a click to its LEFTMOUSE trap.
    bool Offer(const UserInput &input, Clock::time_point now) override;
    // F9 runs the add-in's "stop", or the add-in again, in the same host.
    // The document's form is the add-in's to find through the library, as
    // on the host, where no editor hands it over.
    void On(const DriverEvent &event, const TextForm &form) override;
    void Tick(Clock::time_point now, const TextForm &form) override;
    // The add-in's next tick, or sooner what one of its HTTP requests in
    // flight waits for (libcurl's timer, a time limit); their sockets.
    Clock::time_point NextDeadline() const override;
    void Watch(std::vector<pollfd> *fds) const override;

    const ShownSuggestion *Suggestion() const override;
    // The keys and the click the add-in gave back (KEYBOARD ... PLAIN, MOUSE
    // CLICK), for the editor to act on as the user's own.
    DriverFollowUp TakeFollowUp() override
    {
        return std::exchange(givenBack_, DriverFollowUp{});
    }
    // Tab is the add-in's only through its own trap: one it did not take
    // types a tab, whatever is shown.
    void Report(DriverStatus *status) const override;

  private:
    bool TakeKey(int key, Clock::time_point now);
    bool TakeClick(int row, int column, Clock::time_point now);
    void StopOrStart();
    // The host's clock caught up with `now`: the add-in's timer runs when due.
    void Advance(Clock::time_point now);
    // Runs host-language code; its output's last line becomes the message,
    // an error that stops it is said too. False when it stopped.
    bool Run(const std::function<void()> &code);
    // The value of a host-language expression, read through the
    // interpreter; nothing when it cannot be had (an error).
    std::optional<hostlang::Value> Read(const std::string &expression);
    // Whether the add-in's object is there: it runs.
    bool AddinThere();
    // After the add-in ran: what the library shows now, and where; whether
    // a request is out; the add-in's counts.
    void Follow();
    // Runs `DO codewren WITH action` as the host's command window would: the
    // add-in the user started, whichever program started it.
    void RunAction(const std::string &action);

    hostsim::Host &host_;
    Library &library_;
    MessageLine &messages_;
    AddinOptions options_;
    std::ostringstream out_;
    std::unique_ptr<hostlang::Interpreter> interpreter_;
    bool running_ = false;
    double tickMs_ = 100; // the add-in timer's interval
    Clock::time_point lastTick_{};
    bool ticked_ = false;
    bool shown_ = false;
    bool waiting_ = false;
    ShownSuggestion suggestion_;
    SuggestionCounts counts_;
    DriverFollowUp givenBack_;
};

} // namespace codewren_edit

#endif
