// CODEWREN_CHECKKEYS: which of Tab, Enter and Esc is held down right now, in
// that order of precedence. Reads the key state and nothing else.
#include "host/routines.h"
#include "library/functions.h"
#include "library/state.h"

namespace
{

enum { VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27 };

bool KeyDown(int virtualKey)
{
    return (AsyncKeyState(virtualKey) & 0x8000) != 0;
}

const char *KeyHeld()
{
    if (LibraryState.initialized == 0)
        return "";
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
    (void)params;
    _RetChar(KeyHeld());
}
