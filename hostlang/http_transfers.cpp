// Compiled where libcurl is (CODEWREN_HOSTLANG_HTTP); empty elsewhere.
#if defined(CODEWREN_HOSTLANG_HTTP)

#include "hostlang/http_transfers.h"

#include "hostlang/http_request.h"

#include <algorithm>

namespace hostlang
{

// Keeps a list of borrowed request pointers and moves those requests along together. A wait
// collects their sockets and their earliest deadline, polls once and then advances them. Nothing
// here owns a request, so one must leave the list before it is destroyed. Adding a request twice,
// or removing one that is not listed, changes nothing.
void HttpTransfers::Add(HttpRequest *request)
{
    if (std::find(inFlight_.begin(), inFlight_.end(), request) == inFlight_.end())
        inFlight_.push_back(request);
}

void HttpTransfers::Remove(HttpRequest *request)
{
    inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), request), inFlight_.end());
}

void HttpTransfers::Watch(std::vector<pollfd> *fds) const
{
    for (const HttpRequest *r : inFlight_)
        r->Watch(fds);
}

HttpTransfers::Clock::time_point HttpTransfers::NextDeadline() const
{
    Clock::time_point due = Clock::time_point::max();
    for (const HttpRequest *r : inFlight_)
        due = std::min(due, r->NextDeadline());
    return due;
}

void HttpTransfers::Advance()
{
    // A request that completes leaves the list while it is walked.
    const std::vector<HttpRequest *> now = inFlight_;
    // The walk goes over a copy, so removals do not upset it; the lookup in the live list skips a
    // request that an earlier Advance in this same round took out.
    for (HttpRequest *r : now)
        if (std::find(inFlight_.begin(), inFlight_.end(), r) != inFlight_.end())
            r->Advance();
}

void HttpTransfers::WaitUntil(Clock::time_point until)
{
    std::vector<pollfd> fds;
    Watch(&fds);
    PollUntil(fds, std::min(until, NextDeadline()));
    Advance();
}

void PollUntil(std::vector<pollfd> &fds, HttpTransfers::Clock::time_point deadline)
{
    using Clock = HttpTransfers::Clock;
    int timeout = -1;
    if (deadline != Clock::time_point::max()) {
        const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        // The cap of one day, 86,400,000 ms, keeps the count within an int. A deadline already
        // past was raised to zero above, so poll returns at once.
        timeout = static_cast<int>(std::min<long long>(ms, 24LL * 3600 * 1000));
    }
    if (fds.empty() && timeout < 0)
        timeout = 1000;
    poll(fds.data(), fds.size(), timeout);
}

} // namespace hostlang

#endif // CODEWREN_HOSTLANG_HTTP
