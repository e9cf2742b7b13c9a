// CODEWREN_CLEARSTATE: forgets the shown suggestion without touching any
// document; answers in every library state, so it has no guard.
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"
#include "library/suggestion_record.h"
#include "library/trace.h"

CODEWREN_ROUTINE(CodewrenClearState)
{
    (void)params;
    if (LibraryState.state == STATE_SUGGESTION_SHOWN) {
        DropSuggestion();
        LogMessage("Suggestion state cleared");
    }
    _RetLogical(1);
}
