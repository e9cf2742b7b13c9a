// Binding a window with CODEWREN_SETWINDOW and releasing it with
// CODEWREN_CLOSEWIN, across the library's lifecycle.
#include <filesystem>
#include <fstream>

#include "tests/suggest_fixture.h"

namespace codewren_test
{
namespace
{

// Gives each test a small real file on disk, because binding goes through the host opening a path,
// and removes it afterwards.
class WindowTest : public SuggestTest
{
  protected:
    void SetUp() override
    {
        SuggestTest::SetUp();
        file = TempPath("codewren_window");
        // Binary mode keeps the line end as a single LF on Windows too, so the text read back from
        // the editor can be compared exactly.
        std::ofstream(file, std::ios::binary) << "? 'hello'\n";
    }
    void TearDown() override
    {
        std::filesystem::remove(file);
    }

    // One string carries the state, the bound handle and the initialized flag, so a single
    // comparison pins all three.
    std::string Status()
    {
        return Call("CODEWREN_STATUS").Value().text;
    }

    std::filesystem::path file;
};

// Trace line that ends a successful release. Only the library's reference goes; the tests still
// read the editor's text afterwards.
const std::string kCleared = "Window reference cleared (not physically closed)";

// Binding works in state 0. Initializing moves the state to 1 and leaves the handle alone, while
// shutdown resets both to 0.
TEST_F(WindowTest, BindingBeforeInitIsKeptThroughItAndClearedByShutdown)
{
    CallResult r = Call("CODEWREN_SETWINDOW", {file.string()});
    EXPECT_EQ(r.Value(), T());
    EXPECT_EQ(r.results.size(), 1u);
    // The call answers only true, so the handle has to come from the host, where the newly opened
    // file is in front.
    const std::int32_t h = host.Front();
    ASSERT_NE(h, 0);
    EXPECT_EQ(r.trace, Lines({"Window handle set to: " + std::to_string(h)}));
    EXPECT_EQ(host.EditorOf(h).text, "? 'hello'\n");
    EXPECT_EQ(host.EditorOf(h).path, file.string());
    EXPECT_EQ(Status(), "State: 0, Window: " + std::to_string(h) + ", Initialized: No");

    Init();
    EXPECT_EQ(Status(), "State: 1, Window: " + std::to_string(h) + ", Initialized: Yes");
    EXPECT_EQ(Call("CODEWREN_DEBUGWINDOW").Value().text,
              "Current window: " + std::to_string(h) + ", Is valid: Yes, State: 1");

    Call("CODEWREN_SHUTDOWN");
    EXPECT_EQ(Status(), "State: 0, Window: 0, Initialized: No");
}

TEST_F(WindowTest, FailedOpenKeepsTheEarlierBinding)
{
    ASSERT_EQ(Call("CODEWREN_SETWINDOW", {file.string()}).Value(), T());
    const std::int32_t h = host.Front();
    // Built once, before any failure, so every row is held to the same original handle.
    const std::string bound = "State: 0, Window: " + std::to_string(h) + ", Initialized: No";
    struct Case {
        const char *name;
        std::string path;
        // Empty lets the host try the path itself. A value replaces the host's answer, and those
        // rows use a file that exists, so the refusal can only come from the answer.
        std::optional<hostsim::Word> answer;
    } cases[] = {
        {"missing file", file.string() + ".missing", std::nullopt},
        {"host answers -1", file.string(), -1},
        {"host answers 0", file.string(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer)
            host.ForceAnswer(abi::kEdOpenFile, -1, *c.answer);
        CallResult r = Call("CODEWREN_SETWINDOW", {c.path});
        // Drops the forced answer before the next row runs.
        host.ClearControls();
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace, Lines({"Failed to open editor window"}));
        EXPECT_EQ(Status(), bound);
    }
}

TEST_F(WindowTest, SetWindowWithoutParameterRefusesSilently)
{
    CallResult r = host.Call("CODEWREN_SETWINDOW", {}, std::nullopt);
    EXPECT_EQ(r.Value(), F());
    EXPECT_TRUE(r.trace.empty());
    // Giving the result is itself a host call, so a count of one shows that no open was tried.
    EXPECT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(Status(), "State: 0, Window: 0, Initialized: No");
}

TEST_F(WindowTest, CloseWinRefusals)
{
    ASSERT_EQ(Call("CODEWREN_SETWINDOW", {file.string()}).Value(), T());
    const std::int32_t bound = host.Front();

    // Not initialized: silent, binding kept.
    CallResult r = Call("CODEWREN_CLOSEWIN");
    EXPECT_EQ(r.Value(), F());
    EXPECT_TRUE(r.trace.empty());
    EXPECT_EQ(r.calls.size(), 1u);

    Init();
    // A second editor, not the bound one, takes the suggestion: "abc" with the cursor at 3 becomes
    // "abcXY" and the state becomes 2.
    const std::int32_t h = OpenAt("abc", 3);
    Show("XY");
    // No editor in front: only the resolver traces; binding and suggestion
    // stay. The window whose handle is -1 passes the resolver's probing but
    // is no window to release. No window at all comes last: it closes both.
    enum class Front { Plain, HandleMinusOne, None };
    struct Case {
        const char *name;
        Front front;
        std::string line;
    } cases[] = {
        {"plain window in front", Front::Plain, "Active window is not an editor (invalid position)"},
        {"handle -1 in front", Front::HandleMinusOne, ValidEditor(-1)},
        {"no window", Front::None, "No active window found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t form = 0;
        switch (c.front) {
        case Front::Plain: form = host.OpenPlainWindow("form"); break;
        case Front::HandleMinusOne:
            host.ForceAnswer(abi::kWOnTop, -1, -1);
            // A position of 0 and a line number of 1 look like a real editor to the resolver, so
            // it traces handle -1 as valid and the refusal has to come after it.
            host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, 0);
            host.ForceAnswer(abi::kEdPos, abi::kOpLineNum, 1);
            break;
        case Front::None:
            host.CloseWindow(h);
            host.CloseWindow(bound);
            break;
        }
        r = Call("CODEWREN_CLOSEWIN");
        host.ClearControls();
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace, Lines({c.line}));
        // The old handle is still reported in the last row, although its window has been closed by
        // then: a refusal does not touch the binding.
        EXPECT_EQ(Status(), "State: 2, Window: " + std::to_string(bound) + ", Initialized: Yes");
        // In the last row this editor is already closed, so there is no text to read.
        if (c.front != Front::None) {
            EXPECT_EQ(host.EditorOf(h).text, "abcXY");
        }
        // The plain window must go before the last row, which needs no window left at all.
        if (form != 0)
            host.CloseWindow(form);
    }
}

TEST_F(WindowTest, CloseWinWithoutSuggestionClearsTheBinding)
{
    Init();
    // The second round starts with handle 0, left by the first, and expects the same answer and
    // trace: releasing nothing still succeeds.
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "window bound" : "nothing bound");
        if (bound) {
            ASSERT_EQ(Call("CODEWREN_SETWINDOW", {file.string()}).Value(), T());
        }
        // Any editor in front releases the binding, not only the bound one.
        const std::int32_t h = OpenAt("other", 0);
        CallResult r = Call("CODEWREN_CLOSEWIN");
        EXPECT_EQ(r.Value(), T());
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace, Lines({ValidEditor(h), kCleared}));
        EXPECT_EQ(Status(), "State: 1, Window: 0, Initialized: Yes");
        EXPECT_EQ(host.EditorOf(h).text, "other");
    }
}

TEST_F(WindowTest, CloseWinWithdrawsAShownSuggestionAndGivesOneResult)
{
    struct Case {
        const char *name;
        std::int32_t raise; // routine that fails in the withdraw, 0 for none
        std::string withdrawLine;
        int state;
        std::string text;
    } cases[] = {
        {"withdrawn", 0, "Suggestion hidden successfully", 1, "abc"},
        {"withdraw fails", abi::kEdRemoveSelection, "Error hiding suggestion", 2, "abcXY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from state 1 with nothing shown; the failing row would otherwise leave
        // state 2 to whatever follows it.
        Call("CODEWREN_SHUTDOWN");
        Init();
        ASSERT_EQ(Call("CODEWREN_SETWINDOW", {file.string()}).Value(), T());
        const std::int32_t h = OpenAt("abc", 3);
        Show("XY");
        if (c.raise != 0)
            host.RaiseOnCall(c.raise, 1);
        CallResult r = Call("CODEWREN_CLOSEWIN");
        host.ClearControls();
        // 0 means the failure raised in the withdraw was caught and did not leave the call.
        EXPECT_EQ(r.dispatchAnswer, 0);
        // Comparing the whole list shows that the withdraw adds no result of its own, whether it
        // works or fails.
        EXPECT_EQ(r.results, std::vector<HostValue>{T()});
        // The editor is resolved twice, once for the close and once for the withdraw, hence the
        // repeated line. The binding is cleared even after a failed withdraw.
        EXPECT_EQ(r.trace, Lines({ValidEditor(h), ValidEditor(h), c.withdrawLine, kCleared}));
        EXPECT_EQ(Status(), "State: " + std::to_string(c.state) + ", Window: 0, Initialized: Yes");
        EXPECT_EQ(host.EditorOf(h).text, c.text);
        host.CloseWindow(h);
    }
}

TEST_F(WindowTest, CloseWinLeavesASuggestionOfAnotherWindow)
{
    Init();
    const std::int32_t a = OpenAt("abc", 3);
    Show("XY");
    // Opened last, so it is in front. Its text is long enough to contain the suggestion's range, 3
    // to 5: a withdraw aimed at the wrong window would show, leaving "01256789".
    const std::int32_t b = OpenAt("0123456789", 0);
    CallResult r = Call("CODEWREN_CLOSEWIN");
    EXPECT_EQ(r.results, std::vector<HostValue>{T()});
    EXPECT_EQ(r.trace, Lines({ValidEditor(b), ValidEditor(b),
                              "Suggestion not hidden: it belongs to window " + std::to_string(a) +
                                  ", window " + std::to_string(b) + " is in front",
                              kCleared}));
    EXPECT_EQ(host.EditorOf(b).text, "0123456789");
    EXPECT_EQ(host.EditorOf(a).text, "abcXY");
    // State 2 remains because the suggestion is still shown in the other window.
    EXPECT_EQ(Status(), "State: 2, Window: 0, Initialized: Yes");
}

} // namespace
} // namespace codewren_test
