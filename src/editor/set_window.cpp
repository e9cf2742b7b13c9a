// CODEWREN_SETWINDOW: opens a file in an editor window and remembers its
// handle. The bound handle is reported by the status functions only; no
// function edits text through it (CODEWREN_CLOSEWIN forgets it).
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/params.h"
#include "src/library/state.h"
#include "src/library/trace.h"

namespace
{

enum { OPEN_FILE_MODE = 2 };

// Answers before CODEWREN_INIT too.
constexpr Guard kGuard = {.gives = GIVES_LOGICAL, .needsInit = false, .params = 1};

} // namespace

CODEWREN_ROUTINE(CodewrenSetWindow)
{
    if (!Admit(params, kGuard))
        return;
    CharParam name;
    if (!name.Prepare(params))
        return;
    const WHANDLE handle = _EdOpenFile(name.Text(), OPEN_FILE_MODE);
    name.UnlockAfterUse();
    if (handle == 0 || handle == -1) {
        LogMessage("Failed to open editor window");
        _RetLogical(0);
        return;
    }
    LibraryState.windowHandle = handle;
    LogFormat("Window handle set to: %d", handle);
    _RetLogical(1);
}
