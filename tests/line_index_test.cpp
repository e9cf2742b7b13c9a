// The simulated host's line index against a plain scan of the text: after
// every edit of long random runs (inserts, removals and replacements made of
// CR, LF and CR LF, cut through CR LF pairs), and for the edits that join or
// split a CR LF pair at an edit's boundary. And the text's record of its
// changes, which the terminal editor's views follow: what it says unchanged
// since an earlier version is unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hostsim/editor.h"

namespace
{

using hostsim::Editor;
using hostsim::Text;

// Line starts by a plain scan: 0, then the position after every LF and after
// every CR that no LF follows.
std::vector<std::int32_t> ScannedStarts(const std::string &t)
{
    std::vector<std::int32_t> starts{0};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool lf = t[i] == '\n';
        const bool loneCr = t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n');
        if (lf || loneCr)
            starts.push_back(static_cast<std::int32_t>(i + 1));
    }
    return starts;
}

// Every line answer of the editor, compared with the scan: the line count,
// the line of every position from two before the text to two past it, the
// start of every line from -1 to two past the last, and byte reads.
void ExpectMatchesScan(const Editor &e)
{
    const std::string &t = e.text;
    const std::vector<std::int32_t> starts = ScannedStarts(t);
    const auto lines = static_cast<std::int32_t>(starts.size());
    const auto length = static_cast<std::int32_t>(t.size());
    ASSERT_EQ(e.LineCount(), lines) << ::testing::PrintToString(t);
    std::size_t line = 0;
    for (std::int32_t p = -2; p <= length + 2; ++p) {
        std::int32_t expected = 0;
        if (p >= 0 && p <= length) {
            while (line + 1 < starts.size() && starts[line + 1] <= p)
                ++line;
            expected = static_cast<std::int32_t>(line) + 1;
        }
        ASSERT_EQ(e.LineOf(p), expected) << "pos " << p << " in " << ::testing::PrintToString(t);
    }
    for (std::int32_t k = -1; k <= lines + 2; ++k) {
        std::int32_t expected = -1;
        if (k >= 1 && k <= lines)
            expected = starts[static_cast<std::size_t>(k - 1)];
        else if (k == lines + 1)
            expected = length + 1;
        ASSERT_EQ(e.LineStart(k), expected) << "line " << k << " in " << ::testing::PrintToString(t);
    }
}

// A piece of text for an edit: mostly CR and LF, so that pairs form and
// break at every boundary.
std::string Piece(std::mt19937 &rng, int maxLength)
{
    static const char *const kParts[] = {"\r", "\n", "\r\n", "a", "\n\r", "\r\r"};
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<int> part(0, 5);
    std::string s;
    for (int n = length(rng); n > 0; --n)
        s += kParts[part(rng)];
    return s;
}

// A position in [0, length], often one next to a CR or an LF, so that edits
// land inside CR LF pairs and beside lone breaks.
std::int32_t Position(std::mt19937 &rng, const Editor &e)
{
    std::uniform_int_distribution<std::int32_t> any(0, e.Length());
    std::int32_t p = any(rng);
    if (rng() % 2 == 0)
        for (std::int32_t q = p; q < e.Length(); ++q)
            if (e.text[static_cast<std::size_t>(q)] == '\r') {
                p = q + 1; // between the CR and whatever follows it
                break;
            }
    return p;
}

TEST(LineIndex, RandomEditsMatchAPlainScan)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        Editor e;
        e.text = Piece(rng, 20);
        ExpectMatchesScan(e);
        for (int step = 0; step < 3000; ++step) {
            const std::int32_t a = Position(rng, e);
            const std::int32_t b = Position(rng, e);
            switch (rng() % 7) {
            case 0: // insert at the cursor
                e.SetPos(a);
                e.Insert(Piece(rng, 4));
                break;
            case 1: // remove a selection
                e.Select(a, b);
                e.RemoveSelection();
                break;
            case 2: // replace a selection, as typing over it does
                e.Select(a, b);
                e.TypeText(Piece(rng, 3));
                break;
            case 3:
                e.SetPos(a);
                e.Backspace();
                break;
            case 4:
                e.SetPos(a);
                e.DeleteForward();
                break;
            case 5: { // a replacement of any length straight on the text
                const std::int32_t from = std::min(a, b);
                e.text.Replace(static_cast<std::size_t>(from),
                               static_cast<std::size_t>(std::max(a, b) - from), Piece(rng, 3));
                break;
            }
            default: // now and then a new text altogether, kept short
                if (e.Length() > 400 || rng() % 50 == 0)
                    e.text = Piece(rng, 30);
                break;
            }
            ExpectMatchesScan(e);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// Edits at the boundary of a CR LF pair, each with the line starts it must
// leave.
TEST(LineIndex, EditsThatJoinOrSplitACrLfPair)
{
    struct Case {
        const char *what;
        std::string text;
        std::size_t pos, count;
        std::string bytes;
        std::vector<std::int32_t> starts;
    } cases[] = {
        {"an LF after a lone CR joins them", "a\rb", 2, 0, "\n", {0, 3}},
        {"an LF before the text's last CR joins them", "a\r", 2, 0, "\n", {0, 3}},
        {"a byte between CR and LF splits them", "a\r\nb", 2, 0, "x", {0, 2, 4}},
        {"a CR between CR and LF", "a\r\nb", 2, 0, "\r", {0, 2, 4}},
        {"removing the LF leaves a lone CR", "a\r\nb", 2, 1, "", {0, 2}},
        {"removing the CR leaves the LF", "a\r\nb", 1, 1, "", {0, 2}},
        {"removing what is between CR and LF joins them", "a\rxy\nb", 2, 2, "", {0, 3}},
        {"replacing the LF of a pair with a byte", "a\r\nb", 2, 1, "x", {0, 2}},
        {"replacing a byte after a CR with an LF", "a\rxb", 2, 1, "\n", {0, 3}},
        {"inserting CR LF pairs in the middle of one", "\r\n", 1, 0, "\n\r", {0, 2, 4}},
        {"an insert at 0 before an LF", "\nb", 0, 0, "\r", {0, 2}},
        {"removing the whole text", "\r\n\r", 0, 3, "", {0}},
        {"a count past the end is cut there", "ab\r\ncd", 3, 100, "\r", {0, 3, 4}},
        {"the line ends after the edit move with it", "x\ny\rz\r\n", 1, 0, "\r\r", {0, 2, 4, 6, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        e.text = c.text;
        e.text.Replace(c.pos, c.count, c.bytes);
        ASSERT_EQ(ScannedStarts(e.text), c.starts);
        ExpectMatchesScan(e);
    }
    Text t = "abc";
    EXPECT_THROW(t.Replace(4, 0, "x"), std::out_of_range);
    EXPECT_EQ(t, "abc");
}

// A position past the text raises in the host's routines as it did before
// the index: the editor's own edits refuse it and leave the text unchanged.
TEST(LineIndex, EditsOutsideTheTextThrowAndKeepTheIndex)
{
    Editor e;
    e.text = "a\r\nb";
    e.cursor = 9;
    EXPECT_THROW(e.Insert("\n"), std::out_of_range);
    e.selStart = 7;
    e.selEnd = 8;
    EXPECT_THROW(e.RemoveSelection(), std::out_of_range);
    EXPECT_EQ(e.text, "a\r\nb");
    ExpectMatchesScan(e);
}

TEST(LineIndex, ReadGivesTheBytesAndZerosOutsideTheText)
{
    Editor e;
    e.text = "ab\r\ncd";
    const std::pair<std::int64_t, std::int64_t> ranges[] = {
        {0, 5}, {2, 3}, {-3, 1}, {4, 9}, {-2, 8}, {6, 7}, {-4, -1}, {3, 3}, {3, 2},
    };
    for (const auto &[first, last] : ranges) {
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
        std::string expected;
        for (std::int64_t p = first; p <= last; ++p)
            expected += static_cast<char>(e.CharAt(p));
        std::string buffer(expected.size() + 2, '#');
        e.Read(first, last, buffer.data());
        EXPECT_EQ(buffer, expected + "##");
    }
}

// A text behaves as the string it holds: compared, copied and assigned.
TEST(LineIndex, TextReadsAsItsString)
{
    Editor e;
    e.text = std::string("x\0y", 3);
    const std::string copy = e.text;
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(e.text, copy);
    EXPECT_NE(e.text, "x");
    EXPECT_EQ(e.Length(), 3);
    Editor other = e;
    other.Insert("\n");
    EXPECT_EQ(other.LineCount(), 2);
    EXPECT_EQ(e.LineCount(), 1);
}

TEST(TextChanges, TheStartAndEndNoChangeTouched)
{
    // Changes of "0123456789" one after another; the bytes at the start and
    // at the end of the result that none of them changed.
    struct Change {
        std::size_t pos, removed;
        const char *inserted;
    };
    const struct {
        std::vector<Change> changes;
        std::size_t head, tail;
    } cases[] = {
        {{}, SIZE_MAX, SIZE_MAX},
        {{{4, 0, "ab"}}, 4, 6},
        {{{4, 2, ""}}, 4, 4},
        {{{4, 1, "x"}, {7, 1, "y"}}, 4, 2},
        {{{7, 1, "y"}, {2, 3, ""}}, 2, 2},
        {{{0, 0, "z"}}, 0, 10},
        {{{10, 0, "z"}}, 10, 0},
        {{{3, 0, "abc"}, {4, 1, ""}}, 3, 7},
    };
    for (const auto &c : cases) {
        Text text("0123456789");
        const std::uint64_t before = text.Version();
        for (const Change &e : c.changes)
            text.Replace(e.pos, e.removed, e.inserted);
        EXPECT_EQ(text.Version(), before + c.changes.size());
        EXPECT_EQ(text.ChangedSince(before).head, c.head) << text.str();
        EXPECT_EQ(text.ChangedSince(before).tail, c.tail) << text.str();
    }
    // Assigning changes it all, and the version goes on; a version the text
    // never had, or one older than the changes it remembers, knows nothing
    // unchanged.
    Text text("0123456789");
    const std::uint64_t before = text.Version();
    text = "0123456789";
    EXPECT_GT(text.Version(), before);
    EXPECT_EQ(text.ChangedSince(before).head, 0u);
    EXPECT_EQ(text.ChangedSince(before).tail, 0u);
    EXPECT_EQ(text.ChangedSince(text.Version() + 1).head, 0u);
    const std::uint64_t old = text.Version();
    for (int i = 0; i < 200; ++i)
        text.Replace(5, 0, "x");
    EXPECT_EQ(text.ChangedSince(old).head, 0u);
    EXPECT_EQ(text.ChangedSince(old).tail, 0u);
    EXPECT_EQ(text.ChangedSince(text.Version() - 3).head, 5u);
    // An editor's text assigned from another keeps its own history.
    Editor e;
    e.text = "abc";
    const std::uint64_t was = e.text.Version();
    e.text = text;
    EXPECT_EQ(e.text.Version(), was + 1);
    EXPECT_EQ(e.text, text);
}

TEST(TextChanges, WhatIsSaidUnchangedIsUnchanged)
{
    std::mt19937 random(7);
    Text text("first line\nsecond\r\nthird\rfourth\n");
    std::vector<std::string> seen{text.str()}; // seen[v - first] is version v
    const std::uint64_t first = text.Version();
    for (int step = 0; step < 2000; ++step) {
        if (random() % 50 == 0) {
            text = std::string(random() % 30, 'q');
        } else {
            const std::size_t pos = random() % (text.size() + 1);
            const std::size_t removed = random() % 6;
            const std::string inserted(random() % 5, "ab\r\n"[random() % 4]);
            text.Replace(pos, removed, inserted);
        }
        seen.push_back(text.str());
        ASSERT_EQ(text.Version(), first + seen.size() - 1);
        for (std::uint64_t back = 0; back < 70 && back < seen.size(); ++back) {
            const std::uint64_t version = text.Version() - back;
            const std::string &then = seen[static_cast<std::size_t>(version - first)];
            const hostsim::TextChange same = text.ChangedSince(version);
            if (back == 0) {
                EXPECT_EQ(same.head, SIZE_MAX);
                continue;
            }
            const std::size_t head = std::min({same.head, then.size(), text.size()});
            const std::size_t tail = std::min({same.tail, then.size() - head, text.size() - head});
            ASSERT_EQ(then.substr(0, head), text.substr(0, head)) << "step " << step << ", back " << back;
            ASSERT_EQ(then.substr(then.size() - tail), text.substr(text.size() - tail))
                << "step " << step << ", back " << back;
        }
    }
}

} // namespace
