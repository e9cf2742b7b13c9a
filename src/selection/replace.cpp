// CODEWREN_REPLACESEL: puts the text in place of the selection of the editor
// in front, or at its cursor when there is no selection.
#include "editor/resolver.h"
#include "library/functions.h"
#include "library/params.h"
#include "library/state.h"
#include "selection/probe.h"
#include "selection/text_param.h"

namespace
{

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
    if (LibraryState.initialized == 0 || ParamCount(params) < 1) {
        _RetLogical(0);
        return;
    }
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0) {
        _RetLogical(0);
        return;
    }
    CharParam text;
    if (!text.Prepare(params))
        return;
    try {
        EDENV env;
        const int answer = QueryEnvironment(handle, &env);
        LogFormat("ReplaceSelectedText: _EdGetEnv result=%d", answer);
        if (IsSavedFile(answer))
            ReplaceInSavedFile(handle, env, text.Text(), TextLength(text));
        else
            ReplaceInNewFile(handle, text.Text(), TextLength(text));
        text.Unlock();
        LogMessage("ReplaceSelectedText: Operation completed successfully");
        _RetLogical(1);
    } catch (const HostFailure &) {
        text.UnlockAfterFailure();
        LogMessage("ReplaceSelectedText: Exception occurred");
        _RetLogical(0);
    }
}
