// CODEWREN_GETLINE: the text of the cursor's line, without the one character
// just before the next line's start, cut after 512 characters.
#include <stdint.h>

#include "src/editor/fits_int32.h"
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/trace.h"

namespace
{

enum { LINE_CAP = 512 };

constexpr Guard kGuard = {.gives = GIVES_TEXT, .window = EDITOR_IN_FRONT};

// Reads the cursor's line into buffer (LINE_CAP + 1 bytes) and answers it, or
// "" when the host's answers leave no positive length that 32-bit positions
// can express. The answers are taken as they come, unchecked.
const char *ReadCursorLine(WHANDLE handle, char *buffer)
{
    const EDPOS position = _EdGetPos(handle);
    const EDLINE line = _EdGetLineNum(handle, position);
    const EDPOS lineStart = _EdGetLinePos(handle, line);
    if (line == INT32_MAX)
        return "";
    const EDPOS next = _EdGetLinePos(handle, line + 1);
    const int64_t span = static_cast<int64_t>(next) - lineStart;
    if (!FitsInt32(span))
        return "";
    int64_t length = span - 1;
    if (length <= 0)
        return "";
    if (length > LINE_CAP)
        length = LINE_CAP;
    const int32_t count = static_cast<int32_t>(length);
    _EdGetStr(handle, lineStart, lineStart + count - 1, buffer);
    buffer[count] = '\0';
    return buffer;
}

} // namespace

CODEWREN_ROUTINE(CodewrenGetLine)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    char buffer[LINE_CAP + 1];
    // Giving the result is the guarded region's last step.
    try {
        _RetChar(ReadCursorLine(handle, buffer));
    } catch (const HostFailure &) {
        LogMessage("Error getting current line");
        _RetChar("");
    }
}
