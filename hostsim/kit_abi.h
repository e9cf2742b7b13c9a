// The host kit's binary interface as a host sees it, written from the kit's
// description independently of the library's own declarations, so that a
// mismatch between the two shows up as a failing test rather than agreeing
// by construction.
#ifndef HOSTSIM_KIT_ABI_H
#define HOSTSIM_KIT_ABI_H

#include <cstddef>
#include <cstdint>

namespace hostsim::abi
{

using Word = std::intptr_t;
using Entry = Word (*)(std::int32_t routine, const Word *args, std::int32_t count, std::int32_t *raised);

struct Value {
    char ev_type;
    char ev_padding;
    std::int16_t ev_width;
    std::uint32_t ev_length;
    std::int32_t ev_long;
    std::uint32_t ev_handle;
    double ev_real;
};
static_assert(sizeof(Value) == 24);
static_assert(offsetof(Value, ev_length) == 4 && offsetof(Value, ev_long) == 8 &&
              offsetof(Value, ev_handle) == 12);

constexpr int kParamSlots = 8;

struct ParamBlk {
    std::int16_t pCount;
    Value p[kParamSlots];
};
static_assert(offsetof(ParamBlk, p) == 8);

using Routine = void (*)(ParamBlk *);

#pragma pack(push, 1)
struct FoxInfo {
    const char *name;
    Routine routine;
    std::int16_t paramCount;
    const char *paramTypes;
};
struct FoxTable {
    FoxTable *next;
    std::int16_t count;
    FoxInfo *records;
};
#pragma pack(pop)
static_assert(offsetof(FoxInfo, paramCount) == 2 * sizeof(void *));
static_assert(offsetof(FoxTable, records) == sizeof(void *) + 2);

enum Kind : std::int32_t { kLoad = 1, kCall = 2, kUnload = 3 };

struct Request {
    std::int32_t kind;
    Entry host;
    Routine routine;
    ParamBlk *params;
};

using Dispatch = Word (*)(Request *);

struct EdEnv {
    std::int32_t length;
    std::int32_t selStart;
    std::int32_t selEnd;
    std::int16_t dirty;
    char reserved[370];
};
static_assert(sizeof(EdEnv) == 384 && offsetof(EdEnv, dirty) == 12);

// Routine numbers.
enum : std::int32_t {
    kSetHandSize = 10,
    kHLock = 11,
    kHUnLock = 12,
    kHandToPtr = 13,
    kRetLogical = 20,
    kRetInt = 21,
    kRetChar = 22,
    kWOnTop = 45,
    kError = 83,
    kEdOpenFile = 95,
    kEdPos = 96,
    kEdInsert = 99,
    kEdRemoveSelection = 100,
    kEdGetChar = 101,
    kEdGetStr = 102,
    kEdSelect = 103,
    kEdCopy = 104,
    kEdSwitch = 106,
    kEdGetEnv = 108,
    kDebugOutput = 200,
    kKeyState = 201,
};

// Operations of routine 96.
enum : std::int32_t { kOpSetPos = 0, kOpLinePos = 1, kOpLineNum = 2, kOpGetPos = 3 };

} // namespace hostsim::abi

#endif
