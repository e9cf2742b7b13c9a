// Host failures in the suggestion functions beyond the proof table's one
// failure per row (testsupport/cases.cpp): a failure in giving the withdraw's
// result on each of its paths, a failed withdraw repeated, and the resolver
// failing while a suggestion is shown.
#include <functional>

#include "tests/suggest_fixture.h"

namespace codewren_test
{
namespace
{

using SuggestFailureTest = SuggestTest;

// The withdraw itself gives no result: CODEWREN_HIDE gives it, inside its
// guard once the withdraw's guarded steps ended normally, and outside it
// when the withdraw was refused; CODEWREN_CLOSEWIN, which runs the same
// withdraw, gives only its own unguarded result.
TEST_F(SuggestFailureTest, FailureInGivingTheWithdrawResult)
{
    const char *const hidden = "Suggestion hidden successfully";
    const char *const changed = "Suggestion not hidden: its text was changed in the editor, state cleared";
    const char *const failed = "Error hiding suggestion";
    const char *const cleared = "Window reference cleared (not physically closed)";
    struct Case {
        const char *name;
        const char *function;
        std::function<void(Host &, std::int32_t)> setUp; // after the suggestion "XY" is shown
        hostsim::Word dispatch;
        std::vector<HostValue> results;
        int resolved;                   // resolver lines first
        std::vector<std::string> trace; // after them
        std::string text;               // the document afterwards
        int state;
    } cases[] = {
        {"withdrawn", "CODEWREN_HIDE", nullptr, 0, {F()}, 1, {hidden, failed}, "abc", 1},
        {"text changed",
         "CODEWREN_HIDE",
         [](Host &h, std::int32_t w) { h.EditorOf(w).TypeText("Q"); },
         0,
         {F()},
         1,
         {changed, failed},
         "abcQ",
         1},
        {"nothing shown",
         "CODEWREN_HIDE",
         [](Host &h, std::int32_t) { h.Call("CODEWREN_CLEARSTATE"); },
         1,
         {},
         0,
         {},
         "abcXY",
         1},
        {"closing the window", "CODEWREN_CLOSEWIN", nullptr, 1, {}, 2, {hidden, cleared}, "abc", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Call("CODEWREN_SHUTDOWN");
        const std::int32_t h = OpenAt("abc", 3);
        Init();
        Show("XY");
        if (c.setUp)
            c.setUp(host, h);
        host.ClearTrace();
        host.RaiseOnCall(abi::kRetLogical, 1);
        CallResult r = Call(c.function);
        host.ClearControls();

        std::vector<std::string> trace = c.trace;
        trace.insert(trace.begin(), static_cast<std::size_t>(c.resolved), ValidEditor(h));
        EXPECT_EQ(r.dispatchAnswer, c.dispatch);
        EXPECT_FALSE(r.error.has_value());
        EXPECT_EQ(r.results, c.results);
        EXPECT_EQ(r.trace, Lines(trace));
        EXPECT_EQ(r.CountCalls(abi::kRetLogical), c.dispatch == 0 ? 2 : 1);
        EXPECT_EQ(host.EditorOf(h).text, c.text);
        EXPECT_EQ(State(), c.state);
        host.CloseWindow(h);
    }
}

TEST_F(SuggestFailureTest, FailedWithdrawCanBeRepeated)
{
    const std::int32_t h = OpenAt("abc", 3);
    Init();
    Show("XY");
    for (std::int32_t routine : {abi::kEdGetStr, abi::kEdSelect, abi::kEdRemoveSelection}) {
        host.RaiseOnCall(routine, 1);
        EXPECT_EQ(Call("CODEWREN_HIDE").Value(), F()) << routine;
        host.ClearControls();
        EXPECT_EQ(host.EditorOf(h).text, "abcXY") << routine;
    }
    EXPECT_EQ(Call("CODEWREN_HIDE").Value(), T());
    EXPECT_EQ(host.EditorOf(h).text, "abc");
}

TEST_F(SuggestFailureTest, FailedResolverRefusesWithoutTouchingTheRecord)
{
    // The resolver guards its own probing: its failure is an editor not
    // found, and every function keeps the record.
    const std::int32_t h = OpenAt("abc", 3);
    Init();
    Show("XY");
    for (const char *f : {"CODEWREN_HIDE", "CODEWREN_ACCEPT", "CODEWREN_ISSELECTED", "CODEWREN_SUGGEST"}) {
        SCOPED_TRACE(f);
        host.RaiseOnCall(abi::kEdPos, 1, abi::kOpGetPos);
        CallResult r = f == std::string("CODEWREN_SUGGEST") ? Call(f, {"Q"}) : Call(f);
        host.ClearControls();
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace.front(), Line("Active window is not an editor (exception)"));
        EXPECT_EQ(State(), 2);
        EXPECT_EQ(host.EditorOf(h).text, "abcXY");
    }
}

} // namespace
} // namespace codewren_test
