// The cursor queries: position, row, column and a one-line summary of the
// cursor in the editor in front. They read the editor and change nothing.
#include <stdint.h>
#include <stdio.h>

#include "editor/arith.h"
#include "editor/resolver.h"
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"

namespace
{

// SUMMARY_SIZE is both the size of the caller's buffer and the limit CursorSummary gives snprintf,
// which sees only a pointer; the two uses must stay equal.
enum { INT_RESULT_WIDTH = 10, SUMMARY_SIZE = 512 };

// Answers the line number, counted from 1, or -1 once the failing step has been traced. A
// HostFailure is not handled here but passes to CodewrenGetRow, which turns it into -1 as well.
int32_t CursorRow(WHANDLE handle)
{
    const EDPOS position = _EdGetPos(handle);
    // Tested before the next call, so the host is not asked for the line of a negative position.
    if (position < 0) {
        LogMessage("GetCursorRow: Invalid cursor position");
        return -1;
    }
    const EDLINE line = _EdGetLineNum(handle, position);
    if (line < 1) {
        LogMessage("GetCursorRow: Invalid line number");
        return -1;
    }
    LogFormat("GetCursorRow: Line %d at position %d", line, position);
    return line;
}

// Takes the same steps as CursorRow, then subtracts the line's start. Columns count from 1:
// position 25 on a line starting at 20 gives 25 - 20 + 1 = 6.
int32_t CursorCol(WHANDLE handle)
{
    const EDPOS position = _EdGetPos(handle);
    if (position < 0) {
        LogMessage("GetCursorCol: Invalid cursor position");
        return -1;
    }
    const EDLINE line = _EdGetLineNum(handle, position);
    if (line < 1) {
        LogMessage("GetCursorCol: Invalid line number");
        return -1;
    }
    const EDPOS lineStart = _EdGetLinePos(handle, line);
    // A start of 0 is valid, since the text's first line begins there; only negative answers are
    // refused.
    if (lineStart < 0) {
        LogMessage("GetCursorCol: Invalid line start position");
        return -1;
    }
    // Only a cursor at the last position a 32-bit host can name, on a line
    // starting at 0, has a column past the integer range.
    const int64_t column = static_cast<int64_t>(position) - lineStart + 1;
    // The sum was made in 64 bits, so position 2147483647 with line start 0 gives 2147483648
    // without overflow and is refused here, before the narrowing casts below.
    if (!FitsInt32(column)) {
        LogMessage("GetCursorCol: Invalid cursor position");
        return -1;
    }
    LogFormat("GetCursorCol: Column %d (pos %d - lineStart %d)", static_cast<int32_t>(column), position,
              lineStart);
    return static_cast<int32_t>(column);
}

// Fills summary with the facts or with an error text, untraced on errors.
void CursorSummary(WHANDLE handle, char *summary)
{
    const EDPOS position = _EdGetPos(handle);
    if (position < 0) {
        snprintf(summary, SUMMARY_SIZE, "ERROR: Invalid position");
        return;
    }
    const EDLINE line = _EdGetLineNum(handle, position);
    if (line < 1) {
        snprintf(summary, SUMMARY_SIZE, "ERROR: Invalid line");
        return;
    }
    const EDPOS lineStart = _EdGetLinePos(handle, line);
    if (lineStart < 0) {
        snprintf(summary, SUMMARY_SIZE, "ERROR: Invalid line start");
        return;
    }
    const int64_t column = static_cast<int64_t>(position) - lineStart + 1;
    if (!FitsInt32(column)) {
        snprintf(summary, SUMMARY_SIZE, "ERROR: Invalid position");
        return;
    }
    snprintf(summary, SUMMARY_SIZE, "Row: %d, Col: %d, Pos: %d, LineStart: %d, Handle: %d", line,
             static_cast<int32_t>(column), position, lineStart, handle);
    LogMessage(summary);
}

} // namespace

// Gives -1 without a trace line when the library is not initialized or no editor is found, unlike
// the row and column queries, which log the cause.
CODEWREN_ROUTINE(CodewrenGetPos)
{
    (void)params;
    if (LibraryState.initialized == 0) {
        _RetInt(-1, INT_RESULT_WIDTH);
        return;
    }
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0) {
        _RetInt(-1, INT_RESULT_WIDTH);
        return;
    }
    // Unguarded: the raw answer goes back as it comes.
    _RetInt(_EdGetPos(handle), INT_RESULT_WIDTH);
}

CODEWREN_ROUTINE(CodewrenGetRow)
{
    (void)params;
    if (LibraryState.initialized == 0) {
        LogMessage("GetCursorRow: Codewren not initialized");
        _RetInt(-1, INT_RESULT_WIDTH);
        return;
    }
    // This lookup stands outside the try block, so the handler below covers only the cursor reads
    // and the giving of the result.
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0) {
        LogMessage("GetCursorRow: No active editor window");
        _RetInt(-1, INT_RESULT_WIDTH);
        return;
    }
    // The result is the guarded region's last step: a failure raised in
    // giving it is caught like any other.
    try {
        _RetInt(CursorRow(handle), INT_RESULT_WIDTH);
    } catch (const HostFailure &) {
        LogMessage("GetCursorRow: Exception occurred");
        _RetInt(-1, INT_RESULT_WIDTH);
    }
}

// Each failure gives the same -1, so a caller cannot tell the causes apart; only the trace line
// names the step that failed.
CODEWREN_ROUTINE(CodewrenGetCol)
{
    (void)params;
    if (LibraryState.initialized == 0) {
        LogMessage("GetCursorCol: Codewren not initialized");
        _RetInt(-1, INT_RESULT_WIDTH);
        return;
    }
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0) {
        LogMessage("GetCursorCol: No active editor window");
        _RetInt(-1, INT_RESULT_WIDTH);
        return;
    }
    try {
        _RetInt(CursorCol(handle), INT_RESULT_WIDTH);
    } catch (const HostFailure &) {
        LogMessage("GetCursorCol: Exception occurred");
        _RetInt(-1, INT_RESULT_WIDTH);
    }
}

// Reports failures inside the returned text, so a caller has to look for the "ERROR: " prefix to
// tell them from a summary.
CODEWREN_ROUTINE(CodewrenCursorInfo)
{
    (void)params;
    if (LibraryState.initialized == 0) {
        LogMessage("GetCursorInfo: Codewren not initialized");
        _RetChar("ERROR: Not initialized");
        return;
    }
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0) {
        LogMessage("GetCursorInfo: No active editor window");
        _RetChar("ERROR: No editor window");
        return;
    }
    // CursorSummary writes a terminated string on each path that returns, error paths included, so
    // the buffer needs no initial value before it is handed to _RetChar.
    char summary[SUMMARY_SIZE];
    try {
        CursorSummary(handle, summary);
        _RetChar(summary);
    } catch (const HostFailure &) {
        // When a host call raises midway, the buffer may be unwritten, so a fixed text is given
        // instead of the summary.
        LogMessage("GetCursorInfo: Exception occurred");
        _RetChar("ERROR: Exception");
    }
}
