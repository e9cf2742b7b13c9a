// CODEWREN_REPLACESEL: puts the text in place of the selection of the editor
// in front, or at its cursor when there is no selection.
#include <stdint.h>

#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/params.h"
#include "src/library/trace.h"
#include "src/selection/cursor_probe.h"
#include "src/selection/environment.h"

namespace
{

constexpr Guard kGuard = {.gives = GIVES_LOGICAL, .params = 1, .window = EDITOR_IN_FRONT};

// The record tells the selection; the outcome is traced after the edit.
void ReplaceInSavedFile(WHANDLE handle, const EDENV &env, const char *text, int32_t length)
{
    LogFormat("ReplaceSelectedText: SAVED FILE - Selection from %d to %d", env.selStart, env.selEnd);
    if (env.selStart < env.selEnd) {
        _EdSelect(handle, env.selStart, env.selEnd);
        _EdRemoveSelection(handle);
        _EdInsert(handle, text, length);
        LogMessage("ReplaceSelectedText: Replaced selection successfully");
    } else {
        _EdInsert(handle, text, length);
        LogMessage("ReplaceSelectedText: No selection, inserted at current position");
    }
}

// The probe tells the selection; the decision is traced before the edit. The
// cursor is not put back: the removal and the insertion work where it stands.
void ReplaceInNewFile(WHANDLE handle, const char *text, int32_t length)
{
    LogMessage("ReplaceSelectedText: NEW FILE - Using alternative method");
    const CursorProbe probe = ProbeCursor(handle);
    if (probe.afterCopy != probe.originalPos) {
        LogMessage("ReplaceSelectedText: Selection detected, replacing");
        _EdRemoveSelection(handle);
    } else {
        LogMessage("ReplaceSelectedText: No selection detected, inserting");
    }
    _EdInsert(handle, text, length);
}

} // namespace

CODEWREN_ROUTINE(CodewrenReplaceSel)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    CharParam text;
    if (!text.Prepare(params))
        return;
    try {
        EDENV env;
        const int answer = QueryEnvironment(handle, &env);
        LogFormat("ReplaceSelectedText: _EdGetEnv result=%d", answer);
        if (IsSavedFile(answer))
            ReplaceInSavedFile(handle, env, text.Text(), text.Length());
        else
            ReplaceInNewFile(handle, text.Text(), text.Length());
        text.UnlockAfterUse();
        LogMessage("ReplaceSelectedText: Operation completed successfully");
        _RetLogical(1);
    } catch (const HostFailure &) {
        text.UnlockAfterFailure();
        LogMessage("ReplaceSelectedText: Exception occurred");
        _RetLogical(0);
    }
}
