// The suggestion lifecycle: showing, withdrawing, accepting, testing and
// forgetting a suggestion in every library state, with the document, the
// cursor and the trace checked after each call.
#include "tests/suggest_fixture.h"

namespace codewren_test
{
namespace
{

// Bare message texts, passed through Line or Lines before they are compared with a trace. A
// withdraw run by CODEWREN_CLOSEWIN writes kHidden first and kCleared after it.
const std::string kShown = "Suggestion displayed successfully";
const std::string kHidden = "Suggestion hidden successfully";
const std::string kAccepted = "Suggestion accepted successfully";
const std::string kCleared = "Window reference cleared (not physically closed)";

// Seven functions are each called in states 0 (shut down), 1 (initialized, nothing shown) and 2
// (suggestion shown). A new function needs three rows here, one for each starting state.
TEST_F(SuggestTest, EveryFunctionInEveryState)
{
    // One editor serves all rows, so its text and cursor must be put back before each of them, and
    // the resolver's expected line can be built once.
    const std::int32_t h = host.OpenEditor("abc");
    const std::string v = ValidEditor(h);
    struct Case {
        const char *function;
        std::vector<Arg> args;
        int from;
        HostValue value;
        int to;
        std::string text; // the document afterwards
        std::vector<std::string> trace;
        bool resultOnly; // the call ran no host routine but its return routine
    };
    // State 2 starts from "abc" + the suggestion "XY" at 3, cursor at 3.
    const Case cases[] = {
        {"CODEWREN_SUGGEST", {"Q"}, 0, F(), 0, "abc", {}, true},
        {"CODEWREN_SUGGEST", {"Q"}, 1, T(), 2, "abcQ", {v, kShown}, false},
        {"CODEWREN_SUGGEST", {"Q"}, 2, T(), 2, "abcQXY", {v, kShown}, false},
        {"CODEWREN_HIDE", {}, 0, F(), 0, "abc", {}, true},
        {"CODEWREN_HIDE", {}, 1, F(), 1, "abc", {}, true},
        {"CODEWREN_HIDE", {}, 2, T(), 1, "abc", {v, kHidden}, false},
        {"CODEWREN_ACCEPT", {}, 0, F(), 0, "abc", {}, true},
        {"CODEWREN_ACCEPT", {}, 1, F(), 1, "abc", {}, true},
        {"CODEWREN_ACCEPT", {}, 2, T(), 1, "abcXY", {v, kAccepted}, false},
        {"CODEWREN_ISSELECTED", {}, 0, F(), 0, "abc", {}, true},
        {"CODEWREN_ISSELECTED", {}, 1, F(), 1, "abc", {}, true},
        {"CODEWREN_ISSELECTED", {}, 2, T(), 2, "abcXY", {v}, false},
        {"CODEWREN_CLEARSTATE", {}, 0, T(), 0, "abc", {}, true},
        {"CODEWREN_CLEARSTATE", {}, 1, T(), 1, "abc", {}, true},
        {"CODEWREN_CLEARSTATE", {}, 2, T(), 1, "abcXY", {"Suggestion state cleared"}, false},
        {"CODEWREN_CHECKKEYS", {}, 0, C(""), 0, "abc", {}, true},
        {"CODEWREN_CHECKKEYS", {}, 1, C("TAB"), 1, "abc", {}, false},
        {"CODEWREN_CHECKKEYS", {}, 2, C("TAB"), 2, "abcXY", {}, false},
        {"CODEWREN_CLOSEWIN", {}, 0, F(), 0, "abc", {}, true},
        {"CODEWREN_CLOSEWIN", {}, 1, T(), 1, "abc", {v, kCleared}, false},
        {"CODEWREN_CLOSEWIN", {}, 2, T(), 1, "abc", {v, v, kHidden, kCleared}, false},
    };
    // Key 9 stays down for the whole table. CODEWREN_CHECKKEYS therefore answers "TAB" in states 1
    // and 2, and its empty answer in state 0 comes from the library's state, not from an idle
    // keyboard.
    host.PressKey(9);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.function) + " in state " + std::to_string(c.from));
        // The previous row may have left state 1 or 2. Shutting down first gives every row the
        // same base of state 0, from which Init and Show climb to the state wanted.
        Call("CODEWREN_SHUTDOWN");
        host.EditorOf(h).text = "abc";
        host.EditorOf(h).SetPos(3);
        if (c.from >= 1)
            Init();
        if (c.from == 2)
            Show("XY");
        // A fatal failure inside Show leaves only Show, not this test. This check stops the run
        // when the setup missed its state, since the comparisons below would then mean nothing.
        ASSERT_EQ(State(), c.from);
        host.ClearTrace();

        CallResult r = Call(c.function, c.args);
        EXPECT_EQ(r.dispatchAnswer, 0);
        EXPECT_FALSE(r.error.has_value());
        // A refusal also gives exactly one result; Value() is read only once that is certain.
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), c.value);
        EXPECT_EQ(r.trace, Lines(c.trace));
        if (c.resultOnly) {
            EXPECT_EQ(r.calls.size(), 1u) << r.calls.front().ToString();
        }
        EXPECT_EQ(State(), c.to);
        EXPECT_EQ(host.EditorOf(h).text, c.text);
    }
}

// The expected list gives each routine's number and, after a slash, its operation. "96/3" reads
// the cursor position and appears three times: for the resolver, for the suggestion's start, and
// after the insert for its end.
TEST_F(SuggestTest, ShowRunsTheHostRoutinesInOrder)
{
    const std::int32_t h = OpenAt("ab", 1);
    Init();
    CallResult r = Call("CODEWREN_SUGGEST", {"xyz"});
    EXPECT_EQ(Routines(r), (std::vector<std::string>{"45", "96/3", "96/2", "200", "10", "11", "13", "96/3",
                                                     "12", "96/0", "99", "96/3", "103", "106", "200", "20"}));
    // The cursor is set to the position just read, the stored copy goes in
    // with its own length, and the range read back is selected.
    EXPECT_EQ(r.calls[9].Int(1), 1);
    // The indices count from 0 in the list above, so a routine added or removed there shifts them:
    // 9 is "96/0", 10 is "99", 12 is "103" and 13 is "106". With the cursor at 1 and three
    // characters inserted, the selected range is 1 to 4.
    EXPECT_EQ(r.calls[10].Int(2), 3);
    EXPECT_EQ(r.calls[12].Int(1), 1);
    EXPECT_EQ(r.calls[12].Int(2), 4);
    EXPECT_EQ(r.calls[13].Int(1), 1);
    const hostsim::Editor &e = host.EditorOf(h);
    EXPECT_EQ(e.text, "axyzb");
    EXPECT_EQ(e.selStart, 1);
    EXPECT_EQ(e.selEnd, 4);
    EXPECT_EQ(e.switchFlag, 1);
}

// Each text is run twice, once withdrawn and once accepted. The cases put the cursor in an empty
// document, at the start, at the end and after a line break, and include bytes outside ASCII.
TEST_F(SuggestTest, RoundTripsLeaveTheDocumentAsBeforeOrKeepTheText)
{
    struct Case {
        std::string text;
        std::int32_t cursor;
        std::string suggestion;
    } cases[] = {
        {"", 0, "x"},
        {"abc", 0, "first "},
        {"abc", 3, "();"},
        {"line one\nline two", 9, "    indented\n"},
        {"a\r\nb", 3, "\r\n\r\n"},
        {"\xE9t\xE9", 1, "\xFF\x01 bytes"},
    };
    for (const Case &c : cases) {
        for (bool accept : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(c.text) + (accept ? " accept" : " hide"));
            Call("CODEWREN_SHUTDOWN");
            const std::int32_t h = OpenAt(c.text, c.cursor);
            Init();
            // Lengths and positions count bytes. The last suggestion has 8 of them, so shown at 1
            // it is selected from 1 to 9.
            const std::int32_t n = static_cast<std::int32_t>(c.suggestion.size());
            Show(c.suggestion);
            hostsim::Editor &e = host.EditorOf(h);
            const std::string withSuggestion =
                c.text.substr(0, c.cursor) + c.suggestion + c.text.substr(c.cursor);
            EXPECT_EQ(e.text, withSuggestion);
            EXPECT_EQ(e.selStart, c.cursor);
            EXPECT_EQ(e.selEnd, c.cursor + n);
            EXPECT_EQ(State(), 2);

            CallResult r = Call(accept ? "CODEWREN_ACCEPT" : "CODEWREN_HIDE");
            EXPECT_EQ(r.Value(), T());
            EXPECT_EQ(r.trace, Lines({ValidEditor(h), accept ? kAccepted : kHidden}));
            EXPECT_EQ(e.text, accept ? withSuggestion : c.text);
            // Accepting puts the cursor behind the suggestion, withdrawing puts it back where it
            // was: for "();" shown at 3 that is 6 or 3.
            EXPECT_EQ(e.cursor, accept ? c.cursor + n : c.cursor);
            EXPECT_FALSE(e.HasSelection());
            // Showing sets this flag to 1; accepting resets it to 0, while a withdraw leaves it as
            // it was.
            EXPECT_EQ(e.switchFlag, accept ? 0 : 1);
            EXPECT_EQ(State(), 1);

            // The record is gone: neither ending works a second time.
            for (const char *f : {"CODEWREN_HIDE", "CODEWREN_ACCEPT", "CODEWREN_ISSELECTED"}) {
                CallResult again = Call(f);
                EXPECT_EQ(again.Value(), F()) << f;
                // An empty trace means that the call refused before the resolver ran, as the
                // resolver would have written its own line.
                EXPECT_TRUE(again.trace.empty()) << f;
            }
            EXPECT_EQ(e.text, accept ? withSuggestion : c.text);
            host.CloseWindow(h);
        }
    }
}

// Both ends count as inside, so a cursor at 6, just behind the last character, still belongs to
// the suggestion, and 2 and 7 are the nearest positions outside.
TEST_F(SuggestTest, IsSelectedAtTheRangesEndsAndOnePastThem)
{
    // "abc" + "XYZ" + "def": the suggestion lies from 3 to 6.
    struct Case {
        std::int32_t cursor;
        bool inside;
    } cases[] = {
        // clang-format off
        {2, false},
        {3, true},
        {4, true},
        {6, true},
        {7, false},
        {0, false},
        {9, false},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cursor);
        Call("CODEWREN_SHUTDOWN");
        const std::int32_t h = OpenAt("abcdef", 3);
        Init();
        Show("XYZ");
        host.EditorOf(h).SetPos(c.cursor);

        CallResult r = Call("CODEWREN_ISSELECTED");
        EXPECT_EQ(r.Value(), c.inside ? T() : F());
        EXPECT_EQ(r.results.size(), 1u);
        // Only the resolver's line is expected, whichever way the test comes out.
        EXPECT_EQ(r.trace, Lines({ValidEditor(h)}));
        EXPECT_FALSE(CallsRoutine(r, abi::kEdSelect) || CallsRoutine(r, abi::kEdRemoveSelection) ||
                     CallsRoutine(r, abi::kEdSwitch));
        EXPECT_EQ(host.EditorOf(h).text, "abcXYZdef");
        // This function is more than a query: a cursor outside the range drops the record and
        // takes the library from state 2 back to 1.
        EXPECT_EQ(State(), c.inside ? 2 : 1);
        if (!c.inside) {
            // Forgotten: the text stays as ordinary text.
            EXPECT_EQ(Call("CODEWREN_ACCEPT").Value(), F());
            EXPECT_EQ(Call("CODEWREN_HIDE").Value(), F());
            EXPECT_EQ(host.EditorOf(h).text, "abcXYZdef");
        }
        host.CloseWindow(h);
    }
}

TEST_F(SuggestTest, SecondSuggestionReplacesTheRecord)
{
    const std::int32_t h = OpenAt("abc", 3);
    Init();
    Show("11");
    // The first show leaves the cursor at 3, so "22" goes in before "11" and does not overwrite
    // it, although "11" is selected. The record then covers 3 to 5.
    CallResult r = Call("CODEWREN_SUGGEST", {"22"});
    EXPECT_EQ(r.Value(), T());
    hostsim::Editor &e = host.EditorOf(h);
    EXPECT_EQ(e.text, "abc2211");
    EXPECT_EQ(State(), 2);
    // Only the new suggestion's range is withdrawn; the earlier one stays.
    EXPECT_EQ(Call("CODEWREN_HIDE").Value(), T());
    EXPECT_EQ(e.text, "abc11");
    EXPECT_EQ(e.cursor, 3);
    EXPECT_EQ(State(), 1);
}

// 2047 is the longest text shown whole and 2048 the first to lose a character. A text that is too
// long is cut and still succeeds.
TEST_F(SuggestTest, LongTextsAreCutTo2047Characters)
{
    struct Case {
        std::size_t length;
        std::size_t shown;
    } cases[] = {
        // clang-format off
        {1, 1},
        {2046, 2046},
        {2047, 2047},
        {2048, 2047},
        {10000, 2047},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        Call("CODEWREN_SHUTDOWN");
        // The brackets on either side would show an insert or a withdraw that reached beyond the
        // suggestion.
        const std::int32_t h = OpenAt("<>", 1);
        Init();
        std::string text;
        // A repeating alphabet, unlike one repeated letter, also reveals a text that was shifted
        // or cut at the wrong end.
        for (std::size_t i = 0; i < c.length; ++i)
            text += static_cast<char>('a' + i % 26);
        CallResult r = Call("CODEWREN_SUGGEST", {text});
        EXPECT_EQ(r.Value(), T());
        EXPECT_EQ(r.trace.back(), Line(kShown));
        hostsim::Editor &e = host.EditorOf(h);
        EXPECT_EQ(e.text, "<" + text.substr(0, c.shown) + ">");
        EXPECT_EQ(e.selEnd - e.selStart, static_cast<std::int32_t>(c.shown));
        // The whole shown text is withdrawn again.
        EXPECT_EQ(Call("CODEWREN_HIDE").Value(), T());
        EXPECT_EQ(e.text, "<>");
        host.CloseWindow(h);
    }
}

// The rows follow the order of the checks: a bad parameter count is refused without a trace line,
// then the window is judged, and the text only after that.
TEST_F(SuggestTest, ShowRefusals)
{
    struct Case {
        const char *name;
        std::vector<Arg> args;
        std::optional<std::int16_t> pCount;
        int front; // 0 none, 1 editor, 2 plain window, 3 a window whose handle is -1
        // "@" stands for the resolver's line, whose window handle is known only once the row's
        // editor is open.
        std::vector<std::string> trace;
        bool handleTouched;
    };
    // The "leading NUL" text is built with an explicit length, because a plain literal would end
    // at its first byte. It is refused with the same line as the empty text.
    const Case cases[] = {
        {"no parameter", {}, std::nullopt, 1, {}, false},
        {"count 0 with a parameter", {"x"}, 0, 1, {}, false},
        {"negative count", {"x"}, -1, 1, {}, false},
        {"no window",
         {"x"},
         std::nullopt,
         0,
         {"No active window found", "ShowSuggestion: Invalid window handle"},
         false},
        {"plain window",
         {"x"},
         std::nullopt,
         2,
         {"Active window is not an editor (invalid position)", "ShowSuggestion: Invalid window handle"},
         false},
        {"handle -1",
         {"x"},
         std::nullopt,
         3,
         {ValidEditor(-1), "ShowSuggestion: Invalid window handle"},
         false},
        {"empty text", {""}, std::nullopt, 1, {"@", "ShowSuggestion: Invalid suggestion text"}, true},
        {"leading NUL",
         {std::string("\0abc", 4)},
         std::nullopt,
         1,
         {"@", "ShowSuggestion: Invalid suggestion text"},
         true},
    };
    Init();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t h = 0;
        if (c.front == 1)
            h = OpenAt("doc", 1);
        if (c.front == 2)
            h = host.OpenPlainWindow("form");
        // No window is opened here, so h stays 0 and the closing step at the end is skipped.
        if (c.front == 3) {
            // The resolver's probing passes: -1 comes back as the editor.
            host.ForceAnswer(abi::kWOnTop, -1, -1);
            host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, 0);
            host.ForceAnswer(abi::kEdPos, abi::kOpLineNum, 1);
        }
        std::vector<std::string> trace = c.trace;
        for (std::string &line : trace)
            if (line == "@")
                line = ValidEditor(h);

        // This goes to the host directly so that a row can pass a parameter count that disagrees
        // with its arguments.
        CallResult r = host.Call("CODEWREN_SUGGEST", c.args, c.pCount);
        // The forced answers must be gone before State() is asked and the next row opens its
        // window.
        host.ClearControls();
        EXPECT_EQ(r.Value(), F());
        EXPECT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.trace, Lines(trace));
        EXPECT_EQ(State(), 1);
        if (c.front == 1) {
            EXPECT_EQ(host.EditorOf(h).text, "doc");
        }
        EXPECT_FALSE(CallsRoutine(r, abi::kEdInsert) || CallsRoutine(r, abi::kEdSelect));
        EXPECT_EQ(CallsRoutine(r, abi::kSetHandSize), c.handleTouched);
        // Whatever the refusal, no parameter handle may stay locked. Where the call ended before
        // reaching the text, its bytes must also be exactly those passed in.
        for (const hostsim::HandleReport &p : r.params) {
            EXPECT_EQ(p.lockCount, 0);
            if (!c.handleTouched) {
                EXPECT_EQ(p.bytes, c.args.at(0).text);
            }
        }
        if (h != 0)
            host.CloseWindow(h);
    }
}

} // namespace
} // namespace codewren_test
