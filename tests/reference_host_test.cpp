// The simulated host's own line and selection rules, which every test of the
// library relies on.
#include <gtest/gtest.h>

#include "hostsim/editor.h"

namespace
{

using hostsim::Editor;

// Assigns the text directly instead of going through Insert, so the cursor, the selection and the
// dirty flag keep their initial values.
Editor With(const std::string &text)
{
    Editor e;
    e.text = text;
    return e;
}

TEST(ReferenceHost, LineRules)
{
    // The last entry of starts is the text's length plus one: "\r\r\n\n" breaks after \r, \r\n and
    // \n, leaving an empty fourth line at 4 and an end value of 5.
    struct Case {
        std::string text;
        std::int32_t lines;
        std::vector<std::int32_t> starts; // of lines 1..lines, then lines + 1
    } cases[] = {
        {"", 1, {0, 1}},
        {"abc", 1, {0, 4}},
        {"a\nb", 2, {0, 2, 4}},
        {"a\r\nb", 2, {0, 3, 5}},
        {"a\rb", 2, {0, 2, 4}},
        {"a\n", 2, {0, 2, 3}},
        {"\r\r\n\n", 4, {0, 1, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Editor e = With(c.text);
        EXPECT_EQ(e.LineCount(), c.lines);
        for (std::size_t k = 0; k < c.starts.size(); ++k)
            EXPECT_EQ(e.LineStart(static_cast<std::int32_t>(k + 1)), c.starts[k]) << "line " << k + 1;
        // Line lines + 1 still has a start, so the first number refused above the range is lines +
        // 2.
        EXPECT_EQ(e.LineStart(0), -1);
        EXPECT_EQ(e.LineStart(c.lines + 2), -1);
        // Every position from 0 to length belongs to the line whose start is
        // the last one at or before it.
        for (std::int32_t p = 0; p <= e.Length(); ++p) {
            std::int32_t line = 1;
            while (line < c.lines && c.starts[static_cast<std::size_t>(line)] <= p)
                ++line;
            EXPECT_EQ(e.LineOf(p), line) << "pos " << p;
        }
        EXPECT_EQ(e.LineOf(-1), 0);
        EXPECT_EQ(e.LineOf(e.Length() + 1), 0);
    }
}

TEST(ReferenceHost, SelectionRules)
{
    Editor e = With("hello world");
    // Reversed ends are put in order, and the cursor lands on the lower one.
    e.Select(8, 2);
    EXPECT_EQ(e.selStart, 2);
    EXPECT_EQ(e.selEnd, 8);
    EXPECT_EQ(e.cursor, 2);

    std::string clip;
    // Copying keeps the selection but moves the cursor to its end.
    EXPECT_TRUE(e.Copy(&clip));
    EXPECT_EQ(clip, "llo wo");
    EXPECT_EQ(e.cursor, 8);
    EXPECT_TRUE(e.HasSelection());

    e.RemoveSelection();
    EXPECT_EQ(e.text, "herld");
    EXPECT_EQ(e.cursor, 2);
    EXPECT_FALSE(e.HasSelection());
    EXPECT_TRUE(e.dirty);

    // Both ends are clamped to the five characters left.
    e.Select(-5, 100);
    EXPECT_EQ(e.selStart, 0);
    EXPECT_EQ(e.selEnd, 5);
    e.SetPos(3);
    EXPECT_FALSE(e.HasSelection());
    EXPECT_FALSE(e.Copy(&clip));
    EXPECT_EQ(e.cursor, 3);

    e.Insert("XY");
    EXPECT_EQ(e.text, "herXYld");
    EXPECT_EQ(e.cursor, 5);
    // Positions outside the text, including its length of 7, read as 0.
    EXPECT_EQ(e.CharAt(-1), 0);
    EXPECT_EQ(e.CharAt(7), 0);
    EXPECT_EQ(e.CharAt(0), 'h');
}

} // namespace
