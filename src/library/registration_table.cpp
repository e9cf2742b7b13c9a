// The registration table the host reads through DispatchAPI: the names
// host-language code calls, in the order the host expects them.
#include "host/kit.h"
#include "library/functions.h"

namespace
{

FoxInfo records[] = {
    {"CODEWREN_INIT", CodewrenInit, 0, ""},
    {"CODEWREN_SHUTDOWN", CodewrenShutdown, 0, ""},
    {"CODEWREN_VERSION", CodewrenVersion, 0, ""},
    {"CODEWREN_ISACTIVE", CodewrenIsActive, 0, ""},
    {"STARTUP", HookRoutine, -2, ""},
    {"SHUTDOWN", HookRoutine, -3, ""},
    {"CODEWREN_GETPOS", CodewrenGetPos, 0, ""},
    {"CODEWREN_GETLINE", CodewrenGetLine, 0, ""},
    {"CODEWREN_SETWINDOW", CodewrenSetWindow, 1, "C"},
    {"CODEWREN_CLOSEWIN", CodewrenCloseWin, 0, ""},
    {"CODEWREN_ISEDITORACTIVE", CodewrenIsEditorActive, 0, ""},
    {"CODEWREN_GETROW", CodewrenGetRow, 0, ""},
    {"CODEWREN_GETCOL", CodewrenGetCol, 0, ""},
    {"CODEWREN_CURSORINFO", CodewrenCursorInfo, 0, ""},
    {"CODEWREN_REPLACESEL", CodewrenReplaceSel, 1, "C"},
    {"CODEWREN_GETSELECTED", CodewrenGetSelected, 0, ""},
    {"CODEWREN_HASSELECTION", CodewrenHasSelection, 0, ""},
    {"CODEWREN_SUGGEST", CodewrenSuggest, 1, "C"},
    {"CODEWREN_HIDE", CodewrenHide, 0, ""},
    {"CODEWREN_ACCEPT", CodewrenAccept, 0, ""},
    {"CODEWREN_CONTEXT", CodewrenContext, 1, "I"},
    {"CODEWREN_INSERT", CodewrenInsert, 1, "C"},
    {"CODEWREN_ISSELECTED", CodewrenIsSelected, 0, ""},
    {"CODEWREN_CLEARSTATE", CodewrenClearState, 0, ""},
    {"CODEWREN_CHECKKEYS", CodewrenCheckKeys, 0, ""},
    {"CODEWREN_TEST", CodewrenTest, 0, ""},
    {"CODEWREN_STATUS", CodewrenStatus, 0, ""},
    {"CODEWREN_DEBUGWINDOW", CodewrenDebugWindow, 0, ""},
    {"CODEWREN_DIAGNOSE", CodewrenDiagnose, 0, ""},
};

} // namespace

FoxTable _FoxTable = {nullptr, static_cast<int16_t>(sizeof records / sizeof records[0]), records};
