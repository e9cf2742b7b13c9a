// CODEWREN_GETSELECTED: the selected text of the editor in front.
#include <stdint.h>

#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/trace.h"
#include "src/selection/cursor_probe.h"
#include "src/selection/environment.h"

namespace
{

enum { SELECTION_TEXT_MAX = 4095 };

constexpr Guard kGuard = {.gives = GIVES_TEXT, .window = EDITOR_IN_FRONT};

// Characters from `first` up to, not including, `end`. Taken in 64 bits so
// that no pair of 32-bit positions can overflow.
int64_t SpanLength(EDPOS first, EDPOS end)
{
    return static_cast<int64_t>(end) - first;
}

// 1 to SELECTION_TEXT_MAX characters: a length of 0 or below wraps to a huge
// unsigned value, so one comparison refuses it along with the overlong ones.
bool FitsSelectionLimit(int64_t length)
{
    return static_cast<uint64_t>(length - 1) <= SELECTION_TEXT_MAX - 1;
}

// A selection of at most SELECTION_TEXT_MAX characters and its NUL.
typedef char SelectionText[SELECTION_TEXT_MAX + 1];

// Copies the characters from `first` up to, not including, `end`; the caller
// has checked that the span fits the buffer.
void ReadSpan(WHANDLE handle, EDPOS first, EDPOS end, SelectionText text)
{
    _EdGetStr(handle, first, end - 1, text);
    text[SpanLength(first, end)] = '\0';
}

// The record's range; nothing is traced when there is none or it is too long.
void ReturnSavedFileSelection(WHANDLE handle, const EDENV &env)
{
    if (env.selStart >= env.selEnd || !FitsSelectionLimit(SpanLength(env.selStart, env.selEnd))) {
        _RetChar("");
        return;
    }
    SelectionText text;
    ReadSpan(handle, env.selStart, env.selEnd, text);
    LogMessage("GetSelectedText: SAVED FILE - Success");
    _RetChar(text);
}

// The range the copy moved the cursor over, selected again once it is read.
// A range with no text to give (too long, or read backwards) is put back as
// the probe found it all the same: the user's selection is never lost.
void ReturnNewFileSelection(WHANDLE handle)
{
    LogMessage("GetSelectedText: NEW FILE - Using copy detection");
    const CursorProbe probe = ProbeCursor(handle);
    const int64_t length = SpanLength(probe.originalPos, probe.afterCopy);
    if (!FitsSelectionLimit(length)) {
        RestoreAfterProbe(handle, probe);
        LogMessage("GetSelectedText: No selection found");
        _RetChar("");
        return;
    }
    SelectionText text;
    ReadSpan(handle, probe.originalPos, probe.afterCopy, text);
    _EdSelect(handle, probe.originalPos, probe.afterCopy);
    LogFormat("GetSelectedText: NEW FILE - Retrieved %d chars", static_cast<int>(length));
    _RetChar(text);
}

} // namespace

CODEWREN_ROUTINE(CodewrenGetSelected)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    try {
        EDENV env;
        if (IsSavedFile(QueryEnvironment(handle, &env)))
            ReturnSavedFileSelection(handle, env);
        else
            ReturnNewFileSelection(handle);
    } catch (const HostFailure &) {
        LogMessage("GetSelectedText: Exception occurred");
        _RetChar("");
    }
}
