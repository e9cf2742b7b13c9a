// Indenting and outdenting selected lines, word moves and finding text.
#include <gtest/gtest.h>

#include "tools/codewren-host/edit/text_edits.h"

namespace
{

using namespace codewren_edit;

struct IndentCase {
    const char *text;
    std::int32_t selStart;
    std::int32_t selEnd;
    bool outdent;
    const char *after; // nullptr: nothing to change
};

TEST(TextEdits, IndentAndOutdentLines)
{
    const IndentCase cases[] = {
        {"a\r\nb\r\nc", 0, 4, false, "\ta\r\n\tb\r\nc"},
        // A selection ending at a line's start leaves that line alone.
        {"a\r\nb\r\nc", 0, 3, false, "\ta\r\nb\r\nc"},
        {"a\nb\n", 1, 3, false, "\ta\n\tb\n"},
        // Spaces where the lines use spaces; blank lines stay blank.
        {"  x\n\ny\n", 0, 6, false, "      x\n\n    y\n"},
        {"\tx\n      y\n  z", 0, 14, true, "x\n  y\nz"},
        {"x\ny", 0, 3, true, nullptr},
        {"\t\tdeep", 3, 4, true, "\tdeep"},
    };
    for (const IndentCase &c : cases) {
        const std::string text = c.text;
        const auto edit = IndentLines(text, SplitLines(text), c.selStart, c.selEnd, c.outdent);
        if (c.after == nullptr) {
            EXPECT_FALSE(edit) << c.text;
            continue;
        }
        ASSERT_TRUE(edit) << c.text;
        std::string after = text;
        after.replace(static_cast<std::size_t>(edit->from), static_cast<std::size_t>(edit->to - edit->from),
                      edit->replacement);
        EXPECT_EQ(after, c.after) << c.text;
        // The edited lines stay selected whole.
        EXPECT_EQ(edit->selStart, edit->from) << c.text;
        EXPECT_EQ(edit->selEnd, edit->from + static_cast<std::int32_t>(edit->replacement.size())) << c.text;
    }
}

TEST(TextEdits, WordMoves)
{
    const std::string text = "lcName = ALLTRIM(x)\r\n  y";
    const struct {
        std::int32_t from;
        std::int32_t right;
        std::int32_t left;
    } cases[] = {
        {0, 6, 0}, {6, 8, 0}, {8, 16, 7}, {16, 17, 9}, {19, 24, 18}, {24, 24, 23},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WordRightOf(text, c.from), c.right) << c.from;
        EXPECT_EQ(WordLeftOf(text, c.from), c.left) << c.from;
    }
}

TEST(TextEdits, FindRoundTheEnd)
{
    const std::string text = "IF x\nENDIF\nif y";
    EXPECT_EQ(FindText(text, "if", 0), 0);
    EXPECT_EQ(FindText(text, "if", 1), 8); // inside ENDIF, either case
    EXPECT_EQ(FindText(text, "If", 9), 11);
    EXPECT_EQ(FindText(text, "if", 12), 0); // round past the end
    EXPECT_EQ(FindText(text, "y", 100), 14);
    EXPECT_FALSE(FindText(text, "while", 0));
    EXPECT_FALSE(FindText(text, "", 0));
    EXPECT_FALSE(FindText("ab", "abc", 0));
}

} // namespace
