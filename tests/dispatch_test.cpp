// DispatchAPI's answers, the registration table as the host reads it, and the
// load and unload hooks.
#include <thread>

#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

struct ExpectedEntry {
    const char *name;
    std::int16_t count;
    const char *types;
};

// The table in the order host-language code sees it.
const ExpectedEntry kTable[] = {
    {"CODEWREN_INIT", 0, ""},
    {"CODEWREN_SHUTDOWN", 0, ""},
    {"CODEWREN_VERSION", 0, ""},
    {"CODEWREN_ISACTIVE", 0, ""},
    {"STARTUP", -2, ""},
    {"SHUTDOWN", -3, ""},
    {"CODEWREN_GETPOS", 0, ""},
    {"CODEWREN_GETLINE", 0, ""},
    {"CODEWREN_SETWINDOW", 1, "C"},
    {"CODEWREN_CLOSEWIN", 0, ""},
    {"CODEWREN_ISEDITORACTIVE", 0, ""},
    {"CODEWREN_GETROW", 0, ""},
    {"CODEWREN_GETCOL", 0, ""},
    {"CODEWREN_CURSORINFO", 0, ""},
    {"CODEWREN_REPLACESEL", 1, "C"},
    {"CODEWREN_GETSELECTED", 0, ""},
    {"CODEWREN_HASSELECTION", 0, ""},
    {"CODEWREN_SUGGEST", 1, "C"},
    {"CODEWREN_HIDE", 0, ""},
    {"CODEWREN_ACCEPT", 0, ""},
    {"CODEWREN_CONTEXT", 1, "I"},
    {"CODEWREN_INSERT", 1, "C"},
    {"CODEWREN_ISSELECTED", 0, ""},
    {"CODEWREN_CLEARSTATE", 0, ""},
    {"CODEWREN_CHECKKEYS", 0, ""},
    {"CODEWREN_TEST", 0, ""},
    {"CODEWREN_STATUS", 0, ""},
    {"CODEWREN_DEBUGWINDOW", 0, ""},
    {"CODEWREN_DIAGNOSE", 0, ""},
};

using DispatchTest = LibraryTest;

TEST_F(DispatchTest, TableListsEveryEntryInOrder)
{
    const auto &entries = host.Entries();
    ASSERT_EQ(entries.size(), std::size(kTable));
    EXPECT_EQ(host.Table()->next, nullptr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(kTable[i].name);
        EXPECT_EQ(entries[i].name, kTable[i].name);
        EXPECT_EQ(entries[i].paramCount, kTable[i].count);
        EXPECT_EQ(entries[i].paramTypes, kTable[i].types);
        EXPECT_NE(entries[i].routine, nullptr);
    }
}

TEST_F(DispatchTest, HooksDoNothing)
{
    // The load hook ran when the host loaded the library.
    ASSERT_EQ(host.HookResults().size(), 1u);
    std::vector<CallResult> runs = host.HookResults();
    for (const CallResult &r : host.RunHooks(-3))
        runs.push_back(r);
    ASSERT_EQ(runs.size(), 2u);
    for (const CallResult &r : runs) {
        EXPECT_EQ(r.dispatchAnswer, 0);
        EXPECT_TRUE(r.calls.empty());
        EXPECT_TRUE(r.trace.empty());
        EXPECT_TRUE(r.results.empty());
        EXPECT_FALSE(r.error.has_value());
    }
    EXPECT_EQ(Call("CODEWREN_STATUS").Value(), C("State: 0, Window: 0, Initialized: No"));
}

TEST_F(DispatchTest, UnknownRequestsAnswerMinusOne)
{
    EXPECT_EQ(host.Dispatch(nullptr), -1);
    for (std::int32_t kind : {0, 4, -1, 1000}) {
        abi::Request request{kind, nullptr, nullptr, nullptr};
        EXPECT_EQ(host.Dispatch(&request), -1) << kind;
    }
}

TEST_F(DispatchTest, LoadWithoutEntryIsRefusedAndKeepsTheEntry)
{
    abi::Request load{abi::kLoad, nullptr, nullptr, nullptr};
    EXPECT_EQ(host.Dispatch(&load), 0);
    // The entry kept at load time still serves calls.
    EXPECT_EQ(Call("CODEWREN_TEST").Value(), C("Codewren is working correctly!"));
}

TEST_F(DispatchTest, RefusesCallsItCannotRun)
{
    const abi::Routine init = host.Find("CODEWREN_INIT")->routine;
    abi::ParamBlk params{};

    abi::Request noParams{abi::kCall, nullptr, init, nullptr};
    EXPECT_EQ(host.Dispatch(&noParams), 2);

    abi::Request nullRoutine{abi::kCall, nullptr, nullptr, &params};
    EXPECT_EQ(host.Dispatch(&nullRoutine), 2);

    // A routine address that is not one of the table's.
    auto foreign = reinterpret_cast<abi::Routine>(+[](abi::ParamBlk *) {});
    CallResult r = host.CallRoutine(foreign, &params);
    EXPECT_EQ(r.dispatchAnswer, 2);
    EXPECT_TRUE(r.calls.empty());

    // Nothing ran: the library is still shut down.
    EXPECT_EQ(Call("CODEWREN_ISACTIVE").Value(), F());
}

TEST_F(DispatchTest, ThreadWithoutEntryIsRefused)
{
    const abi::Routine test = host.Find("CODEWREN_TEST")->routine;
    hostsim::Word answer = -5;
    std::thread other([&] {
        abi::ParamBlk params{};
        abi::Request call{abi::kCall, nullptr, test, &params};
        answer = host.Dispatch(&call);
    });
    other.join();
    EXPECT_EQ(answer, 2);
    EXPECT_TRUE(host.Trace().empty());
}

TEST_F(DispatchTest, UnloadForgetsTheEntry)
{
    abi::Request unload{abi::kUnload, nullptr, nullptr, nullptr};
    EXPECT_EQ(host.Dispatch(&unload), 0);
    abi::ParamBlk params{};
    CallResult r = host.CallRoutine(host.Find("CODEWREN_TEST")->routine, &params);
    EXPECT_EQ(r.dispatchAnswer, 2);
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(DispatchTest, UncaughtHostFailureAnswersOne)
{
    // Neither the trace line nor the result is guarded in CODEWREN_TEST: a
    // failure raised by either routine leaves the routine and DispatchAPI
    // reports it. A Windows library writes its trace line with
    // OutputDebugStringA, which cannot raise a host failure, so there only the
    // result routine is tried.
    std::vector<std::int32_t> routines = {abi::kRetChar};
    if (!TracesThroughSystem())
        routines.push_back(abi::kDebugOutput);
    for (std::int32_t routine : routines) {
        SCOPED_TRACE(routine);
        host.RaiseOnCall(routine, 1);
        CallResult r = Call("CODEWREN_TEST");
        EXPECT_EQ(r.dispatchAnswer, 1);
        EXPECT_TRUE(r.Failed());
        EXPECT_TRUE(r.results.empty());
        host.ClearControls();
        EXPECT_EQ(Call("CODEWREN_TEST").dispatchAnswer, 0);
    }
}

TEST(LoadTest, MissingLibraryIsALoadError)
{
    Host host;
    EXPECT_THROW(host.Load("/nonexistent/Codewren.fll"), hostsim::LoadError);
    EXPECT_FALSE(host.Loaded());
}

} // namespace
} // namespace codewren_test
