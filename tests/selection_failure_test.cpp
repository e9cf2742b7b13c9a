// A host failure raised at each step of the guarded region of the four
// selection functions, on both paths: caught, traced with the function's own
// line, answered with its failure value, and the text parameter unlocked.
#include <functional>

#include "selection_support.h"

namespace codewren_test
{
namespace
{

struct GuardedCase {
    const char *name;
    const char *function;
    std::vector<Arg> args;
    Path path;
    std::int32_t selStart, selEnd;
    std::function<void(Host &)> force;
    const char *line;
    HostValue failure;
};

const char *const kHas = "HasSelection: Exception occurred";
const char *const kGet = "GetSelectedText: Exception occurred";
const char *const kReplace = "ReplaceSelectedText: Exception occurred";
const char *const kInsert = "Error inserting text";

void Backwards(Host &host)
{
    ForceProbe(host, 28, 25);
}

const GuardedCase kCases[] = {
    {"saved, selection", "CODEWREN_HASSELECTION", {}, Path::Saved, 3, 8, nullptr, kHas, F()},
    {"new, forward", "CODEWREN_HASSELECTION", {}, Path::New, 25, 28, nullptr, kHas, F()},
    {"new, backwards", "CODEWREN_HASSELECTION", {}, Path::New, 25, 25, Backwards, kHas, F()},
    {"new, none", "CODEWREN_HASSELECTION", {}, Path::New, 25, 25, nullptr, kHas, F()},
    {"saved, selection", "CODEWREN_GETSELECTED", {}, Path::Saved, 3, 8, nullptr, kGet, C("")},
    {"new, forward", "CODEWREN_GETSELECTED", {}, Path::New, 25, 28, nullptr, kGet, C("")},
    {"new, none", "CODEWREN_GETSELECTED", {}, Path::New, 25, 25, nullptr, kGet, C("")},
    {"saved, selection", "CODEWREN_REPLACESEL", {"XY"}, Path::Saved, 3, 8, nullptr, kReplace, F()},
    {"saved, none", "CODEWREN_REPLACESEL", {"XY"}, Path::Saved, 10, 10, nullptr, kReplace, F()},
    {"new, forward", "CODEWREN_REPLACESEL", {"XY"}, Path::New, 25, 28, nullptr, kReplace, F()},
    {"new, none", "CODEWREN_REPLACESEL", {"XY"}, Path::New, 25, 25, nullptr, kReplace, F()},
    {"at the cursor", "CODEWREN_INSERT", {"XY"}, Path::New, 10, 10, nullptr, kInsert, F()},
    {"moved first", "CODEWREN_INSERT", {"XY", 30}, Path::Saved, 10, 10, nullptr, kInsert, F()},
};

using SelectionFailureTest = LibraryTest;

TEST_F(SelectionFailureTest, FailureAtEachGuardedStepIsCaught)
{
    Init();
    const std::string text = Sample(40);
    for (const GuardedCase &c : kCases) {
        SCOPED_TRACE(std::string(c.function) + ", " + c.name);
        auto run = [&](int raiseAt) {
            host.ClearControls();
            OpenWithSelection(host, c.path, text, c.selStart, c.selEnd);
            if (c.force)
                c.force(host);
            host.RaiseAtCallIndex(raiseAt);
            return Call(c.function, c.args);
        };

        // The unguarded part ends with the resolver's trace line, or with the
        // parameter's preparation when there is one.
        const CallResult ok = run(0);
        ASSERT_EQ(ok.results.size(), 1u);
        ASSERT_EQ(std::count(ok.trace.begin(), ok.trace.end(), Line(c.line)), 0);
        std::size_t guarded = 0;
        for (std::size_t i = 0; i < ok.calls.size(); ++i)
            if (ok.calls[i].routine == abi::kHandToPtr ||
                (guarded == 0 && ok.calls[i].routine == abi::kDebugOutput))
                guarded = i + 1;
        ASSERT_GT(guarded, 0u);
        ASSERT_LT(guarded, ok.calls.size());

        for (std::size_t k = guarded + 1; k <= ok.calls.size(); ++k) {
            if (!CanRaise(ok.calls[k - 1]))
                continue; // a Windows trace line cannot raise (see CanRaise)
            SCOPED_TRACE("raised at call " + std::to_string(k) + ": " + ok.calls[k - 1].ToString());
            const CallResult r = run(static_cast<int>(k));
            ASSERT_GE(r.calls.size(), k);
            EXPECT_TRUE(r.calls[k - 1].raised);
            EXPECT_EQ(r.dispatchAnswer, 0);
            EXPECT_FALSE(r.error.has_value());
            ASSERT_EQ(r.results.size(), 1u);
            EXPECT_EQ(r.Value(), c.failure);
            ASSERT_FALSE(r.trace.empty());
            EXPECT_EQ(r.trace.back(), Line(c.line));
            EXPECT_EQ(std::count(r.trace.begin(), r.trace.end(), Line(c.line)), 1);
            if (c.args.empty())
                continue;
            // Unlocked once; when the host refuses that very unlock, the
            // library does not ask a second time.
            EXPECT_EQ(r.CountCalls(abi::kHUnLock), 1);
            const bool unlockRefused = r.calls[k - 1].routine == abi::kHUnLock;
            EXPECT_EQ(r.params.at(0).lockCount, unlockRefused ? 1 : 0);
        }
    }
}

} // namespace
} // namespace codewren_test
