// The simulated host's own behaviour where a careless host would crash: a
// library that refuses to load, host routines reached with no arguments, a
// forced editor environment with no record to fill, and the one table of
// routine names that transcripts print and scripts read.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "hostsim/host.h"
#include "tests/fixture.h"

namespace
{

namespace abi = hostsim::abi;
using hostsim::Host;
using hostsim::Word;

TEST(RefusedLoad, LeavesNothingToCallInto)
{
    Host host;
    try {
        host.Load(REFUSING_LIBRARY_FILE);
        FAIL() << "the refused load did not throw";
    } catch (const hostsim::LoadError &e) {
        EXPECT_NE(std::string(e.what()).find("refused the load request"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(host.Loaded());
    EXPECT_EQ(host.Table(), nullptr);
    EXPECT_TRUE(host.Entries().empty());

    // The module is unloaded: every later request fails in the host, none
    // reaches it (it would answer 7, or the call would land in unmapped code).
    for (const std::int32_t kind : {abi::kCall, abi::kUnload, abi::kLoad}) {
        SCOPED_TRACE("request kind " + std::to_string(kind));
        abi::ParamBlk params{};
        abi::Request request{kind, nullptr, nullptr, &params};
        EXPECT_THROW(host.Dispatch(&request), std::logic_error);
    }
    EXPECT_THROW(host.Call("CODEWREN_INIT"), std::invalid_argument);
    EXPECT_NO_THROW(host.Unload());

    // The same host loads a library that accepts and calls it.
    host.Load(codewren_test::LibraryPath());
    EXPECT_EQ(host.Call("CODEWREN_VERSION").Value(), hostsim::HostValue::Character("1.0.0"));
}

// Each routine's argument count as the kit gives it.
const std::map<std::int32_t, std::int32_t> kArgumentCounts = {
    {abi::kSetHandSize, 2},       {abi::kHLock, 1},       {abi::kHUnLock, 1},
    {abi::kHandToPtr, 1},         {abi::kRetLogical, 1},  {abi::kRetInt, 2},
    {abi::kRetChar, 1},           {abi::kWOnTop, 1},      {abi::kError, 1},
    {abi::kEdOpenFile, 2},        {abi::kEdPos, 3},       {abi::kEdInsert, 3},
    {abi::kEdRemoveSelection, 3}, {abi::kEdGetChar, 2},   {abi::kEdGetStr, 4},
    {abi::kEdSelect, 3},          {abi::kEdCopy, 2},      {abi::kEdSwitch, 2},
    {abi::kEdGetEnv, 3},          {abi::kDebugOutput, 1}, {abi::kKeyState, 1},
};

TEST(NullArguments, EveryRoutineRaisesWithoutReadingThem)
{
    Host host;
    host.OpenEditor("x = 1\n");
    for (const hostsim::RoutineId &r : hostsim::Routines()) {
        SCOPED_TRACE(r.name);
        const auto count = kArgumentCounts.find(r.routine);
        ASSERT_NE(count, kArgumentCounts.end()) << "no argument count for routine " << r.routine;
        std::int32_t raised = 0;
        const Word answer = host.Answer(r.routine, nullptr, count->second, &raised);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(answer, 0);
    }
}

TEST(ForcedEnvironment, FillsOnlyARecordItWasGiven)
{
    struct Case {
        const char *what;
        bool forced;
        bool record;
        std::int32_t raised;
        Word answer;
        abi::EdEnv want; // the record afterwards
    } cases[] = {
        {"forced, no record", true, false, 1, 0, {}},
        {"forced, a record", true, true, 0, 5, {40, 3, 9, 1, {}}},
        {"reference, no record", false, false, 1, 0, {}},
        {"reference, a record", false, true, 0, 1, {6, 2, 4, 0, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        const std::int32_t window = host.OpenEditor("x = 1\n", true);
        host.EditorOf(window).Select(2, 4);
        if (c.forced)
            host.ForceEnv(5, 40, 3, 9, 1);
        abi::EdEnv env{-1, -1, -1, -1, {}};
        const Word args[3] = {window, c.record ? reinterpret_cast<Word>(&env) : 0, 1};
        std::int32_t raised = 0;
        const Word answer = host.Answer(abi::kEdGetEnv, args, 3, &raised);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(answer, c.answer);
        if (c.record) {
            EXPECT_EQ(env.length, c.want.length);
            EXPECT_EQ(env.selStart, c.want.selStart);
            EXPECT_EQ(env.selEnd, c.want.selEnd);
            EXPECT_EQ(env.dirty, c.want.dirty);
        }
    }
}

TEST(RoutineNames, OneNameForEachRoutineAndOperation)
{
    std::set<std::string> names;
    std::set<std::pair<std::int32_t, std::int32_t>> routines;
    for (const hostsim::RoutineId &r : hostsim::Routines()) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(names.insert(r.name).second) << "name given twice";
        EXPECT_TRUE(routines.insert({r.routine, r.op}).second) << "routine named twice";
        EXPECT_EQ(hostsim::RoutineName(r.routine, r.op), r.name);
        // What a transcript prints is found again, in any case.
        std::string lower = r.name;
        for (char &ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(hostsim::FindRoutine(lower), &r);
        hostsim::HostCall call;
        call.routine = r.routine;
        call.args = {7, 0, r.op};
        EXPECT_EQ(call.ToString().rfind(std::string(r.name) + "(", 0), 0u) << call.ToString();
    }
    EXPECT_EQ(routines.size(), kArgumentCounts.size() + 3) << "routine 96 has four operations";
    EXPECT_EQ(hostsim::RoutineName(abi::kEdPos, 4), "routine 96");
    EXPECT_EQ(hostsim::RoutineName(57), "routine 57");
    EXPECT_EQ(hostsim::FindRoutine("_EdGetLine"), nullptr);
    EXPECT_EQ(hostsim::FindRoutine("routine 57"), nullptr);
}

} // namespace
