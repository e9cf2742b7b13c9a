// The text parameter of the two writing functions: its length as the editor
// is given it, and its release when a host failure cut the call short.
#ifndef CODEWREN_SELECTION_TEXT_PARAM_H
#define CODEWREN_SELECTION_TEXT_PARAM_H

#include <stdint.h>
#include <string.h>

#include "library/params.h"

// Counted up to the first NUL; the handle's size fits in 32 bits, so does this.
inline int32_t TextLength(const CharParam &text)
{
    return static_cast<int32_t>(strlen(text.Text()));
}

// Unlocks before the failure is reported. A refusal of the unlock itself is
// not raised further: the call still ends with its failure value.
inline void ReleaseAfterFailure(CharParam &text)
{
    try {
        text.Unlock();
    } catch (const HostFailure &) {
        // Nothing more to try; the caller reports the first failure.
    }
}

#endif
