// Line spans and display columns, which the screen and the cursor keys share.
#include <gtest/gtest.h>

#include <random>

#include "tools/codewren-host/edit/layout.h"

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

void ExpectSameLines(const codewren_edit::TextLayout &layout, const std::string &text,
                     const std::string &what)
{
    const std::vector<LineSpan> want = codewren_edit::SplitLines(text);
    const std::vector<LineSpan> &got = layout.Lines();
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].start, want[i].start) << what << " line " << i;
        ASSERT_EQ(got[i].end, want[i].end) << what << " line " << i;
        ASSERT_EQ(got[i].next, want[i].next) << what << " line " << i;
    }
}

struct EditCase {
    const char *before;
    std::int32_t pos;
    std::int32_t removed;
    const char *inserted;
};

// Edits where line ends meet, part and move: CR and LF joining into one line
// end or splitting into two, at the text's start and end, across lines.
const EditCase kEdits[] = {
    {"ab\rcd", 3, 0, "\n"},   // CR meets a new LF: one line end
    {"ab\r\ncd", 3, 0, "x"},  // CR LF parted: two line ends
    {"ab\rx\ncd", 3, 1, ""},  // CR and LF brought together
    {"ab\r\ncd", 2, 1, ""},   // the CR of a CR LF removed
    {"ab\r\ncd", 3, 1, ""},   // its LF removed
    {"", 0, 0, "a\nb\r\n"},   // into an empty text
    {"a\nb\nc", 0, 5, ""},    // everything removed
    {"a\nb\nc\n", 6, 0, "d"}, // after the last line end
    {"a\nbb\ncc\nd", 1, 6, "X\rY"}, {"one\ntwo\nthree\n", 4, 3, "2\n2"}, {"x\r", 2, 0, "\n\n"},
};

TEST(TextLayout, EditsAgreeWithAFreshSplit)
{
    for (const EditCase &c : kEdits) {
        std::string text = c.before;
        codewren_edit::TextLayout layout(text);
        const std::uint64_t version = layout.Version();
        text.replace(static_cast<std::size_t>(c.pos), static_cast<std::size_t>(c.removed), c.inserted);
        layout.Replace(text, c.pos, c.removed, static_cast<std::int32_t>(std::string(c.inserted).size()));
        ExpectSameLines(layout, text, std::string("edit of \"") + c.before + "\"");
        EXPECT_NE(layout.Version(), version);
    }
}

TEST(TextLayout, RandomEditsAgreeWithAFreshSplit)
{
    // Texts made mostly of line ends, so that edits keep landing on them.
    std::mt19937 random(7);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\n', '\r'};
    auto pick = [&](int n) { return static_cast<std::int32_t>(random() % static_cast<unsigned>(n)); };
    std::string text = "a\r\nb\nc\rd\n";
    codewren_edit::TextLayout layout(text);
    for (int step = 0; step < 3000; ++step) {
        const auto size = static_cast<std::int32_t>(text.size());
        const std::int32_t pos = pick(size + 1);
        const std::int32_t removed = std::min(pick(4), size - pos);
        std::string inserted;
        for (std::int32_t k = pick(4); k > 0; --k)
            inserted += alphabet[pick(6)];
        text.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(removed), inserted);
        layout.Replace(text, pos, removed, static_cast<std::int32_t>(inserted.size()));
        ExpectSameLines(layout, text, "step " + std::to_string(step));
        if (HasFatalFailure())
            return;
        if (text.size() > 60) {
            text.erase(0, 30);
            layout.Replace(text, 0, 30, 0);
        }
    }
}

TEST(TextLayout, AnEditOfAnotherTextSplitsAfresh)
{
    codewren_edit::TextLayout layout("a\nb");
    // The layout had 3 bytes; an edit said to leave 9 is not of that text.
    const std::string other = "x\ny\nzzzzz";
    layout.Replace(other, 0, 0, 1);
    ExpectSameLines(layout, other, "another text");
}

TEST(TextLayout, FollowsTheHostTextItsChangesToldIt)
{
    // A host editor's text changed by several edits between two looks (up
    // to more than the text remembers), and now and then assigned whole:
    // after each look the lines are those of a fresh split.
    std::mt19937 random(11);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\n', '\r'};
    auto pick = [&](int n) { return static_cast<std::size_t>(random() % static_cast<unsigned>(n)); };
    hostsim::Text text("a\r\nb\nc\rd\n");
    codewren_edit::TextLayout layout(text);
    for (int look = 0; look < 1500; ++look) {
        const std::size_t edits = look % 100 == 0 ? 70 : pick(4);
        for (std::size_t e = 0; e < edits; ++e) {
            if (pick(60) == 0) {
                text = std::string("x\ny\r\n") + static_cast<char>('a' + pick(3));
                continue;
            }
            const std::size_t pos = pick(static_cast<int>(text.size()) + 1);
            std::string inserted;
            for (std::size_t k = pick(4); k > 0; --k)
                inserted += alphabet[pick(6)];
            text.Replace(pos, pick(4), inserted);
            if (text.size() > 60)
                text.Replace(0, 30, "");
        }
        const std::uint64_t version = layout.Version();
        layout.Follow(text);
        ExpectSameLines(layout, text.str(), "look " + std::to_string(look));
        if (HasFatalFailure())
            return;
        if (edits == 0) {
            EXPECT_EQ(layout.Version(), version) << "nothing changed, nothing split";
        }
    }
}

} // namespace
