// Keyboard selection on the editor model, and copy, cut, paste and typing
// over a selection through the built library, on saved and new files.
#include <gtest/gtest.h>

#include "library_fixture.h"
#include "selection.h"

namespace
{

using codewren_edit::ClipOutcome;
using codewren_edit::Move;
using codewren_edit::SelectionEnds;
using codewren_edit_test::Started;

// Drives selection first on a bare editor model, where one anchor and head are carried from step
// to step, then through the started library, where copy, cut and paste act on the front editor's
// selection and a clipboard string the caller owns. Offsets count characters from the start of the
// text, line feeds included, and a selection's end is exclusive.
TEST(Selection, ShiftMovesTheHeadAndKeepsTheAnchor)
{
    hostsim::Editor e;
    e.text = "abc def\nghij\nkl";
    e.SetPos(5);
    SelectionEnds ends;
    // Shared by all the steps, as is ends: Down from column 7 stops at 12, the end of the shorter
    // "ghij", yet Up returns to 7, not to column 4.
    int goal = -1;
    const struct {
        Move move;
        std::int32_t selStart, selEnd, head;
    } steps[] = {
        {Move::Right, 5, 6, 6}, {Move::Right, 5, 7, 7},      {Move::Down, 5, 12, 12}, {Move::Up, 5, 7, 7},
        {Move::Left, 5, 6, 6},  {Move::Left, 5, 5, 5},       {Move::Left, 4, 5, 4},   {Move::Home, 0, 5, 0},
        {Move::End, 5, 7, 7},   {Move::PageDown, 5, 15, 15},
    };
    // Once Left takes the head past the anchor at 5, the anchor becomes the selection's end: 4 to
    // 5, head 4.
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
    // The anchor is now 1, no longer 5, so one step right selects 1 to 2.
    codewren_edit::ExtendSelection(e, codewren_edit::SplitLines(e.text), Move::Right, 10, &goal, &ends);
    EXPECT_EQ(e.selStart, 1);
    EXPECT_EQ(e.selEnd, 2);
}

TEST(Selection, CopyCutPaste)
{
    for (bool savedFile : {true, false}) {
        Started s("one two three", savedFile);
        std::string clipboard;
        EXPECT_EQ(codewren_edit::CopySelection(*s.library, &clipboard), ClipOutcome::NoSelection);
        EXPECT_EQ(clipboard, "");
        s.Editor().Select(4, 8);
        ASSERT_EQ(codewren_edit::CopySelection(*s.library, &clipboard), ClipOutcome::Done);
        EXPECT_EQ(clipboard, "two ");
        EXPECT_EQ(s.Editor().text, "one two three");
        EXPECT_EQ(s.Editor().Selected(), "two ");
        ASSERT_EQ(codewren_edit::CutSelection(*s.library, &clipboard), ClipOutcome::Done);
        EXPECT_EQ(s.Editor().text, "one three");
        EXPECT_EQ(s.Editor().cursor, 4);
        // At a bare cursor the clipboard is inserted there.
        s.Editor().SetPos(9);
        // The clipboard still holds "two " from the cut, its trailing space included.
        ASSERT_TRUE(codewren_edit::Paste(*s.library, " " + clipboard));
        EXPECT_EQ(s.Editor().text, "one three two ");
        // Over a selection it takes the selection's place.
        s.Editor().Select(0, 3);
        ASSERT_TRUE(codewren_edit::Paste(*s.library, clipboard));
        EXPECT_EQ(s.Editor().text, "two  three two ");
        // An empty clipboard is refused and the text stays as it was, which the next replacement
        // relies on.
        EXPECT_FALSE(codewren_edit::Paste(*s.library, ""));
        s.Editor().Select(0, 5);
        ASSERT_TRUE(codewren_edit::ReplaceSelection(*s.library, "x"));
        EXPECT_EQ(s.Editor().text, "xthree two ");
        EXPECT_EQ(s.Editor().cursor, 1);
    }
}

TEST(Selection, LongerThanTheLibraryHandsBack)
{
    Started s(std::string(5000, 'a'));
    s.Editor().Select(0, 4096);
    std::string clipboard = "kept";
    // One character over the limit: 4096 is refused, 4095 below is copied whole. A refused cut
    // must delete nothing, since the clipboard did not receive the text.
    EXPECT_EQ(codewren_edit::CopySelection(*s.library, &clipboard), ClipOutcome::TooLong);
    EXPECT_EQ(codewren_edit::CutSelection(*s.library, &clipboard), ClipOutcome::TooLong);
    EXPECT_EQ(clipboard, "kept");
    EXPECT_EQ(s.Editor().text.size(), 5000u);
    s.Editor().Select(0, 4095);
    EXPECT_EQ(codewren_edit::CopySelection(*s.library, &clipboard), ClipOutcome::Done);
    EXPECT_EQ(clipboard, std::string(4095, 'a'));
}

} // namespace
