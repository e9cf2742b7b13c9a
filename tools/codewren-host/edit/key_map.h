// The editor's keys: one table from each key to the action it stands for,
// and the list F1 shows. The README's key list and F1's are checked against
// the table by a test.
#ifndef CODEWREN_EDIT_KEY_MAP_H
#define CODEWREN_EDIT_KEY_MAP_H

#include <span>
#include <string>
#include <vector>

#include "tools/codewren-host/edit/plain_editing.h"

namespace codewren_edit
{

enum class Action {
    Type,    // a printable key: typed
    Unknown, // a key the editor does not handle
    Redraw,  // the terminal was resized
    Quit,
    Save,
    Help,
    ToggleTrace,
    Diagnose,
    NextWindow,
    PreviousWindow,
    Open,
    Close,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    Rewrite,
    NextAlternative,
    PreviousAlternative,
    WordRight, // accepts the next word while a suggestion is shown
    WordLeft,
    TextStart,
    TextEnd,
    AcceptLine,
    Tab,
    Esc,
    Enter,
    Backspace,
    Delete,
    MoveCursor, // with `move`
    Select,     // Shift with `move`
    SaveAs,
    SelectAll,
    Find,
    GoToLine,
    AskNow,
    SelectWordLeft,
    SelectWordRight,
    PaneBack, // the trace pane a row back
    PaneForward,
    PanePageBack, // the trace pane a page back
    PanePageForward,
    StopOrStartAddin, // with --addin: its stop, or it again
};

struct KeyBinding {
    int key;
    Action action;
    Move move;          // for MoveCursor and Select
    const char *name;   // the key as the status line and the lists name it; "" when not a user's key
    const char *listed; // how F1's list and the README name it
};

// Every key the editor handles, in one table.
std::span<const KeyBinding> KeyBindings();

// The binding of `key`: a printable character is Type, a key not in the
// table Unknown.
KeyBinding BindingOf(int key);

// The lines F1 shows.
const std::vector<std::string> &KeyHelp();

} // namespace codewren_edit

#endif
