// CODEWREN_GETCOL: the cursor's column in the editor in front, from 1.
#include <stdint.h>

#include "src/editor/cursor_chain.h"
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/trace.h"

namespace
{

// Only trace lines are set because a GIVES_INT refusal gives -1 and ignores the text field.
constexpr Guard kGuard = {
    .gives = GIVES_INT,
    .window = EDITOR_IN_FRONT,
    .notInitialized = {.trace = "GetCursorCol: Codewren not initialized"},
    .noWindow = {.trace = "GetCursorCol: No active editor window"},
};

// One text per ReadCursor step, in step order. All four are filled because THROUGH_COLUMN goes
// past the line start, where CodewrenGetRow stops earlier and leaves the last two null.
constexpr CursorStepTexts kInvalid = {
    "GetCursorCol: Invalid cursor position",
    "GetCursorCol: Invalid line number",
    "GetCursorCol: Invalid line start position",
    "GetCursorCol: Invalid cursor position",
};

int32_t CursorCol(WHANDLE handle)
{
    CursorFacts cursor;
    const CursorStep step = ReadCursor(handle, THROUGH_COLUMN, &cursor);
    if (step != CURSOR_OK) {
        LogMessage(TextForStep(kInvalid, step));
        return -1;
    }
    LogFormat("GetCursorCol: Column %d (pos %d - lineStart %d)", cursor.column, cursor.position,
              cursor.lineStart);
    return cursor.column;
}

} // namespace

CODEWREN_ROUTINE(CodewrenGetCol)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    // AdmitWindow has already given -1 here, so returning at once keeps the call to one result.
    if (handle == 0)
        return;
    try {
        // Inside the try, so a HostFailure raised while giving the result also ends in the -1
        // below.
        _RetInt(CursorCol(handle), INT_RESULT_WIDTH);
    } catch (const HostFailure &) {
        LogMessage("GetCursorCol: Exception occurred");
        _RetInt(-1, INT_RESULT_WIDTH);
    }
}
