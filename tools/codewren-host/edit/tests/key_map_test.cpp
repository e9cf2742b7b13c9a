// The key table against the two lists that name the keys: F1's and the
// README's. Every key in the table is named in both, and every control and
// function key either list names is in the table.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tools/codewren-host/edit/key_map.h"

namespace
{

using codewren_edit::Action;
using codewren_edit::BindingOf;
using codewren_edit::KeyBinding;
using codewren_edit::KeyBindings;

std::string HelpText()
{
    std::string text;
    for (const std::string &line : codewren_edit::KeyHelp())
        text += line + "\n";
    return text;
}

// The README's list of the editor's keys: from "Keys (F1 lists them" to the
// paragraph after the list.
std::string ReadmeKeys()
{
    std::ifstream in(CODEWREN_README_FILE);
    std::stringstream all;
    all << in.rdbuf();
    const std::string readme = all.str();
    const std::size_t from = readme.find("Keys (F1 lists them");
    const std::size_t to = readme.find("Suggestions are kept by the context", from);
    if (from == std::string::npos || to == std::string::npos)
        return "";
    return readme.substr(from, to - from);
}

// The control, Shift and function keys a text names ("Ctrl-Left/Right" names
// Ctrl-Left and Ctrl-Right, "Ctrl-Shift-Left" one key).
std::set<std::string> NamedKeys(const std::string &text)
{
    std::set<std::string> named;
    const std::regex key(R"(\b((?:(?:Ctrl|Shift)-)+)([A-Z][A-Za-z0-9]*)((?:/[A-Z][A-Za-z]*)*)|\bF[0-9]+\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        const std::smatch &m = *it;
        if (!m[1].matched) {
            named.insert(m.str(0));
            continue;
        }
        named.insert(m.str(1) + m.str(2));
        std::string rest = m.str(3);
        for (std::size_t slash = rest.find('/'); slash != std::string::npos;
             slash = rest.find('/', slash + 1)) {
            const std::size_t end = rest.find('/', slash + 1);
            named.insert(m.str(1) + rest.substr(slash + 1, end == std::string::npos ? end : end - slash - 1));
        }
    }
    return named;
}

TEST(KeyMap, EveryKeyIsInBothLists)
{
    const std::string help = HelpText();
    const std::string readme = ReadmeKeys();
    ASSERT_FALSE(readme.empty()) << "the README's key list was not found";
    for (const KeyBinding &b : KeyBindings()) {
        if (*b.name == '\0')
            continue;
        EXPECT_NE(help.find(b.listed), std::string::npos)
            << b.name << " (\"" << b.listed << "\") is not in F1's list";
        EXPECT_NE(readme.find(b.listed), std::string::npos)
            << b.name << " (\"" << b.listed << "\") is not in the README's key list";
    }
}

TEST(KeyMap, EveryKeyNamedIsInTheTable)
{
    std::set<std::string> bound;
    for (const KeyBinding &b : KeyBindings())
        bound.insert(b.name);
    for (const auto &[list, text] :
         {std::pair{"F1's list", HelpText()}, std::pair{"the README", ReadmeKeys()}}) {
        const std::set<std::string> named = NamedKeys(text);
        EXPECT_GE(named.size(), 20u) << list;
        for (const std::string &key : named)
            EXPECT_TRUE(bound.count(key) == 1)
                << key << " is named in " << list << " but not in the key table";
    }
}

TEST(KeyMap, OneActionPerKey)
{
    std::set<int> keys;
    for (const KeyBinding &b : KeyBindings())
        EXPECT_TRUE(keys.insert(b.key).second) << b.name << " is bound twice";
    EXPECT_EQ(BindingOf('a').action, Action::Type);
    EXPECT_EQ(BindingOf(0xE9).action, Action::Type);
    EXPECT_EQ(BindingOf(20).action, Action::Unknown); // Ctrl-T
}

} // namespace
