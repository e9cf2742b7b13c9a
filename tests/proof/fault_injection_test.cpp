// Fault injection: for every row of the proof table, the call is run once
// cleanly, and then once per host routine it makes with that routine raising
// a failure. Each run must leave the host standing with the answer, result
// and trace line its guarded regions promise, every parameter handle
// unlocked, no heap taken and LibraryState consistent.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>
#include <stdexcept>

#include "tests/proof/proof_fixture.h"

namespace proof
{
namespace
{

std::string TestName(const Case &c)
{
    std::string n = c.function.substr(c.function.rfind('_') + 1) + "_" + c.variant;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

class FaultInjection : public ::testing::TestWithParam<Case>
{
};

bool IsTrace(const HostCall &call)
{
    return call.routine == hostsim::abi::kDebugOutput;
}

// The trace lines the clean run had given before its call k (from 1).
std::vector<std::string> TracedBefore(const CallResult &clean, std::size_t k)
{
    const auto n =
        std::count_if(clean.calls.begin(), clean.calls.begin() + static_cast<std::ptrdiff_t>(k - 1), IsTrace);
    return {clean.trace.begin(), clean.trace.begin() + n};
}

// Every lock the host granted is given back exactly once, and the handle is
// left unlocked unless the host refused that very unlock.
void ExpectUnlockedOnce(const CallResult &r, bool unlockRefused)
{
    const auto locks = std::count_if(r.calls.begin(), r.calls.end(), [](const HostCall &c) {
        return c.routine == hostsim::abi::kHLock && !c.raised;
    });
    EXPECT_EQ(r.CountCalls(hostsim::abi::kHUnLock), locks) << "unlocks";
    for (const auto &p : r.params)
        EXPECT_EQ(p.lockCount, unlockRefused ? 1 : 0) << "handle " << p.handle;
}

TEST_P(FaultInjection, EveryHostCallFailing)
{
    const Case &c = GetParam();
    const std::vector<Step> plan = ParsePlan(c.plan);
    std::string why;

    // The clean run: the main path calls exactly the planned routines.
    CallResult baseline;
    {
        auto host = Prepared(c, &why);
        if (!host)
            GTEST_SKIP() << why;
        std::vector<std::string> violations;
        WatchBuffers(*host, &violations);
        ResetHeapCount();
        baseline = host->Call(c.function, c.args);
        const HeapCount heap = CurrentHeapCount();
        host->ClearControls();
        SCOPED_TRACE(Describe(baseline));
        ASSERT_EQ(baseline.dispatchAnswer, 0);
        EXPECT_FALSE(baseline.error.has_value());
        EXPECT_EQ(baseline.Value(), c.success);
        if (c.traced) {
            // Every failure run's expected trace begins with these lines.
            ASSERT_EQ(baseline.trace, testsupport::Lines(*c.traced)) << "trace of the clean run";
        }
        std::string planned;
        for (const Step &s : plan)
            planned += (planned.empty() ? "" : " ") + s.routine;
        ASSERT_EQ(Tokens(baseline), planned) << "host routines of the main path";
        ExpectUnlockedOnce(baseline, false);
        EXPECT_TRUE(violations.empty()) << violations.front();
        ExpectNoHeap(heap, 0);
        ExpectStateInvariant(*host);
    }

    // One run per host call, that call raising.
    std::vector<HostValue> resultsBefore;
    for (std::size_t k = 1; k <= plan.size(); ++k) {
        const Step &step = plan[k - 1];
        if (!codewren_test::CanRaise(baseline.calls[k - 1]))
            continue; // a Windows trace line or key query cannot raise (see CanRaise)
        const Outcome want = Expected(c, step, resultsBefore);
        auto host = Prepared(c, &why);
        ASSERT_TRUE(host) << why;
        std::vector<std::string> violations;
        WatchBuffers(*host, &violations);
        host->RaiseAtCallIndex(static_cast<int>(k));
        ResetHeapCount();
        const CallResult r = host->Call(c.function, c.args);
        const HeapCount heap = CurrentHeapCount();
        host->ClearControls();

        SCOPED_TRACE("failure at call " + std::to_string(k) + " (" + step.tag + ":" + step.routine + ")\n" +
                     Describe(r));
        ASSERT_GE(r.calls.size(), k);
        EXPECT_TRUE(r.calls[k - 1].raised);
        EXPECT_EQ(RoutineToken(r.calls[k - 1]), step.routine);
        EXPECT_EQ(r.dispatchAnswer, want.dispatch);
        EXPECT_EQ(r.results, want.results);
        EXPECT_FALSE(r.error.has_value());
        std::vector<std::string> trace = TracedBefore(baseline, k);
        for (const std::string &m : want.lines)
            trace.push_back(Line(m));
        EXPECT_EQ(r.trace, trace);
        // An unlock the host itself refused leaves its lock standing.
        ExpectUnlockedOnce(r, step.routine == "_HUnLock");
        if (step.tag == 'G' && !r.params.empty() && r.CountCalls(hostsim::abi::kHUnLock) > 0) {
            // The guard's handler gives the handle back before it traces.
            const auto unlock = std::find_if(r.calls.begin(), r.calls.end(), [](const HostCall &h) {
                return h.routine == hostsim::abi::kHUnLock;
            });
            const auto line = std::find_if(r.calls.rbegin(), r.calls.rend(),
                                           [](const HostCall &h) { return IsTrace(h) && !h.raised; });
            ASSERT_NE(line, r.calls.rend());
            EXPECT_LT(unlock - r.calls.begin(), r.calls.rend() - line - 1) << "unlocked after the error line";
        }
        EXPECT_TRUE(violations.empty()) << violations.front();
        ExpectNoHeap(heap, RaisedCalls(r));
        const Status s = ExpectStateInvariant(*host);
        if (step.state) {
            EXPECT_EQ(s.state, *step.state) << "state after the failure";
        }
        if (step.tag == 'G' && !c.guard.afterGuarded.empty()) {
            const hostsim::Editor *front = host->FrontEditor();
            const std::string document = front != nullptr ? front->text : "";
            for (const auto &[function, value] : c.guard.afterGuarded)
                EXPECT_EQ(host->Call(function).Value(), value) << function << " afterwards";
            EXPECT_EQ(front != nullptr ? front->text : "", document) << "document changed afterwards";
        }
        // The library keeps serving calls.
        EXPECT_EQ(host->Call("CODEWREN_VERSION").Value(), HostValue::Character("1.0.0"));

        if (baseline.calls[k - 1].routine >= hostsim::abi::kRetLogical &&
            baseline.calls[k - 1].routine <= hostsim::abi::kRetChar) {
            const std::size_t given = static_cast<std::size_t>(
                std::count_if(baseline.calls.begin(), baseline.calls.begin() + k, [](const HostCall &h) {
                    return h.routine >= hostsim::abi::kRetLogical && h.routine <= hostsim::abi::kRetChar;
                }));
            resultsBefore.assign(baseline.results.begin(),
                                 baseline.results.begin() + static_cast<std::ptrdiff_t>(given));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultInjection, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case> &row) { return TestName(row.param); });

// A plan names host routines exactly as the host's routine table prints
// them; a short name, another spelling or a routine the table lacks stops the
// row instead of being guessed at.
TEST(ProofPlan, RoutinesByTheKitsNamesOnly)
{
    const std::vector<Step> steps = ParsePlan("U:_WOnTop G:_EdGetPos/2 H:OutputDebugStringA");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].tag, 'U');
    EXPECT_EQ(steps[0].routine, "_WOnTop");
    EXPECT_FALSE(steps[0].state.has_value());
    EXPECT_EQ(steps[1].routine, "_EdGetPos");
    EXPECT_EQ(steps[1].state, 2);
    EXPECT_EQ(steps[2].tag, 'H');
    EXPECT_EQ(steps[2].routine, "OutputDebugStringA");
    for (const char *plan : {"U:GetPos", "U:Trace", "U:_edgetpos", "U:_EdGetPos U:_EdNoSuch", "U:"})
        EXPECT_THROW(ParsePlan(plan), std::invalid_argument) << plan;
}

// Counts the (function, failure point) pairs the rows cover for the
// functions the library registers, and names any registered function
// without a row.
TEST(FaultInjectionCoverage, EveryRegisteredFunctionHasRows)
{
    Host host;
    host.Load(codewren_test::LibraryPath());
    std::set<std::string> covered;
    std::size_t pairs = 0, rows = 0;
    for (const Case &c : Cases()) {
        if (host.Find(c.function) == nullptr)
            continue;
        covered.insert(c.function);
        pairs += ParsePlan(c.plan).size();
        ++rows;
    }
    std::vector<std::string> missing;
    for (const auto &e : host.Entries())
        if (!covered.count(e.name))
            missing.push_back(e.name);
    std::cout << "fault injection: " << pairs << " (function, failure point) pairs in " << rows
              << " rows over " << covered.size() << " of " << host.Entries().size()
              << " registered entries\n";
    for (const std::string &m : missing)
        std::cout << "  no row for " << m << "\n";
    EXPECT_TRUE(missing.empty());
}

} // namespace
} // namespace proof
