// CODEWREN_ISSELECTED: whether the cursor still lies inside the shown
// suggestion; once it has left, the suggestion is forgotten and its text
// stays as ordinary text.
#include "editor/resolver.h"
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"
#include "suggest/record.h"

namespace
{

bool CursorInSuggestion()
{
    if (LibraryState.initialized == 0 || LibraryState.state != STATE_SUGGESTION_SHOWN)
        return false;
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0 || !InSuggestionWindow(handle, "checked"))
        return false;
    try {
        const EDPOS position = _EdGetPos(handle);
        if (LibraryState.suggestionStart <= position && position <= LibraryState.suggestionEnd)
            return true;
        DropSuggestion();
        return false;
    } catch (const HostFailure &) {
        LogMessage("Error checking suggestion selection");
        return false;
    }
}

} // namespace

CODEWREN_ROUTINE(CodewrenIsSelected)
{
    (void)params;
    _RetLogical(CursorInSuggestion() ? 1 : 0);
}
