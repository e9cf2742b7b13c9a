// CODEWREN_ISSELECTED: whether the cursor still lies inside the shown
// suggestion; once it has left, the suggestion is forgotten and its text
// stays as ordinary text.
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/state.h"
#include "src/library/suggestion_record.h"
#include "src/library/trace.h"

namespace
{

constexpr Guard kGuard = {
    .gives = GIVES_LOGICAL,
    .needsShownSuggestion = true,
    .window = EDITOR_IN_FRONT,
    .suggestionAction = "checked",
};

} // namespace

CODEWREN_ROUTINE(CodewrenIsSelected)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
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
