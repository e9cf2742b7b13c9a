// CODEWREN_ISSELECTED: whether the cursor still lies inside the shown
// suggestion; once it has left, the suggestion is forgotten and its text
// stays as ordinary text.
#include "editor/resolver.h"
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"
#include "suggest/record.h"

CODEWREN_ROUTINE(CodewrenIsSelected)
{
    (void)params;
    if (LibraryState.initialized == 0 || LibraryState.state != STATE_SUGGESTION_SHOWN) {
        _RetLogical(0);
        return;
    }
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0 || !InSuggestionWindow(handle, "checked")) {
        _RetLogical(0);
        return;
    }
    // Giving the result is the guarded region's last step.
    try {
        const EDPOS position = _EdGetPos(handle);
        if (LibraryState.suggestionStart <= position && position <= LibraryState.suggestionEnd) {
            _RetLogical(1);
            return;
        }
        DropSuggestion();
        _RetLogical(0);
    } catch (const HostFailure &) {
        LogMessage("Error checking suggestion selection");
        _RetLogical(0);
    }
}
