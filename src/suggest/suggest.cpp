// CODEWREN_SUGGEST: shows a suggestion at the cursor of the editor in front
// as inserted, selected text, and records where it lies and in which window.
#include <string.h>

#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/params.h"
#include "src/library/state.h"
#include "src/library/suggestion_record.h"
#include "src/library/trace.h"

namespace
{

constexpr Guard kGuard = {
    .gives = GIVES_LOGICAL,
    .params = 1,
    .window = EDITOR_NOT_MINUS_1,
    .noWindow = {.trace = "ShowSuggestion: Invalid window handle"},
};

} // namespace

CODEWREN_ROUTINE(CodewrenSuggest)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    CharParam text;
    if (!text.Prepare(params))
        return;
    if (text.Text()[0] == '\0') {
        text.UnlockAfterUse();
        LogMessage("ShowSuggestion: Invalid suggestion text");
        _RetLogical(0);
        return;
    }

    try {
        LibraryState.suggestionStart = _EdGetPos(handle);
        // The editor gets the stored copy, so that document and record hold
        // the same characters; a longer text is cut to the record's size.
        strncpy(LibraryState.suggestionText, text.Text(), SUGGESTION_TEXT_SIZE - 1);
        LibraryState.suggestionText[SUGGESTION_TEXT_SIZE - 1] = '\0';
        text.UnlockAfterUse();
        _EdSetPos(handle, LibraryState.suggestionStart);
        _EdInsert(handle, LibraryState.suggestionText,
                  static_cast<int32_t>(strlen(LibraryState.suggestionText)));
        LibraryState.suggestionEnd = _EdGetPos(handle);
        _EdSelect(handle, LibraryState.suggestionStart, LibraryState.suggestionEnd);
        _EdSwitch(handle, 1);
        LibraryState.suggestionWindow = handle;
        LibraryState.state = STATE_SUGGESTION_SHOWN;
        LogMessage("Suggestion displayed successfully");
        _RetLogical(1);
    } catch (const HostFailure &) {
        text.UnlockAfterFailure();
        LogMessage("Error displaying suggestion");
        // The record may now mix this text and start with an earlier
        // suggestion's end; a later withdraw must not act on such a range.
        // A failure in giving the result drops it too: the call answers
        // false, so nothing is left recorded as shown.
        DropSuggestion();
        _RetLogical(0);
    }
}
