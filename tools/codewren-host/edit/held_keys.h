// Tab, Enter and Esc held down on the host for a short while after the
// terminal reports them, so that the library's key reading sees them:
// terminals report presses, not releases.
#ifndef CODEWREN_EDIT_HELD_KEYS_H
#define CODEWREN_EDIT_HELD_KEYS_H

#include <chrono>
#include <map>

#include "hostsim/host.h"
#include "tools/codewren-host/edit/suggestion_driver.h"

namespace codewren_edit
{

constexpr int kVkTab = 9;
constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;

class HeldKeys
{
  public:
    explicit HeldKeys(hostsim::Host &host) : host_(host) {}

    // Holds `virtualKey` down from `now`; the keys held before it are let go.
    void Hold(int virtualKey, Clock::time_point now);
    // Lets go of the keys whose time is up; true when one was.
    bool ReleaseDue(Clock::time_point now);
    // When the next one is let go; Clock::time_point::max() when none is held.
    Clock::time_point NextRelease() const;

  private:
    // How long a key the terminal reported stays down for the library's polling.
    static constexpr std::chrono::milliseconds kHold{150};

    hostsim::Host &host_;
    std::map<int, Clock::time_point> held_;
};

} // namespace codewren_edit

#endif
