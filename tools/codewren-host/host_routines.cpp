// The table of host routine names that scenario scripts may use.
#include "host_routines.h"

#include <cctype>
#include <iterator>

#include "kit_abi.h"

namespace codewren_host
{

namespace
{

namespace abi = hostsim::abi;

// Ties the names that scripts write to the routine number and operation by which the simulated
// host tells calls apart. FindRoutine searches the table from the top and RoutineNames lists it in
// the same order, so one new row makes a name both usable and listed. The four rows on abi::kEdPos
// share a routine and differ only in their operation.
const RoutineId routines[] = {
    {"_SetHandSize", abi::kSetHandSize, -1},
    {"_HLock", abi::kHLock, -1},
    {"_HUnLock", abi::kHUnLock, -1},
    {"_HandToPtr", abi::kHandToPtr, -1},
    {"_RetLogical", abi::kRetLogical, -1},
    {"_RetInt", abi::kRetInt, -1},
    {"_RetChar", abi::kRetChar, -1},
    {"_WOnTop", abi::kWOnTop, -1},
    {"_Error", abi::kError, -1},
    {"_EdOpenFile", abi::kEdOpenFile, -1},
    {"_EdGetPos", abi::kEdPos, abi::kOpGetPos},
    {"_EdSetPos", abi::kEdPos, abi::kOpSetPos},
    {"_EdGetLineNum", abi::kEdPos, abi::kOpLineNum},
    {"_EdGetLinePos", abi::kEdPos, abi::kOpLinePos},
    {"_EdInsert", abi::kEdInsert, -1},
    {"_EdRemoveSel", abi::kEdRemoveSelection, -1},
    {"_EdGetChar", abi::kEdGetChar, -1},
    {"_EdGetStr", abi::kEdGetStr, -1},
    {"_EdSelect", abi::kEdSelect, -1},
    {"_EdCopy", abi::kEdCopy, -1},
    {"_EdSwitch", abi::kEdSwitch, -1},
    {"_EdGetEnv", abi::kEdGetEnv, -1},
    {"OutputDebugStringA", abi::kDebugOutput, -1},
    {"GetAsyncKeyState", abi::kKeyState, -1},
};

bool SameName(const std::string &a, const char *b)
{
    std::size_t i = 0;
    // The casts keep bytes above 127 from reaching tolower as negative values, for which it is
    // undefined.
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both names must end together: "_HLock" against "_HLockX" leaves the loop with i at 6, where
    // b still holds an X, so a mere prefix does not match.
    return i == a.size() && b[i] == '\0';
}

} // namespace

// The answer points into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const RoutineId *FindRoutine(const std::string &name)
{
    for (const RoutineId &r : routines)
        if (SameName(name, r.name))
            return &r;
    return nullptr;
}

std::string RoutineNames()
{
    std::string out;
    for (const RoutineId &r : routines)
        out += (out.empty() ? "" : ", ") + std::string(r.name);
    return out;
}

} // namespace codewren_host
