// A stop signal that arrives while the editor's loop is busy is not lost:
// it waits, blocked, until the wait lets it through and ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "tools/codewren-host/edit/crash_rescue.h"
#include "tools/codewren-host/edit/stop_signals.h"

namespace
{

using codewren_edit::StopSignals;

TEST(StopSignals, TakenByTheWaitNotBefore)
{
    for (const int signal : codewren_edit::EndingSignals()) {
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

// Every signal whose default ends the process (signal(7): Term and Core)
// is taken: rescued in order, rescued by the crash handler, or ignored
// where the editor has a better answer (SIGPIPE, SIGXFSZ). SIGKILL alone
// cannot be.
TEST(StopSignals, EverySignalThatWouldEndTheEditorIsTaken)
{
    std::set<int> ending = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                            SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                            SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        ending.insert(signal);
    std::set<int> taken = {SIGPIPE, SIGXFSZ};
    for (const int signal : codewren_edit::EndingSignals())
        EXPECT_TRUE(taken.insert(signal).second) << "twice: " << signal;
    for (const int signal : codewren_edit::kCrashSignals)
        EXPECT_TRUE(taken.insert(signal).second) << "twice: " << signal;
    EXPECT_EQ(taken, ending);
}

} // namespace
