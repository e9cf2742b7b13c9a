// CODEWREN_CLOSEWIN: withdraws a shown suggestion and forgets the window
// CODEWREN_SETWINDOW remembered; the window itself stays open. It sits with
// the suggestion functions because it runs their withdraw.
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/state.h"
#include "src/library/trace.h"
#include "src/suggest/withdraw.h"

namespace
{

constexpr Guard kGuard = {.gives = GIVES_LOGICAL, .window = EDITOR_NOT_MINUS_1};

} // namespace

CODEWREN_ROUTINE(CodewrenCloseWin)
{
    if (AdmitWindow(params, kGuard) == 0)
        return;
    // The withdraw traces its own outcome; its answer is not this call's
    // result, so that the call gives exactly one.
    if (LibraryState.state == STATE_SUGGESTION_SHOWN)
        (void)WithdrawSuggestion();
    LibraryState.windowHandle = 0;
    LogMessage("Window reference cleared (not physically closed)");
    _RetLogical(1);
}
