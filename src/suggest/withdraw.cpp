// The withdraw: removes the shown suggestion's characters again, but only
// from its own window and only while they are still the suggestion's text.
#include "src/suggest/withdraw.h"

#include <stdint.h>
#include <string.h>

#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/state.h"
#include "src/library/suggestion_record.h"
#include "src/library/trace.h"

namespace
{

// Refusals give nothing: the caller decides its own result.
constexpr Guard kGuard = {
    .gives = GIVES_NOTHING,
    .needsShownSuggestion = true,
    .window = EDITOR_IN_FRONT,
    .suggestionAction = "hidden",
};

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
    const WHANDLE handle = AdmitWindow(nullptr, kGuard);
    if (handle == 0)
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
        LogMessage(kHideFailureTrace);
        return WITHDRAW_FAILED;
    }
}
