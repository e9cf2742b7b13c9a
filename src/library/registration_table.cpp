// The registration table the host reads through DispatchAPI: the names
// host-language code calls, in the order the host expects them. It is also
// the library's index. Each entry: its number, name, file under src/, the
// value it gives on failure, and on the next line its contract. "never": it
// has no failure value; "*": when the text parameter's handle cannot grow it
// raises host error 182 instead and gives no result. Every routine that
// checks before it works opens with its Guard (editor/guard.h).
//
//  #  Entry                    File                         On failure
//  0  CODEWREN_INIT            library/lifecycle.cpp        never (.T.)
//      puts the library in the ready state with no suggestion
//  1  CODEWREN_SHUTDOWN        library/lifecycle.cpp        never (.T.)
//      returns to the shut-down state, forgets the bound window
//  2  CODEWREN_VERSION         library/status.cpp           never
//      the version, "1.0.0"
//  3  CODEWREN_ISACTIVE        library/status.cpp           never
//      whether the library is started and not shut down
//  4  STARTUP                  library/lifecycle.cpp        no result
//      load hook (count -2); does nothing
//  5  SHUTDOWN                 library/lifecycle.cpp        no result
//      unload hook (count -3); does nothing
//  6  CODEWREN_GETPOS          editor/get_pos.cpp           -1
//      the cursor's position in the editor in front, from 0
//  7  CODEWREN_GETLINE         editor/get_line.cpp          ""
//      the text of the cursor's line (up to 512 characters)
//  8  CODEWREN_SETWINDOW       editor/set_window.cpp        .F. *
//      opens the named file in an editor, remembers its handle
//  9  CODEWREN_CLOSEWIN        suggest/close_win.cpp        .F.
//      withdraws a shown suggestion, forgets the bound window
// 10  CODEWREN_ISEDITORACTIVE  editor/is_editor_active.cpp  .F.
//      whether the window in front answers like an editor
// 11  CODEWREN_GETROW          editor/get_row.cpp           -1
//      the cursor's line number, from 1
// 12  CODEWREN_GETCOL          editor/get_col.cpp           -1
//      the cursor's column, from 1
// 13  CODEWREN_CURSORINFO      editor/cursor_info.cpp       "ERROR: ..."
//      row, column, position, line start and window in one line
// 14  CODEWREN_REPLACESEL      selection/replace_sel.cpp    .F. *
//      puts the text in place of the selection, or at the cursor
// 15  CODEWREN_GETSELECTED     selection/get_selected.cpp   ""
//      the selected text (up to 4095 characters)
// 16  CODEWREN_HASSELECTION    selection/has_selection.cpp  .F.
//      whether the editor in front has a selection
// 17  CODEWREN_SUGGEST         suggest/suggest.cpp          .F. *
//      shows a suggestion at the cursor, inserted and selected
// 18  CODEWREN_HIDE            suggest/hide.cpp             .F.
//      withdraws the suggestion, puts the cursor back
// 19  CODEWREN_ACCEPT          suggest/accept.cpp           .F.
//      keeps the suggestion, puts the cursor after it
// 20  CODEWREN_CONTEXT         editor/context.cpp           ""
//      the text before the cursor from N - 1 lines above it, breaks trimmed
// 21  CODEWREN_INSERT          selection/insert.cpp         .F. *
//      inserts the text at the cursor
// 22  CODEWREN_ISSELECTED      suggest/is_selected.cpp      .F.
//      whether the cursor is still inside the suggestion
// 23  CODEWREN_CLEARSTATE      suggest/clear_state.cpp      never (.T.)
//      forgets the suggestion, leaving the document as it is
// 24  CODEWREN_CHECKKEYS       suggest/check_keys.cpp       ""
//      "TAB", "ENTER" or "ESC" for the key held down, else ""
// 25  CODEWREN_TEST            library/status.cpp           never
//      a fixed confirmation text
// 26  CODEWREN_STATUS          library/status.cpp           never
//      the state, the bound window, whether initialized
// 27  CODEWREN_DEBUGWINDOW     library/status.cpp           never
//      the bound window, whether there is one, the state
// 28  CODEWREN_DIAGNOSE        editor/diagnose.cpp          never
//      a step-by-step report on the window in front
#include "src/host/kit.h"
#include "src/library/functions.h"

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
