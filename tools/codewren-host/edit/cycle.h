// The host side of the suggestion cycle, as host-language code drives it:
// every step is a call of one of the library's registered functions by name
// through the simulated host. It never touches the editor model itself; the
// editor in front is the library's to read and change.
#ifndef CODEWREN_EDIT_CYCLE_H
#define CODEWREN_EDIT_CYCLE_H

#include <chrono>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

#include "host.h"
#include "provider.h"

namespace codewren_edit
{

using Clock = std::chrono::steady_clock;

struct CycleOptions {
    std::chrono::milliseconds debounce{400};
    int contextLines = 30;
    std::string provider; // empty: the built-in source
    std::chrono::milliseconds timeout{2000};
};

// The state number at the start of CODEWREN_STATUS's answer ("State: 2,
// Window: 0, Initialized: Yes" gives 2); -1 when the text has none.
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

  private:
    hostsim::HostValue Call(const char *name, const std::vector<hostsim::Arg> &args);

    hostsim::Host &host_;
    std::string problem_;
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
    void Edited(Clock::time_point now);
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
    // Withdraws a suggestion shown, before the text is saved or left.
    void Withdraw();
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
    void Show(const std::string &text);
    void CheckKeys();
    bool StillShown();

    Library library_;
    CycleOptions options_;
    bool shown_ = false;
    bool trapped_ = false; // a Tab or Esc press the library has not yet seen
    bool pending_ = false;
    Clock::time_point lastEdit_;
    std::unique_ptr<ProviderRun> run_;
    std::string message_;
};

} // namespace codewren_edit

#endif
