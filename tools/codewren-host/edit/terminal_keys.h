// The keys as the terminal sends them: the control keys' codes, the modified
// arrows and function keys as xterm-like terminals (and tmux) send them, each
// bound to a key code beyond what the terminal's description names; and a
// key's name for the status line.
#ifndef CODEWREN_EDIT_TERMINAL_KEYS_H
#define CODEWREN_EDIT_TERMINAL_KEYS_H

#include <curses.h>
#include <string>

namespace codewren_edit
{

constexpr int kKeyCtrlC = 3;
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
constexpr int kKeyShiftF6 = KEY_F(18); // xterm's Shift-F6

// Binds the sequences to key codes; after the screen is set up.
void DefineKeys();

// "Ctrl-T", "F5", "Alt-x" and the like.
std::string KeyName(int key);

} // namespace codewren_edit

#endif
