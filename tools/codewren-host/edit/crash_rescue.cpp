// Fixed slots and plain system calls: a handler of a fatal signal may not
// allocate, lock or call into the C++ library.
#include "crash_rescue.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

namespace codewren_edit
{

namespace
{

// Writes unsaved texts to disk when a fatal signal arrives, from static storage filled beforehand.
// RescueBegin empties the list, RescueAdd fills one slot per window, and Rescue walks the filled
// slots before raising the signal again. A slot copies its paths but only points at the texts, so
// the handler sees them as they are at the moment of the crash. InstallCrashRescue sets up the
// handler, its stack and the terminal settings to restore.
struct Slot {
    const std::string *text = nullptr;
    const std::string *saved = nullptr;
    char recovery[PATH_MAX] = {};
    char fallback[PATH_MAX] = {};
};

Slot slots[kRescueSlots];
volatile std::size_t used = 0;
termios terminal{};
bool terminalKept = false;
char altStack[64 * 1024];

void Copy(char (&to)[PATH_MAX], const std::string &from)
{
    // The 8 spare bytes leave room for the ".crash" ending; an empty path makes WriteTo refuse.
    const std::size_t n = from.size() < PATH_MAX - 8 ? from.size() : 0; // too long: none
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// Writes to `path` through `path` + ".crash" renamed over it.
bool WriteTo(const char *path, const char *data, std::size_t size)
{
    if (path[0] == '\0')
        return false;
    char temp[PATH_MAX + 8];
    const std::size_t n = std::strlen(path);
    std::memcpy(temp, path, n);
    // 7 bytes, so the terminator is copied too.
    std::memcpy(temp + n, ".crash", 7);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t w = write(fd, data + written, size - written);
        // A short write goes round again from where it stopped.
        if (w <= 0)
            break;
        written += static_cast<std::size_t>(w);
    }
    // Synced before the rename, so an earlier file at `path` is replaced only by complete data.
    const bool ok = written == size && fsync(fd) == 0;
    close(fd);
    if (!ok || rename(temp, path) != 0) {
        unlink(temp);
        return false;
    }
    return true;
}

void Rescue(int signal)
{
    for (std::size_t i = 0; i < used; ++i) {
        const Slot &slot = slots[i];
        if (slot.text == nullptr)
            continue;
        const std::size_t size = slot.text->size();
        const char *data = slot.text->data();
        // Sizes are compared first, so memcmp never reads past the saved text.
        if (slot.saved != nullptr && slot.saved->size() == size &&
            std::memcmp(slot.saved->data(), data, size) == 0)
            continue;
        if (!WriteTo(slot.recovery, data, size))
            WriteTo(slot.fallback, data, size);
    }
    if (terminalKept)
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
    // The signal ends the process as it would have (the handler was reset).
    raise(signal);
}

} // namespace

void InstallCrashRescue()
{
    terminalKept = tcgetattr(STDIN_FILENO, &terminal) == 0;
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {
    };
    action.sa_handler = Rescue;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK lets the handler run even when the normal stack is exhausted. SA_RESETHAND
    // restores the default action and SA_NODEFER leaves the signal unblocked, so the raise in
    // Rescue takes effect at once.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}

void RescueBegin()
{
    // Old slots keep their contents, but the handler reads only those below `used`.
    used = 0;
}

void RescueAdd(const std::string &text, const std::string &saved, const std::string &recovery,
               const std::string &fallback)
{
    if (used >= kRescueSlots)
        return;
    Slot &slot = slots[used];
    slot.text = nullptr; // not looked at until set out whole
    slot.saved = &saved;
    Copy(slot.recovery, recovery);
    Copy(slot.fallback, fallback);
    slot.text = &text;
    // Raised last, so a signal arriving midway does not count a half-filled slot.
    used = used + 1;
}

} // namespace codewren_edit
