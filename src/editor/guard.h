// The refusal prelude of a registered routine, written once: the
// `initialized` test, the suggestion-shown test, the parameter count, the
// window the routine works on, each refusal's trace line and the failure
// value it gives. A routine states its checks as one Guard and opens with
//
//     const WHANDLE handle = AdmitWindow(params, kGuard);
//     if (handle == 0)
//         return;
//
// so that the rest of it is its work.
#ifndef CODEWREN_EDITOR_GUARD_H
#define CODEWREN_EDITOR_GUARD_H

#include "src/host/routines.h"

// The width every integer result is given with.
enum { INT_RESULT_WIDTH = 10 };

// The routine's kind of result, and so its failure value: nothing (a helper
// that gives no result), false, -1, or a text.
enum Gives { GIVES_NOTHING, GIVES_LOGICAL, GIVES_INT, GIVES_TEXT };

// The window a routine works on, and how it is found.
enum WindowNeed {
    NO_WINDOW,          // none
    EDITOR_IN_FRONT,    // FindActiveEditor; 0 refused
    EDITOR_NOT_MINUS_1, // FindActiveEditor; 0 and -1 refused
    WINDOW_ON_TOP,      // _WOnTop, unprobed; 0 refused
};

// One refusal: its trace line (nullptr: silent) and, for a text function, its
// failure text (nullptr: the empty string).
struct Refusal {
    const char *trace = nullptr;
    const char *text = nullptr;
};

// The checks, run in this order; the first that fails refuses the call. Only
// the two named refusals trace or give a text of their own; the others give
// the plain failure value silently (CheckSuggestionWindow traces its own line).
struct Guard {
    Gives gives = GIVES_NOTHING;
    bool needsInit = true;                  // `initialized` set
    bool needsShownSuggestion = false;      // state 2
    int params = 0;                         // at least this many parameters
    WindowNeed window = NO_WINDOW;          // the window found
    const char *suggestionAction = nullptr; // CheckSuggestionWindow(window, action)
    Refusal notInitialized = {};
    Refusal noWindow = {};
};

// For a guard with NO_WINDOW: true when every check passes; otherwise the
// failure value has been given and the routine ends.
bool Admit(const ParamBlk *params, const Guard &guard);

// For a guard with a window: its handle when every check passes; otherwise 0,
// the failure value given. `params` may be null when the guard asks for none.
WHANDLE AdmitWindow(const ParamBlk *params, const Guard &guard);

#endif
