// The lifecycle and status functions in every library state.
#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

using LifecycleTest = LibraryTest;

// One row of expectations: a library function called without arguments and the single value it
// must return.
struct Expect {
    const char *function;
    HostValue value;
};

// Calls the functions in list order on the host as the test left it, so the same list can be
// checked before init, after init and after shutdown.
void ExpectAnswers(LibraryTest &, Host &host, const std::vector<Expect> &cases)
{
    for (const Expect &e : cases) {
        SCOPED_TRACE(e.function);
        CallResult r = host.Call(e.function);
        EXPECT_EQ(r.dispatchAnswer, 0);
        // Value() below needs a result, so this one is fatal. It returns from this helper only:
        // the remaining rows go unchecked, but the calling test carries on.
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), e.value);
        EXPECT_TRUE(r.trace.empty()) << "no trace line expected";
    }
}

TEST_F(LifecycleTest, StatusBeforeInit)
{
    ExpectAnswers(*this, host,
                  {{"CODEWREN_VERSION", C("1.0.0")},
                   {"CODEWREN_ISACTIVE", F()},
                   {"CODEWREN_STATUS", C("State: 0, Window: 0, Initialized: No")},
                   {"CODEWREN_DEBUGWINDOW", C("Current window: 0, Is valid: No, State: 0")}});
}

TEST_F(LifecycleTest, InitThenShutdown)
{
    // The second round initializes a library that is already active. It must answer true and trace
    // the same two lines again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CallResult init = Call("CODEWREN_INIT");
        EXPECT_EQ(init.Value(), T());
        EXPECT_EQ(init.results.size(), 1u);
        EXPECT_EQ(init.trace,
                  Lines({"Initializing Codewren system...", "Codewren initialized successfully"}));
    }
    // Init moves the state from 0 to 1, while the window stays 0 because this test opens no
    // editor.
    ExpectAnswers(*this, host,
                  {{"CODEWREN_VERSION", C("1.0.0")},
                   {"CODEWREN_ISACTIVE", T()},
                   {"CODEWREN_STATUS", C("State: 1, Window: 0, Initialized: Yes")},
                   {"CODEWREN_DEBUGWINDOW", C("Current window: 0, Is valid: No, State: 1")}});

    // Round two shuts down a library already back in state 0, which must succeed just as loudly.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CallResult down = Call("CODEWREN_SHUTDOWN");
        EXPECT_EQ(down.Value(), T());
        EXPECT_EQ(down.results.size(), 1u);
        EXPECT_EQ(down.trace, Lines({"Shutting down Codewren system...", "Codewren shutdown complete"}));
    }
    ExpectAnswers(*this, host,
                  {{"CODEWREN_ISACTIVE", F()},
                   {"CODEWREN_STATUS", C("State: 0, Window: 0, Initialized: No")},
                   {"CODEWREN_DEBUGWINDOW", C("Current window: 0, Is valid: No, State: 0")}});
}

TEST_F(LifecycleTest, ShutdownBeforeAnyInit)
{
    CallResult r = Call("CODEWREN_SHUTDOWN");
    EXPECT_EQ(r.Value(), T());
    EXPECT_EQ(r.trace, Lines({"Shutting down Codewren system...", "Codewren shutdown complete"}));
    EXPECT_EQ(Call("CODEWREN_STATUS").Value(), C("State: 0, Window: 0, Initialized: No"));
}

TEST_F(LifecycleTest, TestFunctionAnswersInEveryState)
{
    // The rounds share one library, so their order matters: untouched, then initialized, then shut
    // down again.
    for (const char *before : {"", "CODEWREN_INIT", "CODEWREN_SHUTDOWN"}) {
        SCOPED_TRACE(before);
        // The empty name stands for making no call first.
        if (*before)
            Call(before);
        CallResult r = Call("CODEWREN_TEST");
        EXPECT_EQ(r.Value(), C("Codewren is working correctly!"));
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace, Lines({"Codewren test function called"}));
    }
}

TEST_F(LifecycleTest, StatusFunctionsCallNoEditorRoutine)
{
    // With an editor open and the library active, a function that did reach for the window would
    // have one to find.
    host.OpenEditor("text");
    Init();
    // Shutdown comes last so that the functions before it run while the library is active.
    for (const char *f : {"CODEWREN_INIT", "CODEWREN_VERSION", "CODEWREN_ISACTIVE", "CODEWREN_TEST",
                          "CODEWREN_STATUS", "CODEWREN_DEBUGWINDOW", "CODEWREN_SHUTDOWN"}) {
        SCOPED_TRACE(f);
        for (const hostsim::HostCall &c : Call(f).calls)
            EXPECT_TRUE(c.routine == hostsim::abi::kDebugOutput || c.routine == hostsim::abi::kRetLogical ||
                        c.routine == hostsim::abi::kRetChar)
                << c.ToString();
    }
}

TEST_F(LifecycleTest, EveryTraceLineHasThePrefixAndOneLineEnd)
{
    Call("CODEWREN_INIT");
    Call("CODEWREN_TEST");
    Call("CODEWREN_SHUTDOWN");
    // Two lines from init, one from the test function and two from shutdown.
    ASSERT_EQ(host.Trace().size(), 5u);
    for (const std::string &line : host.Trace()) {
        EXPECT_EQ(line.rfind("Codewren: ", 0), 0u) << line;
        // The first line feed must also be the last byte: in "Codewren: x\n", 12 bytes long, it is
        // found at 11.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    }
}

} // namespace
} // namespace codewren_test
