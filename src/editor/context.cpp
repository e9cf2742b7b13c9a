// CODEWREN_CONTEXT: the text before the cursor, from the start of a line some
// lines above it, with runs of line breaks trimmed, as context for whatever
// produces suggestions.
#include <stdint.h>

#include "src/editor/fits_int32.h"
#include "src/editor/guard.h"
#include "src/editor/line_breaks.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/params.h"
#include "src/library/trace.h"

namespace
{

enum { CONTEXT_CAP = 4095 };

// Reads and trims the context into the two buffers (CONTEXT_CAP + 1 bytes
// each) and answers it, or "" when there is nothing before the cursor.
const char *ReadContext(WHANDLE handle, int32_t lines, char *read, char *clean)
{
    const EDPOS position = _EdGetPos(handle);
    const EDLINE currentLine = _EdGetLineNum(handle, position);
    const int64_t startLine64 = currentLine > lines ? static_cast<int64_t>(currentLine) - lines + 1 : 1;
    // At least 1, and no later than the cursor's line whenever that line is
    // 1 or more; the host's line answer is not tested again here (the
    // resolver tested it a moment before).
    const EDLINE startLine = static_cast<EDLINE>(startLine64);
    const EDPOS start = _EdGetLinePos(handle, startLine);
    // A span the host's 32-bit positions cannot express is treated as no text.
    const int64_t span = static_cast<int64_t>(position) - start;
    if (!FitsInt32(span) || span <= 0)
        return "";
    const int32_t origLen = span > CONTEXT_CAP ? CONTEXT_CAP : static_cast<int32_t>(span);
    _EdGetStr(handle, start, start + origLen - 1, read);
    read[origLen] = '\0';
    const int32_t cleanLen = TrimLineBreaks(read, origLen, clean);
    LogFormat("Context: Lines=%d, CurrentLine=%d, StartLine=%d, OrigLen=%d, CleanLen=%d", lines, currentLine,
              startLine, origLen, cleanLen);
    return clean;
}

constexpr Guard kGuard = {.gives = GIVES_TEXT, .params = 1, .window = EDITOR_IN_FRONT};

} // namespace

CODEWREN_ROUTINE(CodewrenContext)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    const int32_t lines = IntParam(params, 0);
    if (lines <= 0) {
        _RetChar("");
        return;
    }
    char read[CONTEXT_CAP + 1];
    char clean[CONTEXT_CAP + 1];
    // Giving the result is the guarded region's last step.
    try {
        _RetChar(ReadContext(handle, lines, read, clean));
    } catch (const HostFailure &) {
        LogMessage("Error getting context");
        _RetChar("");
    }
}
