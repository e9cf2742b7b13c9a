// CODEWREN_CLEARSTATE: forgets the shown suggestion without touching any
// document; answers in every library state, so it has no guard.
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/state.h"
#include "src/library/suggestion_record.h"
#include "src/library/trace.h"

CODEWREN_ROUTINE(CodewrenClearState)
{
    (void)params;
    if (LibraryState.state == STATE_SUGGESTION_SHOWN) {
        DropSuggestion();
        LogMessage("Suggestion state cleared");
    }
    _RetLogical(1);
}
