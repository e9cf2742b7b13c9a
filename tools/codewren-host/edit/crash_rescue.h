// The last resort when the editor itself crashes (a fault in the library's
// host calls, an abort): a handler for the fatal signals writes each
// window's text that differs from what was saved to its recovery file, puts
// the terminal back as it was, and lets the signal end the process as it
// would have. Only async-signal-safe calls run in the handler, on its own
// stack; everything it needs (the paths, where the texts are) is set out
// before, on each pass of the loop.
#ifndef CODEWREN_EDIT_CRASH_RESCUE_H
#define CODEWREN_EDIT_CRASH_RESCUE_H

#include <cstddef>
#include <string>

namespace codewren_edit
{

// Installs the handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and keeps
// the terminal's settings of now, to put back.
void InstallCrashRescue();

// The windows to rescue, set out again on each pass: `text` and `saved` must
// stay where they are until the next call. At most kRescueSlots windows.
constexpr std::size_t kRescueSlots = 64;
void RescueBegin();
void RescueAdd(const std::string &text, const std::string &saved, const std::string &recovery,
               const std::string &fallback);

} // namespace codewren_edit

#endif
