// The host routines the library calls, one thin wrapper each, and the two
// platform operations (debugger output, asynchronous key state). A wrapper
// throws HostFailure when the host raises a failure in the routine; the
// guarded regions of the library catch it, and DispatchAPI catches whatever
// a routine leaves uncaught.
#ifndef CODEWREN_HOST_ROUTINES_H
#define CODEWREN_HOST_ROUTINES_H

#include <stdint.h>

#include "src/host/kit.h"

typedef int32_t WHANDLE;
typedef int32_t EDPOS;
typedef int32_t EDLINE;
typedef uint32_t MHANDLE;

// Carries nothing: every handler answers a failure the same way, whichever
// routine raised it.
struct HostFailure {
};

// Memory handles of parameters.
int _SetHandSize(MHANDLE handle, uint32_t size);
void _HLock(MHANDLE handle);
void _HUnLock(MHANDLE handle);
char *_HandToPtr(MHANDLE handle);

// Results and errors.
void _RetLogical(int flag);
void _RetInt(int32_t value, int width);
void _RetChar(const char *text);
void _Error(int number);

// Windows and editors.
WHANDLE _WOnTop();
WHANDLE _EdOpenFile(const char *name, int mode);
EDPOS _EdGetPos(WHANDLE wh);
void _EdSetPos(WHANDLE wh, EDPOS pos);
EDLINE _EdGetLineNum(WHANDLE wh, EDPOS pos);
EDPOS _EdGetLinePos(WHANDLE wh, EDLINE line);
void _EdInsert(WHANDLE wh, const char *text, int32_t length);
void _EdRemoveSelection(WHANDLE wh);
int _EdGetChar(WHANDLE wh, EDPOS pos);
void _EdGetStr(WHANDLE wh, EDPOS first, EDPOS last, char *buffer);
void _EdSelect(WHANDLE wh, EDPOS start, EDPOS end);
void _EdCopy(WHANDLE wh);
void _EdSwitch(WHANDLE wh, int flag);
int _EdGetEnv(WHANDLE wh, EDENV *env);

// Platform: one whole trace line to the debugger output; the key state of a
// virtual key (bit 15 set while it is down).
void OutputDebugLine(const char *line);
int16_t AsyncKeyState(int virtualKey);

#endif
