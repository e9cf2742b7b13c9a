// Keys held down on the host, and let go when their time is up.
#include "tools/codewren-host/edit/held_keys.h"

#include <algorithm>

namespace codewren_edit
{

void HeldKeys::Hold(int virtualKey, Clock::time_point now)
{
    // A new press means the keys pressed before it are up by now: the
    // library must not read an earlier Tab for a later Esc.
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->first != virtualKey) {
            host_.ReleaseKey(it->first);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    host_.PressKey(virtualKey);
    held_[virtualKey] = now + kHold;
}

bool HeldKeys::ReleaseDue(Clock::time_point now)
{
    bool released = false;
    for (auto it = held_.begin(); it != held_.end();) {
        if (now >= it->second) {
            host_.ReleaseKey(it->first);
            it = held_.erase(it);
            released = true;
        } else {
            ++it;
        }
    }
    return released;
}

Clock::time_point HeldKeys::NextRelease() const
{
    Clock::time_point next = Clock::time_point::max();
    for (const auto &[key, release] : held_)
        next = std::min(next, release);
    return next;
}

} // namespace codewren_edit
