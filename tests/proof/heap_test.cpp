// No heap in library code on the paths the fault-injection rows do not take:
// every registered function, called before CODEWREN_INIT, with no window, with
// a plain window, with a suggestion shown, without its parameter, with a
// parameter handle that cannot grow, and with awkward parameters.
#include "tests/proof/proof_fixture.h"

namespace proof
{
namespace
{

struct Scenario {
    const char *name;
    std::function<void(Host &)> setup;
    // Arguments for a function taking "C" and for one taking "I".
    std::vector<Arg> charArgs, intArgs;
    bool failGrow = false;
    std::optional<std::int16_t> pCount;
};

std::vector<Scenario> Scenarios()
{
    auto editor = [](Host &h) {
        const std::int32_t w = h.OpenEditor("first line\nsecond line\n\tthird");
        h.EditorOf(w).cursor = 15;
    };
    auto init = [](Host &h) { h.Call("CODEWREN_INIT"); };
    return {
        {"not initialized", [editor](Host &h) { editor(h); }, {"text"}, {2}},
        {"no window", init, {"text"}, {2}},
        {"plain window in front",
         [init](Host &h) {
             init(h);
             h.OpenPlainWindow("Form1");
         },
         {"text"},
         {2}},
        {"editor, no parameter",
         [init, editor](Host &h) {
             init(h);
             editor(h);
         },
         {},
         {},
         false,
         0},
        {"editor, handle cannot grow",
         [init, editor](Host &h) {
             init(h);
             editor(h);
         },
         {"text"},
         {2},
         true},
        {"editor, empty and negative",
         [init, editor](Host &h) {
             init(h);
             editor(h);
         },
         {""},
         {-5}},
        {"editor, long text with NULs",
         [init, editor](Host &h) {
             init(h);
             editor(h);
         },
         {std::string(3000, 'x') + std::string(1, '\0') + std::string(3000, 'y')},
         {100000}},
        {"suggestion shown, keys held",
         [init, editor](Host &h) {
             init(h);
             editor(h);
             if (h.Find("CODEWREN_SUGGEST") != nullptr)
                 h.Call("CODEWREN_SUGGEST", {"suggested()"});
             h.PressKey(9);
             h.PressKey(27);
         },
         {std::string(2500, 's')},
         {1}},
    };
}

TEST(NoHeap, EveryFunctionOnRefusalAndEdgePaths)
{
    int runs = 0;
    for (const Scenario &sc : Scenarios()) {
        Host probe;
        probe.Load(codewren_test::LibraryPath());
        for (const hostsim::Entry &e : probe.Entries()) {
            SCOPED_TRACE(e.name + " / " + sc.name);
            codewren_test::Host host;
            host.Load(codewren_test::LibraryPath());
            host.Call("CODEWREN_SHUTDOWN");
            sc.setup(host);
            host.FailSetHandSize(sc.failGrow);
            std::vector<Arg> args;
            if (e.paramTypes == "C")
                args = sc.charArgs;
            else if (e.paramTypes == "I")
                args = sc.intArgs;
            std::optional<std::int16_t> pCount = e.paramTypes.empty() ? std::nullopt : sc.pCount;
            ResetHeapCount();
            const CallResult r = host.Call(e.name, args, pCount);
            const HeapCount heap = CurrentHeapCount();
            host.ClearControls();
            SCOPED_TRACE(Describe(r));
            EXPECT_NE(r.dispatchAnswer, 2);
            ExpectNoHeap(heap, RaisedCalls(r));
            for (const auto &p : r.params)
                EXPECT_EQ(p.lockCount, 0) << "handle " << p.handle;
            ExpectStateInvariant(host);
            ++runs;
        }
    }
    std::cout << "no heap: " << runs << " refusal and edge-path calls checked\n";
}

// The counter itself sees an allocation made while library code runs: a
// host routine's answer is host code, so it is not counted, but a request
// made from inside the dispatch is.
TEST(NoHeap, CounterSeesHostAndLibraryApart)
{
    codewren_test::Host host;
    host.Load(codewren_test::LibraryPath());
    bool sawLibraryFlag = false;
    host.SetInterceptor([&](const HostCall &, int, hostsim::Word *, bool *) {
        sawLibraryFlag = sawLibraryFlag || hostsim::LibraryCodeRunning();
        // The host's own allocations while it answers are not the library's.
        std::vector<int> hostWork(64, 1);
        return hostWork.empty();
    });
    ResetHeapCount();
    host.Call("CODEWREN_TEST");
    EXPECT_FALSE(sawLibraryFlag);
    EXPECT_EQ(CurrentHeapCount().Total(), 0);
    EXPECT_FALSE(hostsim::LibraryCodeRunning());
}

} // namespace
} // namespace proof
