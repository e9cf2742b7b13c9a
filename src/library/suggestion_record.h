// The suggestion record inside LibraryState (text, positions, window) and its
// shared steps: clearing it, dropping it, and refusing to act on it from a
// window other than the one it was shown in.
#ifndef CODEWREN_LIBRARY_SUGGESTION_RECORD_H
#define CODEWREN_LIBRARY_SUGGESTION_RECORD_H

#include "src/host/routines.h"

// Zeroes the suggestion record (text, positions, window); `state` is the
// caller's to set.
void ClearSuggestionRecord();

// Forgets the shown suggestion: state 1, record zero. The document is not
// touched.
void DropSuggestion();

// Checks that `handle` is the window the suggestion was shown in: true when
// it is; otherwise it traces "Suggestion not <action>: ..." and answers false,
// keeping the record: its positions belong to another document.
bool CheckSuggestionWindow(WHANDLE handle, const char *action);

#endif
