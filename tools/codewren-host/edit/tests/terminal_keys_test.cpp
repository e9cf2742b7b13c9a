// Keys named as users know them, never as the terminal's codes; and the
// host's labels for them, the ON KEY LABEL names its traps are set with.
#include <gtest/gtest.h>

#include "tools/codewren-host/edit/terminal_keys.h"

namespace
{

using namespace codewren_edit;

// Tables of key codes check three lookups: KeyName gives the words a user reads, KeyLabel gives
// the host's label, and KeyForLabel goes from a label back to a code. A code without a name still
// gets a readable phrase, while one without a label gets an empty string.
TEST(KeyNames, AsUsersKnowThem)
{
    // Function keys count on in twelves per modifier: 17 is 12 + 5, Shift-F5, and 29 is 24 + 5,
    // Ctrl-F5. Alt with code 5, which is Ctrl-E, reads Ctrl-Alt-E.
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

TEST(KeyLabels, KeysHaveTheHostsLabels)
{
    const struct {
        int key;
        const char *label;
    } cases[] = {
        {'\t', "TAB"},
        {KEY_BTAB, "BACKTAB"},
        {kKeyEsc, "ESC"},
        {0, "CTRL+SPACEBAR"},
        {kKeyCtrlRight, "CTRL+RIGHTARROW"},
        {kKeyCtrlLeft, "CTRL+LEFTARROW"},
        {kKeyCtrlN, "CTRL+N"},
        {kKeyCtrlP, "CTRL+P"},
        {kKeyCtrlS, "CTRL+S"},
        {1, "CTRL+A"},
        {'\r', "ENTER"},
        {KEY_ENTER, "ENTER"},
        {' ', "SPACEBAR"},
        {kKeyDel, "BACKSPACE"},
        {KEY_BACKSPACE, "BACKSPACE"},
        {KEY_DC, "DEL"},
        {KEY_LEFT, "LEFTARROW"},
        {KEY_DOWN, "DNARROW"},
        {KEY_NPAGE, "PGDN"},
        {KEY_F(1), "F1"},
        {KEY_F(12), "F12"},
        {'a', "A"},
        {'7', "7"},
        {'{', "LBRACE"},
        {'}', "RBRACE"},
        {kKeyShiftF6, "SHIFT+F6"},
        {KEY_F(17), ""},
        {200, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KeyLabel(c.key), c.label) << "key " << c.key;
        // A key the add-in gives back (KEYBOARD "{LABEL}" PLAIN) is the key it took.
        if (*c.label != '\0' && c.key != KEY_ENTER && c.key != kKeyDel) {
            // The second argument is the character itself for codes below 256, else 0: label "A"
            // with 'a' gives 'a' back. KEY_ENTER and kKeyDel are left out because they share their
            // labels with '\r' and KEY_BACKSPACE, and a label can lead back to one code only.
            EXPECT_EQ(KeyForLabel(c.label, c.key < 256 ? c.key : 0), c.key) << c.label;
        }
    }
    EXPECT_EQ(KeyForLabel("A", 'a'), 'a');
    EXPECT_EQ(KeyForLabel("SPACEBAR", ' '), ' ');
    // An unknown label gives -1, as 0 is already the code of Ctrl-Space.
    EXPECT_EQ(KeyForLabel("LEFTMOUSE", 0), -1);
}

} // namespace
