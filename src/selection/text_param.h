// The text parameter of the two writing functions: its length as the editor
// is given it.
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

#endif
