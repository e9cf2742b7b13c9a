// CODEWREN_GETROW: the cursor's line number in the editor in front, from 1.
#include <stdint.h>

#include "src/editor/cursor_chain.h"
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/trace.h"

namespace
{

constexpr Guard kGuard = {
    .gives = GIVES_INT,
    .window = EDITOR_IN_FRONT,
    .notInitialized = {.trace = "GetCursorRow: Codewren not initialized"},
    .noWindow = {.trace = "GetCursorRow: No active editor window"},
};

constexpr CursorStepTexts kInvalid = {
    "GetCursorRow: Invalid cursor position",
    "GetCursorRow: Invalid line number",
    nullptr,
    nullptr,
};

int32_t CursorRow(WHANDLE handle)
{
    CursorFacts cursor;
    const CursorStep step = ReadCursor(handle, THROUGH_LINE, &cursor);
    if (step != CURSOR_OK) {
        LogMessage(TextForStep(kInvalid, step));
        return -1;
    }
    LogFormat("GetCursorRow: Line %d at position %d", cursor.line, cursor.position);
    return cursor.line;
}

} // namespace

CODEWREN_ROUTINE(CodewrenGetRow)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    // The result is the guarded region's last step: a failure raised in
    // giving it is caught like any other.
    try {
        _RetInt(CursorRow(handle), INT_RESULT_WIDTH);
    } catch (const HostFailure &) {
        LogMessage("GetCursorRow: Exception occurred");
        _RetInt(-1, INT_RESULT_WIDTH);
    }
}
