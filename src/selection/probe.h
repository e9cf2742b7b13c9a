// What the selection functions share: the environment query that picks the
// saved-file or the new-file path, the cursor probe the new-file path relies
// on, and the length limit on a selection handed back as text.
#ifndef CODEWREN_SELECTION_PROBE_H
#define CODEWREN_SELECTION_PROBE_H

#include <stdint.h>

#include "host/routines.h"

enum { SELECTION_TEXT_MAX = 4095 };

// Fills `env` from a fresh record and gives the host's answer unchanged.
int QueryEnvironment(WHANDLE handle, EDENV *env);

// Only the answer 1 means a saved file whose record holds the selection.
inline bool IsSavedFile(int answer)
{
    return answer == 1;
}

struct CursorProbe {
    EDPOS originalPos;
    EDPOS afterCopy;
};

// Reads the cursor, runs the host's copy (which moves the cursor from the
// start of a selection to just past it) and reads the cursor again. The
// cursor is left where the copy put it; each caller decides what to restore.
CursorProbe ProbeCursor(WHANDLE handle);

// Characters from `first` up to, not including, `end`. Taken in 64 bits so
// that no pair of 32-bit positions can overflow.
inline int64_t SpanLength(EDPOS first, EDPOS end)
{
    return static_cast<int64_t>(end) - first;
}

// 1 to SELECTION_TEXT_MAX characters: a length of 0 or below wraps to a huge
// unsigned value, so one comparison refuses it along with the overlong ones.
inline bool FitsSelectionLimit(int64_t length)
{
    return static_cast<uint64_t>(length - 1) <= SELECTION_TEXT_MAX - 1;
}

#endif
