// Host failures raised inside the suggestion functions' guarded steps: the
// fixed error line, the failure value, the parameter handle unlocked, and the
// state each function leaves behind.
#include <algorithm>
#include <functional>

#include "suggest_fixture.h"

namespace codewren_test
{
namespace
{

using SuggestFailureTest = SuggestTest;

struct Step {
    const char *name;
    std::int32_t routine;
    std::int32_t op;
    int nth;
};

TEST_F(SuggestFailureTest, ShowFailingAtEachGuardedStepDropsTheRecord)
{
    // The first position read and the first trace line are the resolver's.
    const Step steps[] = {
        {"position before", abi::kEdPos, abi::kOpGetPos, 2},
        {"unlock", abi::kHUnLock, -1, 1},
        {"set position", abi::kEdPos, abi::kOpSetPos, 1},
        {"insert", abi::kEdInsert, -1, 1},
        {"position after", abi::kEdPos, abi::kOpGetPos, 3},
        {"select", abi::kEdSelect, -1, 1},
        {"editor switch", abi::kEdSwitch, -1, 1},
        {"success line", abi::kDebugOutput, -1, 2},
        // The text stays selected in the document, but the call answers
        // false: nothing is left recorded as shown.
        {"result", abi::kRetLogical, -1, 1},
    };
    for (const Step &s : steps) {
        if (!CanRaise(s.routine))
            continue; // a Windows trace line cannot raise (see CanRaise)
        // Also while an earlier suggestion is shown: a failure must not leave
        // a record mixing the two.
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (earlier ? ", earlier suggestion shown" : ""));
            Call("CODEWREN_SHUTDOWN");
            const std::int32_t h = OpenAt("0123456789", 8);
            Init();
            if (earlier) {
                Show("AB");
                host.EditorOf(h).SetPos(2);
            }
            host.RaiseOnCall(s.routine, s.nth, s.op);
            CallResult r = Call("CODEWREN_SUGGEST", {"CD"});
            host.ClearControls();

            EXPECT_EQ(r.dispatchAnswer, 0);
            ASSERT_EQ(r.results.size(), 1u);
            EXPECT_EQ(r.Value(), F());
            EXPECT_EQ(r.trace.back(), Line("Error displaying suggestion"));
            EXPECT_EQ(std::count(r.trace.begin(), r.trace.end(), Line("Error displaying suggestion")), 1);
            // Unlocked exactly once, here or before the failure, and before
            // the error line.
            EXPECT_EQ(r.CountCalls(abi::kHUnLock), 1);
            const auto unlock = std::find_if(r.calls.begin(), r.calls.end(), [](const hostsim::HostCall &c) {
                return c.routine == abi::kHUnLock;
            });
            const auto errorLine =
                std::find_if(r.calls.rbegin(), r.calls.rend(), [](const hostsim::HostCall &c) {
                    return c.routine == abi::kDebugOutput && !c.raised;
                });
            EXPECT_LT(unlock - r.calls.begin(), r.calls.rend() - errorLine - 1);
            ASSERT_EQ(r.params.size(), 1u);
            if (s.routine != abi::kHUnLock) {
                EXPECT_EQ(r.params[0].lockCount, 0);
            }
            EXPECT_EQ(State(), 1);

            // Nothing recorded is left to withdraw, accept or test: the
            // document keeps whatever the failed show had written.
            const std::string after = host.EditorOf(h).text;
            for (const char *f : {"CODEWREN_HIDE", "CODEWREN_ACCEPT", "CODEWREN_ISSELECTED"})
                EXPECT_EQ(Call(f).Value(), F()) << f;
            EXPECT_EQ(host.EditorOf(h).text, after);
            host.CloseWindow(h);
        }
    }
}

TEST_F(SuggestFailureTest, EndingsFailingAtEachGuardedStepKeepTheSuggestion)
{
    struct Case {
        const char *function;
        Step step;
        const char *line;
        int state; // afterwards
    };
    const Case cases[] = {
        {"CODEWREN_HIDE", {"read range", abi::kEdGetStr, -1, 1}, "Error hiding suggestion", 2},
        {"CODEWREN_HIDE", {"select", abi::kEdSelect, -1, 1}, "Error hiding suggestion", 2},
        {"CODEWREN_HIDE", {"remove", abi::kEdRemoveSelection, -1, 1}, "Error hiding suggestion", 2},
        {"CODEWREN_HIDE", {"set position", abi::kEdPos, abi::kOpSetPos, 1}, "Error hiding suggestion", 2},
        // The record is dropped before the success line.
        {"CODEWREN_HIDE", {"success line", abi::kDebugOutput, -1, 2}, "Error hiding suggestion", 1},
        {"CODEWREN_ACCEPT",
         {"set position", abi::kEdPos, abi::kOpSetPos, 1},
         "Error accepting suggestion",
         2},
        {"CODEWREN_ACCEPT", {"editor switch", abi::kEdSwitch, -1, 1}, "Error accepting suggestion", 2},
        {"CODEWREN_ACCEPT", {"success line", abi::kDebugOutput, -1, 2}, "Error accepting suggestion", 1},
        {"CODEWREN_ISSELECTED",
         {"position", abi::kEdPos, abi::kOpGetPos, 2},
         "Error checking suggestion selection",
         2},
        // Giving the result is the last guarded step; the endings have
        // dropped the record by then, the check keeps it.
        {"CODEWREN_HIDE", {"result", abi::kRetLogical, -1, 1}, "Error hiding suggestion", 1},
        {"CODEWREN_ACCEPT", {"result", abi::kRetLogical, -1, 1}, "Error accepting suggestion", 1},
        {"CODEWREN_ISSELECTED",
         {"result", abi::kRetLogical, -1, 1},
         "Error checking suggestion selection",
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.function) + " at " + c.step.name);
        if (!CanRaise(c.step.routine))
            continue; // a Windows trace line cannot raise (see CanRaise)
        Call("CODEWREN_SHUTDOWN");
        const std::int32_t h = OpenAt("abc", 3);
        Init();
        Show("XY");
        host.RaiseOnCall(c.step.routine, c.step.nth, c.step.op);
        CallResult r = Call(c.function);
        host.ClearControls();

        EXPECT_EQ(r.dispatchAnswer, 0);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.trace.back(), Line(c.line));
        EXPECT_EQ(State(), c.state);
        host.CloseWindow(h);
    }
}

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
