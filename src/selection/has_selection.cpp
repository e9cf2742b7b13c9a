// CODEWREN_HASSELECTION: whether the editor in front has a selection.
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/trace.h"
#include "src/selection/cursor_probe.h"
#include "src/selection/environment.h"

namespace
{

// Answers whether there is a selection by one of two routes, picked by the environment query. A
// saved file is judged from its record alone, without touching the cursor. Otherwise the copy
// probe runs, and the cursor must be restored before the answer is given.
constexpr Guard kGuard = {.gives = GIVES_LOGICAL, .window = EDITOR_IN_FRONT};

const char *YesNo(bool flag)
{
    return flag ? "YES" : "NO";
}

bool SavedFileHasSelection(const EDENV &env)
{
    const bool result = env.selStart < env.selEnd;
    LogFormat("HasSelection: SAVED FILE - selStart=%d, selEnd=%d, result=%s", env.selStart, env.selEnd,
              YesNo(result));
    return result;
}

bool NewFileHasSelection(WHANDLE handle)
{
    LogMessage("HasSelection: NEW FILE - Using alternative detection");
    const CursorProbe probe = ProbeCursor(handle);
    // A backward move counts as well, although CodewrenGetSelected returns empty text for one.
    const bool result = probe.afterCopy != probe.originalPos;
    // Asking keeps the selection, so a following read still returns it.
    RestoreAfterProbe(handle, probe);
    LogFormat("HasSelection: NEW FILE - originalPos=%d, afterCopy=%d, result=%s", probe.originalPos,
              probe.afterCopy, YesNo(result));
    return result;
}

} // namespace

CODEWREN_ROUTINE(CodewrenHasSelection)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    try {
        EDENV env;
        const bool result = IsSavedFile(QueryEnvironment(handle, &env)) ? SavedFileHasSelection(env)
                                                                        : NewFileHasSelection(handle);
        _RetLogical(result ? 1 : 0);
    } catch (const HostFailure &) {
        // A failure while restoring the cursor also lands here, so the answer is false even if the
        // probe saw a move.
        LogMessage("HasSelection: Exception occurred");
        _RetLogical(0);
    }
}
