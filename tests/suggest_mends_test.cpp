// The guards that keep a suggestion's endings from touching text that is not
// the suggestion's: its own window only, its own text only, no half record
// after a failed show.
#include <functional>

#include "suggest_fixture.h"

namespace codewren_test
{
namespace
{

using SuggestMendsTest = SuggestTest;

TEST_F(SuggestMendsTest, EndingsRefuseWhileAnotherEditorIsInFront)
{
    struct Case {
        const char *function;
        const char *action;
    } cases[] = {
        {"CODEWREN_HIDE", "hidden"}, {"CODEWREN_ACCEPT", "accepted"}, {"CODEWREN_ISSELECTED", "checked"}};
    Init();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        const std::int32_t a = OpenAt("abc", 3);
        Show("XY");
        // Another document, long enough for the recorded range [3, 5).
        const std::int32_t b = OpenAt("0123456789", 7);

        CallResult r = Call(c.function);
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace, Lines({ValidEditor(b), std::string("Suggestion not ") + c.action +
                                                      ": it belongs to window " + std::to_string(a) +
                                                      ", window " + std::to_string(b) + " is in front"}));
        // Nothing but the resolver's probing reached the host's editors.
        EXPECT_EQ(r.CountCalls(abi::kEdPos), 2);
        EXPECT_FALSE(CallsRoutine(r, abi::kEdSelect) || CallsRoutine(r, abi::kEdRemoveSelection) ||
                     CallsRoutine(r, abi::kEdSwitch) || CallsRoutine(r, abi::kEdGetStr));
        EXPECT_EQ(host.EditorOf(b).text, "0123456789");
        EXPECT_EQ(host.EditorOf(b).cursor, 7);
        EXPECT_EQ(host.EditorOf(a).text, "abcXY");
        EXPECT_EQ(State(), 2);

        // With its own window in front again the ending works.
        host.BringToFront(a);
        CallResult back = Call(c.function);
        EXPECT_EQ(back.Value(), T());
        EXPECT_EQ(host.EditorOf(a).text, c.function == std::string("CODEWREN_HIDE") ? "abc" : "abcXY");
        EXPECT_EQ(State(), c.function == std::string("CODEWREN_ISSELECTED") ? 2 : 1);
        Call("CODEWREN_CLEARSTATE");
        host.CloseWindow(a);
        host.CloseWindow(b);
    }
}

TEST_F(SuggestMendsTest, SuggestionInAClosedWindowCanStillBeCleared)
{
    Init();
    const std::int32_t a = OpenAt("abc", 3);
    Show("XY");
    host.CloseWindow(a);
    const std::int32_t b = OpenAt("0123456789", 0);
    EXPECT_EQ(Call("CODEWREN_HIDE").Value(), F());
    EXPECT_EQ(host.EditorOf(b).text, "0123456789");
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(Call("CODEWREN_CLEARSTATE").trace, Lines({"Suggestion state cleared"}));
    EXPECT_EQ(State(), 1);
    // A new suggestion belongs to the window it is shown in.
    Show("Q");
    EXPECT_EQ(Call("CODEWREN_HIDE").Value(), T());
    EXPECT_EQ(host.EditorOf(b).text, "0123456789");
}

TEST_F(SuggestMendsTest, WithdrawLeavesTextTheUserChanged)
{
    // "abc" + "XYZ" + "def", the suggestion selected from 3 to 6.
    struct Case {
        const char *name;
        std::function<void(hostsim::Editor &)> edit;
        std::string text;
    };
    const Case cases[] = {
        {"typed over the selection", [](hostsim::Editor &e) { e.TypeText("Q"); }, "abcQdef"},
        {"deleted the selection", [](hostsim::Editor &e) { e.Backspace(); }, "abcdef"},
        {"changed one character, same length",
         [](hostsim::Editor &e) {
             e.Select(4, 5);
             e.TypeText("q");
         },
         "abcXqZdef"},
        {"typed before it",
         [](hostsim::Editor &e) {
             e.SetPos(0);
             e.TypeText(">>");
         },
         ">>abcXYZdef"},
        {"deleted one character of it",
         [](hostsim::Editor &e) {
             e.SetPos(6);
             e.Backspace();
         },
         "abcXYdef"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Call("CODEWREN_SHUTDOWN");
        const std::int32_t h = OpenAt("abcdef", 3);
        Init();
        Show("XYZ");
        hostsim::Editor &e = host.EditorOf(h);
        c.edit(e);
        ASSERT_EQ(e.text, c.text);
        const std::int32_t cursor = e.cursor;

        CallResult r = Call("CODEWREN_HIDE");
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace,
                  Lines({ValidEditor(h),
                         "Suggestion not hidden: its text was changed in the editor, state cleared"}));
        EXPECT_FALSE(CallsRoutine(r, abi::kEdSelect) || CallsRoutine(r, abi::kEdRemoveSelection));
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.cursor, cursor);
        EXPECT_EQ(State(), 1);
        EXPECT_EQ(Call("CODEWREN_HIDE").Value(), F());
        EXPECT_EQ(e.text, c.text);
        host.CloseWindow(h);
    }
}

TEST_F(SuggestMendsTest, WithdrawReadsExactlyTheRecordedRange)
{
    const std::int32_t h = OpenAt("abcdef", 3);
    Init();
    Show("XYZ");
    CallResult r = Call("CODEWREN_HIDE");
    ASSERT_EQ(r.CountCalls(abi::kEdGetStr), 1);
    for (const hostsim::HostCall &c : r.calls) {
        if (c.routine == abi::kEdGetStr) {
            EXPECT_EQ(c.Int(1), 3);
            EXPECT_EQ(c.Int(2), 5);
        }
    }
    EXPECT_EQ(host.EditorOf(h).text, "abcdef");
}

TEST_F(SuggestMendsTest, FailedShowOverAShownSuggestionLeavesNothingToWithdraw)
{
    // "AB" shown at 8; the cursor moves to 2 and showing "CD" fails once the
    // new start and text are recorded but the end is still the old one.
    struct Case {
        const char *name;
        std::int32_t routine;
        std::int32_t op;
        std::string text; // the document after the failed show
    } cases[] = {
        {"set position fails", abi::kEdPos, abi::kOpSetPos, "01234567AB89"},
        {"insert fails", abi::kEdInsert, -1, "01234567AB89"},
        {"select fails", abi::kEdSelect, -1, "01CD234567AB89"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Call("CODEWREN_SHUTDOWN");
        const std::int32_t h = OpenAt("0123456789", 8);
        Init();
        Show("AB");
        host.EditorOf(h).SetPos(2);
        host.RaiseOnCall(c.routine, 1, c.op);
        CallResult r = Call("CODEWREN_SUGGEST", {"CD"});
        host.ClearControls();
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.trace.back(), Line("Error displaying suggestion"));
        EXPECT_EQ(State(), 1);
        ASSERT_EQ(host.EditorOf(h).text, c.text);

        // Esc, Tab or a cursor test afterwards touches nothing.
        host.EditorOf(h).SetPos(4);
        for (const char *f : {"CODEWREN_HIDE", "CODEWREN_ACCEPT", "CODEWREN_ISSELECTED"}) {
            CallResult after = Call(f);
            EXPECT_EQ(after.Value(), F()) << f;
            EXPECT_TRUE(after.trace.empty()) << f;
        }
        EXPECT_EQ(host.EditorOf(h).text, c.text);
        EXPECT_EQ(host.EditorOf(h).cursor, 4);
        host.CloseWindow(h);
    }
}

} // namespace
} // namespace codewren_test
