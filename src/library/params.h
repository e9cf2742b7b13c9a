// Reading a call's parameters: the count, an integer parameter, and a
// character parameter made NUL-terminated in its own handle.
#ifndef CODEWREN_LIBRARY_PARAMS_H
#define CODEWREN_LIBRARY_PARAMS_H

#include <stddef.h>
#include <stdint.h>

#include "host/routines.h"

inline int ParamCount(const ParamBlk *params)
{
    return params->pCount;
}

inline int32_t IntParam(const ParamBlk *params, int index)
{
    return params->p[index].ev_long;
}

enum { HOST_ERROR_NO_MEMORY = 182 };

// The first parameter as a NUL-terminated string: its handle grown by one
// byte, locked and terminated. Lives on the stack only, and unlocks the
// handle when it goes out of scope on any path, a host failure included.
class CharParam
{
  public:
    CharParam() = default;
    CharParam(const CharParam &) = delete;
    CharParam &operator=(const CharParam &) = delete;
    static void *operator new(size_t) = delete;
    static void *operator new[](size_t) = delete;
    ~CharParam();

    // False when the handle cannot grow: host error 182 is raised then, and
    // the caller ends without a result.
    bool Prepare(const ParamBlk *params);

    const char *Text() const
    {
        return text_;
    }

    // Unlocks now, once; later calls and the destructor do nothing.
    void Unlock();

    // Unlock for a failure's handler: a refusal of the unlock is not raised
    // further, so the call still ends with its failure value.
    void UnlockAfterFailure();

  private:
    MHANDLE handle_ = 0;
    bool locked_ = false;
    char *text_ = nullptr;
};

#endif
