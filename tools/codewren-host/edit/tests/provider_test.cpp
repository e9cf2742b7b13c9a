// The provider runner on real shell commands: what counts as a suggestion,
// how failures, time-outs and empty output are told, and that the run never
// blocks on a provider that writes more than a pipe holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <poll.h>
#include <vector>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tools/codewren-host/edit/provider.h"

namespace
{

using codewren_edit::ProviderRun;
using Outcome = ProviderRun::Outcome;
using namespace std::chrono_literals;

// As the editor does: a provider that stops reading must not end the caller.
const bool kIgnoreBrokenPipes = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

// Gone, or a zombie waiting for whoever reaps orphans.
bool Ended(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 0; i < 3 && stat >> field; ++i) {
    }
    return field == "Z";
}

std::chrono::steady_clock::time_point Now()
{
    return std::chrono::steady_clock::now();
}

// As the editor's loop does: sleeps in poll on what the run watches until
// something arrives or the run's deadline falls due, then moves it on. A
// descriptor missing from Watch leaves the run waiting for its time limit.
Outcome RunToEnd(ProviderRun &run, int *wakeups = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    Outcome outcome = run.Poll(std::chrono::steady_clock::now());
    while (outcome == Outcome::Running && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> fds;
        run.Watch(&fds);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min(run.Deadline(), deadline) -
                                                                       std::chrono::steady_clock::now());
        poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait.count())));
        if (wakeups != nullptr)
            ++*wakeups;
        outcome = run.Poll(std::chrono::steady_clock::now());
    }
    return outcome;
}

struct Case {
    const char *command;
    const char *input;
    Outcome outcome;
    const char *text; // the suggestion, or the start of the message
};

const Case kCases[] = {
    {"printf 'abc\\n'", "", Outcome::Suggestion, "abc"},
    {"printf 'abc\\r\\n'", "", Outcome::Suggestion, "abc"},
    {"printf 'two\\nlines\\n\\n'", "", Outcome::Suggestion, "two\nlines\n"},
    {"printf ' + 1'", "", Outcome::Suggestion, " + 1"},
    {"cat", "the context\nlcN", Outcome::Suggestion, "the context\nlcN"},
    {"exit 3", "", Outcome::Failed, "Provider failed (exit 3)"},
    {"echo first >&2; echo 'last words' >&2; exit 1", "", Outcome::Failed,
     "Provider failed (exit 1): last words"},
    {"echo partial; exit 2", "", Outcome::Failed, "Provider failed (exit 2)"},
    {"kill -9 $$", "", Outcome::Failed, "Provider failed (signal 9)"},
    {"no-such-provider-command-here", "", Outcome::Failed, "Provider failed (exit 127): "},
    {"true", "context", Outcome::Empty, "Provider printed nothing; no suggestion"},
    {"printf '  \\n'", "", Outcome::Empty, "Provider printed nothing; no suggestion"},
};

TEST(ProviderRun, Outcomes)
{
    for (const Case &c : kCases) {
        ProviderRun run(c.command, c.input, 5s, Now());
        const Outcome outcome = RunToEnd(run);
        EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(c.outcome)) << c.command;
        if (c.outcome == Outcome::Suggestion)
            EXPECT_EQ(run.Text(), c.text) << c.command;
        else
            EXPECT_TRUE(run.Message().starts_with(c.text)) << c.command << ": " << run.Message();
    }
}

TEST(ProviderRun, TimesOutAndEndsTheWholeGroup)
{
    ASSERT_TRUE(kIgnoreBrokenPipes);
    char pidFile[] = "/tmp/codewren-provider-XXXXXX";
    const int fd = mkstemp(pidFile);
    ASSERT_GE(fd, 0);
    close(fd);
    const auto started = std::chrono::steady_clock::now();
    // The shell waits on a child of its own: both must end.
    ProviderRun run(std::string("sleep 30 & echo $! >") + pidFile + "; wait", "", 300ms, Now());
    EXPECT_EQ(run.Poll(Now()), Outcome::Running);
    EXPECT_EQ(RunToEnd(run), Outcome::TimedOut);
    EXPECT_EQ(run.Message(), "Provider timed out after 0.3 s; no suggestion");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    pid_t child = 0;
    std::ifstream(pidFile) >> child;
    std::remove(pidFile);
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!Ended(child) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(Ended(child)) << "the provider's own child still runs";
}

// A shell that exits leaving children in the background (a provider that
// starts a helper and forgets it) leaves nothing running behind it.
TEST(ProviderRun, NothingLeftRunningOnceTheShellHasExited)
{
    char pidFile[] = "/tmp/codewren-provider-XXXXXX";
    const int fd = mkstemp(pidFile);
    ASSERT_GE(fd, 0);
    close(fd);
    // PID stands for the file the child's process number is written to.
    const struct {
        const char *command;
        Outcome outcome;
    } cases[] = {
        {"sleep 30 >/dev/null 2>&1 & echo $! >PID; echo suggestion", Outcome::Suggestion},
        {"sleep 30 & echo $! >PID; echo suggestion", Outcome::Suggestion}, // holding the output pipe
        {"sleep 30 >/dev/null 2>&1 & echo $! >PID; exit 3", Outcome::Failed},
    };
    for (const auto &c : cases) {
        std::string command = c.command;
        command.replace(command.find("PID"), 3, pidFile);
        ProviderRun run(command, "", 5s, Now());
        EXPECT_EQ(RunToEnd(run), c.outcome) << command;
        pid_t child = 0;
        std::ifstream(pidFile) >> child;
        ASSERT_GT(child, 0) << command;
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (!Ended(child) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(Ended(child)) << "left running: " << command;
        if (!Ended(child))
            kill(child, SIGKILL);
    }
    std::remove(pidFile);
}

TEST(ProviderRun, OutputLargerThanAPipeDoesNotStall)
{
    ProviderRun run("head -c 300000 /dev/zero | tr '\\0' x", "", 5s, Now());
    ASSERT_EQ(RunToEnd(run), Outcome::Suggestion);
    // Kept up to the cap, far above what the library takes.
    EXPECT_EQ(run.Text(), std::string(64 * 1024, 'x'));
}

TEST(ProviderRun, AProviderThatIgnoresItsInput)
{
    ProviderRun run("echo done", std::string(4095, 'c'), 5s, Now());
    ASSERT_EQ(RunToEnd(run), Outcome::Suggestion);
    EXPECT_EQ(run.Text(), "done");
}

// A NUL byte separates alternatives; each loses one final line end, and
// blank ones are left out.
TEST(ProviderRun, AlternativesSeparatedByNul)
{
    const struct {
        const char *command;
        std::vector<std::string> texts;
    } cases[] = {
        {"printf 'one\\0two\\n\\0three'", {"one", "two", "three"}},
        {"printf 'a\\r\\n\\0\\0  \\0b\\n\\n'", {"a", "b\n"}},
        {"printf '\\0\\0x'", {"x"}},
        {"printf 'only\\n'", {"only"}},
    };
    for (const auto &c : cases) {
        ProviderRun run(c.command, "", 5s, Now());
        ASSERT_EQ(RunToEnd(run), Outcome::Suggestion) << c.command;
        EXPECT_EQ(run.Texts(), c.texts) << c.command;
        EXPECT_EQ(run.Text(), c.texts.front()) << c.command;
    }
    ProviderRun blank("printf '\\0 \\0\\n'", "", 5s, Now());
    EXPECT_EQ(RunToEnd(blank), Outcome::Empty);
}

// The signals the editor ignores for itself (a provider that stops reading,
// a save past the file size limit) are the provider's own again: a provider
// writing past that limit ends as it would anywhere else.
TEST(ProviderRun, SignalsIgnoredByTheEditorAreDefaultInTheProvider)
{
    ASSERT_TRUE(kIgnoreBrokenPipes);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ProviderRun run("sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status", "", 5s, Now());
    const Outcome outcome = RunToEnd(run);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(outcome, Outcome::Suggestion);
    const unsigned long long ignored = std::stoull(run.Text(), nullptr, 16);
    for (const int signal : {SIGPIPE, SIGXFSZ})
        EXPECT_EQ(ignored & (1ULL << (signal - 1)), 0u) << "signal " << signal << " ignored: " << run.Text();
}

// The time a process started (field 22 of its stat), 0 when it is gone:
// with it a process number reused by another process is not taken for the
// one that had it.
unsigned long long StartOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long start = 0;
    fields >> start;
    return start;
}

// However the editor ends (a crash, an abort, SIGKILL: nothing of its own
// runs then), its provider's shell and what the shell started end with it.
TEST(ProviderRun, EndsWithTheEditorHoweverItEnds)
{
    for (const int signal : {SIGKILL, SIGSEGV, SIGABRT}) {
        char pidFile[] = "/tmp/codewren-provider-XXXXXX";
        const int fd = mkstemp(pidFile);
        ASSERT_GE(fd, 0);
        close(fd);
        const std::string starts = std::string(pidFile) + ".starts";
        const pid_t editor = fork();
        if (editor == 0) {
            ProviderRun run(std::string("echo $$ >>") + pidFile + "; sleep 30 & echo $! >>" + pidFile +
                                "; sleep 30",
                            "", 60s, Now());
            // Both running; when each started is noted before the end.
            std::vector<pid_t> pids;
            for (int i = 0; i < 2000 && pids.size() < 2; ++i) {
                std::this_thread::sleep_for(10ms);
                pids.clear();
                std::ifstream in(pidFile);
                for (pid_t pid = 0; in >> pid;)
                    pids.push_back(pid);
            }
            std::ofstream out(starts);
            for (const pid_t pid : pids)
                out << StartOf(pid) << "\n";
            out.close();
            std::signal(signal, SIG_DFL);
            raise(signal);
            _exit(0);
        }
        int status = 0;
        waitpid(editor, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        std::vector<pid_t> pids;
        std::vector<unsigned long long> started;
        std::ifstream in(pidFile);
        for (pid_t pid = 0; in >> pid;)
            pids.push_back(pid);
        std::ifstream times(starts);
        for (unsigned long long t = 0; times >> t;)
            started.push_back(t);
        std::remove(pidFile);
        std::remove(starts.c_str());
        ASSERT_EQ(pids.size(), 2u) << signal;
        ASSERT_EQ(started.size(), 2u) << signal;
        for (std::size_t k = 0; k < pids.size(); ++k) {
            const pid_t pid = pids[k];
            const auto running = [&] { return !Ended(pid) && StartOf(pid) == started[k]; };
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (running() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
            EXPECT_FALSE(running()) << "left running after signal " << signal << ": " << pid;
            if (running())
                kill(pid, SIGKILL);
        }
    }
}

// The mode reaches the provider's environment, replacing one it inherits.
TEST(ProviderRun, ModeInTheEnvironment)
{
    ASSERT_EQ(setenv("CODEWREN_MODE", "inherited", 1), 0);
    ProviderRun complete("printf '%s:' \"$CODEWREN_MODE\"; cat", "ctx", 5s, Now());
    ProviderRun rewrite("printf '%s:' \"$CODEWREN_MODE\"; cat", "* sel\n", 5s, Now(), "rewrite");
    ASSERT_EQ(RunToEnd(complete), Outcome::Suggestion);
    ASSERT_EQ(RunToEnd(rewrite), Outcome::Suggestion);
    unsetenv("CODEWREN_MODE");
    EXPECT_EQ(complete.Text(), "complete:ctx");
    EXPECT_EQ(rewrite.Text(), "rewrite:* sel");
}

TEST(ProviderRun, WaitsWithoutSpinning)
{
    // A slow provider: the waiting caller wakes for its output and its end,
    // not on a clock.
    ProviderRun run("sleep 0.4; echo late", "", 5s, Now());
    int wakeups = 0;
    ASSERT_EQ(RunToEnd(run, &wakeups), Outcome::Suggestion);
    EXPECT_EQ(run.Text(), "late");
    EXPECT_LE(wakeups, 6);
}

TEST(ProviderRun, TheCallersClockDecidesTheTimeLimit)
{
    const auto started = Now();
    ProviderRun run("sleep 30", "", 2s, started);
    EXPECT_EQ(run.Deadline(), started + 2s);
    EXPECT_EQ(run.Poll(started + 1999ms), Outcome::Running);
    EXPECT_EQ(run.Poll(started + 2s), Outcome::TimedOut);
    std::vector<pollfd> fds;
    run.Watch(&fds);
    EXPECT_TRUE(fds.empty()) << "an ended run has nothing to wait on";
}

} // namespace
