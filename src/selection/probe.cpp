// The environment query and the cursor probe shared by the selection functions.
#include "selection/probe.h"

#include <string.h>

int QueryEnvironment(WHANDLE handle, EDENV *env)
{
    memset(env, 0, sizeof *env);
    return _EdGetEnv(handle, env);
}

CursorProbe ProbeCursor(WHANDLE handle)
{
    CursorProbe probe;
    probe.originalPos = _EdGetPos(handle);
    _EdCopy(handle);
    probe.afterCopy = _EdGetPos(handle);
    return probe;
}
