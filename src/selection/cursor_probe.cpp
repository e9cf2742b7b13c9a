// The new-file cursor probe.
#include "src/selection/cursor_probe.h"

// Brackets the host's copy with two cursor reads, whose difference steers the restore.
CursorProbe ProbeCursor(WHANDLE handle)
{
    CursorProbe probe;
    probe.originalPos = _EdGetPos(handle);
    _EdCopy(handle);
    probe.afterCopy = _EdGetPos(handle);
    return probe;
}

void RestoreAfterProbe(WHANDLE handle, const CursorProbe &probe)
{
    // From 10 to 15 reselects that range; from 10 to 4 just returns to 10.
    if (probe.afterCopy > probe.originalPos)
        _EdSelect(handle, probe.originalPos, probe.afterCopy);
    else if (probe.afterCopy != probe.originalPos)
        _EdSetPos(handle, probe.originalPos);
}
