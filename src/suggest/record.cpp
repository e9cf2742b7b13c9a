// The suggestion record's shared steps.
#include "suggest/record.h"

#include "library/state.h"

// Returns the library to its ready state and wipes the suggestion record, or checks a window
// against the recorded one, tracing a mismatch.
void DropSuggestion()
{
    LibraryState.state = STATE_READY;
    ClearSuggestionRecord();
}

bool InSuggestionWindow(WHANDLE handle, const char *action)
{
    if (handle == LibraryState.suggestionWindow)
        return true;
    LogFormat("Suggestion not %s: it belongs to window %d, window %d is in front", action,
              LibraryState.suggestionWindow, handle);
    return false;
}
