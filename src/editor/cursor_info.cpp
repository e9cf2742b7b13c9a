// CODEWREN_CURSORINFO: row, column, position, line start and window of the
// cursor in the editor in front as one line; "ERROR: " texts on failure.
#include <stdio.h>

#include "src/editor/cursor_chain.h"
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/trace.h"

namespace
{

enum { SUMMARY_SIZE = 512 };

constexpr Guard kGuard = {
    .gives = GIVES_TEXT,
    .window = EDITOR_IN_FRONT,
    .notInitialized = {"GetCursorInfo: Codewren not initialized", "ERROR: Not initialized"},
    .noWindow = {"GetCursorInfo: No active editor window", "ERROR: No editor window"},
};

// Untraced, unlike the summary.
constexpr CursorStepTexts kInvalid = {
    "ERROR: Invalid position",
    "ERROR: Invalid line",
    "ERROR: Invalid line start",
    "ERROR: Invalid position",
};

// The summary, traced and written to `summary` (SUMMARY_SIZE bytes), or the
// error text of the failing step.
const char *CursorSummary(WHANDLE handle, char *summary)
{
    CursorFacts cursor;
    const CursorStep step = ReadCursor(handle, THROUGH_COLUMN, &cursor);
    if (step != CURSOR_OK)
        return TextForStep(kInvalid, step);
    snprintf(summary, SUMMARY_SIZE, "Row: %d, Col: %d, Pos: %d, LineStart: %d, Handle: %d", cursor.line,
             cursor.column, cursor.position, cursor.lineStart, handle);
    LogMessage(summary);
    return summary;
}

} // namespace

CODEWREN_ROUTINE(CodewrenCursorInfo)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    char summary[SUMMARY_SIZE];
    try {
        _RetChar(CursorSummary(handle, summary));
    } catch (const HostFailure &) {
        LogMessage("GetCursorInfo: Exception occurred");
        _RetChar("ERROR: Exception");
    }
}
