// CODEWREN_ISEDITORACTIVE: a yes/no probe of the window in front, one test
// stricter than the resolver (its line start must be valid too).
#include <stdint.h>

#include "src/editor/cursor_chain.h"
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"
#include "src/library/trace.h"

namespace
{

constexpr Guard kGuard = {
    .gives = GIVES_LOGICAL,
    .window = WINDOW_ON_TOP,
    .notInitialized = {.trace = "IsEditorActive: Codewren not initialized"},
    .noWindow = {.trace = "IsEditorActive: No window on top"},
};

constexpr CursorStepTexts kNotAnEditor = {
    "IsEditorActive: Invalid cursor position - Not an editor",
    "IsEditorActive: Invalid line number - Not an editor",
    "IsEditorActive: Invalid line start position - Not an editor",
    nullptr,
};

// The tests after the window is known; host failures leave it to the caller.
bool AnswersLikeAnEditor(WHANDLE handle)
{
    CursorFacts cursor;
    const CursorStep step = ReadCursor(handle, THROUGH_LINE_START, &cursor);
    if (step != CURSOR_OK) {
        LogMessage(TextForStep(kNotAnEditor, step));
        return false;
    }
    // The byte is shown as a signed char shows it: 128 and above are negative.
    const int8_t character = static_cast<int8_t>(static_cast<uint8_t>(_EdGetChar(handle, cursor.position)));
    // "CONFIRMED EDITOR", upper case in a mixed-case line, is the fixed text
    // hosts already read and match: part of the contract, kept byte for byte.
    LogFormat("IsEditorActive: CONFIRMED EDITOR - Handle: %d, Pos: %d, Line: %d, Char: %d", handle,
              cursor.position, cursor.line, character);
    return true;
}

} // namespace

CODEWREN_ROUTINE(CodewrenIsEditorActive)
{
    const WHANDLE handle = AdmitWindow(params, kGuard);
    if (handle == 0)
        return;
    LogFormat("IsEditorActive: Testing window handle: %d", handle);

    // Giving the result is the guarded region's last step.
    try {
        _RetLogical(AnswersLikeAnEditor(handle) ? 1 : 0);
    } catch (const HostFailure &) {
        LogMessage("IsEditorActive: Exception caught - Definitely not an editor");
        _RetLogical(0);
    }
}
