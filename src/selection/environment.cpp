// The environment query shared by the selection functions.
#include "src/selection/environment.h"

#include <string.h>

int QueryEnvironment(WHANDLE handle, EDENV *env)
{
    memset(env, 0, sizeof *env);
    return _EdGetEnv(handle, env);
}
