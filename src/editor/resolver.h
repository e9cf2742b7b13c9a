// Finding the editor window in front, anew on every call.
#ifndef CODEWREN_EDITOR_RESOLVER_H
#define CODEWREN_EDITOR_RESOLVER_H

#include "src/host/routines.h"

// The handle of the window in front when it answers like an editor (a cursor
// position of 0 or more on a line of 1 or more); otherwise 0. Traces why.
WHANDLE FindActiveEditor();

#endif
