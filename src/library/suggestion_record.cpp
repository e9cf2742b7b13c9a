// The suggestion record's shared steps.
#include "src/library/suggestion_record.h"

#include <string.h>

#include "src/library/state.h"
#include "src/library/trace.h"

// Resets the suggestion fields of LibraryState and compares windows against them; windowHandle and
// `initialized` stay untouched throughout.
void ClearSuggestionRecord()
{
    memset(LibraryState.suggestionText, 0, sizeof LibraryState.suggestionText);
    LibraryState.suggestionStart = 0;
    LibraryState.suggestionEnd = 0;
    LibraryState.suggestionWindow = 0;
}

void DropSuggestion()
{
    LibraryState.state = STATE_READY;
    ClearSuggestionRecord();
}

bool CheckSuggestionWindow(WHANDLE handle, const char *action)
{
    // With no suggestion recorded the stored window is 0, so a nonzero handle is refused too.
    if (handle == LibraryState.suggestionWindow)
        return true;
    LogFormat("Suggestion not %s: it belongs to window %d, window %d is in front", action,
              LibraryState.suggestionWindow, handle);
    return false;
}
