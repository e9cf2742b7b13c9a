// Line spans and display columns, which the screen and the cursor keys share.
#include <gtest/gtest.h>

#include "layout.h"

namespace
{

using codewren_edit::LineSpan;

TEST(Layout, SplitsAtEveryLineEnd)
{
    const std::vector<LineSpan> lines = codewren_edit::SplitLines("a\r\nbb\rc\n");
    ASSERT_EQ(lines.size(), 4u);
    const std::int32_t expected[4][3] = {{0, 1, 3}, {3, 5, 6}, {6, 7, 8}, {8, 8, 9}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].start, expected[i][0]) << i;
        EXPECT_EQ(lines[i].end, expected[i][1]) << i;
        EXPECT_EQ(lines[i].next, expected[i][2]) << i;
    }
    EXPECT_EQ(codewren_edit::LineIndexOf(lines, 2), 0u);
    EXPECT_EQ(codewren_edit::LineIndexOf(lines, 3), 1u);
    EXPECT_EQ(codewren_edit::LineIndexOf(lines, 8), 3u);
}

TEST(Layout, TabsExpandToTheNextStop)
{
    const std::string text = "a\tb\t\tc";
    const LineSpan line = codewren_edit::SplitLines(text)[0];
    EXPECT_EQ(codewren_edit::DisplayColumn(text, line, 1), 1);
    EXPECT_EQ(codewren_edit::DisplayColumn(text, line, 2), 4);
    EXPECT_EQ(codewren_edit::DisplayColumn(text, line, 5), 12);
    EXPECT_EQ(codewren_edit::PositionAtColumn(text, line, 4), 2);
    EXPECT_EQ(codewren_edit::PositionAtColumn(text, line, 2), 1);  // nearer the tab's start
    EXPECT_EQ(codewren_edit::PositionAtColumn(text, line, 3), 2);  // nearer its end
    EXPECT_EQ(codewren_edit::PositionAtColumn(text, line, 99), 6); // past the end: the line's end
}

TEST(Layout, LineEndingOfTheFile)
{
    EXPECT_EQ(codewren_edit::LineEndingOf("a\r\nb\n"), "\r\n");
    EXPECT_EQ(codewren_edit::LineEndingOf("a\rb"), "\r");
    EXPECT_EQ(codewren_edit::LineEndingOf("ab"), "\n");
}

} // namespace
