// Key polling: which of Tab, Enter and Esc is down, queried in that order and
// no further than the first key found down.
#include "suggest_fixture.h"

namespace codewren_test
{
namespace
{

using KeysTest = SuggestTest;

// The virtual keys a call queried, in order.
std::vector<std::int32_t> Queried(const CallResult &r)
{
    std::vector<std::int32_t> out;
    for (const hostsim::HostCall &c : r.calls)
        if (c.routine == abi::kKeyState)
            out.push_back(c.Int(0));
    return out;
}

TEST_F(KeysTest, FirstKeyDownInTheOrderTabEnterEsc)
{
    struct Case {
        std::vector<int> down;
        const char *answer;
        std::vector<std::int32_t> queried;
    } cases[] = {
        {{}, "", {9, 13, 27}},      {{9}, "TAB", {9}},           {{13}, "ENTER", {9, 13}},
        {{27}, "ESC", {9, 13, 27}}, {{9, 27}, "TAB", {9}},       {{13, 27}, "ENTER", {9, 13}},
        {{9, 13, 27}, "TAB", {9}},  {{32, 65}, "", {9, 13, 27}},
    };
    Init();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        host.ReleaseAllKeys();
        for (int k : c.down)
            host.PressKey(k);
        CallResult r = Call("CODEWREN_CHECKKEYS");
        EXPECT_EQ(r.results, std::vector<HostValue>{C(c.answer)});
        EXPECT_EQ(Queried(r), c.queried);
        EXPECT_TRUE(r.trace.empty());
        EXPECT_EQ(r.calls.size(), c.queried.size() + 1);
    }
}

TEST_F(KeysTest, NotInitializedQueriesNoKey)
{
    host.PressKey(9);
    for (bool afterShutdown : {false, true}) {
        SCOPED_TRACE(afterShutdown ? "after shutdown" : "before init");
        if (afterShutdown) {
            Init();
            Call("CODEWREN_SHUTDOWN");
        }
        CallResult r = Call("CODEWREN_CHECKKEYS");
        EXPECT_EQ(r.results, std::vector<HostValue>{C("")});
        EXPECT_TRUE(Queried(r).empty());
        EXPECT_EQ(r.calls.size(), 1u);
        EXPECT_TRUE(r.trace.empty());
    }
}

TEST_F(KeysTest, KeyReleasedBetweenPollsIsNotReported)
{
    Init();
    host.PressKey(27);
    EXPECT_EQ(Call("CODEWREN_CHECKKEYS").Value(), C("ESC"));
    host.ReleaseKey(27);
    EXPECT_EQ(Call("CODEWREN_CHECKKEYS").Value(), C(""));
}

TEST_F(KeysTest, PollingLeavesTheSuggestionAlone)
{
    Init();
    EXPECT_EQ(Call("CODEWREN_CHECKKEYS").Value(), C("")); // no window at all
    const std::int32_t h = OpenAt("abc", 3);
    Show("XY");
    const std::string before = Call("CODEWREN_STATUS").Value().text;
    host.PressKey(9);
    CallResult r = Call("CODEWREN_CHECKKEYS");
    EXPECT_EQ(r.Value(), C("TAB"));
    EXPECT_FALSE(CallsRoutine(r, abi::kWOnTop));
    EXPECT_EQ(Call("CODEWREN_STATUS").Value().text, before);
    EXPECT_EQ(Call("CODEWREN_ACCEPT").Value(), T());
    EXPECT_EQ(host.EditorOf(h).text, "abcXY");
    EXPECT_EQ(host.EditorOf(h).cursor, 5);
}

} // namespace
} // namespace codewren_test
