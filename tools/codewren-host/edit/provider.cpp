// The provider run: a guard process leading a process group of its own, the
// command under /bin/sh in it, non-blocking pipes for all three standard
// streams, and an outcome decided from the exit status and what was printed.
#include "tools/codewren-host/edit/provider.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace codewren_edit
{

namespace
{

// Enough for any suggestion the library takes (2047 characters) and a
// provider that chatters; more is read and dropped.
constexpr std::size_t kMaxOutput = 64 * 1024;
constexpr std::size_t kMaxErrors = 4 * 1024;

void SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void CloseFd(int *fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

// Reads what is there; closes the descriptor at end of file.
void Drain(int *fd, std::string *into, std::size_t cap)
{
    char buffer[4096];
    while (*fd >= 0) {
        const ssize_t n = read(*fd, buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = cap > into->size() ? cap - into->size() : 0;
            into->append(buffer, std::min(room, static_cast<std::size_t>(n)));
        } else if (n == 0) {
            CloseFd(fd);
        } else if (errno == EINTR) {
            continue;
        } else {
            return; // EAGAIN: nothing more for now
        }
    }
}

// The last line of the provider's own error output that says anything.
std::string LastErrorLine(const std::string &errors)
{
    std::string best;
    std::size_t start = 0;
    while (start < errors.size()) {
        std::size_t end = errors.find('\n', start);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            best = line;
        start = end + 1;
    }
    // Long enough for a message that names an address and what to do.
    if (best.size() > 160)
        best = best.substr(0, 157) + "...";
    return best;
}

// Without a process descriptor the end of a process that closed its pipes
// early is only found by looking again.
constexpr std::chrono::milliseconds kRecheck{20};

std::string Seconds(std::chrono::milliseconds ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms.count()) / 1000.0);
    return text;
}

// Closes every descriptor from `first` on.
void CloseFrom(int first)
{
#ifdef SYS_close_range
    if (syscall(SYS_close_range, first, ~0U, 0) == 0)
        return;
#endif
    for (int fd = first; fd < 65536; ++fd)
        close(fd);
}

// What ends a run: the editor's time limit, its typing on, its end.
constexpr int kEndRun = SIGTERM;

// The shell's process group, once there is one.
volatile std::sig_atomic_t shellGroup = 0;

void EndShell(int)
{
    if (shellGroup <= 0)
        _exit(1); // no shell yet: nothing else to end
    kill(-static_cast<pid_t>(shellGroup), SIGKILL);
}

} // namespace

// The run's first process, the guard: it runs the shell in a process group
// of the shell's own and waits for it. It is told to end the run by SIGTERM,
// from the editor or, through a parent-death signal, from the kernel when
// the editor ends, however that happens (a crash, SIGKILL): it then ends the
// shell's whole group, so that no provider outlives the editor. When the
// shell ends, whatever the shell left running in its group is ended, the
// shell is reaped, and the guard ends as the shell did. Between fork and
// exec only async-signal-safe calls run.
[[noreturn]] void ProviderRun::RunGuard(pid_t editor, const char *command, char *const *envp, const int in[2],
                                        const int out[2], const int err[2])
{
    // A group of its own: nothing sent to the editor's group is the run's.
    setpgid(0, 0);
    // None of the editor's handlers or blocked signals are the provider's: the
    // guard and the shell start from the defaults (SIGPIPE and SIGXFSZ too,
    // which the editor ignores for its own writing).
    struct sigaction plain {
    };
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &plain, nullptr);
    struct sigaction end = plain;
    end.sa_handler = EndShell;
    sigaction(kEndRun, &end, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, kEndRun);
    if (getppid() != editor)
        _exit(1); // the editor ended before the death signal was asked for
    // The shell's standard streams, and nothing else of the editor's open:
    // the guard does not exec, so what the editor opened (another run's
    // pipes among them) would stay open in it for as long as it runs.
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    CloseFrom(3);
    // The shell's group is made before the end of a run can be asked for.
    sigset_t endRun;
    sigemptyset(&endRun);
    sigaddset(&endRun, kEndRun);
    sigprocmask(SIG_BLOCK, &endRun, nullptr);
    const pid_t shell = fork();
    if (shell == 0) {
        setpgid(0, 0);
        signal(kEndRun, SIG_DFL);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execle("/bin/sh", "sh", "-c", command, static_cast<char *>(nullptr), envp);
        _exit(127);
    }
    if (shell > 0) {
        setpgid(shell, shell); // whichever side runs first
        shellGroup = shell;
    }
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The pipes are the shell's: the editor sees their ends when it closes them.
    for (int fd = 0; fd < 3; ++fd)
        close(fd);
    if (shell < 0)
        _exit(127);
    // The shell is looked at without reaping it first, so that while it is a
    // zombie its group's number stays its own and the group can be ended safely.
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(shell), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    kill(-shell, SIGKILL);
    shellGroup = 0;
    int status = 0;
    while (waitpid(shell, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        _exit(WEXITSTATUS(status));
    // Ended by a signal: the guard ends by the same one, so that the editor
    // reads the shell's end in the guard's.
    const int by = WTERMSIG(status);
    signal(by, SIG_DFL);
    raise(by);
    _exit(128 + by);
}

ProviderRun::ProviderRun(const std::string &command, const std::string &input,
                         std::chrono::milliseconds timeout, std::chrono::steady_clock::time_point now,
                         const std::string &mode, CodePage page)
    : input_(input), deadline_(now + timeout), timeout_(timeout)
{
    // The child's environment is made here: between fork and exec only
    // async-signal-safe calls may run.
    std::vector<std::string> environment;
    for (char **e = environ; *e != nullptr; ++e)
        if (!std::string_view(*e).starts_with("CODEWREN_MODE=") &&
            !std::string_view(*e).starts_with("CODEWREN_ENCODING="))
            environment.emplace_back(*e);
    environment.push_back("CODEWREN_MODE=" + mode);
    environment.push_back(std::string("CODEWREN_ENCODING=") + CodePageName(page));
    std::vector<char *> envp;
    for (std::string &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int in[2];
    int out[2];
    int err[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        outcome_ = Outcome::Failed;
        message_ = std::string("Provider could not start: ") + std::strerror(errno);
        return;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        outcome_ = Outcome::Failed;
        message_ = std::string("Provider could not start: ") + std::strerror(errno);
        return;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        outcome_ = Outcome::Failed;
        message_ = std::string("Provider could not start: ") + std::strerror(errno);
        return;
    }
    const pid_t editor = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Child: only async-signal-safe calls from here to exec.
        RunGuard(editor, command.c_str(), envp.data(), in, out, err);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        outcome_ = Outcome::Failed;
        message_ = std::string("Provider could not start: ") + std::strerror(errno);
        return;
    }
    // Set here as well, so that the group exists whichever side runs first.
    setpgid(pid, pid);
    pid_ = pid;
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    SetNonBlocking(in_);
    SetNonBlocking(out_);
    SetNonBlocking(err_);
#ifdef SYS_pidfd_open
    exited_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (exited_ >= 0)
        fcntl(exited_, F_SETFD, FD_CLOEXEC);
#endif
    if (input_.empty())
        CloseFd(&in_);
}

ProviderRun::~ProviderRun()
{
    if (pid_ > 0)
        Kill();
    CloseAll();
}

void ProviderRun::CloseAll()
{
    CloseFd(&in_);
    CloseFd(&out_);
    CloseFd(&err_);
    CloseFd(&exited_);
}

void ProviderRun::Watch(std::vector<pollfd> *fds) const
{
    if (outcome_ != Outcome::Running)
        return;
    if (in_ >= 0)
        fds->push_back({in_, POLLOUT, 0});
    for (const int fd : {out_, err_, exited_})
        if (fd >= 0)
            fds->push_back({fd, POLLIN, 0});
}

std::chrono::steady_clock::time_point ProviderRun::Deadline() const
{
    if (outcome_ == Outcome::Running && exited_ < 0 && out_ < 0 && err_ < 0)
        return std::min(deadline_, lastPoll_ + kRecheck);
    return deadline_;
}

void ProviderRun::Kill()
{
    // The guard ends the shell's group, then itself.
    kill(pid_, kEndRun);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void ProviderRun::Pump()
{
    while (in_ >= 0 && written_ < input_.size()) {
        const ssize_t n = write(in_, input_.data() + written_, input_.size() - written_);
        if (n > 0) {
            written_ += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Full pipe: try again on the next poll. Closed pipe: the
            // provider does not want the rest.
            if (n < 0 && errno != EAGAIN)
                CloseFd(&in_);
            break;
        }
    }
    if (in_ >= 0 && written_ == input_.size())
        CloseFd(&in_);
    Drain(&out_, &stdout_, kMaxOutput);
    Drain(&err_, &stderr_, kMaxErrors);
}

ProviderRun::Outcome ProviderRun::Poll(std::chrono::steady_clock::time_point now)
{
    if (outcome_ != Outcome::Running)
        return outcome_;
    lastPoll_ = now;
    Pump();
    // The guard ends once the shell has, and what it left running with it.
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        // Whatever it wrote before it ended is in the pipes now.
        Pump();
        Finish(status);
        return outcome_;
    }
    if (now >= deadline_) {
        Kill();
        CloseAll();
        outcome_ = Outcome::TimedOut;
        message_ = "Provider timed out after " + Seconds(timeout_) + "; no suggestion";
    }
    return outcome_;
}

void ProviderRun::Finish(int status)
{
    CloseAll();
    if (WIFSIGNALED(status)) {
        outcome_ = Outcome::Failed;
        message_ = "Provider failed (signal " + std::to_string(WTERMSIG(status)) + ")";
        return;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0) {
        outcome_ = Outcome::Failed;
        message_ = "Provider failed (exit " + std::to_string(code) + ")";
        const std::string why = LastErrorLine(stderr_);
        if (!why.empty())
            message_ += ": " + why;
        return;
    }
    // One line end at the end of each alternative is how a printed line
    // ends, not part of the suggestion.
    std::size_t start = 0;
    while (start <= stdout_.size()) {
        std::size_t end = stdout_.find('\0', start);
        if (end == std::string::npos)
            end = stdout_.size();
        std::string text = stdout_.substr(start, end - start);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        bool blank = true;
        for (char c : text)
            blank = blank && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
        if (!blank)
            texts_.push_back(std::move(text));
        start = end + 1;
    }
    if (texts_.empty()) {
        outcome_ = Outcome::Empty;
        message_ = "Provider printed nothing; no suggestion";
        return;
    }
    outcome_ = Outcome::Suggestion;
}

} // namespace codewren_edit
