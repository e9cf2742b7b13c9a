// CODEWREN_GETPOS: the cursor's position in the editor in front, counted from
// 0, as the host gives it.
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"

namespace
{

constexpr Guard kGuard = {.gives = GIVES_INT, .window = EDITOR_IN_FRONT};

} // namespace

CODEWREN_ROUTINE(CodewrenGetPos)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    // Unguarded: the raw answer goes back as it comes.
    _RetInt(_EdGetPos(handle), INT_RESULT_WIDTH);
}
