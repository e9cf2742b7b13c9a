// The functions that report on the library: CODEWREN_VERSION,
// CODEWREN_ISACTIVE, CODEWREN_TEST, CODEWREN_STATUS and CODEWREN_DEBUGWINDOW.
// They answer in every state and call no editor routine.
#include <stdio.h>

#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/state.h"
#include "src/library/trace.h"

CODEWREN_ROUTINE(CodewrenVersion)
{
    (void)params;
    _RetChar("1.0.0");
}

CODEWREN_ROUTINE(CodewrenIsActive)
{
    (void)params;
    _RetLogical(LibraryState.initialized != 0 && LibraryState.state != STATE_SHUT_DOWN);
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
