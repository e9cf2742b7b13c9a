// Thin wrappers over the host's entry: one per host routine, with the fixed
// arguments the kit requires (the 0 of _WOnTop, the 1 of _EdGetEnv, ...).
#include "src/host/entry.h"

// Turns typed arguments into words for CallHost and turns the word that comes back into the
// declared type: compared with zero, cast to a pointer, narrowed by WordToInt, or dropped. No
// wrapper keeps state or catches a HostFailure, so a failure passes straight to the caller. The
// cursor and line calls share HR_ED_POS, where the third word picks the operation and the second
// changes meaning with it.
int _SetHandSize(MHANDLE handle, uint32_t size)
{
    return CallHost(HR_SET_HAND_SIZE, IntWord(static_cast<int32_t>(handle)),
                    IntWord(static_cast<int32_t>(size))) != 0;
}

void _HLock(MHANDLE handle)
{
    CallHost(HR_HLOCK, IntWord(static_cast<int32_t>(handle)));
}

void _HUnLock(MHANDLE handle)
{
    CallHost(HR_HUNLOCK, IntWord(static_cast<int32_t>(handle)));
}

char *_HandToPtr(MHANDLE handle)
{
    // CharParam::Prepare asks for this pointer only after resizing and locking the handle, then
    // writes its NUL through it.
    return reinterpret_cast<char *>(CallHost(HR_HAND_TO_PTR, IntWord(static_cast<int32_t>(handle))));
}

void _RetLogical(int flag)
{
    CallHost(HR_RET_LOGICAL, IntWord(flag));
}

void _RetInt(int32_t value, int width)
{
    CallHost(HR_RET_INT, IntWord(value), IntWord(width));
}

void _RetChar(const char *text)
{
    CallHost(HR_RET_CHAR, PointerWord(text));
}

void _Error(int number)
{
    CallHost(HR_ERROR, IntWord(number));
}

WHANDLE _WOnTop()
{
    return WordToInt(CallHost(HR_WONTOP, IntWord(0)));
}

WHANDLE _EdOpenFile(const char *name, int mode)
{
    return WordToInt(CallHost(HR_ED_OPEN_FILE, PointerWord(name), IntWord(mode)));
}

EDPOS _EdGetPos(WHANDLE wh)
{
    // The second word is a filler 0, as a query has no position to pass.
    return WordToInt(CallHost(HR_ED_POS, IntWord(wh), IntWord(0), IntWord(ED_POS_GET)));
}

void _EdSetPos(WHANDLE wh, EDPOS pos)
{
    CallHost(HR_ED_POS, IntWord(wh), IntWord(pos), IntWord(ED_POS_SET));
}

EDLINE _EdGetLineNum(WHANDLE wh, EDPOS pos)
{
    return WordToInt(CallHost(HR_ED_POS, IntWord(wh), IntWord(pos), IntWord(ED_POS_LINE_NUM)));
}

EDPOS _EdGetLinePos(WHANDLE wh, EDLINE line)
{
    return WordToInt(CallHost(HR_ED_POS, IntWord(wh), IntWord(line), IntWord(ED_POS_LINE_POS)));
}

void _EdInsert(WHANDLE wh, const char *text, int32_t length)
{
    CallHost(HR_ED_INSERT, IntWord(wh), PointerWord(text), IntWord(length));
}

void _EdRemoveSelection(WHANDLE wh)
{
    CallHost(HR_ED_REMOVE_SELECTION, IntWord(wh), IntWord(0), IntWord(1));
}

int _EdGetChar(WHANDLE wh, EDPOS pos)
{
    return WordToInt(CallHost(HR_ED_GET_CHAR, IntWord(wh), IntWord(pos)));
}

void _EdGetStr(WHANDLE wh, EDPOS first, EDPOS last, char *buffer)
{
    // `last` is inclusive: for the span 10 up to 15, ReadSpan passes 10 and 14, then writes the
    // NUL at index 5 itself.
    CallHost(HR_ED_GET_STR, IntWord(wh), IntWord(first), IntWord(last), PointerWord(buffer));
}

void _EdSelect(WHANDLE wh, EDPOS start, EDPOS end)
{
    CallHost(HR_ED_SELECT, IntWord(wh), IntWord(start), IntWord(end));
}

void _EdCopy(WHANDLE wh)
{
    CallHost(HR_ED_COPY, IntWord(wh), IntWord(0));
}

void _EdSwitch(WHANDLE wh, int flag)
{
    CallHost(HR_ED_SWITCH, IntWord(wh), IntWord(flag));
}

int _EdGetEnv(WHANDLE wh, EDENV *env)
{
    // The answer goes back as a number, since IsSavedFile accepts exactly 1 and not just any
    // nonzero value.
    return WordToInt(CallHost(HR_ED_GET_ENV, IntWord(wh), PointerWord(env), IntWord(1)));
}
