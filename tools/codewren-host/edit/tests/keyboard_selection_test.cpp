// Keyboard selection on the editor model.
#include <gtest/gtest.h>

#include "keyboard_selection.h"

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

} // namespace
