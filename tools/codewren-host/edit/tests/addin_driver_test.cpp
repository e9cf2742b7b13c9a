// The add-in driver's names for the keys the editor reads: the ON KEY LABEL
// names the host's traps are set with.
#include <curses.h>
#include <gtest/gtest.h>

#include "addin_driver.h"
#include "terminal_keys.h"

namespace codewren_edit
{
namespace
{

TEST(AddinKeyLabel, KeysHaveTheHostsLabels)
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
            EXPECT_EQ(KeyForLabel(c.label, c.key < 256 ? c.key : 0), c.key) << c.label;
        }
    }
    EXPECT_EQ(KeyForLabel("A", 'a'), 'a');
    EXPECT_EQ(KeyForLabel("SPACEBAR", ' '), ' ');
    EXPECT_EQ(KeyForLabel("LEFTMOUSE", 0), -1);
}

} // namespace
} // namespace codewren_edit
