// The key table and F1's list.
#include "tools/codewren-host/edit/key_map.h"

#include <curses.h>
#include <iterator>

#include "tools/codewren-host/edit/terminal_keys.h"

namespace codewren_edit
{

namespace
{

// Turns a key code into the action the editor takes for it, and holds the text that F1 shows.
// BindingOf searches the table first and falls back to typing or to Unknown, so a key gains a
// meaning by gaining a row. KeyBindings exposes the same rows for checking, and each row carries
// the wording by which KeyHelp's lines name its key. Nothing here changes after it is built. The
// constant below fills the move column where none applies; it equals Move::Left, so read `move`
// only for MoveCursor and Select.
constexpr Move kNoMove = Move::Left;

// BindingOf takes the first row whose code matches, so a second row for the same code would never
// be reached. Several codes may share one action: '\r', '\n' and KEY_ENTER all give Enter, since
// terminals differ in what they send. The last column must appear word for word in KeyHelp: the
// four arrow rows all say "Arrows", while Ctrl-Right stands under its own name because the list
// describes it separately, as accepting a word. KEY_RESIZE has empty names because curses reports
// it for a changed window size, not for a key pressed.
const KeyBinding kBindings[] = {
    {kKeyCtrlQ, Action::Quit, kNoMove, "Ctrl-Q", "Ctrl-Q"},
    {kKeyCtrlS, Action::Save, kNoMove, "Ctrl-S", "Ctrl-S"},
    {KEY_F(12), Action::SaveAs, kNoMove, "F12", "F12"},
    {kKeyCtrlA, Action::SelectAll, kNoMove, "Ctrl-A", "Ctrl-A"},
    {kKeyCtrlF, Action::Find, kNoMove, "Ctrl-F", "Ctrl-F"},
    {kKeyCtrlG, Action::GoToLine, kNoMove, "Ctrl-G", "Ctrl-G"},
    {kCtrlSpace, Action::AskNow, kNoMove, "Ctrl-Space", "Ctrl-Space"},
    {kKeyCtrlShiftLeft, Action::SelectWordLeft, kNoMove, "Ctrl-Shift-Left", "Ctrl-Shift-Left/Right"},
    {kKeyCtrlShiftRight, Action::SelectWordRight, kNoMove, "Ctrl-Shift-Right", "Ctrl-Shift-Left/Right"},
    {kKeyCtrlUp, Action::PaneBack, kNoMove, "Ctrl-Up", "Ctrl-Up/Down"},
    {kKeyCtrlDown, Action::PaneForward, kNoMove, "Ctrl-Down", "Ctrl-Up/Down"},
    {kKeyCtrlPageUp, Action::PanePageBack, kNoMove, "Ctrl-PageUp", "Ctrl-PageUp/PageDown"},
    {kKeyCtrlPageDown, Action::PanePageForward, kNoMove, "Ctrl-PageDown", "Ctrl-PageUp/PageDown"},
    {KEY_RESIZE, Action::Redraw, kNoMove, "", ""},
    {KEY_F(1), Action::Help, kNoMove, "F1", "F1"},
    {KEY_F(2), Action::ToggleTrace, kNoMove, "F2", "F2"},
    {KEY_F(3), Action::Diagnose, kNoMove, "F3", "F3"},
    {KEY_F(9), Action::StopOrStartAddin, kNoMove, "F9", "F9"},
    {KEY_F(6), Action::NextWindow, kNoMove, "F6", "F6"},
    {kKeyShiftF6, Action::PreviousWindow, kNoMove, "Shift-F6", "Shift-F6"},
    {kKeyCtrlO, Action::Open, kNoMove, "Ctrl-O", "Ctrl-O"},
    {kKeyCtrlW, Action::Close, kNoMove, "Ctrl-W", "Ctrl-W"},
    {kKeyCtrlC, Action::Copy, kNoMove, "Ctrl-C", "Ctrl-C"},
    {kKeyCtrlX, Action::Cut, kNoMove, "Ctrl-X", "Ctrl-X"},
    {kKeyCtrlV, Action::Paste, kNoMove, "Ctrl-V", "Ctrl-V"},
    {kKeyCtrlZ, Action::Undo, kNoMove, "Ctrl-Z", "Ctrl-Z"},
    {kKeyCtrlY, Action::Redo, kNoMove, "Ctrl-Y", "Ctrl-Y"},
    {kKeyCtrlK, Action::Rewrite, kNoMove, "Ctrl-K", "Ctrl-K"},
    {kKeyCtrlN, Action::NextAlternative, kNoMove, "Ctrl-N", "Ctrl-N"},
    {kKeyCtrlP, Action::PreviousAlternative, kNoMove, "Ctrl-P", "Ctrl-P"},
    {kKeyCtrlRight, Action::WordRight, kNoMove, "Ctrl-Right", "Ctrl-Right"},
    {kKeyCtrlLeft, Action::WordLeft, kNoMove, "Ctrl-Left", "Ctrl-Left/Right"},
    {kKeyCtrlHome, Action::TextStart, kNoMove, "Ctrl-Home", "Ctrl-Home/End"},
    {kKeyCtrlEnd, Action::TextEnd, kNoMove, "Ctrl-End", "Ctrl-Home/End"},
    {KEY_BTAB, Action::AcceptLine, kNoMove, "Shift-Tab", "Shift-Tab"},
    {'\t', Action::Tab, kNoMove, "Tab", "Tab"},
    {kKeyEsc, Action::Esc, kNoMove, "Esc", "Esc"},
    {'\r', Action::Enter, kNoMove, "Enter", "Enter"},
    {'\n', Action::Enter, kNoMove, "Enter", "Enter"},
    {KEY_ENTER, Action::Enter, kNoMove, "Enter", "Enter"},
    {KEY_BACKSPACE, Action::Backspace, kNoMove, "Backspace", "Backspace"},
    {kKeyDel, Action::Backspace, kNoMove, "Backspace", "Backspace"},
    {8, Action::Backspace, kNoMove, "Backspace", "Backspace"},
    {KEY_DC, Action::Delete, kNoMove, "Delete", "Delete"},
    {KEY_SLEFT, Action::Select, Move::Left, "Shift-Left", "with Shift they select"},
    {KEY_SRIGHT, Action::Select, Move::Right, "Shift-Right", "with Shift they select"},
    {KEY_SR, Action::Select, Move::Up, "Shift-Up", "with Shift they select"},
    {KEY_SF, Action::Select, Move::Down, "Shift-Down", "with Shift they select"},
    {KEY_SHOME, Action::Select, Move::Home, "Shift-Home", "with Shift they select"},
    {KEY_SEND, Action::Select, Move::End, "Shift-End", "with Shift they select"},
    {KEY_SPREVIOUS, Action::Select, Move::PageUp, "Shift-PageUp", "with Shift they select"},
    {KEY_SNEXT, Action::Select, Move::PageDown, "Shift-PageDown", "with Shift they select"},
    {KEY_LEFT, Action::MoveCursor, Move::Left, "Left", "Arrows"},
    {KEY_RIGHT, Action::MoveCursor, Move::Right, "Right", "Arrows"},
    {KEY_UP, Action::MoveCursor, Move::Up, "Up", "Arrows"},
    {KEY_DOWN, Action::MoveCursor, Move::Down, "Down", "Arrows"},
    {KEY_HOME, Action::MoveCursor, Move::Home, "Home", "Home/End"},
    {KEY_END, Action::MoveCursor, Move::End, "End", "Home/End"},
    {KEY_PPAGE, Action::MoveCursor, Move::PageUp, "PageUp", "PageUp/PageDown"},
    {KEY_NPAGE, Action::MoveCursor, Move::PageDown, "PageDown", "PageUp/PageDown"},
};

} // namespace

// Hands out a view, not a copy. The table has static storage, so the span stays valid for the
// whole run.
std::span<const KeyBinding> KeyBindings()
{
    // The span takes its length from the array, so an added row needs no count changed.
    return kBindings;
}

// Answers for any int and has no failure value: a caller sees Unknown instead. The result is a
// copy whose name pointers refer to string literals, so it can be kept.
KeyBinding BindingOf(int key)
{
    // The table goes before the printable ranges, so a row would win even for a code that could
    // also be typed.
    for (const KeyBinding &b : kBindings)
        if (b.key == key)
            return b;
    // Printable ASCII is 32 to 126; 128 to 255 are the single bytes of non-ASCII text. With no row
    // of its own, 97 comes back as Type with key 97, so the caller still has the character.
    // Curses' own key codes start above 255 and cannot be mistaken for text. A byte must arrive
    // unsigned: 0xE9 as 233 is typed, but as -23 from a signed char it would be Unknown.
    if ((key >= 32 && key < 127) || (key >= 128 && key < 256))
        return {key, Action::Type, kNoMove, "", ""};
    // The key code is kept here too, so the caller can still tell which key went unhandled.
    return {key, Action::Unknown, kNoMove, "", ""};
}

// The list is built on the first call and lives until the program ends, so the reference may be
// kept.
const std::vector<std::string> &KeyHelp()
{
    // Each non-empty `listed` text in kBindings occurs whole within one of these lines. Keep it so
    // when rewording or rewrapping: splitting "Ctrl-Home/End" over two lines would lose the match.
    // Lines indented by two spaces continue the one above.
    static const std::vector<std::string> help = {
        "Arrows, Home/End, PageUp/PageDown move; with Shift they select;",
        "  Ctrl-Left/Right a word, Ctrl-Home/End the text's start/end",
        "Typing, Enter, Backspace or Delete over a selection replace it",
        "Ctrl-Shift-Left/Right select a word at a time, Ctrl-A selects all;",
        "  Tab and Shift-Tab indent and outdent the selected lines",
        "Ctrl-C copy, Ctrl-X cut, Ctrl-V paste (4095 characters at most);",
        "  Ctrl-Z undo, Ctrl-Y redo; Ctrl-F finds (Enter or Ctrl-F the next),",
        "  Ctrl-G goes to a line",
        "Ctrl-Space asks for a suggestion now, also in the middle of a line",
        "While a suggestion is shown: Tab accepts it, Esc withdraws it,",
        "  Ctrl-Right accepts its next word, Shift-Tab its first line,",
        "  Ctrl-N / Ctrl-P show the next / previous alternative,",
        "  typing what it says next keeps the rest shown,",
        "  Enter withdraws it and breaks the line as usual;",
        "  moving, a click, another window or closing withdraws it first",
        "A click of the mouse places the cursor",
        "Ctrl-K rewrites the selection (Tab keeps it, Esc puts your text back)",
        "Ctrl-O opens another file, F6 / Shift-F6 the next / previous window,",
        "  Ctrl-W closes the window in front",
        "Ctrl-S saves, F12 saves under another name, Ctrl-Q quits;",
        "  F2 the library's trace, F3 its diagnosis; Ctrl-Up/Down and",
        "  Ctrl-PageUp/PageDown scroll the trace pane",
        "F9 stops the add-in, or starts it again (with --addin)",
        "F1 shows or hides this list",
    };
    return help;
}

} // namespace codewren_edit
