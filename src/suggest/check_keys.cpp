// CODEWREN_CHECKKEYS: which of Tab, Enter and Esc is held down right now, in
// that order of precedence. Reads the key state and nothing else.
#include "src/editor/guard.h"
#include "src/host/routines.h"
#include "src/library/functions.h"

namespace
{

enum { VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27 };

constexpr Guard kGuard = {.gives = GIVES_TEXT};

bool KeyDown(int virtualKey)
{
    return (AsyncKeyState(virtualKey) & 0x8000) != 0;
}

const char *KeyHeld()
{
    if (KeyDown(VK_TAB))
        return "TAB";
    if (KeyDown(VK_RETURN))
        return "ENTER";
    if (KeyDown(VK_ESCAPE))
        return "ESC";
    return "";
}

} // namespace

CODEWREN_ROUTINE(CodewrenCheckKeys)
{
    if (!Admit(params, kGuard))
        return;
    _RetChar(KeyHeld());
}
