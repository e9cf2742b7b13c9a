// The host kit's binary interface: the records the host reads and fills, the
// one request record of DispatchAPI, and the routine numbers of the host's
// entry. Only src/host and the hosts that load the library know this form; the
// rest of the library sees the record and field names alone.
#ifndef CODEWREN_HOST_KIT_H
#define CODEWREN_HOST_KIT_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define KIT_CALLCONV __cdecl
#else
#define KIT_CALLCONV
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t HostWord;

typedef HostWord(KIT_CALLCONV *HostEntry)(int32_t routine, const HostWord *args, int32_t count,
                                          int32_t *raised);

// Parameters: natural alignment.
typedef struct Value {
    char ev_type;
    char ev_padding;
    int16_t ev_width;
    uint32_t ev_length;
    int32_t ev_long;
    uint32_t ev_handle;
    double ev_real;
} Value;

#define PARAMBLK_SLOTS 8

typedef struct ParamBlk {
    int16_t pCount;
    Value p[PARAMBLK_SLOTS];
} ParamBlk;

typedef void(KIT_CALLCONV *FoxRoutine)(ParamBlk *params);

// Registration records: byte-packed.
#pragma pack(push, 1)
typedef struct FoxInfo {
    const char *name;
    FoxRoutine routine;
    int16_t paramCount;
    const char *paramTypes;
} FoxInfo;

typedef struct FoxTable {
    struct FoxTable *next;
    int16_t count;
    FoxInfo *records;
} FoxTable;
#pragma pack(pop)

enum { KIT_LOAD = 1, KIT_CALL = 2, KIT_UNLOAD = 3 };

typedef struct KitRequest {
    int32_t kind;
    HostEntry host;
    FoxRoutine routine;
    ParamBlk *params;
} KitRequest;

// DispatchAPI answers to KIT_CALL.
enum { KIT_CALL_RAN = 0, KIT_CALL_RAISED = 1, KIT_CALL_REFUSED = 2 };

// The editor environment record: 384 bytes, natural alignment.
typedef struct EDENV {
    int32_t length;
    int32_t selStart;
    int32_t selEnd;
    int16_t dirty;
    char reserved[370];
} EDENV;

// Host routine numbers.
enum {
    HR_SET_HAND_SIZE = 10,
    HR_HLOCK = 11,
    HR_HUNLOCK = 12,
    HR_HAND_TO_PTR = 13,
    HR_RET_LOGICAL = 20,
    HR_RET_INT = 21,
    HR_RET_CHAR = 22,
    HR_WONTOP = 45,
    HR_ERROR = 83,
    HR_ED_OPEN_FILE = 95,
    HR_ED_POS = 96,
    HR_ED_INSERT = 99,
    HR_ED_REMOVE_SELECTION = 100,
    HR_ED_GET_CHAR = 101,
    HR_ED_GET_STR = 102,
    HR_ED_SELECT = 103,
    HR_ED_COPY = 104,
    HR_ED_SWITCH = 106,
    HR_ED_GET_ENV = 108,
    HR_DEBUG_OUTPUT = 200,
    HR_KEY_STATE = 201
};

// Operations of routine 96.
enum { ED_POS_SET = 0, ED_POS_LINE_POS = 1, ED_POS_LINE_NUM = 2, ED_POS_GET = 3 };

#ifdef __cplusplus
}
static_assert(sizeof(Value) == 24, "Value is 24 bytes");
static_assert(sizeof(EDENV) == 384, "EDENV is 384 bytes");
static_assert(sizeof(FoxInfo) == 3 * sizeof(void *) + 2, "FoxInfo is byte-packed");
#endif

#endif
