// CODEWREN_HIDE: removes the shown suggestion's characters again, but only
// from its own window and only while they are still the suggestion's text.
#include "suggest/withdraw.h"

#include <stdint.h>
#include <string.h>

#include "editor/resolver.h"
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"
#include "suggest/record.h"

namespace
{

// Whether the recorded range still holds exactly the stored text. Once the
// user has typed over it, removing the range would delete their own text.
bool RangeHoldsSuggestion(WHANDLE handle)
{
    const int64_t length = static_cast<int64_t>(LibraryState.suggestionEnd) - LibraryState.suggestionStart;
    if (length != static_cast<int64_t>(strlen(LibraryState.suggestionText)))
        return false;
    char range[SUGGESTION_TEXT_SIZE];
    _EdGetStr(handle, LibraryState.suggestionStart, LibraryState.suggestionEnd - 1, range);
    return memcmp(range, LibraryState.suggestionText, static_cast<size_t>(length)) == 0;
}

} // namespace

bool WithdrawSuggestion()
{
    if (LibraryState.initialized == 0 || LibraryState.state != STATE_SUGGESTION_SHOWN)
        return false;
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0 || !InSuggestionWindow(handle, "hidden"))
        return false;
    try {
        if (!RangeHoldsSuggestion(handle)) {
            DropSuggestion();
            LogMessage("Suggestion not hidden: its text was changed in the editor, state cleared");
            return false;
        }
        _EdSelect(handle, LibraryState.suggestionStart, LibraryState.suggestionEnd);
        _EdRemoveSelection(handle);
        _EdSetPos(handle, LibraryState.suggestionStart);
        DropSuggestion();
        LogMessage("Suggestion hidden successfully");
        return true;
    } catch (const HostFailure &) {
        LogMessage("Error hiding suggestion");
        return false;
    }
}

CODEWREN_ROUTINE(CodewrenHide)
{
    (void)params;
    _RetLogical(WithdrawSuggestion() ? 1 : 0);
}
