// Keys named as users know them, never as the terminal's codes.
#include <gtest/gtest.h>

#include "terminal_keys.h"

namespace
{

using namespace codewren_edit;

TEST(KeyNames, AsUsersKnowThem)
{
    // Control codes count letters from 1, so 5 is Ctrl-E and 20 is Ctrl-T. Shifted function keys
    // are numbered 12 higher and control ones 24 higher: 17 is 12 + 5, Shift-F5, and 29 is 24 + 5,
    // Ctrl-F5. The last code lies past curses' range and gets the fallback wording.
    const struct {
        int key;
        const char *name;
    } cases[] = {
        {kKeyCtrlShiftRight, "Ctrl-Shift-Right"},
        {kKeyCtrlShiftLeft, "Ctrl-Shift-Left"},
        {AltKey('x'), "Alt-X"},
        {AltKey('X'), "Alt-X"},
        {AltKey(5), "Ctrl-Alt-E"},
        {AltKey(KEY_LEFT), "Alt-Left"},
        {kCtrlSpace, "Ctrl-Space"},
        {20, "Ctrl-T"},
        {KEY_F(5), "F5"},
        {KEY_F(17), "Shift-F5"},
        {KEY_F(29), "Ctrl-F5"},
        {KEY_IC, "Insert"},
        {KEY_SR, "Shift-Up"},
        {KEY_SNEXT, "Shift-PageDown"},
        {kKeyCtrlDelete, "Ctrl-Delete"},
        {kKeyAltUp, "Alt-Up"},
        {KEY_MAX + 999, "a key this terminal has no name for"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyName(c.key), c.name) << c.key;
}

} // namespace
