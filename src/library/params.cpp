// The character-parameter idiom: grow the handle to ev_length + 1, lock it,
// store a NUL behind the text, unlock it before the call ends.
#include "src/library/params.h"

#include <limits.h>

CharParam::~CharParam()
{
    UnlockIgnoringRefusal();
}

bool CharParam::Prepare(const ParamBlk *params)
{
    const Value &value = params->p[0];
    handle_ = value.ev_handle;
    // A size the kit cannot express as a positive 32-bit value cannot be
    // asked for; it is treated as a handle that cannot grow.
    const bool growable = value.ev_length < static_cast<uint32_t>(INT32_MAX);
    if (!growable || !_SetHandSize(handle_, value.ev_length + 1)) {
        _Error(HOST_ERROR_NO_MEMORY);
        return false;
    }
    _HLock(handle_);
    locked_ = true;
    text_ = _HandToPtr(handle_);
    text_[value.ev_length] = '\0';
    return true;
}

void CharParam::UnlockAfterUse()
{
    if (!locked_)
        return;
    locked_ = false;
    _HUnLock(handle_);
}

void CharParam::UnlockAfterFailure()
{
    UnlockIgnoringRefusal();
}

void CharParam::UnlockIgnoringRefusal()
{
    try {
        UnlockAfterUse();
    } catch (const HostFailure &) {
        // The host refused the unlock while the call was already failing or
        // ending; nothing further can be done for it here, and the flag is
        // already down, so it is not asked a second time.
    }
}
