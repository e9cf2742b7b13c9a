// The editor's environment record as the selection functions read it: the
// query, and the answer that picks the saved-file path over the new-file one.
#ifndef CODEWREN_SELECTION_ENVIRONMENT_H
#define CODEWREN_SELECTION_ENVIRONMENT_H

#include "src/host/routines.h"

// Fills `env` from a fresh record and gives the host's answer unchanged.
int QueryEnvironment(WHANDLE handle, EDENV *env);

// Only the answer 1 means a saved file whose record holds the selection.
inline bool IsSavedFile(int answer)
{
    return answer == 1;
}

#endif
