// CODEWREN_INSERT: writes the text at the cursor of the editor in front. An
// integer second parameter, which the registration does not declare, moves
// the cursor there first.
#include "editor/resolver.h"
#include "library/functions.h"
#include "library/params.h"
#include "library/state.h"
#include "selection/text_param.h"

CODEWREN_ROUTINE(CodewrenInsert)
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
        if (ParamCount(params) >= 2)
            _EdSetPos(handle, IntParam(params, 1));
        _EdInsert(handle, text.Text(), TextLength(text));
        text.Unlock();
        LogMessage("Text inserted successfully");
        _RetLogical(1);
    } catch (const HostFailure &) {
        text.UnlockAfterFailure();
        LogMessage("Error inserting text");
        _RetLogical(0);
    }
}
