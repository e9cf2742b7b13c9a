// The two platform operations, the system calls the library makes. A Windows
// build calls the system's debugger output and key state; every other build
// asks the host (routines 200, 201).
#include "src/host/entry.h"

#if defined(_WIN32)
#include <windows.h>

void OutputDebugLine(const char *line)
{
    OutputDebugStringA(line);
}

int16_t AsyncKeyState(int virtualKey)
{
    return static_cast<int16_t>(GetAsyncKeyState(virtualKey));
}

#else

void OutputDebugLine(const char *line)
{
    CallHost(HR_DEBUG_OUTPUT, PointerWord(line));
}

int16_t AsyncKeyState(int virtualKey)
{
    return static_cast<int16_t>(CallHost(HR_KEY_STATE, IntWord(virtualKey)) & 0xFFFF);
}

#endif
