// Keyboard selection on the editor model.
#include <gtest/gtest.h>

#include "tools/codewren-host/edit/keyboard_selection.h"
#include "tools/codewren-host/edit/text_edits.h"

namespace
{

using codewren_edit::Move;
using codewren_edit::SelectionEnds;

TEST(Selection, ShiftMovesTheHeadAndKeepsTheAnchor)
{
    hostsim::Editor e;
    e.text = "abc def\nghij\nkl";
    e.SetPos(5);
    SelectionEnds ends;
    int goal = -1;
    const struct {
        Move move;
        std::int32_t selStart, selEnd, head;
    } steps[] = {
        {Move::Right, 5, 6, 6}, {Move::Right, 5, 7, 7},      {Move::Down, 5, 12, 12}, {Move::Up, 5, 7, 7},
        {Move::Left, 5, 6, 6},  {Move::Left, 5, 5, 5},       {Move::Left, 4, 5, 4},   {Move::Home, 0, 5, 0},
        {Move::End, 5, 7, 7},   {Move::PageDown, 5, 15, 15},
    };
    for (const auto &s : steps) {
        codewren_edit::ExtendSelection(e, codewren_edit::SplitLines(e.text), s.move, 10, &goal, &ends);
        EXPECT_EQ(e.selStart, s.selStart);
        EXPECT_EQ(e.selEnd, s.selEnd);
        EXPECT_EQ(codewren_edit::ShownCursor(e, ends), s.head);
        // The host's own cursor stays at the selection's start.
        EXPECT_EQ(e.cursor, s.selStart);
    }
    // A selection made otherwise starts anew from the cursor.
    e.Select(1, 3);
    codewren_edit::ExtendSelection(e, codewren_edit::SplitLines(e.text), Move::Right, 10, &goal, &ends);
    EXPECT_EQ(e.selStart, 1);
    EXPECT_EQ(e.selEnd, 2);
}

// From every place in texts with CR LF line ends (indented lines, blank
// lines, a last line end), no move, word move or Shift move stands between a
// CR and its LF, where a typed character would split the pair.
TEST(Selection, NoMoveStandsInsideALineEnd)
{
    using codewren_edit::InsideLineEnd;
    const char *texts[] = {"IF llReady\r\n  x = 1\r\n\r\nENDIF\r\n", "\r\n\r\n  \r\na", "a\rb\r\n\nc\r\n"};
    const Move moves[] = {Move::Left, Move::Right, Move::Up,     Move::Down,
                          Move::Home, Move::End,   Move::PageUp, Move::PageDown};
    for (const char *t : texts) {
        hostsim::Editor e;
        e.text = t;
        const auto lines = codewren_edit::SplitLines(e.text);
        for (std::int32_t from = 0; from <= e.Length(); ++from) {
            if (InsideLineEnd(e.text, from))
                continue;
            for (const Move move : moves) {
                for (int goal : {-1, 0, 3, 40}) {
                    e.SetPos(from);
                    codewren_edit::MoveCursor(e, lines, move, 2, &goal);
                    EXPECT_FALSE(InsideLineEnd(e.text, e.cursor)) << t << " from " << from;
                    SelectionEnds ends;
                    e.SetPos(from);
                    codewren_edit::ExtendSelection(e, lines, move, 2, &goal, &ends);
                    EXPECT_FALSE(InsideLineEnd(e.text, ends.head)) << t << " from " << from;
                }
            }
            for (const bool right : {false, true}) {
                e.SetPos(from);
                codewren_edit::MoveWord(e, right);
                EXPECT_FALSE(InsideLineEnd(e.text, e.cursor)) << t << " from " << from << " right " << right;
                const std::int32_t to = right ? codewren_edit::WordRightOf(e.text.str(), from)
                                              : codewren_edit::WordLeftOf(e.text.str(), from);
                EXPECT_FALSE(InsideLineEnd(e.text, to)) << t << " from " << from << " right " << right;
            }
        }
    }
    // Ctrl-Left at a line's start goes to the end of the line before, over
    // the whole line end.
    hostsim::Editor e;
    e.text = "IF llReady\r\nx = 1\r\n";
    e.SetPos(12);
    codewren_edit::MoveWord(e, false);
    EXPECT_EQ(e.cursor, 10);
}

// Whatever put the cursor inside a pair, it is taken out: before the CR,
// and a selection grows to hold the pair whole, its moving end kept.
TEST(Selection, KeptOutOfALineEnd)
{
    hostsim::Editor e;
    e.text = "ab\r\ncd\r\nef";
    SelectionEnds ends;
    e.SetPos(3);
    EXPECT_TRUE(codewren_edit::KeepOutOfLineEnds(e, &ends));
    EXPECT_EQ(e.cursor, 2);
    EXPECT_FALSE(e.HasSelection());
    e.SetPos(5);
    EXPECT_FALSE(codewren_edit::KeepOutOfLineEnds(e, &ends));
    EXPECT_EQ(e.cursor, 5);
    // Made by Shift: the ends grow out of the pairs, the moving end kept.
    const struct {
        SelectionEnds made;
        std::int32_t selStart, selEnd;
        SelectionEnds kept;
    } cases[] = {
        {{1, 7}, 1, 8, {1, 8}}, // from 1 to inside the second pair
        {{7, 3}, 2, 8, {8, 2}}, // from inside the second back to inside the first
    };
    for (const auto &c : cases) {
        ends = c.made;
        e.Select(c.made.anchor, c.made.head);
        EXPECT_TRUE(codewren_edit::KeepOutOfLineEnds(e, &ends));
        EXPECT_EQ(e.selStart, c.selStart);
        EXPECT_EQ(e.selEnd, c.selEnd);
        EXPECT_EQ(ends.anchor, c.kept.anchor);
        EXPECT_EQ(ends.head, c.kept.head);
    }
}

} // namespace
