// CODEWREN_CONTEXT: how far back it reaches, the line-break trimming, the
// 4095 cap, its refusals and arithmetic on odd host answers; its guard is in
// the proof table (testsupport/cases.cpp).
#include <cstdint>
#include <limits>

#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

// Runs CODEWREN_CONTEXT against a simulated host and checks both what it returns and what it asked
// of the editor. The tables place a cursor in a small document or force the host's answers, make
// the call, and compare the value, the trace and, where the range matters, the recorded read. A
// call that reads text traces the resolver's line and then a summary, while a refused one stops
// before the summary, so comparing whole traces also shows how far the call got.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

using ContextTest = LibraryTest;

// The exact summary line the library must trace. `lines` is the count as the caller passed it, not
// the number of lines actually reached; `orig` is the length after the 4095 cap but before
// trimming, and `clean` the length after trimming.
std::string Summary(int lines, int current, int start, int orig, int clean)
{
    return "Context: Lines=" + std::to_string(lines) + ", CurrentLine=" + std::to_string(current) +
           ", StartLine=" + std::to_string(start) + ", OrigLen=" + std::to_string(orig) +
           ", CleanLen=" + std::to_string(clean);
}

// Twelve lines "L01" to "L12", four bytes each with their LF: line k starts
// at 4 (k - 1).
std::string TwelveLines()
{
    std::string text;
    // The padding below 10 keeps each line at four bytes, which the cursor and line-start formulas
    // of the next test depend on.
    for (int k = 1; k <= 12; ++k)
        text += (k < 10 ? "L0" : "L") + std::to_string(k) + "\n";
    return text;
}

TEST_F(ContextTest, ReachesBackOverTheGivenLines)
{
    struct Case {
        const char *name;
        // Column 4 is the position of the LF itself, so the text then ends just before that LF.
        int cursorLine, column; // column from 1
        int lines;
        int startLine;
        std::string text;
    } cases[] = {
        {"the cursor's line alone", 7, 3, 1, 7, "L0"},
        {"three lines from line 10", 10, 3, 3, 8, "L08\nL09\nL1"},
        {"more lines than above", 2, 2, 5, 1, "L01\nL"},
        {"exactly the lines above", 5, 4, 5, 1, "L01\nL02\nL03\nL04\nL05"},
        {"one more than the first line", 6, 1, 5, 2, "L02\nL03\nL04\nL05\n"},
        {"cursor on a line end", 12, 4, 2, 11, "L11\nL12"},
        {"the largest count", 12, 2, kMax, 1, TwelveLines().substr(0, 45)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        const int cursor = 4 * (c.cursorLine - 1) + c.column - 1;
        const std::int32_t handle = StartWithEditor(h, TwelveLines(), cursor);
        CallResult r = h.Call("CODEWREN_CONTEXT", {Arg(c.lines)});
        EXPECT_EQ(r.dispatchAnswer, 0);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), C(c.text)) << r.Value().ToString();
        // The single LFs between these lines give the trimming nothing to remove, so the original
        // and the clean length are the same.
        const int len = static_cast<int>(c.text.size());
        EXPECT_EQ(r.trace,
                  Lines({ValidEditor(handle), Summary(c.lines, c.cursorLine, c.startLine, len, len)}));
        // One read, from the start line's first character to the character
        // before the cursor.
        ASSERT_EQ(r.CountCalls(abi::kEdGetStr), 1);
        for (const hostsim::HostCall &call : r.calls)
            if (call.routine == abi::kEdGetStr) {
                EXPECT_EQ(call.Int(1), 4 * (c.startLine - 1));
                EXPECT_EQ(call.Int(2), cursor - 1);
            }
    }
}

// In a run of adjacent CR and LF bytes the first two survive and the rest go, whatever their
// order. "a\n\r\r\n\nb" therefore becomes "a\n\rb". As a CR LF pair already uses up both places,
// empty lines disappear from CR LF text, while LF-only text keeps one. A byte of another kind,
// even a space, ends the run and starts the count afresh.
TEST_F(ContextTest, TrimsRunsOfLineBreaks)
{
    struct Case {
        const char *name;
        std::string text;
        std::string value;
    } cases[] = {
        {"CR LF empty lines vanish", "a\r\n\r\n\r\nb", "a\r\nb"},
        {"one LF empty line survives", "x\n\n\n\ny", "x\n\ny"},
        {"one CR empty line survives", "a\r\r\r\rb", "a\r\rb"},
        {"a run at the very start", "\n\n\n\nabc", "\n\nabc"},
        {"a run at the very end", "abc\r\n\r\n", "abc\r\n"},
        {"a line of spaces ends the run", "a\r\n \r\n\r\nb", "a\r\n \r\nb"},
        {"mixed order", "a\n\r\r\n\nb", "a\n\rb"},
        {"other bytes pass", "a \t\x01\v\f\n\n\nb  ", "a \t\x01\v\f\n\nb  "},
        {"no line breaks", "plain text", "plain text"},
        {"two breaks kept", "p\n\nq\r\nr", "p\n\nq\r\nr"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        // With the cursor at the end of the text and a count of 100, more than the lines in any
        // row, the whole text is read and the start line is 1.
        const std::int32_t handle = StartWithEditor(h, c.text, static_cast<std::int32_t>(c.text.size()));
        // Taken from the simulated editor because the rows mix kinds of line break, so the
        // cursor's line differs from row to row.
        const std::int32_t line = h.EditorOf(handle).LineOf(h.EditorOf(handle).cursor);
        CallResult r = h.Call("CODEWREN_CONTEXT", {Arg(100)});
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), C(c.value)) << r.Value().ToString();
        EXPECT_EQ(r.trace, Lines({ValidEditor(handle), Summary(100, line, 1, static_cast<int>(c.text.size()),
                                                               static_cast<int>(c.value.size()))}));
    }
}

// Three CR LF pairs between two letters make 8 bytes on 4 lines. Only the first pair survives,
// which leaves 4 bytes, and the start line is still worked out from the untrimmed lines: 4 - 4 + 1
// = 1.
TEST_F(ContextTest, EmptyCrLfLinesCountAsBytes)
{
    Init();
    const std::int32_t handle = OpenAt("a\r\n\r\n\r\nb", 8);
    CallResult r = Call("CODEWREN_CONTEXT", {Arg(4)});
    EXPECT_EQ(r.Value(), C("a\r\nb"));
    EXPECT_EQ(r.trace, Lines({ValidEditor(handle),
                              "Context: Lines=4, CurrentLine=4, StartLine=1, OrigLen=8, CleanLen=4"}));
}

// A NUL inside the text is kept by the trimming, but the returned string ends
// before it.
TEST_F(ContextTest, NulInsideTheText)
{
    Init();
    const std::int32_t handle = OpenAt(std::string("ab\0cd", 5), 5);
    CallResult r = Call("CODEWREN_CONTEXT", {Arg(1)});
    EXPECT_EQ(r.Value(), C("ab"));
    // Both lengths are 5 although the value shows two characters: the summary counts the bytes
    // handled, not the string the host receives.
    EXPECT_EQ(r.trace, Lines({ValidEditor(handle), Summary(1, 1, 1, 5, 5)}));
}

// The cap keeps the beginning of the range, not the part nearest the cursor: 5000 characters on
// one line lose their last 905.
TEST_F(ContextTest, CapsTheTextAt4095Characters)
{
    struct Case {
        const char *name;
        std::string text;
        std::string value;
        // Differs from 4095 only in the last row: 4090 letters and five LFs fill the cap exactly,
        // the run shrinks to two, and 4092 remain. The letters after the run are not fetched to
        // fill the gap.
        int cleanLen;
    } cases[] = {
        {"exactly 4095", std::string(4095, 'a'), std::string(4095, 'a'), 4095},
        {"4096", std::string(4095, 'a') + "z", std::string(4095, 'a'), 4095},
        {"5000 on one line", std::string(4000, 'a') + std::string(1000, 'b'),
         std::string(4000, 'a') + std::string(95, 'b'), 4095},
        // The trimming works on the first 4095 characters only.
        {"5000 with a run of breaks", std::string(4090, 'a') + "\n\n\n\n\n" + std::string(905, 'b'),
         std::string(4090, 'a') + "\n\n", 4092},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        const std::int32_t cursor = static_cast<std::int32_t>(c.text.size());
        const std::int32_t handle = StartWithEditor(h, c.text, cursor);
        const std::int32_t line = h.EditorOf(handle).LineOf(cursor);
        CallResult r = h.Call("CODEWREN_CONTEXT", {Arg(10)});
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), C(c.value));
        EXPECT_EQ(r.trace, Lines({ValidEditor(handle), Summary(10, line, 1, 4095, c.cleanLen)}));
        for (const hostsim::HostCall &call : r.calls)
            if (call.routine == abi::kEdGetStr) {
                EXPECT_EQ(call.Int(1), 0);
                // The end position is inclusive, so 0 to 4094 is 4095 characters. The cap must
                // already apply to the request, not just to the result, because the read itself
                // fills the buffer.
                EXPECT_EQ(call.Int(2), 4094);
            }
    }
}

// The refusals fall into two stages. A library that is not initialized or a missing parameter ends
// the call before the resolver runs and leaves no trace; a bad count or an empty range is found
// only after the resolver has accepted the window, so its line is still traced.
TEST_F(ContextTest, Refusals)
{
    struct Case {
        const char *name;
        bool init;
        bool editor;
        std::vector<Arg> args;
        std::int32_t cursor;
        bool resolverRuns;
    } cases[] = {
        {"not initialized", false, true, {Arg(3)}, 5, false},
        {"no parameter", true, true, {}, 5, false},
        {"no editor in front", true, false, {Arg(3)}, 0, true},
        {"Lines 0", true, true, {Arg(0)}, 5, true},
        {"Lines negative", true, true, {Arg(-2)}, 5, true},
        {"Lines most negative", true, true, {Arg(std::numeric_limits<std::int32_t>::min())}, 5, true},
        {"cursor on its line's first character", true, true, {Arg(1)}, 4, true},
        {"cursor at 0", true, true, {Arg(3)}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        h.Load(LibraryPath());
        // Every host in the process shares one library image: each case sets
        // the state it needs.
        h.Call(c.init ? "CODEWREN_INIT" : "CODEWREN_SHUTDOWN");
        std::int32_t handle = 0;
        if (c.editor) {
            handle = h.OpenEditor("abc\ndef");
            h.EditorOf(handle).cursor = c.cursor;
        } else {
            h.OpenPlainWindow("form");
        }
        CallResult r = h.Call("CODEWREN_CONTEXT", c.args);
        EXPECT_EQ(r.dispatchAnswer, 0);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), C(""));
        EXPECT_EQ(r.CountCalls(abi::kEdGetStr), 0);
        if (!c.resolverRuns) {
            EXPECT_TRUE(r.trace.empty());
            // Asking for the window on top is the resolver's work, so a count of 0 shows that the
            // call was refused before it.
            EXPECT_EQ(r.CountCalls(abi::kWOnTop), 0);
        } else if (!c.editor) {
            EXPECT_EQ(r.trace, Lines({"Active window is not an editor (invalid position)"}));
        } else {
            EXPECT_EQ(r.trace, Lines({ValidEditor(handle)}));
        }
    }
}

// An argument is passed along, but the count of -1 overrides it. The count has to be compared as a
// signed number: read as unsigned it would look like plenty of parameters.
TEST_F(ContextTest, NegativeParameterCountIsNoParameter)
{
    Init();
    OpenAt("abc\ndef", 6);
    CallResult r = host.Call("CODEWREN_CONTEXT", {Arg(2)}, static_cast<std::int16_t>(-1));
    EXPECT_EQ(r.Value(), C(""));
    EXPECT_TRUE(r.trace.empty());
    EXPECT_EQ(r.CountCalls(abi::kWOnTop), 0);
}

TEST_F(ContextTest, BadLinesDoesNotAskForThePositionAgain)
{
    Init();
    OpenAt("abc\ndef", 6);
    for (std::int32_t lines : {0, -1}) {
        SCOPED_TRACE(lines);
        CallResult r = Call("CODEWREN_CONTEXT", {Arg(lines)});
        int positions = 0;
        for (const hostsim::HostCall &call : r.calls)
            positions += call.routine == abi::kEdPos && call.Int(2) == abi::kOpGetPos;
        // The one query belongs to the resolver's check of the window. A second would mean that
        // the function read the cursor before it looked at the count.
        EXPECT_EQ(positions, 1);
    }
}

// Forced answers far apart: the arithmetic never overflows; where 32-bit
// arithmetic would, the function gives the empty string without a summary.
TEST_F(ContextTest, ArithmeticOnOddHostAnswers)
{
    struct Case {
        const char *name;
        std::int32_t position;    // forced on the function's own call
        std::int32_t currentLine; // forced on the function's own call
        std::int32_t lines;
        std::int32_t start; // forced line start
        std::string value;
        std::string summary; // empty: none
    } cases[] = {
        {"position minus start overflows", kMax, 1, 1, -1, "", ""},
        {"position minus start overflows far", kMax, 1, 1, std::numeric_limits<std::int32_t>::min(), "", ""},
        {"widest span that fits", kMax, 1, 1, 0, "abcdef", Summary(1, 1, 1, 4095, 4095)},
        {"start line at the top of the range", 3, kMax, 1, 0, "abc", Summary(1, kMax, kMax, 3, 3)},
        {"largest line and count", 3, kMax, kMax, 0, "abc", Summary(kMax, kMax, 1, 3, 3)},
        {"start line 2", 3, kMax, kMax - 1, 1, "bc", Summary(kMax - 1, kMax, 2, 2, 2)},
        {"start after the cursor", 3, 5, 1, 4, "", ""},
    };
    Init();
    const std::int32_t handle = OpenAt("abcdef", 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearControls();
        // Only the second position and line-number answers are forced, so that the resolver's own
        // queries still get true ones and it accepts the window. The line start is forced from its
        // first query, which is the function's own.
        host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, c.position, 2, 1);
        host.ForceAnswer(abi::kEdPos, abi::kOpLineNum, c.currentLine, 2, 1);
        host.ForceAnswer(abi::kEdPos, abi::kOpLinePos, c.start, 1, 1);
        CallResult r = Call("CODEWREN_CONTEXT", {Arg(c.lines)});
        EXPECT_EQ(r.dispatchAnswer, 0);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), C(c.value)) << r.Value().ToString();
        if (c.summary.empty()) {
            // With only the resolver's line traced, the call must have given up before the read as
            // well as before the summary.
            EXPECT_EQ(r.trace, Lines({ValidEditor(handle)}));
            EXPECT_EQ(r.CountCalls(abi::kEdGetStr), 0);
        } else {
            EXPECT_EQ(r.trace, Lines({ValidEditor(handle), c.summary}));
        }
        // The start line asked for is the one the summary shows.
        for (const hostsim::HostCall &call : r.calls)
            if (call.routine == abi::kEdPos && call.Int(2) == abi::kOpLinePos && !c.summary.empty()) {
                // The comma closes the number, so that a start line of 1 cannot match a summary
                // showing 10.
                EXPECT_NE(c.summary.find("StartLine=" + std::to_string(call.Int(1)) + ","),
                          std::string::npos);
            }
    }
}

// The cursor lies inside a selection from 5 to 7, so a read done by selecting or moving would
// disturb one of the three positions. The result ends at the cursor, position 6, and ignores where
// the selection ends.
TEST_F(ContextTest, ChangesNothing)
{
    Init();
    hostsim::Editor &e = host.EditorOf(host.OpenEditor("abc\ndef"));
    e.cursor = 6;
    e.selStart = 5;
    e.selEnd = 7;
    EXPECT_EQ(Call("CODEWREN_CONTEXT", {Arg(2)}).Value(), C("abc\nde"));
    EXPECT_EQ(e.text, "abc\ndef");
    EXPECT_EQ(e.cursor, 6);
    EXPECT_EQ(e.selStart, 5);
    EXPECT_EQ(e.selEnd, 7);
    EXPECT_FALSE(e.dirty);
    EXPECT_EQ(Call("CODEWREN_STATUS").Value(), C("State: 1, Window: 0, Initialized: Yes"));
}

} // namespace
} // namespace codewren_test
