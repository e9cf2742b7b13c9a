// The registered routines, as the registration table names them, grouped by
// the room of src/ that defines them (registration_table.cpp lists each
// one's file).
#ifndef CODEWREN_LIBRARY_FUNCTIONS_H
#define CODEWREN_LIBRARY_FUNCTIONS_H

#include "src/host/kit.h"

#define CODEWREN_ROUTINE(name) void KIT_CALLCONV name(ParamBlk *params)

// src/library: lifecycle and status.
CODEWREN_ROUTINE(CodewrenInit);
CODEWREN_ROUTINE(CodewrenShutdown);
CODEWREN_ROUTINE(CodewrenVersion);
CODEWREN_ROUTINE(CodewrenIsActive);
CODEWREN_ROUTINE(CodewrenTest);
CODEWREN_ROUTINE(CodewrenStatus);
CODEWREN_ROUTINE(CodewrenDebugWindow);
CODEWREN_ROUTINE(HookRoutine);

// src/editor: probes, cursor queries, context and binding a window.
CODEWREN_ROUTINE(CodewrenIsEditorActive);
CODEWREN_ROUTINE(CodewrenDiagnose);
CODEWREN_ROUTINE(CodewrenGetPos);
CODEWREN_ROUTINE(CodewrenGetLine);
CODEWREN_ROUTINE(CodewrenGetRow);
CODEWREN_ROUTINE(CodewrenGetCol);
CODEWREN_ROUTINE(CodewrenCursorInfo);
CODEWREN_ROUTINE(CodewrenContext);
CODEWREN_ROUTINE(CodewrenSetWindow);

// src/suggest: suggestions, key polling, and forgetting the bound window
// (which withdraws a shown suggestion).
CODEWREN_ROUTINE(CodewrenSuggest);
CODEWREN_ROUTINE(CodewrenHide);
CODEWREN_ROUTINE(CodewrenAccept);
CODEWREN_ROUTINE(CodewrenIsSelected);
CODEWREN_ROUTINE(CodewrenClearState);
CODEWREN_ROUTINE(CodewrenCheckKeys);
CODEWREN_ROUTINE(CodewrenCloseWin);

// src/selection: selection editing.
CODEWREN_ROUTINE(CodewrenReplaceSel);
CODEWREN_ROUTINE(CodewrenGetSelected);
CODEWREN_ROUTINE(CodewrenHasSelection);
CODEWREN_ROUTINE(CodewrenInsert);

#endif
