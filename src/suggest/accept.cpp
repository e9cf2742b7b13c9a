// CODEWREN_ACCEPT: keeps the shown suggestion's text and puts the cursor at
// its end.
#include "editor/resolver.h"
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"
#include "suggest/record.h"

CODEWREN_ROUTINE(CodewrenAccept)
{
    (void)params;
    if (LibraryState.initialized == 0 || LibraryState.state != STATE_SUGGESTION_SHOWN) {
        _RetLogical(0);
        return;
    }
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0 || !InSuggestionWindow(handle, "accepted")) {
        _RetLogical(0);
        return;
    }
    // Giving the result is the guarded region's last step.
    try {
        _EdSetPos(handle, LibraryState.suggestionEnd);
        _EdSwitch(handle, 0);
        DropSuggestion();
        LogMessage("Suggestion accepted successfully");
        _RetLogical(1);
    } catch (const HostFailure &) {
        LogMessage("Error accepting suggestion");
        _RetLogical(0);
    }
}
