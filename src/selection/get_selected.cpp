// CODEWREN_GETSELECTED: the selected text of the editor in front.
#include "editor/resolver.h"
#include "library/functions.h"
#include "library/state.h"
#include "selection/probe.h"

namespace
{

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
void ReturnNewFileSelection(WHANDLE handle)
{
    LogMessage("GetSelectedText: NEW FILE - Using copy detection");
    const CursorProbe probe = ProbeCursor(handle);
    const int64_t length = SpanLength(probe.originalPos, probe.afterCopy);
    if (!FitsSelectionLimit(length)) {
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
    (void)params;
    if (LibraryState.initialized == 0) {
        _RetChar("");
        return;
    }
    const WHANDLE handle = FindActiveEditor();
    if (handle == 0) {
        _RetChar("");
        return;
    }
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
