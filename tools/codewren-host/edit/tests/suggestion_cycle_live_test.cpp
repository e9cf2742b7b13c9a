// The cycle's compositions on the built library: typing through a shown
// suggestion, alternatives, partial accept, a suggestion kept in its own
// window, rewrites, the cache and the session's counts.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

#include "tools/codewren-host/edit/suggestion_cycle.h"
#include "tools/codewren-host/edit/tests/library_fixture.h"

namespace
{

using codewren_edit::Clock;
using codewren_edit::CycleOptions;
using codewren_edit::SuggestionCycle;
using namespace std::chrono_literals;

constexpr int kVkTab = 9;
constexpr int kVkEscape = 27;
const Clock::time_point t0 = Clock::time_point{} + 1h;
// The document's form: the host's own, CR LF line ends and Windows-1252.
const codewren_edit::TextForm kForm;

// A started cycle before an editor holding `text`, the cursor at its end,
// with the suggestion asked for and shown.
struct Live {
    hostsim::Host host;
    std::int32_t window = 0;
    codewren_edit::Library library{host};
    codewren_edit::MessageLine messages;
    std::unique_ptr<SuggestionCycle> cycle;

    explicit Live(const std::string &text, CycleOptions options = {})
    {
        host.Load(codewren_edit_test::LibraryPath());
        window = host.OpenEditor(text, true, "t.prg");
        Ed().SetPos(Ed().Length());
        cycle = std::make_unique<SuggestionCycle>(host, library, messages, options);
        EXPECT_TRUE(cycle->Start());
    }
    hostsim::Editor &Ed()
    {
        return host.EditorOf(window);
    }
    // A pause in typing after an edit at `at`; waits for a provider's answer.
    void Pause(Clock::time_point at)
    {
        cycle->Edited(at, "", kForm);
        cycle->Tick(at + 400ms, kForm);
        for (int i = 0; i < 1000 && cycle->Waiting(); ++i) {
            std::this_thread::sleep_for(5ms);
            cycle->Tick(at + 400ms, kForm);
        }
    }
    void Press(int key)
    {
        host.PressKey(key);
        cycle->Trapped();
        host.ReleaseKey(key);
    }
};

TEST(CycleLive, TypingThroughKeepsTheRestShownAtOnce)
{
    Live l("lnTotal = 0\nx = lnT");
    l.Pause(t0);
    ASSERT_TRUE(l.cycle->Shown());
    EXPECT_EQ(l.Ed().Selected(), "otal");
    // The user types what it says next: the rest at once, nothing pending.
    l.Ed().TypeText("o");
    l.cycle->Edited(t0 + 1s, "o", kForm);
    EXPECT_TRUE(l.cycle->Shown());
    EXPECT_EQ(l.Ed().text, "lnTotal = 0\nx = lnTotal");
    EXPECT_EQ(l.Ed().Selected(), "tal");
    EXPECT_EQ(l.cycle->NextDeadline(), Clock::time_point::max());
    // Something else: the suggestion is gone, the user's text stays.
    l.Ed().TypeText("x");
    l.cycle->Edited(t0 + 2s, "x", kForm);
    EXPECT_FALSE(l.cycle->Shown());
    EXPECT_EQ(l.Ed().text, "lnTotal = 0\nx = lnTox");
    EXPECT_EQ(l.messages.Text(), "Suggestion typed over: your text stays");
    EXPECT_EQ(l.cycle->Counted().shown, 1);
}

TEST(CycleLive, AlternativesInTurnThenWithdrawn)
{
    Live l("DO");
    l.Pause(t0);
    ASSERT_TRUE(l.cycle->Shown());
    EXPECT_EQ(l.cycle->Which(), "1/2");
    const struct {
        int step;
        const char *text;
        const char *which;
    } steps[] = {{1, "DO CASE", "2/2"},
                 {1, "DO WHILE .T.", "1/2"},
                 {-1, "DO CASE", "2/2"},
                 {-3, "DO WHILE .T.", "1/2"}};
    for (const auto &s : steps) {
        l.cycle->Alternate(s.step);
        EXPECT_EQ(l.Ed().text, s.text);
        EXPECT_EQ(l.cycle->Which(), s.which);
        EXPECT_EQ(l.Ed().Selected(), std::string(s.text).substr(2));
    }
    l.Press(kVkEscape);
    EXPECT_FALSE(l.cycle->Shown());
    EXPECT_EQ(l.Ed().text, "DO");
    EXPECT_EQ(l.cycle->Counted().shown, 1);
    EXPECT_EQ(l.cycle->Counted().withdrawn, 1);
    EXPECT_EQ(l.cycle->Counted().accepted, 0);
    l.cycle->Alternate(1);
    EXPECT_EQ(l.messages.Text(), "No suggestion shown here");
}

TEST(CycleLive, PartsThenTabCounted)
{
    Live l("lcName = ALLTRIM(lcInput)\nlcName =");
    l.Pause(t0);
    ASSERT_TRUE(l.cycle->Shown());
    ASSERT_TRUE(l.cycle->AcceptWord());
    EXPECT_EQ(l.Ed().Selected(), "(lcInput)");
    ASSERT_TRUE(l.cycle->AcceptWord());
    EXPECT_EQ(l.Ed().Selected(), "lcInput)");
    EXPECT_EQ(l.cycle->Counted().partly, 2);
    l.Press(kVkTab);
    EXPECT_FALSE(l.cycle->Shown());
    EXPECT_EQ(l.Ed().text, "lcName = ALLTRIM(lcInput)\nlcName = ALLTRIM(lcInput)");
    EXPECT_EQ(l.Ed().cursor, l.Ed().Length());
    EXPECT_EQ(l.cycle->Counted().accepted, 1);
    EXPECT_FALSE(l.cycle->AcceptLine()) << "nothing shown: the key is not the cycle's";
}

TEST(CycleLive, ASuggestionStaysInItsWindow)
{
    Live l("IF llReady\n  EN");
    l.Pause(t0);
    ASSERT_TRUE(l.cycle->ShownHere());
    const std::int32_t other = l.host.OpenEditor("x", true, "u.prg");
    EXPECT_TRUE(l.cycle->Shown());
    EXPECT_FALSE(l.cycle->ShownHere());
    EXPECT_EQ(l.cycle->KeysHint(), "");
    // Tab and Esc there: the library refuses them, the suggestion stays.
    l.Press(kVkTab);
    EXPECT_EQ(l.cycle->TakeRefused(), "TAB");
    EXPECT_EQ(l.cycle->TakeRefused(), "") << "told once";
    l.Press(kVkEscape);
    EXPECT_EQ(l.cycle->TakeRefused(), "ESC");
    // Typing there neither forgets it nor asks for another.
    l.host.EditorOf(other).TypeText("y");
    l.cycle->Edited(t0 + 1s, "y", kForm);
    l.cycle->Tick(t0 + 2s, kForm);
    EXPECT_TRUE(l.cycle->Shown());
    EXPECT_EQ(l.Ed().text, "IF llReady\n  ENDIF");
    EXPECT_EQ(l.host.EditorOf(other).text, "yx");
    // Back in its window, Tab accepts it; its closer goes to its opener's column.
    l.host.BringToFront(l.window);
    EXPECT_TRUE(l.cycle->ShownHere());
    l.Press(kVkTab);
    EXPECT_FALSE(l.cycle->Shown());
    EXPECT_EQ(l.cycle->TakeRealign(), std::optional<std::string>(""));
    EXPECT_EQ(l.cycle->TakeRealign(), std::nullopt);
}

TEST(CycleLive, RewriteWithdrawnOrKept)
{
    for (bool keep : {false, true}) {
        Live l("a = 1\r\nb = 2\r\n");
        l.cycle->Rewrite(t0, kForm);
        EXPECT_EQ(l.messages.Text(), "Select the text to rewrite first (Shift with the arrow keys)");
        l.Ed().Select(7, 14);
        l.cycle->Rewrite(t0, kForm);
        ASSERT_TRUE(l.cycle->Rewriting());
        EXPECT_EQ(l.Ed().text, "a = 1\r\n* b = 2\r\n");
        EXPECT_EQ(l.cycle->Original(), "b = 2\r\n");
        EXPECT_TRUE(l.cycle->AcceptWord());
        EXPECT_TRUE(l.cycle->Rewriting());
        EXPECT_EQ(l.messages.Text(), "A rewrite is kept whole (Tab) or not at all (Esc)");
        EXPECT_EQ(l.Ed().text, "a = 1\r\n* b = 2\r\n");
        l.Press(keep ? kVkTab : kVkEscape);
        EXPECT_FALSE(l.cycle->Shown());
        if (keep) {
            EXPECT_EQ(l.Ed().text, "a = 1\r\n* b = 2\r\n");
            EXPECT_EQ(l.cycle->TakeReselect(), std::nullopt);
        } else {
            EXPECT_EQ(l.Ed().text, "a = 1\r\nb = 2\r\n");
            const auto range = l.cycle->TakeReselect();
            ASSERT_TRUE(range.has_value());
            EXPECT_EQ(range->first, 7);
            EXPECT_EQ(range->second, 14);
        }
    }
}

TEST(CycleLive, TheSamePlaceAgainAsksNoProvider)
{
    std::signal(SIGPIPE, SIG_IGN);
    char marker[] = "/tmp/codewren-cache-XXXXXX";
    const int fd = mkstemp(marker);
    ASSERT_GE(fd, 0);
    close(fd);
    std::remove(marker);
    // Answers once: a second run fails.
    CycleOptions options;
    options.provider = std::string("test ! -e ") + marker + " && touch " + marker + " && printf 'otal\\0ype'";
    Live l("lnTotal = 0\nx = lnT", options);
    l.Pause(t0);
    ASSERT_TRUE(l.cycle->Shown()) << l.messages.Text();
    EXPECT_EQ(l.cycle->Which(), "1/2");
    l.Press(kVkEscape);
    ASSERT_FALSE(l.cycle->Shown());
    l.Pause(t0 + 10s);
    EXPECT_TRUE(l.cycle->Shown()) << l.messages.Text();
    EXPECT_EQ(l.Ed().Selected(), "otal");
    EXPECT_EQ(l.cycle->Counted().fromCache, 1);
    // Typed on into it, after a pause: the rest, from the cache too.
    l.Press(kVkEscape);
    l.Ed().TypeText("y");
    l.Pause(t0 + 20s);
    EXPECT_TRUE(l.cycle->Shown()) << l.messages.Text();
    EXPECT_EQ(l.Ed().Selected(), "pe");
    EXPECT_EQ(l.cycle->Counted().fromCache, 2);
    std::remove(marker);
}

// Past what the library shows: a suggestion is held as shown (2047
// characters), a rewrite is not shown at all.
TEST(CycleLive, LongerThanTheLibraryShows)
{
    std::signal(SIGPIPE, SIG_IGN);
    CycleOptions options;
    options.provider = "head -c 3000 /dev/zero | tr '\\0' a";
    Live l("x = ", options);
    l.Pause(t0);
    ASSERT_TRUE(l.cycle->Shown()) << l.messages.Text();
    EXPECT_EQ(l.Ed().Selected(), std::string(2047, 'a'));
    l.Ed().TypeText("a");
    l.cycle->Edited(t0 + 1s, "a", kForm);
    EXPECT_EQ(l.Ed().Selected(), std::string(2046, 'a'));
    EXPECT_EQ(l.Ed().Length(), 4 + 2047);

    Live r("b = 2\n", options);
    r.Ed().Select(0, 6);
    r.cycle->Rewrite(t0, kForm);
    for (int i = 0; i < 1000 && r.cycle->Waiting(); ++i) {
        std::this_thread::sleep_for(5ms);
        r.cycle->Tick(t0, kForm);
    }
    EXPECT_FALSE(r.cycle->Shown());
    EXPECT_EQ(r.messages.Text(),
              "The rewrite is too long to show (2047 characters at most); your text is as it was");
    EXPECT_EQ(r.Ed().text, "b = 2\n");
    EXPECT_EQ(r.Ed().Selected(), "b = 2\n");
}

} // namespace
