// The keys as the terminal sends them: the control keys' codes, the modified
// arrows and function keys as xterm-like terminals (and tmux) send them, each
// bound to a key code beyond what the terminal's description names; Alt with
// a key (the terminal sends Esc before it); a key's name for the status
// line, as users know it; and the host's label for it, as its key traps name it.
#ifndef CODEWREN_EDIT_TERMINAL_KEYS_H
#define CODEWREN_EDIT_TERMINAL_KEYS_H

#include <curses.h>
#include <string>

namespace codewren_edit
{

constexpr int kKeyCtrlA = 1;
constexpr int kKeyCtrlC = 3;
constexpr int kKeyCtrlF = 6;
constexpr int kKeyCtrlG = 7;
constexpr int kKeyCtrlK = 11;
constexpr int kKeyCtrlN = 14;
constexpr int kKeyCtrlO = 15;
constexpr int kKeyCtrlP = 16;
constexpr int kKeyCtrlQ = 17;
constexpr int kKeyCtrlS = 19;
constexpr int kKeyCtrlV = 22;
constexpr int kKeyCtrlW = 23;
constexpr int kKeyCtrlX = 24;
constexpr int kKeyCtrlY = 25;
constexpr int kKeyCtrlZ = 26;
constexpr int kKeyEsc = 27;
constexpr int kKeyDel = 127;

constexpr int kKeyCtrlRight = KEY_MAX + 1;
constexpr int kKeyCtrlLeft = KEY_MAX + 2;
constexpr int kKeyCtrlHome = KEY_MAX + 3;
constexpr int kKeyCtrlEnd = KEY_MAX + 4;
constexpr int kKeyCtrlUp = KEY_MAX + 5;
constexpr int kKeyCtrlDown = KEY_MAX + 6;
constexpr int kKeyCtrlShiftRight = KEY_MAX + 7;
constexpr int kKeyCtrlShiftLeft = KEY_MAX + 8;
constexpr int kKeyCtrlShiftUp = KEY_MAX + 9;
constexpr int kKeyCtrlShiftDown = KEY_MAX + 10;
constexpr int kKeyCtrlShiftHome = KEY_MAX + 11;
constexpr int kKeyCtrlShiftEnd = KEY_MAX + 12;
constexpr int kKeyAltRight = KEY_MAX + 13;
constexpr int kKeyAltLeft = KEY_MAX + 14;
constexpr int kKeyAltUp = KEY_MAX + 15;
constexpr int kKeyAltDown = KEY_MAX + 16;
constexpr int kKeyCtrlDelete = KEY_MAX + 17;
constexpr int kKeyCtrlPageUp = KEY_MAX + 18;
constexpr int kKeyCtrlPageDown = KEY_MAX + 19;
constexpr int kKeyShiftDelete = KEY_MAX + 20;
// A terminal paste's start and end, as terminals mark it once bracketed
// paste is on: what comes between is the pasted text, never keys.
constexpr int kKeyPasteStart = KEY_MAX + 21;
constexpr int kKeyPasteEnd = KEY_MAX + 22;
// The start of a mouse report in the SGR form the editor asks the terminal
// for ("\033[<" then BUTTON;COLUMN;ROW and M for a press, m for a release):
// the rest is read by Screen::MouseReport.
constexpr int kKeyMouseReport = KEY_MAX + 23;
constexpr int kKeyShiftF6 = KEY_F(18); // xterm's Shift-F6
constexpr int kCtrlSpace = 0;          // the terminal sends NUL for it

// Alt with a key: the key's code past every other.
constexpr int kKeyAltBase = 0x1000; // ncurses keeps defined codes in 16 bits
constexpr int AltKey(int key)
{
    return kKeyAltBase + key;
}
constexpr bool IsAltKey(int key)
{
    return key >= kKeyAltBase && key <= kKeyAltBase + KEY_MAX;
}

// The terminal's bracketed paste, on and off: the bytes that ask for it.
constexpr const char *kBracketedPasteOn = "\033[?2004h";
constexpr const char *kBracketedPasteOff = "\033[?2004l";
// Mouse reporting, on and off: presses and releases (1000), in the SGR form
// (1006).
constexpr const char *kMouseOn = "\033[?1000h\033[?1006h";
constexpr const char *kMouseOff = "\033[?1006l\033[?1000l";

// Binds the sequences to key codes; after the screen is set up.
void DefineKeys();

// "Ctrl-T", "F5", "Shift-F5", "Alt-X", "Ctrl-Shift-Right" and the like;
// never a terminal's own code for it.
std::string KeyName(int key);

// The host's name for a key, as ON KEY LABEL traps it ("TAB", "CTRL+N",
// "LEFTARROW"); "" for one the host has no label for.
std::string KeyLabel(int key);
// The key for a label the host gives back (KEYBOARD "{LABEL}" PLAIN), with
// the character's code for a typed one; -1 for none.
int KeyForLabel(const std::string &label, int code);

} // namespace codewren_edit

#endif
