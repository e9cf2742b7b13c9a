// The HTTP requests of one host that are in flight (sent asynchronously, not
// yet complete), gathered for whoever waits: a wait state of the interpreter,
// or the editor's one wait, which adds their sockets and their next deadline
// to its own and advances them when it wakes. Built where
// CODEWREN_HOSTLANG_HTTP is defined, as the HTTP object is.
#pragma once

#include <chrono>
#include <poll.h>
#include <vector>

namespace hostlang
{

class HttpRequest;

class HttpTransfers
{
  public:
    using Clock = std::chrono::steady_clock;

    bool Busy() const
    {
        return !inFlight_.empty();
    }
    // The sockets of every transfer in flight, with the events each waits for.
    void Watch(std::vector<pollfd> *fds) const;
    // When one of them next has something to do without its sockets (a
    // timer of libcurl's, a time limit); Clock::time_point::max() when none.
    Clock::time_point NextDeadline() const;
    // Moves each as far as it goes now, without waiting.
    void Advance();
    // Waits until a socket of one is ready, one's deadline falls due or
    // `until`, whichever comes first, then advances them all.
    void WaitUntil(Clock::time_point until);

  private:
    friend class HttpRequest;
    void Add(HttpRequest *request);
    void Remove(HttpRequest *request);

    std::vector<HttpRequest *> inFlight_;
};

// One wait of poll(2) on `fds` until `deadline` (rounded up to the next
// millisecond, so that it never wakes just before it); a wait with no
// descriptor and no deadline is one second, never forever.
void PollUntil(std::vector<pollfd> &fds, HttpTransfers::Clock::time_point deadline);

} // namespace hostlang
