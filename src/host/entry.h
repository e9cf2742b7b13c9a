// The calling thread's host entry, kept by DispatchAPI on KIT_LOAD and used by
// every host routine wrapper.
#ifndef CODEWREN_HOST_ENTRY_H
#define CODEWREN_HOST_ENTRY_H

#include "src/host/kit.h"
#include "src/host/routines.h"

HostEntry CurrentHostEntry();

// Runs host routine `routine` with the given words; throws HostFailure when
// the host raises a failure in it.
template <typename... Words> HostWord CallHost(int32_t routine, Words... words)
{
    const HostWord args[] = {static_cast<HostWord>(words)...};
    HostEntry host = CurrentHostEntry();
    if (host == nullptr)
        throw HostFailure{};
    int32_t raised = 0;
    const HostWord answer = host(routine, args, static_cast<int32_t>(sizeof...(Words)), &raised);
    if (raised != 0)
        throw HostFailure{};
    return answer;
}

inline HostWord PointerWord(const void *p)
{
    return reinterpret_cast<HostWord>(p);
}

// A 32-bit value travels sign-extended; the host reads it back as int32_t.
inline HostWord IntWord(int32_t v)
{
    return static_cast<HostWord>(v);
}

inline int32_t WordToInt(HostWord w)
{
    return static_cast<int32_t>(w);
}

#endif
