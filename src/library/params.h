// Reading a call's parameters: the count, an integer parameter, and a
// character parameter made NUL-terminated in its own handle.
#ifndef CODEWREN_LIBRARY_PARAMS_H
#define CODEWREN_LIBRARY_PARAMS_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "src/host/routines.h"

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
// byte, locked and terminated. Lives on the stack only. A locked handle is
// unlocked exactly once, by the one way that fits the path the call takes:
//   normal path           UnlockAfterUse()
//   in a failure handler  UnlockAfterFailure()
//   unwinding past it     the destructor
class CharParam
{
  public:
    CharParam() = default;
    CharParam(const CharParam &) = delete;
    CharParam &operator=(const CharParam &) = delete;
    static void *operator new(size_t) = delete;
    static void *operator new[](size_t) = delete;

    // Unwinding: a failure no handler of the routine caught is on its way to
    // DispatchAPI. A refused unlock is not raised a second time.
    ~CharParam();

    // False when the handle cannot grow: host error 182 is raised then, and
    // the caller ends without a result.
    bool Prepare(const ParamBlk *params);

    const char *Text() const
    {
        return text_;
    }

    // The text's length as the editor is given it: counted up to the first
    // NUL; the handle's size fits in 32 bits, so does this.
    int32_t Length() const
    {
        return static_cast<int32_t>(strlen(text_));
    }

    // The normal path: unlocks now, once the text has been used. A refused
    // unlock is raised like any host failure, for the routine's handler.
    void UnlockAfterUse();

    // In the handler of a caught failure: a refused unlock is not raised
    // further, so the call still ends with its failure value.
    void UnlockAfterFailure();

  private:
    // Unlocks if still locked; a refusal is dropped, and never asked again.
    void UnlockIgnoringRefusal();

    MHANDLE handle_ = 0;
    bool locked_ = false;
    char *text_ = nullptr;
};

#endif
