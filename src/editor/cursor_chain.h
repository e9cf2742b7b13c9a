// The cursor chain: the cursor's facts in an editor, read in their one order
// (position, its line, the line's start, the column) and tested as they come.
// Every function that checks the cursor before it acts reads it here and maps
// the failing step to its own trace line or result.
#ifndef CODEWREN_EDITOR_CURSOR_CHAIN_H
#define CODEWREN_EDITOR_CURSOR_CHAIN_H

#include <stdint.h>

#include "src/host/routines.h"

struct CursorFacts {
    EDPOS position;
    EDLINE line;
    EDPOS lineStart;
    int32_t column; // from 1
};

// Where reading stopped: CURSOR_OK, or the first fact that came back invalid.
enum CursorStep {
    CURSOR_OK,
    CURSOR_BAD_POSITION,   // a position below 0
    CURSOR_BAD_LINE,       // a line below 1
    CURSOR_BAD_LINE_START, // a line start below 0, or past the cursor when a column is read
    CURSOR_BAD_COLUMN,     // a column past the 32-bit range
};

// How far to read; the host is asked for no fact beyond it.
enum CursorDepth { THROUGH_LINE, THROUGH_LINE_START, THROUGH_COLUMN };

// Reads the facts up to `depth` into `facts`, stopping at the first invalid
// one; answers that step, or CURSOR_OK. Host failures leave it to the caller.
CursorStep ReadCursor(WHANDLE handle, CursorDepth depth, CursorFacts *facts);

// A caller's text for each step that can fail (nullptr for a step its depth
// never reaches).
struct CursorStepTexts {
    const char *position;
    const char *line;
    const char *lineStart;
    const char *column;
};

inline const char *TextForStep(const CursorStepTexts &texts, CursorStep step)
{
    switch (step) {
    case CURSOR_BAD_POSITION: return texts.position;
    case CURSOR_BAD_LINE: return texts.line;
    case CURSOR_BAD_LINE_START: return texts.lineStart;
    case CURSOR_BAD_COLUMN: return texts.column;
    case CURSOR_OK: break;
    }
    return nullptr;
}

#endif
