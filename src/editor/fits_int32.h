// Lengths and positions the library computes from host answers. They are
// worked out in 64 bits so that no answer, however odd, can overflow; a value
// the host's 32-bit positions cannot hold is refused by the caller.
#ifndef CODEWREN_EDITOR_FITS_INT32_H
#define CODEWREN_EDITOR_FITS_INT32_H

#include <stdint.h>

inline bool FitsInt32(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

#endif
