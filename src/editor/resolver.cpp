// The one resolver every text function uses: it asks the host which window is
// in front and probes it, remembering nothing between calls.
#include "editor/resolver.h"

#include "library/state.h"

WHANDLE FindActiveEditor()
{
    const WHANDLE handle = _WOnTop();
    if (handle == 0) {
        LogMessage("No active window found");
        return 0;
    }
    try {
        const EDPOS position = _EdGetPos(handle);
        if (position < 0) {
            LogMessage("Active window is not an editor (invalid position)");
            return 0;
        }
        const EDLINE line = _EdGetLineNum(handle, position);
        if (line < 1) {
            LogMessage("Active window is not an editor (invalid line)");
            return 0;
        }
        LogFormat("Valid editor window found: %d", handle);
        return handle;
    } catch (const HostFailure &) {
        LogMessage("Active window is not an editor (exception)");
        return 0;
    }
}
