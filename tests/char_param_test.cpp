// The character-parameter idiom, seen through the functions that take one
// (CODEWREN_SUGGEST, CODEWREN_SETWINDOW, and the writers in the failure
// handlers): the handle grown by one byte and NUL-terminated, the text
// measured to its first NUL, the handle unlocked on every path, and host
// error 182 when the handle cannot grow.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "tests/suggest_fixture.h"

namespace codewren_test
{
namespace
{

using CharParamTest = SuggestTest;

TEST_F(CharParamTest, HandleGrowsByOneAndHoldsTheNul)
{
    struct Case {
        std::string text;
        std::string inserted;
        bool shown;
    } cases[] = {
        // clang-format off
        {"abc", "abc", true},
        {std::string("ab\0cd", 5), "ab", true},
        {std::string("x\0", 2), "x", true},
        {"", "", false},
        {std::string("\0abc", 4), "", false},
    };
    // clang-format on
    Init();
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        const std::int32_t h = OpenAt("[]", 1);
        CallResult r = Call("CODEWREN_SUGGEST", {c.text});
        EXPECT_EQ(r.Value(), c.shown ? T() : F());
        ASSERT_EQ(r.params.size(), 1u);
        EXPECT_EQ(r.params[0].size, c.text.size() + 1);
        EXPECT_EQ(r.params[0].bytes, c.text + std::string(1, '\0'));
        EXPECT_EQ(r.params[0].lockCount, 0);
        EXPECT_EQ(r.CountCalls(abi::kHLock), 1);
        EXPECT_EQ(r.CountCalls(abi::kHUnLock), 1);
        for (const hostsim::HostCall &call : r.calls) {
            if (call.routine == abi::kSetHandSize) {
                EXPECT_EQ(call.Int(1), static_cast<std::int32_t>(c.text.size() + 1));
            }
            if (call.routine == abi::kEdInsert) {
                EXPECT_EQ(call.Int(2), static_cast<std::int32_t>(c.inserted.size()));
            }
        }
        EXPECT_EQ(host.EditorOf(h).text, "[" + c.inserted + "]");
        Call("CODEWREN_CLEARSTATE");
        host.CloseWindow(h);
    }
}

// Host error 182, and nothing after it, when the handle cannot grow to hold
// the text and its NUL: the host refuses to grow it, or the length is one
// whose size plus one a 32-bit request cannot carry (that handle is never
// asked to grow, so no wrapped size reaches the host).
TEST_F(CharParamTest, HandleThatCannotGrowRaisesError182)
{
    enum class Cause { HostRefuses, LengthInt32Max, LengthUint32Max };
    struct Case {
        const char *function;
        Cause cause;
    } cases[] = {
        // clang-format off
        {"CODEWREN_SUGGEST", Cause::HostRefuses},
        {"CODEWREN_SETWINDOW", Cause::HostRefuses},
        {"CODEWREN_SUGGEST", Cause::LengthInt32Max},
        {"CODEWREN_SETWINDOW", Cause::LengthInt32Max},
        {"CODEWREN_REPLACESEL", Cause::LengthInt32Max},
        {"CODEWREN_INSERT", Cause::LengthInt32Max},
        {"CODEWREN_SUGGEST", Cause::LengthUint32Max},
        {"CODEWREN_INSERT", Cause::LengthUint32Max},
    };
    // clang-format on
    const std::int32_t h = OpenAt("abc", 3);
    Init();
    Show("XY");
    const std::string before = Call("CODEWREN_STATUS").Value().text;
    for (const Case &c : cases) {
        const bool refused = c.cause == Cause::HostRefuses;
        SCOPED_TRACE(std::string(c.function) + (refused ? ", host refuses" : ", length too large"));
        CallResult r;
        if (refused) {
            host.FailSetHandSize(true);
            r = host.Call(c.function, {"text"});
            host.FailSetHandSize(false);
            ASSERT_EQ(r.params.size(), 1u);
            EXPECT_EQ(r.params[0].bytes, "text");
            EXPECT_EQ(r.params[0].lockCount, 0);
        } else {
            // A handle the host does not hold: the library must not touch it.
            hostsim::abi::ParamBlk params{};
            params.pCount = 1;
            params.p[0].ev_type = 'C';
            params.p[0].ev_length =
                c.cause == Cause::LengthInt32Max ? static_cast<std::uint32_t>(INT32_MAX) : UINT32_MAX;
            params.p[0].ev_handle = 0x7777;
            r = host.CallRoutine(host.Find(c.function)->routine, &params);
            EXPECT_FALSE(CallsRoutine(r, abi::kSetHandSize));
        }
        EXPECT_EQ(r.dispatchAnswer, 0);
        EXPECT_EQ(r.error, 182);
        EXPECT_TRUE(r.results.empty());
        EXPECT_TRUE(r.Failed());
        // Only the resolver, which runs before the parameter is read, traces.
        if (c.function == std::string("CODEWREN_SETWINDOW")) {
            EXPECT_TRUE(r.trace.empty());
        } else {
            EXPECT_EQ(r.trace, Lines({ValidEditor(h)}));
        }
        EXPECT_FALSE(CallsRoutine(r, abi::kHLock) || CallsRoutine(r, abi::kHandToPtr) ||
                     CallsRoutine(r, abi::kEdInsert) || CallsRoutine(r, abi::kEdOpenFile) ||
                     CallsRoutine(r, abi::kEdGetEnv));
        EXPECT_EQ(Call("CODEWREN_STATUS").Value().text, before);
        EXPECT_EQ(host.EditorOf(h).text, "abcXY");
    }
    EXPECT_EQ(Call("CODEWREN_HIDE").Value(), T());
    EXPECT_EQ(host.EditorOf(h).text, "abc");
}

TEST_F(CharParamTest, HandleUnlockedOnEveryPath)
{
    const std::filesystem::path file = TempPath("codewren_char_param");
    std::ofstream(file) << "x = 1\n";
    struct Case {
        const char *name;
        const char *function;
        std::string text;
        std::int32_t raise; // routine that raises, 0 for none
    };
    const Case cases[] = {
        {"shown", "CODEWREN_SUGGEST", "abc", 0},
        {"empty", "CODEWREN_SUGGEST", "", 0},
        {"caught failure before the copy", "CODEWREN_SUGGEST", "abc", abi::kEdInsert},
        {"window bound", "CODEWREN_SETWINDOW", file.string(), 0},
        {"file missing", "CODEWREN_SETWINDOW", file.string() + ".missing", 0},
        // The open is not guarded: the failure leaves the routine, and the
        // handle is unlocked on the way out.
        {"open raises", "CODEWREN_SETWINDOW", file.string(), abi::kEdOpenFile},
    };
    Init();
    OpenAt("doc", 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.raise != 0)
            host.RaiseOnCall(c.raise, 1);
        CallResult r = Call(c.function, {c.text});
        host.ClearControls();
        ASSERT_EQ(r.params.size(), 1u);
        EXPECT_EQ(r.params[0].lockCount, 0);
        EXPECT_EQ(r.CountCalls(abi::kHUnLock), 1);
        EXPECT_EQ(r.params[0].bytes, c.text + std::string(1, '\0'));
        Call("CODEWREN_CLEARSTATE");
    }
    std::filesystem::remove(file);
}

// A failure handler unlocks the handle before it answers; when the host
// refuses that unlock too, the refusal goes no further: the call still ends
// with its failure value, and the unlock is not asked for a second time.
TEST_F(CharParamTest, RefusedUnlockInAFailureHandler)
{
    struct Case {
        const char *function;
        std::int32_t routine; // raises before the handle is unlocked
        std::int32_t op;
        int nth;
        const char *line;
    } cases[] = {
        {"CODEWREN_SUGGEST", abi::kEdPos, abi::kOpGetPos, 2, "Error displaying suggestion"},
        {"CODEWREN_REPLACESEL", abi::kEdGetEnv, -1, 1, "ReplaceSelectedText: Exception occurred"},
        {"CODEWREN_INSERT", abi::kEdInsert, -1, 1, "Error inserting text"},
    };
    Init();
    const std::int32_t h = OpenAt("doc", 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        host.RaiseOnCall(c.routine, c.nth, c.op);
        host.RaiseOnCall(abi::kHUnLock, 1);
        CallResult r = Call(c.function, {"abc"});
        host.ClearControls();
        EXPECT_EQ(r.dispatchAnswer, 0);
        EXPECT_EQ(r.results, std::vector<HostValue>{F()});
        ASSERT_FALSE(r.trace.empty());
        EXPECT_EQ(r.trace.back(), Line(c.line));
        EXPECT_EQ(r.CountCalls(abi::kHUnLock), 1);
        ASSERT_EQ(r.params.size(), 1u);
        EXPECT_EQ(r.params[0].lockCount, 1); // the host's refusal stands
        EXPECT_EQ(host.EditorOf(h).text, "doc");
    }
    EXPECT_EQ(State(), 1);
}

} // namespace
} // namespace codewren_test
