// Key polling: which of Tab, Enter and Esc is down, queried in that order and
// no further than the first key found down.
#include <optional>

#include "tests/suggest_fixture.h"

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

// A key counts as down when its state's high bit is set; the low bit alone
// (pressed since the last query, not held now) is not down.
TEST_F(KeysTest, FirstKeyDownInTheOrderTabEnterEsc)
{
    struct Case {
        std::vector<int> down;
        std::optional<std::int32_t> state; // answered for every key instead of the held keys'
        const char *answer;
        std::vector<std::int32_t> queried;
    } cases[] = {
        {{}, std::nullopt, "", {9, 13, 27}},
        {{9}, std::nullopt, "TAB", {9}},
        {{13}, std::nullopt, "ENTER", {9, 13}},
        {{27}, std::nullopt, "ESC", {9, 13, 27}},
        {{9, 27}, std::nullopt, "TAB", {9}},
        {{13, 27}, std::nullopt, "ENTER", {9, 13}},
        {{9, 13, 27}, std::nullopt, "TAB", {9}},
        {{32, 65}, std::nullopt, "", {9, 13, 27}},
        {{}, 0x0001, "", {9, 13, 27}},
        {{}, 0x8000, "TAB", {9}},
        {{}, 0x8001, "TAB", {9}},
        {{}, 0x7FFF, "", {9, 13, 27}},
    };
    Init();
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.answer << " state " << c.state.value_or(-1));
        host.ReleaseAllKeys();
        for (int k : c.down)
            host.PressKey(k);
        if (c.state)
            host.ForceAnswer(abi::kKeyState, -1, static_cast<hostsim::Word>(*c.state));
        CallResult r = Call("CODEWREN_CHECKKEYS");
        host.ClearControls();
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
