// Key sequences of xterm-like terminals bound to ncurses key codes.
#include "terminal_keys.h"

namespace codewren_edit
{

// Sequences that this table and the terminal's description both name are bound here as well, and
// two sequences may share one code: F1 arrives as ESC O P or as ESC [11~, depending on the
// terminal.
void DefineKeys()
{
    const struct {
        const char *sequence;
        int code;
    } keys[] = {
        {"\033[1;2A", KEY_SR},        {"\033[1;2B", KEY_SF},     {"\033[1;2C", KEY_SRIGHT},
        {"\033[1;2D", KEY_SLEFT},     {"\033[1;2H", KEY_SHOME},  {"\033[1;2F", KEY_SEND},
        {"\033[5;2~", KEY_SPREVIOUS}, {"\033[6;2~", KEY_SNEXT},  {"\033[1;5C", kKeyCtrlRight},
        {"\033[1;5D", kKeyCtrlLeft},  {"\033[Z", KEY_BTAB},      {"\033[17~", KEY_F(6)},
        {"\033[17;2~", kKeyShiftF6},  {"\033OP", KEY_F(1)},      {"\033OR", KEY_F(3)},
        {"\033[11~", KEY_F(1)},       {"\033[13~", KEY_F(3)},    {"\033[1;5H", kKeyCtrlHome},
        {"\033[1;5F", kKeyCtrlEnd},   {"\033[1;5A", kKeyCtrlUp}, {"\033[1;5B", kKeyCtrlDown},
    };
    for (const auto &k : keys)
        define_key(k.sequence, k.code);
}

std::string KeyName(int key)
{
    if (key == kKeyCtrlLeft)
        return "Ctrl-Left";
    if (key == kKeyCtrlUp)
        return "Ctrl-Up";
    if (key == kKeyCtrlDown)
        return "Ctrl-Down";
    // Control codes count from 1 for A, so 20 gives 'A' + 19, "Ctrl-T".
    if (key >= 1 && key <= 26)
        return std::string("Ctrl-") + static_cast<char>('A' + key - 1);
    // This range also holds kKeyShiftF6, which is KEY_F(18) and so is named "F18".
    if (key >= KEY_F(1) && key <= KEY_F(63))
        return "F" + std::to_string(key - KEY_F(0));
    // keyname can return null for a code it doesn't know, and a std::string must not be built from
    // null.
    const char *name = keyname(key);
    return name != nullptr ? name : "key " + std::to_string(key);
}

} // namespace codewren_edit
