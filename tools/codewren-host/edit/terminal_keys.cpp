// Key sequences of xterm-like terminals bound to ncurses key codes, and the
// names users know keys by.
#include "tools/codewren-host/edit/terminal_keys.h"

#include <cctype>

namespace codewren_edit
{

// Teaches ncurses to report the escape sequences of xterm-like terminals as single key codes, then
// turns such codes into words for the user and into labels for the host. The binding has to run
// once the screen is set up; the lookups after it keep no state and work from the code alone. Both
// directions of naming try exact matches before computed ranges, so a key with a name of its own
// never falls into a general rule. Going back from a label works by asking the forward lookup
// about candidate keys, which keeps the two directions in step.
void DefineKeys()
{
    // Two sequences may lead to one code: F1 arrives as "\033OP" or "\033[11~" depending on the
    // terminal. The mouse entry is only the opening of a report, so the button and coordinates
    // after it are still in the input when its code is returned.
    const struct {
        const char *sequence;
        int code;
    } keys[] = {
        {"\033[1;2A", KEY_SR},
        {"\033[1;2B", KEY_SF},
        {"\033[1;2C", KEY_SRIGHT},
        {"\033[1;2D", KEY_SLEFT},
        {"\033[1;2H", KEY_SHOME},
        {"\033[1;2F", KEY_SEND},
        {"\033[5;2~", KEY_SPREVIOUS},
        {"\033[6;2~", KEY_SNEXT},
        {"\033[1;5C", kKeyCtrlRight},
        {"\033[1;5D", kKeyCtrlLeft},
        {"\033[Z", KEY_BTAB},
        {"\033[17~", KEY_F(6)},
        {"\033[17;2~", kKeyShiftF6},
        {"\033OP", KEY_F(1)},
        {"\033OR", KEY_F(3)},
        {"\033[11~", KEY_F(1)},
        {"\033[13~", KEY_F(3)},
        {"\033[1;5H", kKeyCtrlHome},
        {"\033[1;5F", kKeyCtrlEnd},
        {"\033[1;5A", kKeyCtrlUp},
        {"\033[1;5B", kKeyCtrlDown},
        {"\033[1;6C", kKeyCtrlShiftRight},
        {"\033[1;6D", kKeyCtrlShiftLeft},
        {"\033[1;6A", kKeyCtrlShiftUp},
        {"\033[1;6B", kKeyCtrlShiftDown},
        {"\033[1;6H", kKeyCtrlShiftHome},
        {"\033[1;6F", kKeyCtrlShiftEnd},
        {"\033[1;3C", kKeyAltRight},
        {"\033[1;3D", kKeyAltLeft},
        {"\033[1;3A", kKeyAltUp},
        {"\033[1;3B", kKeyAltDown},
        {"\033[3;5~", kKeyCtrlDelete},
        {"\033[3;2~", kKeyShiftDelete},
        {"\033[5;5~", kKeyCtrlPageUp},
        {"\033[6;5~", kKeyCtrlPageDown},
        {"\033[200~", kKeyPasteStart},
        {"\033[201~", kKeyPasteEnd},
        {"\033[<", kKeyMouseReport},
    };
    for (const auto &k : keys)
        define_key(k.sequence, k.code);
    // Alt with a letter or a digit: the terminal sends Esc, then the key.
    for (int c = '0'; c <= 'z'; ++c) {
        // The range from '0' to 'z' also spans punctuation, among it '[', and Esc with '[' is how
        // most of the sequences above begin.
        if (!std::isalnum(c))
            continue;
        // Alt-a is the bytes 27 and 97, bound to 0x1000 + 97 = 0x1061; upper and lower case get
        // separate codes.
        const char sequence[] = {'\033', static_cast<char>(c), '\0'};
        define_key(sequence, AltKey(c));
    }
}

std::string KeyName(int key)
{
    const struct {
        int key;
        const char *name;
    } names[] = {
        {kCtrlSpace, "Ctrl-Space"},
        {9, "Tab"},
        {13, "Enter"},
        {27, "Esc"},
        {28, "Ctrl-\\"},
        {29, "Ctrl-]"},
        {30, "Ctrl-^"},
        {31, "Ctrl-_"},
        {127, "Backspace"},
        {KEY_BACKSPACE, "Backspace"},
        {KEY_ENTER, "Enter"},
        {KEY_UP, "Up"},
        {KEY_DOWN, "Down"},
        {KEY_LEFT, "Left"},
        {KEY_RIGHT, "Right"},
        {KEY_HOME, "Home"},
        {KEY_END, "End"},
        {KEY_PPAGE, "PageUp"},
        {KEY_NPAGE, "PageDown"},
        {KEY_IC, "Insert"},
        {KEY_DC, "Delete"},
        {KEY_SR, "Shift-Up"},
        {KEY_SF, "Shift-Down"},
        {KEY_SLEFT, "Shift-Left"},
        {KEY_SRIGHT, "Shift-Right"},
        {KEY_SHOME, "Shift-Home"},
        {KEY_SEND, "Shift-End"},
        {KEY_SPREVIOUS, "Shift-PageUp"},
        {KEY_SNEXT, "Shift-PageDown"},
        {KEY_SIC, "Shift-Insert"},
        {KEY_SDC, "Shift-Delete"},
        {KEY_BTAB, "Shift-Tab"},
        {KEY_B2, "the keypad's centre"},
        {kKeyCtrlRight, "Ctrl-Right"},
        {kKeyCtrlLeft, "Ctrl-Left"},
        {kKeyCtrlHome, "Ctrl-Home"},
        {kKeyCtrlEnd, "Ctrl-End"},
        {kKeyCtrlUp, "Ctrl-Up"},
        {kKeyCtrlDown, "Ctrl-Down"},
        {kKeyCtrlShiftRight, "Ctrl-Shift-Right"},
        {kKeyCtrlShiftLeft, "Ctrl-Shift-Left"},
        {kKeyCtrlShiftUp, "Ctrl-Shift-Up"},
        {kKeyCtrlShiftDown, "Ctrl-Shift-Down"},
        {kKeyCtrlShiftHome, "Ctrl-Shift-Home"},
        {kKeyCtrlShiftEnd, "Ctrl-Shift-End"},
        {kKeyAltRight, "Alt-Right"},
        {kKeyAltLeft, "Alt-Left"},
        {kKeyAltUp, "Alt-Up"},
        {kKeyAltDown, "Alt-Down"},
        {kKeyCtrlDelete, "Ctrl-Delete"},
        {kKeyShiftDelete, "Shift-Delete"},
        {kKeyCtrlPageUp, "Ctrl-PageUp"},
        {kKeyCtrlPageDown, "Ctrl-PageDown"},
    };
    // Has to come before the control range below: 9 and 13 would otherwise be named Ctrl-I and
    // Ctrl-M instead of Tab and Enter.
    for (const auto &n : names)
        if (n.key == key)
            return n.name;
    if (key >= 1 && key <= 26)
        return std::string("Ctrl-") + static_cast<char>('A' + key - 1);
    if (IsAltKey(key)) {
        const int c = key - kKeyAltBase;
        if (c >= 1 && c <= 26)
            return std::string("Ctrl-Alt-") + static_cast<char>('A' + c - 1);
        if (c > 32 && c < 127)
            return std::string("Alt-") + static_cast<char>(std::toupper(c));
        // Recurses one level at most, because what is left after taking off the base is no more
        // than KEY_MAX, which is below the base. KEY_LEFT with Alt gives "Alt-Left".
        return "Alt-" + KeyName(c);
    }
    // xterm's function keys: F13 to F24 are Shift-F1 to Shift-F12, F25 to
    // F36 Ctrl-F1 to Ctrl-F12, F37 to F48 Ctrl-Shift-F1 to Ctrl-Shift-F12.
    if (key >= KEY_F(1) && key <= KEY_F(48)) {
        const int n = key - KEY_F(0);
        const char *modifier[] = {"", "Shift-", "Ctrl-", "Ctrl-Shift-"};
        // Each block of twelve shares a modifier: for F18, 17 / 12 = 1 picks "Shift-" and 17 % 12
        // + 1 = 6, giving "Shift-F6".
        return std::string(modifier[(n - 1) / 12]) + "F" + std::to_string((n - 1) % 12 + 1);
    }
    if (key >= 32 && key < 127)
        return std::string(1, static_cast<char>(key));
    return "a key this terminal has no name for";
}

std::string KeyLabel(int key)
{
    switch (key) {
    // Needs its own case, since the function key range after the switch ends at F12.
    case kKeyShiftF6: return "SHIFT+F6";
    case '\t': return "TAB";
    case KEY_BTAB: return "BACKTAB";
    case kKeyEsc: return "ESC";
    case 0: return "CTRL+SPACEBAR"; // what terminals send for Ctrl-Space
    case '\r':
    case '\n':
    case KEY_ENTER: return "ENTER";
    case ' ': return "SPACEBAR";
    // Braces are spelled out because they enclose a label in the host's KEYBOARD text.
    case '{': return "LBRACE";
    case '}': return "RBRACE";
    case KEY_BACKSPACE:
    case kKeyDel: return "BACKSPACE";
    case KEY_DC: return "DEL";
    case KEY_IC: return "INS";
    case KEY_LEFT: return "LEFTARROW";
    case KEY_RIGHT: return "RIGHTARROW";
    case KEY_UP: return "UPARROW";
    case KEY_DOWN: return "DNARROW";
    case KEY_HOME: return "HOME";
    case KEY_END: return "END";
    case KEY_PPAGE: return "PGUP";
    case KEY_NPAGE: return "PGDN";
    case kKeyCtrlRight: return "CTRL+RIGHTARROW";
    case kKeyCtrlLeft: return "CTRL+LEFTARROW";
    case kKeyCtrlHome: return "CTRL+HOME";
    case kKeyCtrlEnd: return "CTRL+END";
    default: break;
    }
    if (key >= KEY_F(1) && key <= KEY_F(12))
        return "F" + std::to_string(key - KEY_F(0));
    if (key >= 1 && key <= 26)
        return std::string("CTRL+") + static_cast<char>('A' + key - 1);
    // Folds case, so 'a' and 'A' both become "A"; the label alone can't tell which was typed.
    if (key > ' ' && key < 127)
        return std::string(1, static_cast<char>(std::toupper(key)));
    return "";
}

int KeyForLabel(const std::string &label, int code)
{
    // A character typed by KEYBOARD carries its own code.
    if ((label.size() == 1 || label == "SPACEBAR") && code >= 32 && code < 256)
        return code;
    // Where several keys share a label, the one listed here is the answer: "ENTER" gives '\r', not
    // '\n' or KEY_ENTER, and "BACKSPACE" gives KEY_BACKSPACE, not 127.
    static const int keys[] = {'\t',          KEY_BTAB,      kKeyEsc,      0,           '\r',       '{',
                               '}',           KEY_BACKSPACE, KEY_DC,       KEY_IC,      KEY_LEFT,   KEY_RIGHT,
                               KEY_UP,        KEY_DOWN,      KEY_HOME,     KEY_END,     KEY_PPAGE,  KEY_NPAGE,
                               kKeyCtrlRight, kKeyCtrlLeft,  kKeyCtrlHome, kKeyCtrlEnd, kKeyShiftF6};
    for (const int key : keys)
        if (KeyLabel(key) == label)
            return key;
    for (int f = 1; f <= 12; ++f)
        if (KeyLabel(KEY_F(f)) == label)
            return KEY_F(f);
    // "CTRL+N" is found at 14, but "CTRL+I" matches nothing, as 9 is labelled "TAB".
    for (int ctrl = 1; ctrl <= 26; ++ctrl)
        if (KeyLabel(ctrl) == label)
            return ctrl;
    // Zero can't mean "none", being the code of Ctrl-Space. An empty label also ends here, since
    // each key tried above has a label.
    return -1;
}

} // namespace codewren_edit
