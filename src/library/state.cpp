// The library's state record.
#include "library/state.h"

#include <string.h>

CodewrenState LibraryState;

void ClearSuggestionRecord()
{
    memset(LibraryState.suggestionText, 0, sizeof LibraryState.suggestionText);
    LibraryState.suggestionStart = 0;
    LibraryState.suggestionEnd = 0;
    LibraryState.suggestionWindow = 0;
}
