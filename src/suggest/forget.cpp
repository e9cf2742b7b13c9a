// CODEWREN_CLEARSTATE: forgets the shown suggestion without touching any
// document; answers in every library state.
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"
#include "suggest/record.h"

CODEWREN_ROUTINE(CodewrenClearState)
{
    (void)params;
    if (LibraryState.state == STATE_SUGGESTION_SHOWN) {
        DropSuggestion();
        LogMessage("Suggestion state cleared");
    }
    _RetLogical(1);
}
