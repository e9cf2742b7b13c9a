// CODEWREN_ACCEPT: keeps the shown suggestion's text and puts the cursor at
// its end.
#include "editor/resolver.h"
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"
#include "suggest/record.h"

namespace
{

bool AcceptSuggestion()
{
    if (LibraryState.initialized == 0 || LibraryState.state != STATE_SUGGESTION_SHOWN)
        return false;
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0 || !InSuggestionWindow(handle, "accepted"))
        return false;
    try {
        _EdSetPos(handle, LibraryState.suggestionEnd);
        _EdSwitch(handle, 0);
        DropSuggestion();
        LogMessage("Suggestion accepted successfully");
        return true;
    } catch (const HostFailure &) {
        LogMessage("Error accepting suggestion");
        return false;
    }
}

} // namespace

CODEWREN_ROUTINE(CodewrenAccept)
{
    (void)params;
    _RetLogical(AcceptSuggestion() ? 1 : 0);
}
