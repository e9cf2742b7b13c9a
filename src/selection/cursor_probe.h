// The new-file cursor probe: how the selection functions see a selection in
// an editor whose environment record does not hold it.
#ifndef CODEWREN_SELECTION_CURSOR_PROBE_H
#define CODEWREN_SELECTION_CURSOR_PROBE_H

#include "src/host/routines.h"

struct CursorProbe {
    EDPOS originalPos;
    EDPOS afterCopy;
};

// Reads the cursor, runs the host's copy (which moves the cursor from the
// start of a selection to just past it) and reads the cursor again. The
// cursor is left where the copy put it; each caller decides what to restore.
CursorProbe ProbeCursor(WHANDLE handle);

// Undoes what the copy did to the cursor, so that a probe never costs the
// user the selection: a forward move selects the range again (the cursor back
// at its start), a backward move puts the cursor back where it stood, and no
// move leaves everything as it is.
void RestoreAfterProbe(WHANDLE handle, const CursorProbe &probe);

#endif
