// The guards that keep a suggestion's endings from touching text that is not
// the suggestion's: its own window only, its own text only, no half record
// after a failed show.
#include <functional>

#include "tests/suggest_fixture.h"

namespace codewren_test
{
namespace
{

using SuggestMendsTest = SuggestTest;

// While another editor, a plain window or a window whose handle is -1 is in
// front, the endings refuse: the resolver's line and their own refusal only.
TEST_F(SuggestMendsTest, EndingsRefuseWhileAnotherEditorIsInFront)
{
    enum class Front { Editor, Plain, HandleMinusOne };
    struct Case {
        const char *function;
        const char *action;
        Front front;
    } cases[] = {
        // clang-format off
        {"CODEWREN_HIDE", "hidden", Front::Editor},
        {"CODEWREN_ACCEPT", "accepted", Front::Editor},
        {"CODEWREN_ISSELECTED", "checked", Front::Editor},
        {"CODEWREN_HIDE", "hidden", Front::Plain},
        {"CODEWREN_ACCEPT", "accepted", Front::Plain},
        {"CODEWREN_ISSELECTED", "checked", Front::Plain},
        {"CODEWREN_HIDE", "hidden", Front::HandleMinusOne},
    };
    // clang-format on
    Init();
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.function << " front " << static_cast<int>(c.front));
        const std::int32_t a = OpenAt("abc", 3);
        Show("XY");
        std::int32_t b = 0;
        std::vector<std::string> trace;
        auto refused = [&](std::int32_t front) {
            return std::string("Suggestion not ") + c.action + ": it belongs to window " + std::to_string(a) +
                   ", window " + std::to_string(front) + " is in front";
        };
        switch (c.front) {
        case Front::Editor:
            // Another document, long enough for the recorded range [3, 5).
            b = OpenAt("0123456789", 7);
            trace = {ValidEditor(b), refused(b)};
            break;
        case Front::Plain:
            b = host.OpenPlainWindow("form");
            trace = {"Active window is not an editor (invalid position)"};
            break;
        case Front::HandleMinusOne:
            host.ForceAnswer(abi::kWOnTop, -1, -1);
            host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, 7);
            host.ForceAnswer(abi::kEdPos, abi::kOpLineNum, 1);
            trace = {ValidEditor(-1), refused(-1)};
            break;
        }

        CallResult r = Call(c.function);
        host.ClearControls();
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace, Lines(trace));
        // Nothing but the resolver's probing reached the host's editors.
        EXPECT_EQ(r.CountCalls(abi::kEdPos), c.front == Front::Plain ? 1 : 2);
        EXPECT_FALSE(CallsRoutine(r, abi::kEdSelect) || CallsRoutine(r, abi::kEdRemoveSelection) ||
                     CallsRoutine(r, abi::kEdSwitch) || CallsRoutine(r, abi::kEdGetStr));
        if (c.front == Front::Editor) {
            EXPECT_EQ(host.EditorOf(b).text, "0123456789");
            EXPECT_EQ(host.EditorOf(b).cursor, 7);
        }
        EXPECT_EQ(host.EditorOf(a).text, "abcXY");
        EXPECT_EQ(State(), 2);

        // With its own window in front again the ending works.
        if (b != 0)
            host.BringToFront(a);
        CallResult back = Call(c.function);
        EXPECT_EQ(back.Value(), T());
        EXPECT_EQ(host.EditorOf(a).text, c.function == std::string("CODEWREN_HIDE") ? "abc" : "abcXY");
        EXPECT_EQ(State(), c.function == std::string("CODEWREN_ISSELECTED") ? 2 : 1);
        Call("CODEWREN_CLEARSTATE");
        host.CloseWindow(a);
        if (b != 0)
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
    // "abc" + "XYZ" + "def", the suggestion selected from 3 to 6; or a host
    // whose cursor after the insert is not at start + length, so that the
    // recorded range is not as long as the stored text (`end`, the answer to
    // the show's last position read).
    struct Case {
        const char *name;
        std::function<void(hostsim::Editor &)> edit;
        std::string text;
        std::int32_t end = 0; // 0: the host's own answer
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
        {"recorded range shorter than the text", [](hostsim::Editor &) {}, "abcXYZdef", 5},
        {"recorded range longer than the text", [](hostsim::Editor &) {}, "abcXYZdef", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Call("CODEWREN_SHUTDOWN");
        const std::int32_t h = OpenAt("abcdef", 3);
        Init();
        if (c.end != 0) {
            // The resolver's read comes first, then the start's, then the end's.
            host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, c.end, 3, 1);
        }
        Show("XYZ");
        host.ClearControls();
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
