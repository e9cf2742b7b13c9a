// What the simulated host needs of its operating system: loading a library
// by path and finding its export; on Windows also watching the library's own
// calls of the system's debugger output and key state, and holding keys down
// where the system's key state sees them.
#ifndef HOSTSIM_PLATFORM_H
#define HOSTSIM_PLATFORM_H

#include <cstdint>
#include <functional>
#include <string>

namespace hostsim::platform
{

void *OpenLibrary(const std::string &path, std::string *error);
void *FindExport(void *library, const char *name);
void CloseLibrary(void *library);

// True where the library calls the system's debugger output and key state
// itself (Windows) instead of asking the host through routines 200 and 201.
bool LibraryCallsSystem();

// Points every import slot of a loaded library that holds `original` (a
// function of a system DLL) at `relay`; answers how many slots it changed.
// Windows only (the key-state relay below, test programs' counting relays);
// 0 elsewhere.
int RelayImports(void *library, const void *original, void *relay);

// Receives a platform call the library made on this thread: routine 200 for
// a trace line (arg: the line's address), 201 for a key-state query (arg: the
// virtual key; systemAnswer: what the system answered). Returns the answer
// the library gets.
using PlatformSink =
    std::function<std::intptr_t(std::int32_t routine, std::intptr_t arg, std::intptr_t systemAnswer)>;

// While a Watch lives, the library's platform calls on this thread reach its
// sink. Watches nest; the innermost one receives. Without the system
// operations (LibraryCallsSystem() false) a Watch does nothing.
class Watch
{
  public:
    explicit Watch(PlatformSink sink);
    ~Watch();
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    const PlatformSink &Sink() const
    {
        return sink_;
    }

  private:
    PlatformSink sink_;
    // The enclosing watch, restored when this one ends (unused where there
    // are no system operations to watch).
    [[maybe_unused]] Watch *outer_;
};

// Holds a key down, or lets it go, where the system's key state sees it
// (Windows: a keyboard input event). False when the system refused the event;
// true and nothing done elsewhere.
bool SetSystemKey(int virtualKey, bool down);

} // namespace hostsim::platform

#endif
