// The last resort when the editor itself crashes (a fault in the library's
// host calls, an abort, a trap): a handler for the fatal signals writes each
// window's text that differs from what was saved to a recovery file of its
// own (recovery.h), puts the terminal back as it was, says on standard error
// where each text went, and lets the signal end the process as it would
// have. Only async-signal-safe calls run in the handler, on its own stack;
// everything it needs (the names, where the texts are) is set out before, on
// each pass of the loop.
#ifndef CODEWREN_EDIT_CRASH_RESCUE_H
#define CODEWREN_EDIT_CRASH_RESCUE_H

#include <csignal>
#include <cstddef>
#include <string>

namespace codewren_edit
{

// The signals that mean the editor itself has failed; their handler rescues.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// Installs the handlers and keeps the terminal's settings of now, to put
// back.
void InstallCrashRescue();

// The windows to rescue, set out again on each pass: `text` and `saved` must
// stay where they are until the next call. `path` is the window's file as
// the user named it; `beside` and `inTemp` the recovery stems
// (RecoveryStemBeside, RecoveryStemInTemp). At most kRescueSlots windows.
constexpr std::size_t kRescueSlots = 64;
void RescueBegin();
void RescueAdd(const std::string &text, const std::string &saved, const std::string &path,
               const std::string &beside, const std::string &inTemp);

} // namespace codewren_edit

#endif
