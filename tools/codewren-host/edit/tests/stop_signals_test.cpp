// A stop signal that arrives while the editor's loop is busy is not lost:
// it waits, blocked, until the wait lets it through and ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <unistd.h>

#include "stop_signals.h"

namespace
{

using codewren_edit::StopSignals;

TEST(StopSignals, TakenByTheWaitNotBefore)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        StopSignals signals;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Arrives outside the wait: held back.
        ASSERT_EQ(kill(getpid(), signal), 0);
        EXPECT_EQ(signals.Received(), 0);
        pollfd watched{fds[0], POLLIN, 0};
        timespec forever{30, 0};
        const auto started = std::chrono::steady_clock::now();
        const int n = ppoll(&watched, 1, &forever, signals.WaitMask());
        EXPECT_EQ(n, -1);
        EXPECT_EQ(errno, EINTR);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(signals.Received(), signal);
        close(fds[0]);
        close(fds[1]);
    }
    // Once it is gone, the mask is as before.
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    EXPECT_EQ(sigismember(&now, SIGTERM), 0);
}

} // namespace
