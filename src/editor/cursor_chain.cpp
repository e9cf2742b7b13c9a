// The cursor chain: one host routine per fact, each fact tested before the
// next is asked for.
#include "src/editor/cursor_chain.h"

#include "src/editor/fits_int32.h"

CursorStep ReadCursor(WHANDLE handle, CursorDepth depth, CursorFacts *facts)
{
    *facts = CursorFacts{};
    facts->position = _EdGetPos(handle);
    if (facts->position < 0)
        return CURSOR_BAD_POSITION;
    facts->line = _EdGetLineNum(handle, facts->position);
    if (facts->line < 1)
        return CURSOR_BAD_LINE;
    if (depth == THROUGH_LINE)
        return CURSOR_OK;
    facts->lineStart = _EdGetLinePos(handle, facts->line);
    if (facts->lineStart < 0)
        return CURSOR_BAD_LINE_START;
    if (depth == THROUGH_LINE_START)
        return CURSOR_OK;
    // A line that starts after the cursor holds no column for it: refused as
    // an invalid line start rather than answered as a column of 0 or below.
    if (facts->lineStart > facts->position)
        return CURSOR_BAD_LINE_START;
    // Only a cursor at the last position a 32-bit host can name, on a line
    // starting at 0, has a column past the integer range.
    const int64_t column = static_cast<int64_t>(facts->position) - facts->lineStart + 1;
    if (!FitsInt32(column))
        return CURSOR_BAD_COLUMN;
    facts->column = static_cast<int32_t>(column);
    return CURSOR_OK;
}
