// The one resolver every text function uses: it asks the host which window is
// in front and probes it, remembering nothing between calls.
#include "src/editor/resolver.h"

#include "src/editor/cursor_chain.h"
#include "src/library/trace.h"

namespace
{

constexpr CursorStepTexts kNotAnEditor = {
    "Active window is not an editor (invalid position)",
    "Active window is not an editor (invalid line)",
    nullptr,
    nullptr,
};

} // namespace

WHANDLE FindActiveEditor()
{
    const WHANDLE handle = _WOnTop();
    if (handle == 0) {
        LogMessage("No active window found");
        return 0;
    }
    try {
        CursorFacts cursor;
        const CursorStep step = ReadCursor(handle, THROUGH_LINE, &cursor);
        if (step != CURSOR_OK) {
            LogMessage(TextForStep(kNotAnEditor, step));
            return 0;
        }
        LogFormat("Valid editor window found: %d", handle);
        return handle;
    } catch (const HostFailure &) {
        LogMessage("Active window is not an editor (exception)");
        return 0;
    }
}
