// CODEWREN_ISEDITORACTIVE: a yes/no probe of the window in front, one test
// stricter than the resolver (its line start must be valid too).
#include <stdint.h>

#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"

namespace
{

// The tests after the window is known; host failures leave it to the caller.
bool AnswersLikeAnEditor(WHANDLE handle)
{
    const EDPOS position = _EdGetPos(handle);
    if (position < 0) {
        LogMessage("IsEditorActive: Invalid cursor position - Not an editor");
        return false;
    }
    const EDLINE line = _EdGetLineNum(handle, position);
    if (line < 1) {
        LogMessage("IsEditorActive: Invalid line number - Not an editor");
        return false;
    }
    if (_EdGetLinePos(handle, line) < 0) {
        LogMessage("IsEditorActive: Invalid line start position - Not an editor");
        return false;
    }
    // The byte is shown as a signed char shows it: 128 and above are negative.
    const int8_t character = static_cast<int8_t>(static_cast<uint8_t>(_EdGetChar(handle, position)));
    LogFormat("IsEditorActive: CONFIRMED EDITOR - Handle: %d, Pos: %d, Line: %d, Char: %d", handle, position,
              line, character);
    return true;
}

} // namespace

CODEWREN_ROUTINE(CodewrenIsEditorActive)
{
    (void)params;
    if (LibraryState.initialized == 0) {
        LogMessage("IsEditorActive: Codewren not initialized");
        _RetLogical(0);
        return;
    }
    const WHANDLE handle = _WOnTop();
    if (handle == 0) {
        LogMessage("IsEditorActive: No window on top");
        _RetLogical(0);
        return;
    }
    LogFormat("IsEditorActive: Testing window handle: %d", handle);

    // Giving the result is the guarded region's last step.
    try {
        _RetLogical(AnswersLikeAnEditor(handle) ? 1 : 0);
    } catch (const HostFailure &) {
        LogMessage("IsEditorActive: Exception caught - Definitely not an editor");
        _RetLogical(0);
    }
}
