// CODEWREN_ACCEPT: keeps the shown suggestion's text and puts the cursor at
// its end.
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
