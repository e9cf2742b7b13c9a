// Starting and stopping the library: CODEWREN_INIT, CODEWREN_SHUTDOWN and the
// host's load and unload hooks. None of them calls an editor routine or tests
// `initialized`.
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/state.h"
#include "src/library/suggestion_record.h"
#include "src/library/trace.h"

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

// STARTUP and SHUTDOWN, the load and unload hooks: nothing to do in either.
CODEWREN_ROUTINE(HookRoutine)
{
    (void)params;
}
