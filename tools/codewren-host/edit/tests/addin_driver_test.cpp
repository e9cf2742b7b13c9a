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
        {KEY_F(18), ""},
        {200, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyLabel(c.key), c.label) << "key " << c.key;
}

} // namespace
} // namespace codewren_edit
