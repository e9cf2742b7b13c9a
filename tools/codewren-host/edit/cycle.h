// The host side of the suggestion cycle, as host-language code drives it:
// every step is a call of one of the library's registered functions by name
// through the simulated host. It never touches the editor model itself; the
// editor in front is the library's to read and change.
#ifndef CODEWREN_EDIT_CYCLE_H
#define CODEWREN_EDIT_CYCLE_H

#include <chrono>
#include <memory>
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

// Calls of the library's functions by name, each giving its one value.
class Library
{
  public:
    explicit Library(hostsim::Host &host) : host_(host) {}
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
};

class Cycle
{
  public:
    Cycle(hostsim::Host &host, CycleOptions options);

    bool Start();
    void Stop();

    // The user changed the text (a suggestion shown was typed over).
    void Edited(Clock::time_point now);
    // The user moved the cursor without changing the text.
    void Moved();
    // Tab or Esc was pressed while a suggestion is shown: the cycle polls the
    // keys at once, so that a key typed right after it finds the suggestion
    // already ended.
    void Trapped(Clock::time_point now);
    // Withdraws a suggestion shown, before the text is saved or left.
    void Withdraw();
    // Runs the cycle on: the debounce, the provider, the key and cursor polls.
    void Tick(Clock::time_point now);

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
    void Request();
    void Show(const std::string &text);
    void PollShown(Clock::time_point now);
    bool StillShown();

    Library library_;
    CycleOptions options_;
    bool shown_ = false;
    bool armed_ = false;
    std::string keysAtShow_;
    bool checkSelection_ = false;
    Clock::time_point nextSelectionCheck_;
    bool pending_ = false;
    Clock::time_point lastEdit_;
    std::unique_ptr<ProviderRun> run_;
    std::string message_;
};

} // namespace codewren_edit

#endif
