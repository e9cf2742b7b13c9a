// LibraryState, the one record the library keeps between calls.
#ifndef CODEWREN_LIBRARY_STATE_H
#define CODEWREN_LIBRARY_STATE_H

#include <stdint.h>

enum { STATE_SHUT_DOWN = 0, STATE_READY = 1, STATE_SUGGESTION_SHOWN = 2 };

enum { SUGGESTION_TEXT_SIZE = 2048 };

struct CodewrenState {
    int32_t state;
    int32_t windowHandle;
    int32_t suggestionStart;
    int32_t suggestionEnd;
    char suggestionText[SUGGESTION_TEXT_SIZE];
    int32_t initialized;
    // The editor window the recorded suggestion was shown in; 0 with no
    // suggestion. Its positions mean nothing in any other document.
    int32_t suggestionWindow;
};

extern CodewrenState LibraryState;

#endif
