// Partial accept, alternatives, rewrites and the clipboard composed of
// registered functions, on the built library: word by word to the end leaves
// what Tab leaves, the rest stays shown and selected after each part, a
// withdrawn rewrite puts the original back byte for byte, and copy, cut,
// paste and typing over a selection work on saved and new files.
#include <gtest/gtest.h>

#include "tools/codewren-host/edit/compositions.h"
#include "tools/codewren-host/edit/tests/library_fixture.h"

namespace
{

using codewren_edit::AcceptLeadingPart;
using codewren_edit::ClipOutcome;
using codewren_edit::FirstLineLength;
using codewren_edit::NextWordLength;
using codewren_edit::PartOutcome;
using codewren_edit_test::Started;

TEST(Composer, WordAndLineLengths)
{
    // A word is any leading blanks plus one run, either of letters, digits and underscores or of
    // other characters: " ALLTRIM(" gives 1 + 7 = 8 and "==>x" gives 3. A line end is a part of
    // its own, with CR LF counted as one, and blanks before it go with it. The line length
    // includes the line end, so "WHILE .T.\n" is 10.
    const struct {
        const char *text;
        std::size_t word;
        std::size_t line;
    } cases[] = {
        {"", 0, 0},
        {"otal", 4, 4},
        {" ALLTRIM(lcInput)", 8, 17},
        {"(lcInput)", 1, 9},
        {"lcInput)", 7, 8},
        {"  = .T.", 3, 7},
        {"   ", 3, 3},
        {"\n  y = 1", 1, 1},
        {"\r\nENDIF", 2, 2},
        {"\rx", 1, 1},
        {"  \nx", 3, 3},
        {"a_b1+c", 4, 6},
        {"WHILE .T.\n  x\nENDDO", 5, 10},
        {"==>x", 3, 4},
    };
    for (const auto &c : cases) {
        // The quotes in the message make leading and trailing blanks visible.
        EXPECT_EQ(NextWordLength(c.text), c.word) << '"' << c.text << '"';
        EXPECT_EQ(FirstLineLength(c.text), c.line) << '"' << c.text << '"';
    }
}

// The text already in the document, the suggestion to stand after it, and which kind of file the
// fixture opens.
struct AcceptCase {
    const char *before;
    const char *suggestion;
    bool savedFile;
};

// No suggestion here may be empty: its first part would have length zero, which AcceptLeadingPart
// refuses, and the stepping loop would fail.
const AcceptCase kAcceptCases[] = {
    {"x = lnT", "otal + 1", true},
    {"lcName =", " ALLTRIM(lcInput)", true},
    {"DO W", "HILE .T.\n  x = 1\nENDDO", true},
    {"IF a\r\n", "  b = 2\r\nENDIF", false},
    {"", "x", true},
    {"? ", "\"two words\"  && note", false},
};

// What Tab leaves: the document and the cursor.
std::pair<std::string, std::int32_t> AcceptedWithTab(const AcceptCase &c)
{
    // A fresh session, so this reference run shares no document with the run in parts that it is
    // compared with.
    Started s(c.before, c.savedFile);
    EXPECT_TRUE(s.library->Logical("CODEWREN_SUGGEST", {std::string(c.suggestion)}));
    EXPECT_TRUE(s.library->Logical("CODEWREN_ACCEPT"));
    return {s.Editor().text, s.Editor().cursor};
}

// Accepts part by part with `length`, checking the shown rest after each.
void AcceptInParts(const AcceptCase &c, std::size_t (*length)(std::string_view))
{
    // For "otal + 1" after "x = lnT", word by word, the parts are "otal", " +" and " 1". After the
    // first, the document reads "x = lnTotal + 1" with " + 1" selected.
    Started s(c.before, c.savedFile);
    std::string shown = c.suggestion;
    ASSERT_TRUE(s.library->Logical("CODEWREN_SUGGEST", {shown}));
    std::string accepted;
    // The bound keeps an outcome that never becomes Whole from looping forever.
    for (int step = 0; step < 100; ++step) {
        const std::size_t n = length(shown);
        const PartOutcome outcome = AcceptLeadingPart(*s.library, shown, n);
        // Added before the outcome is looked at, so that the last part is counted when the loop
        // breaks on Whole.
        accepted += shown.substr(0, n);
        if (outcome == PartOutcome::Whole)
            break;
        // An ASSERT in a helper leaves only the helper; the calling test goes on with its next
        // case.
        ASSERT_EQ(outcome, PartOutcome::Rest) << c.suggestion << " at step " << step;
        // Must move on in step with the document, since the next call is told this string as what
        // is shown.
        shown = shown.substr(n);
        // The accepted part is the user's text; the rest stands selected after it.
        EXPECT_EQ(s.Editor().text, c.before + accepted + shown);
        EXPECT_EQ(s.Editor().Selected(), shown);
        EXPECT_TRUE(s.Shown());
    }
    // Catches a Whole reported too early, which would leave part of the suggestion out of the sum.
    EXPECT_EQ(accepted, c.suggestion);
    EXPECT_FALSE(s.Shown());
    const auto [text, cursor] = AcceptedWithTab(c);
    EXPECT_EQ(s.Editor().text, text) << c.suggestion;
    EXPECT_EQ(s.Editor().cursor, cursor) << c.suggestion;
    EXPECT_FALSE(s.Editor().HasSelection());
}

TEST(Composer, WordByWordToTheEndIsTab)
{
    for (const AcceptCase &c : kAcceptCases)
        AcceptInParts(c, NextWordLength);
}

// "HILE .T.\n  x = 1\nENDDO" goes in three parts of 9, 8 and 5 characters. A suggestion of one
// line must be Whole at the first step.
TEST(Composer, LineByLineToTheEndIsTab)
{
    for (const AcceptCase &c : kAcceptCases)
        AcceptInParts(c, FirstLineLength);
}

TEST(Composer, PartOfNothingShownChangesNothing)
{
    Started s("x = 1");
    EXPECT_EQ(AcceptLeadingPart(*s.library, "abc", 1), PartOutcome::Failed);
    EXPECT_EQ(s.Editor().text, "x = 1");
    // A zero-length part is refused before any call.
    ASSERT_TRUE(s.library->Logical("CODEWREN_SUGGEST", {std::string("abc")}));
    EXPECT_EQ(AcceptLeadingPart(*s.library, "abc", 0), PartOutcome::Failed);
    // A shown suggestion stands in the document's text, so a refused part has to leave "abc" both
    // there and shown.
    EXPECT_EQ(s.Editor().text, "x = 1abc");
    EXPECT_TRUE(s.Shown());
}

TEST(Composer, AlternativesRoundTrip)
{
    for (bool savedFile : {true, false}) {
        Started s("lnT", savedFile);
        const std::string alternatives[] = {"otal", "otalB = 2", "ype"};
        ASSERT_TRUE(s.library->Logical("CODEWREN_SUGGEST", {alternatives[0]}));
        // Starting from alternative 0, this order makes each of the six possible changes between
        // two different alternatives once, to longer and to shorter texts.
        for (int i : {1, 2, 0, 2, 1, 0}) {
            ASSERT_TRUE(codewren_edit::ShowInstead(*s.library, alternatives[i]));
            EXPECT_EQ(s.Editor().text, "lnT" + alternatives[i]);
            EXPECT_EQ(s.Editor().Selected(), alternatives[i]);
        }
        // Hiding after the changes must leave only what was typed, with no remains of an earlier
        // alternative.
        ASSERT_TRUE(s.library->Logical("CODEWREN_HIDE"));
        EXPECT_EQ(s.Editor().text, "lnT");
        EXPECT_EQ(s.Editor().cursor, 3);
    }
    // With nothing shown there is nothing to replace, so the call fails and the text stays.
    Started idle("x");
    EXPECT_FALSE(codewren_edit::ShowInstead(*idle.library, "y"));
    EXPECT_EQ(idle.Editor().text, "x");
}

TEST(Composer, RewriteWithdrawnIsTheOriginalByteForByte)
{
    // start and end are byte offsets, end exclusive: in the first row 7 to 19 covers "b = 2\r\nc =
    // 3", up to the end of the text. The second selection ends with a line end, and the third
    // holds bytes that are not valid UTF-8.
    const struct {
        const char *text;
        int start, end;
        const char *rewritten;
    } cases[] = {
        {"a = 1\r\nb = 2\r\nc = 3", 7, 19, "* b = 2\r\n* c = 3"},
        {"x\n  y = 1\n  z\nw", 2, 14, "  * y = 1\n  * z\n"},
        {"\t\x01\xff end", 0, 3, "* \t\x01\xff"},
    };
    for (bool savedFile : {true, false}) {
        for (const auto &c : cases) {
            for (bool keep : {false, true}) {
                Started s(c.text, savedFile);
                const std::string text = c.text;
                s.Editor().Select(c.start, c.end);
                // Taken before the rewrite is shown, because the rewrite replaces these bytes in
                // the document and WithdrawRewrite is given them to put back.
                const std::string original = text.substr(c.start, c.end - c.start);
                ASSERT_TRUE(codewren_edit::ShowRewrite(*s.library, original, c.rewritten));
                EXPECT_EQ(s.Editor().text, text.substr(0, c.start) + c.rewritten + text.substr(c.end));
                EXPECT_EQ(s.Editor().Selected(), c.rewritten);
                if (keep) {
                    ASSERT_TRUE(s.library->Logical("CODEWREN_ACCEPT"));
                    EXPECT_EQ(s.Editor().text, text.substr(0, c.start) + c.rewritten + text.substr(c.end));
                } else {
                    ASSERT_TRUE(codewren_edit::WithdrawRewrite(*s.library, original));
                    EXPECT_EQ(s.Editor().text, text);
                    // The cursor goes to the end of the restored original, not to where the longer
                    // or shorter rewrite ended.
                    EXPECT_EQ(s.Editor().cursor, c.end);
                }
                EXPECT_FALSE(s.Shown());
            }
        }
    }
}

TEST(Clipboard, CopyCutPaste)
{
    for (bool savedFile : {true, false}) {
        Started s("one two three", savedFile);
        std::string clipboard;
        // Without a selection the clipboard string is left as it was.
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
        ASSERT_TRUE(codewren_edit::Paste(*s.library, " " + clipboard));
        EXPECT_EQ(s.Editor().text, "one three two ");
        // Over a selection it takes the selection's place.
        s.Editor().Select(0, 3);
        // "one" gives way to "two ", whose blank joins the one already there, hence two blanks in
        // the result.
        ASSERT_TRUE(codewren_edit::Paste(*s.library, clipboard));
        EXPECT_EQ(s.Editor().text, "two  three two ");
        // An empty paste is refused; the text compared after the replacement below would show it
        // if anything had changed.
        EXPECT_FALSE(codewren_edit::Paste(*s.library, ""));
        s.Editor().Select(0, 5);
        ASSERT_TRUE(codewren_edit::ReplaceSelection(*s.library, "x"));
        EXPECT_EQ(s.Editor().text, "xthree two ");
        EXPECT_EQ(s.Editor().cursor, 1);
    }
}

// Pins the limit from both sides: 4096 characters are refused and 4095 are copied. The value
// "kept" shows that a refusal does not write to the clipboard, and the unchanged size of 5000 that
// a refused cut deletes nothing.
TEST(Clipboard, LongerThanTheLibraryHandsBack)
{
    Started s(std::string(5000, 'a'));
    s.Editor().Select(0, 4096);
    std::string clipboard = "kept";
    EXPECT_EQ(codewren_edit::CopySelection(*s.library, &clipboard), ClipOutcome::TooLong);
    EXPECT_EQ(codewren_edit::CutSelection(*s.library, &clipboard), ClipOutcome::TooLong);
    EXPECT_EQ(clipboard, "kept");
    EXPECT_EQ(s.Editor().text.size(), 5000u);
    s.Editor().Select(0, 4095);
    EXPECT_EQ(codewren_edit::CopySelection(*s.library, &clipboard), ClipOutcome::Done);
    EXPECT_EQ(clipboard, std::string(4095, 'a'));
}

} // namespace
