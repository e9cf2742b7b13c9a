// The new-file cursor probe.
#include "selection/cursor_probe.h"

CursorProbe ProbeCursor(WHANDLE handle)
{
    CursorProbe probe;
    probe.originalPos = _EdGetPos(handle);
    _EdCopy(handle);
    probe.afterCopy = _EdGetPos(handle);
    return probe;
}
