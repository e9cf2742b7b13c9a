// CODEWREN_ACCEPT: keeps the shown suggestion's text and puts the cursor at
// its end.
#include "editor/guard.h"
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"
#include "library/suggestion_record.h"
#include "library/trace.h"

namespace
{

constexpr Guard kGuard = {
    .gives = GIVES_LOGICAL,
    .needsShownSuggestion = true,
    .window = EDITOR_IN_FRONT,
    .suggestionAction = "accepted",
};

} // namespace

CODEWREN_ROUTINE(CodewrenAccept)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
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
