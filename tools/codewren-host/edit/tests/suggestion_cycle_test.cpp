// The suggestion cycle on the built library through the simulated host, on a
// clock the test holds: what is due when, that nothing is pending while a
// suggestion is shown, and that keys and cursor moves are acted on as they
// come.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/suggestion_cycle.h"

namespace
{

using codewren_edit::Clock;
using codewren_edit::CycleOptions;
using codewren_edit::SuggestionCycle;
using namespace std::chrono_literals;

constexpr int kVkTab = 9;
constexpr int kVkEscape = 27;
constexpr Clock::time_point kNever = Clock::time_point::max();
// The document's form: the host's own, CR LF line ends and Windows-1252.
const codewren_edit::TextForm kForm;

// A started cycle before an editor whose cursor ends "IF llReady\n  EN": the
// built-in source completes it with "DIF".
class CycleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A host of its own each time, so that table rows start alike.
        cycle.reset();
        library.reset();
        hostOwned = std::make_unique<hostsim::Host>();
        hostsim::Host &host = *hostOwned;
        host.Load(CODEWREN_LIBRARY_FILE);
        editor = &host.EditorOf(host.OpenEditor("IF llReady\n", true, "t.prg"));
        editor->SetPos(editor->Length());
        editor->TypeText("  EN");
    }

    SuggestionCycle &Started(CycleOptions options = {})
    {
        library = std::make_unique<codewren_edit::Library>(*hostOwned);
        messages.Clear();
        cycle = std::make_unique<SuggestionCycle>(*hostOwned, *library, messages, options);
        EXPECT_TRUE(cycle->Start());
        return *cycle;
    }

    // Shows the suggestion at t0 + the debounce.
    SuggestionCycle &Shown()
    {
        SuggestionCycle &c = Started();
        c.Edited(t0, "", kForm);
        c.Tick(t0 + 400ms, kForm);
        EXPECT_TRUE(c.Shown());
        EXPECT_EQ(editor->text, "IF llReady\n  ENDIF");
        return c;
    }

    std::unique_ptr<hostsim::Host> hostOwned;
    hostsim::Editor *editor = nullptr;
    std::unique_ptr<codewren_edit::Library> library;
    codewren_edit::MessageLine messages;
    std::unique_ptr<SuggestionCycle> cycle;
    const Clock::time_point t0 = Clock::time_point{} + 1h;
};

TEST_F(CycleTest, TheDebounceEndsOnTheCallersClock)
{
    SuggestionCycle &c = Started();
    EXPECT_EQ(c.NextDeadline(), kNever) << "nothing pending before an edit";
    c.Edited(t0, "", kForm);
    EXPECT_EQ(c.NextDeadline(), t0 + 400ms);
    c.Tick(t0 + 399ms, kForm);
    EXPECT_FALSE(c.Shown());
    EXPECT_EQ(editor->text, "IF llReady\n  EN");
    // A later edit moves the deadline on.
    c.Edited(t0 + 300ms, "", kForm);
    c.Tick(t0 + 400ms, kForm);
    EXPECT_FALSE(c.Shown());
    EXPECT_EQ(c.NextDeadline(), t0 + 700ms);
    c.Tick(t0 + 700ms, kForm);
    EXPECT_TRUE(c.Shown());
    EXPECT_EQ(messages.Text(), "Suggestion: Tab accepts, Esc withdraws");
    // Shown, nothing is due on a clock: keys and moves end it.
    EXPECT_EQ(c.NextDeadline(), kNever);
    std::vector<pollfd> fds;
    c.Watch(&fds);
    EXPECT_TRUE(fds.empty());
}

struct KeyCase {
    const char *name;
    int virtualKey; // held on the host when the press arrives; 0: none
    bool shownAfter;
    const char *text;
    const char *message;
};

const KeyCase kKeys[] = {
    {"Tab accepts", kVkTab, false, "IF llReady\n  ENDIF", "Suggestion accepted"},
    {"Esc withdraws", kVkEscape, false, "IF llReady\n  EN", "Suggestion withdrawn"},
    // The library reads the keys: a press it does not see does nothing.
    {"no key held", 0, true, "IF llReady\n  ENDIF", "Suggestion: Tab accepts, Esc withdraws"},
};

TEST_F(CycleTest, APressIsActedOnWhenItArrives)
{
    for (const KeyCase &k : kKeys) {
        SCOPED_TRACE(k.name);
        SetUp();
        SuggestionCycle &c = Shown();
        if (k.virtualKey != 0)
            hostOwned->PressKey(k.virtualKey);
        c.Trapped();
        EXPECT_EQ(c.Shown(), k.shownAfter);
        EXPECT_EQ(editor->text, k.text);
        EXPECT_EQ(messages.Text(), k.message);
        EXPECT_EQ(codewren_edit::StatusState(library->Status()), k.shownAfter ? 2 : 1);
    }
}

TEST_F(CycleTest, APressSeenOnlyOnceAnotherKeyIsLetGo)
{
    SuggestionCycle &c = Shown();
    c.Trapped(); // the key had not reached the host's table yet
    ASSERT_TRUE(c.Shown());
    hostOwned->PressKey(kVkTab);
    c.Released();
    EXPECT_FALSE(c.Shown());
    EXPECT_EQ(messages.Text(), "Suggestion accepted");
}

TEST_F(CycleTest, AMoveOutOfTheSuggestionIsCheckedAtOnce)
{
    SuggestionCycle &c = Shown();
    editor->SetPos(editor->Length()); // its end: still inside
    c.Moved();
    EXPECT_TRUE(c.Shown());
    editor->SetPos(0);
    c.Moved();
    EXPECT_FALSE(c.Shown());
    EXPECT_EQ(messages.Text(), "Cursor left the suggestion: kept as text");
    EXPECT_EQ(editor->text, "IF llReady\n  ENDIF");
}

TEST_F(CycleTest, TheProvidersTimeLimitIsADeadline)
{
    std::signal(SIGPIPE, SIG_IGN);
    CycleOptions options;
    options.provider = "exec sleep 30";
    options.timeout = 2s;
    SuggestionCycle &c = Started(options);
    c.Edited(t0, "", kForm);
    c.Tick(t0 + 400ms, kForm);
    ASSERT_TRUE(c.Waiting());
    EXPECT_EQ(c.NextDeadline(), t0 + 2400ms);
    std::vector<pollfd> fds;
    c.Watch(&fds);
    EXPECT_FALSE(fds.empty()) << "the provider's answer is waited on";
    c.Tick(t0 + 2399ms, kForm);
    EXPECT_TRUE(c.Waiting());
    c.Tick(t0 + 2400ms, kForm);
    EXPECT_FALSE(c.Waiting());
    EXPECT_EQ(messages.Text(), "Provider timed out after 2.0 s; no suggestion");
    EXPECT_EQ(c.NextDeadline(), kNever);
}

// One pass of the editor's loop as it treats the status line's message: the
// user's part (`user`, with `keyed` when a key came), then the driver's own
// at `now`, after which a message the user's part left is put back.
void Pass(SuggestionCycle &c, codewren_edit::MessageLine &messages, codewren_edit::MessageHold &hold,
          bool keyed, const std::function<void()> &user, Clock::time_point now)
{
    hold.BeforeUser(messages.Text());
    user();
    hold.AfterUser(messages.Text(), keyed, false);
    c.Tick(now, kForm);
    if (const std::optional<std::string> held = hold.Replaced(messages.Text()))
        messages.Say(*held);
}

TEST_F(CycleTest, TheMessageOfAKeyStaysWhenASuggestionArrivesAfterIt)
{
    SuggestionCycle &c = Started();
    codewren_edit::MessageHold hold;
    Pass(
        c, messages, hold, true, [&] { c.Edited(t0, "", kForm); }, t0);
    // Saved before the pause ended: the suggestion comes after the save.
    Pass(
        c, messages, hold, true, [&] { messages.Say("Saved t.prg (15 bytes)"); }, t0 + 10ms);
    Pass(
        c, messages, hold, false, [] {}, t0 + 400ms);
    ASSERT_TRUE(c.Shown());
    EXPECT_EQ(messages.Text(), "Saved t.prg (15 bytes)");
    // The next key says its own.
    hostOwned->PressKey(kVkEscape);
    Pass(
        c, messages, hold, true, [&] { c.Trapped(); }, t0 + 500ms);
    EXPECT_EQ(messages.Text(), "Suggestion withdrawn");
    // Typing says nothing, so the next suggestion's hint is shown.
    Pass(
        c, messages, hold, true, [&] { c.Edited(t0 + 600ms, "", kForm); }, t0 + 600ms);
    Pass(
        c, messages, hold, false, [] {}, t0 + 1000ms);
    ASSERT_TRUE(c.Shown());
    EXPECT_EQ(messages.Text(), "Suggestion: Tab accepts, Esc withdraws");
}

// The hold's rules, pass by pass: what the user's part leaves, then what the
// driver says on its own, and the message that stands after.
struct HoldStep {
    std::string before; // the message at the pass's start
    std::string user;   // after the user's part
    bool keyed;
    bool asked;
    std::string driver; // after the driver's part
    std::string shown;  // what stands then
};

struct HoldCase {
    const char *name;
    std::vector<HoldStep> steps;
};

const HoldCase kHoldCases[] = {
    {"a key's message is put back", {{"", "Saved a", true, false, "hint", "Saved a"}}},
    {"a key that says nothing holds nothing", {{"Saved a", "Saved a", true, false, "hint", "hint"}}},
    {"typing clears, the driver's message shows", {{"Saved a", "", true, false, "hint", "hint"}}},
    {"a held key's release is the user's too",
     {{"", "Suggestion accepted", false, false, "hint", "Suggestion accepted"}}},
    {"an answer the key asked for is shown",
     {{"", "Asking", true, true, "Rewrite: Tab keeps it", "Rewrite: Tab keeps it"}}},
    {"held across passes without a key",
     {{"", "Saved a", true, false, "Saved a", "Saved a"},
      {"Saved a", "Saved a", false, false, "hint", "Saved a"}}},
    {"the next key ends the hold",
     {{"", "Saved a", true, false, "Saved a", "Saved a"},
      {"Saved a", "Saved a", true, false, "hint", "hint"}}},
};

TEST(MessageHoldTest, TheUsersMessageStandsUntilTheirNextKey)
{
    for (const HoldCase &c : kHoldCases) {
        SCOPED_TRACE(c.name);
        codewren_edit::MessageHold hold;
        for (const HoldStep &step : c.steps) {
            hold.BeforeUser(step.before);
            hold.AfterUser(step.user, step.keyed, step.asked);
            const std::optional<std::string> held = hold.Replaced(step.driver);
            EXPECT_EQ(held.value_or(step.driver), step.shown);
        }
    }
}

} // namespace
