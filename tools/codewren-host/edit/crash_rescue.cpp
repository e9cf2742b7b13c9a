// Fixed slots and plain system calls: a handler of a fatal signal may not
// allocate, lock or call into the C++ library.
#include "tools/codewren-host/edit/crash_rescue.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

#include "tools/codewren-host/edit/recovery.h"
#include "tools/codewren-host/edit/terminal_keys.h"

namespace codewren_edit
{

namespace
{

struct Slot {
    const std::string *text = nullptr;
    const std::string *saved = nullptr;
    char path[PATH_MAX] = {};
    char beside[PATH_MAX] = {};
    char inTemp[PATH_MAX] = {};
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

void Say(const char *text, int fd = STDERR_FILENO)
{
    const std::size_t n = std::strlen(text);
    for (std::size_t done = 0; done < n;) {
        const ssize_t w = write(fd, text + done, n - done);
        if (w <= 0)
            return;
        done += static_cast<std::size_t>(w);
    }
}

void Rescue(int signal)
{
    static char written[kRescueSlots][PATH_MAX];
    for (std::size_t i = 0; i < used; ++i) {
        const Slot &slot = slots[i];
        written[i][0] = '\0';
        if (slot.text == nullptr)
            continue;
        const std::size_t size = slot.text->size();
        const char *data = slot.text->data();
        if (slot.saved != nullptr && slot.saved->size() == size &&
            std::memcmp(slot.saved->data(), data, size) == 0)
            continue;
        if (!WriteRescue(slot.beside, data, size, written[i], PATH_MAX) &&
            !WriteRescue(slot.inTemp, data, size, written[i], PATH_MAX))
            written[i][0] = '\0';
    }
    if (terminalKept) {
        Say(kMouseOff, STDOUT_FILENO);
        Say(kBracketedPasteOff, STDOUT_FILENO);
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
    }
    // With the terminal back, where each text went, as an orderly end says it.
    for (std::size_t i = 0; i < used; ++i) {
        if (slots[i].text == nullptr || written[i][0] == '\0')
            continue;
        Say("codewren-host edit: unsaved text of ");
        Say(slots[i].path);
        Say(" written to ");
        Say(written[i]);
        Say("\n");
    }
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
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    for (const int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}

void RescueBegin()
{
    // Old slots keep their contents, but the handler reads only those below `used`.
    used = 0;
}

void RescueAdd(const std::string &text, const std::string &saved, const std::string &path,
               const std::string &beside, const std::string &inTemp)
{
    if (used >= kRescueSlots)
        return;
    Slot &slot = slots[used];
    slot.text = nullptr; // not looked at until set out whole
    slot.saved = &saved;
    Copy(slot.path, path);
    Copy(slot.beside, beside);
    Copy(slot.inTemp, inTemp);
    slot.text = &text;
    used = used + 1;
}

} // namespace codewren_edit
