// CODEWREN_INSERT: writes the text at the cursor of the editor in front. An
// integer second parameter, which the registration does not declare, moves
// the cursor there first.
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/params.h"
#include "src/library/trace.h"

namespace
{

constexpr Guard kGuard = {.gives = GIVES_LOGICAL, .params = 1, .window = EDITOR_IN_FRONT};

} // namespace

CODEWREN_ROUTINE(CodewrenInsert)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    CharParam text;
    if (!text.Prepare(params))
        return;
    try {
        if (ParamCount(params) >= 2)
            _EdSetPos(handle, IntParam(params, 1));
        _EdInsert(handle, text.Text(), text.Length());
        text.UnlockAfterUse();
        LogMessage("Text inserted successfully");
        _RetLogical(1);
    } catch (const HostFailure &) {
        text.UnlockAfterFailure();
        LogMessage("Error inserting text");
        _RetLogical(0);
    }
}
