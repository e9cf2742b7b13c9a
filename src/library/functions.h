// The registered routines, as the registration table names them.
#ifndef CODEWREN_LIBRARY_FUNCTIONS_H
#define CODEWREN_LIBRARY_FUNCTIONS_H

#include "host/kit.h"

#define CODEWREN_ROUTINE(name) void KIT_CALLCONV name(ParamBlk *params)

// Lifecycle and status.
CODEWREN_ROUTINE(CodewrenInit);
CODEWREN_ROUTINE(CodewrenShutdown);
CODEWREN_ROUTINE(CodewrenVersion);
CODEWREN_ROUTINE(CodewrenIsActive);
CODEWREN_ROUTINE(CodewrenTest);
CODEWREN_ROUTINE(CodewrenStatus);
CODEWREN_ROUTINE(CodewrenDebugWindow);
CODEWREN_ROUTINE(HookRoutine);

// The editor in front: probes, cursor queries and context.
CODEWREN_ROUTINE(CodewrenIsEditorActive);
CODEWREN_ROUTINE(CodewrenDiagnose);
CODEWREN_ROUTINE(CodewrenGetPos);
CODEWREN_ROUTINE(CodewrenGetLine);
CODEWREN_ROUTINE(CodewrenGetRow);
CODEWREN_ROUTINE(CodewrenGetCol);
CODEWREN_ROUTINE(CodewrenCursorInfo);
CODEWREN_ROUTINE(CodewrenContext);

// Selection editing.
CODEWREN_ROUTINE(CodewrenReplaceSel);
CODEWREN_ROUTINE(CodewrenGetSelected);
CODEWREN_ROUTINE(CodewrenHasSelection);
CODEWREN_ROUTINE(CodewrenInsert);

// Window binding.
CODEWREN_ROUTINE(CodewrenSetWindow);
CODEWREN_ROUTINE(CodewrenCloseWin);

// Suggestions and key polling.
CODEWREN_ROUTINE(CodewrenSuggest);
CODEWREN_ROUTINE(CodewrenHide);
CODEWREN_ROUTINE(CodewrenAccept);
CODEWREN_ROUTINE(CodewrenIsSelected);
CODEWREN_ROUTINE(CodewrenClearState);
CODEWREN_ROUTINE(CodewrenCheckKeys);

#endif
