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

const char kHideFailure[] = "Error hiding suggestion";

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

WithdrawOutcome WithdrawSuggestion()
{
    if (LibraryState.initialized == 0 || LibraryState.state != STATE_SUGGESTION_SHOWN)
        return WITHDRAW_REFUSED;
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0 || !InSuggestionWindow(handle, "hidden"))
        return WITHDRAW_REFUSED;
    try {
        if (!RangeHoldsSuggestion(handle)) {
            DropSuggestion();
            LogMessage("Suggestion not hidden: its text was changed in the editor, state cleared");
            return WITHDRAW_KEPT;
        }
        _EdSelect(handle, LibraryState.suggestionStart, LibraryState.suggestionEnd);
        _EdRemoveSelection(handle);
        _EdSetPos(handle, LibraryState.suggestionStart);
        DropSuggestion();
        LogMessage("Suggestion hidden successfully");
        return WITHDRAW_DONE;
    } catch (const HostFailure &) {
        LogMessage(kHideFailure);
        return WITHDRAW_FAILED;
    }
}

CODEWREN_ROUTINE(CodewrenHide)
{
    (void)params;
    const WithdrawOutcome outcome = WithdrawSuggestion();
    if (outcome == WITHDRAW_REFUSED || outcome == WITHDRAW_FAILED) {
        // Refused before the guarded steps, or their failure already caught:
        // the failure value, as after any caught failure.
        _RetLogical(0);
        return;
    }
    // The withdraw ended its guarded steps normally; giving the result is
    // their last one, and a failure in it is caught like theirs.
    try {
        _RetLogical(outcome == WITHDRAW_DONE ? 1 : 0);
    } catch (const HostFailure &) {
        LogMessage(kHideFailure);
        _RetLogical(0);
    }
}
