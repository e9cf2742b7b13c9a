// Binding a window: CODEWREN_SETWINDOW opens a file in an editor window and
// remembers its handle; CODEWREN_CLOSEWIN withdraws a shown suggestion and
// forgets the handle. The bound handle is reported by the status functions
// only; no function edits text through it.
#include "editor/resolver.h"
#include "host/routines.h"
#include "library/functions.h"
#include "library/params.h"
#include "library/state.h"
#include "suggest/withdraw.h"

enum { OPEN_FILE_MODE = 2 };

CODEWREN_ROUTINE(CodewrenSetWindow)
{
    if (ParamCount(params) < 1) {
        _RetLogical(0);
        return;
    }
    CharParam name;
    if (!name.Prepare(params))
        return;
    const WHANDLE handle = _EdOpenFile(name.Text(), OPEN_FILE_MODE);
    name.Unlock();
    if (handle == 0 || handle == -1) {
        LogMessage("Failed to open editor window");
        _RetLogical(0);
        return;
    }
    LibraryState.windowHandle = handle;
    LogFormat("Window handle set to: %d", handle);
    _RetLogical(1);
}

CODEWREN_ROUTINE(CodewrenCloseWin)
{
    (void)params;
    if (LibraryState.initialized == 0) {
        _RetLogical(0);
        return;
    }
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0 || handle == -1) {
        _RetLogical(0);
        return;
    }
    // The withdraw traces its own outcome; its answer is not this call's
    // result, so that the call gives exactly one.
    if (LibraryState.state == STATE_SUGGESTION_SHOWN)
        (void)WithdrawSuggestion();
    LibraryState.windowHandle = 0;
    LogMessage("Window reference cleared (not physically closed)");
    _RetLogical(1);
}
