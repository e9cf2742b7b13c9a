// Starting and stopping the library, and the functions that report on it.
// None of them calls an editor routine or tests `initialized`.
#include <stdio.h>

#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"

CODEWREN_ROUTINE(CodewrenInit)
{
    (void)params;
    LogMessage("Initializing Codewren system...");
    LibraryState.state = STATE_READY;
    LibraryState.initialized = 1;
    ClearSuggestionRecord();
    LogMessage("Codewren initialized successfully");
    _RetLogical(1);
}

CODEWREN_ROUTINE(CodewrenShutdown)
{
    (void)params;
    LogMessage("Shutting down Codewren system...");
    LibraryState.state = STATE_SHUT_DOWN;
    LibraryState.initialized = 0;
    LibraryState.windowHandle = 0;
    ClearSuggestionRecord();
    LogMessage("Codewren shutdown complete");
    _RetLogical(1);
}

CODEWREN_ROUTINE(CodewrenVersion)
{
    (void)params;
    _RetChar("1.0.0");
}

CODEWREN_ROUTINE(CodewrenIsActive)
{
    (void)params;
    _RetLogical(LibraryState.initialized != 0 && LibraryState.state != 0);
}

CODEWREN_ROUTINE(CodewrenTest)
{
    (void)params;
    LogMessage("Codewren test function called");
    _RetChar("Codewren is working correctly!");
}

CODEWREN_ROUTINE(CodewrenStatus)
{
    (void)params;
    char text[256];
    snprintf(text, sizeof text, "State: %d, Window: %d, Initialized: %s", LibraryState.state,
             LibraryState.windowHandle, LibraryState.initialized != 0 ? "Yes" : "No");
    _RetChar(text);
}

CODEWREN_ROUTINE(CodewrenDebugWindow)
{
    (void)params;
    char text[256];
    snprintf(text, sizeof text, "Current window: %d, Is valid: %s, State: %d", LibraryState.windowHandle,
             LibraryState.windowHandle != 0 ? "Yes" : "No", LibraryState.state);
    _RetChar(text);
}

// The load and unload hooks: nothing to do in either.
CODEWREN_ROUTINE(HookRoutine)
{
    (void)params;
}
