// The cursor queries CODEWREN_GETPOS, CODEWREN_GETLINE, CODEWREN_GETROW,
// CODEWREN_GETCOL and CODEWREN_CURSORINFO, path by path.
#include <cstdint>
#include <functional>
#include <limits>

#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

// Calls the five cursor queries by name on a simulated host and compares the value, the trace
// lines and the recorded host calls with tables of expected results. Once initialized, a query
// first resolves the front editor, which reads the position and the line number and leaves a trace
// line, and then makes its own reads. A forced or raised answer aimed at the query's own position
// or line number therefore uses occurrence 2, while line starts, which the resolver does not ask
// for, count from 1. Loops that share one host clear its controls before setting up the next case.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

using CursorTest = LibraryTest;

TEST_F(CursorTest, BeforeInitNoHostRoutineIsCalled)
{
    // With an editor already open, a refusal here can only come from the missing initialization.
    host.OpenEditor("abc");
    struct Case {
        const char *function;
        HostValue value;
        // CODEWREN_GETPOS and CODEWREN_GETLINE refuse silently; the other three trace a line that
        // carries the internal function's name, not the exported one.
        std::vector<std::string> trace;
    } cases[] = {
        {"CODEWREN_GETPOS", I(-1), {}},
        {"CODEWREN_GETLINE", C(""), {}},
        {"CODEWREN_GETROW", I(-1), {"GetCursorRow: Codewren not initialized"}},
        {"CODEWREN_GETCOL", I(-1), {"GetCursorCol: Codewren not initialized"}},
        {"CODEWREN_CURSORINFO", C("ERROR: Not initialized"), {"GetCursorInfo: Codewren not initialized"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        CallResult r = Call(c.function);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), c.value);
        EXPECT_EQ(r.trace, Lines(c.trace));
        // Tracing and handing back a value are the permitted calls. Any other, such as a position
        // query, would mean that the initialization test came too late.
        for (const hostsim::HostCall &call : r.calls) {
            EXPECT_TRUE(call.routine == abi::kDebugOutput || call.routine == abi::kRetInt ||
                        call.routine == abi::kRetChar)
                << call.ToString();
        }
    }
}

TEST_F(CursorTest, NoEditorInFront)
{
    Init();
    host.OpenPlainWindow("form");
    // The resolver traces this before the query adds its own refusal, so the order matters.
    // CODEWREN_GETPOS and CODEWREN_GETLINE add nothing, which leaves their traces one line long.
    const std::string why = "Active window is not an editor (invalid position)";
    struct Case {
        const char *function;
        HostValue value;
        std::vector<std::string> trace;
    } cases[] = {
        {"CODEWREN_GETPOS", I(-1), {why}},
        {"CODEWREN_GETLINE", C(""), {why}},
        {"CODEWREN_GETROW", I(-1), {why, "GetCursorRow: No active editor window"}},
        {"CODEWREN_GETCOL", I(-1), {why, "GetCursorCol: No active editor window"}},
        {"CODEWREN_CURSORINFO",
         C("ERROR: No editor window"),
         {why, "GetCursorInfo: No active editor window"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        CallResult r = Call(c.function);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), c.value);
        EXPECT_EQ(r.trace, Lines(c.trace));
    }
}

// Row, column and summary on the first character, mid-line and around a CR LF
// line end; the position as it comes.
TEST_F(CursorTest, RowColumnAndSummary)
{
    // Lines 1 to 3 are 20, 15 and 15 bytes long with their LF: line 4 starts at 50.
    const std::string lf = std::string(19, 'a') + "\n" + std::string(14, 'b') + "\n" + std::string(14, 'c') +
                           "\n" + "0123456789abcdef";
    const std::string crlf = "one\r\ntwo\r\nthree";
    struct Case {
        const char *name;
        std::string text;
        std::int32_t cursor;
        // Row and column count from 1, position and line start from 0, so the column is cursor -
        // lineStart + 1: 57 - 50 + 1 = 8 for "mid-line". The end of the text is a valid position
        // one past the last byte: 66 - 50 + 1 = 17 on a line of 16 characters.
        std::int32_t row, col, lineStart;
    } cases[] = {
        {"first character", lf, 0, 1, 1, 0},
        {"mid-line", lf, 57, 4, 8, 50},
        {"first character of line 4", lf, 50, 4, 1, 50},
        {"on the line's LF", lf, 19, 1, 20, 0},
        {"end of the text", lf, 66, 4, 17, 50},
        {"on a CR", crlf, 3, 1, 4, 0},
        {"on the LF after a CR", crlf, 4, 1, 5, 0},
        {"after CR LF", crlf, 5, 2, 1, 5},
        {"mid-line after CR LF", crlf, 12, 3, 3, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        const std::int32_t handle = StartWithEditor(h, c.text, c.cursor);
        const std::string pos = std::to_string(c.cursor);
        const std::string start = std::to_string(c.lineStart);
        // One string serves twice, as the value of CODEWREN_CURSORINFO and as the line it traces.
        const std::string summary = "Row: " + std::to_string(c.row) + ", Col: " + std::to_string(c.col) +
                                    ", Pos: " + pos + ", LineStart: " + start +
                                    ", Handle: " + std::to_string(handle);

        CallResult getPos = h.Call("CODEWREN_GETPOS");
        EXPECT_EQ(getPos.Value(), I(c.cursor));
        EXPECT_EQ(getPos.trace, Lines({ValidEditor(handle)}));

        CallResult row = h.Call("CODEWREN_GETROW");
        EXPECT_EQ(row.Value(), I(c.row));
        EXPECT_EQ(row.trace, Lines({ValidEditor(handle),
                                    "GetCursorRow: Line " + std::to_string(c.row) + " at position " + pos}));

        CallResult col = h.Call("CODEWREN_GETCOL");
        EXPECT_EQ(col.Value(), I(c.col));
        EXPECT_EQ(col.trace,
                  Lines({ValidEditor(handle), "GetCursorCol: Column " + std::to_string(c.col) + " (pos " +
                                                  pos + " - lineStart " + start + ")"}));

        CallResult info = h.Call("CODEWREN_CURSORINFO");
        EXPECT_EQ(info.Value(), C(summary));
        EXPECT_EQ(info.trace, Lines({ValidEditor(handle), summary}));

        // These four queries work from positions alone; fetching text would show up as a call to
        // the string routine.
        for (const CallResult *r : {&getPos, &row, &col, &info}) {
            EXPECT_EQ(r->results.size(), 1u);
            EXPECT_EQ(r->CountCalls(abi::kEdGetStr), 0);
        }
        // Nothing moved.
        EXPECT_EQ(h.EditorOf(handle).cursor, c.cursor);
        EXPECT_EQ(h.EditorOf(handle).text, c.text);
    }
}

// Answers that differ from what the resolver saw a moment before, and failures
// raised after it: each function's own tests and guard.
TEST_F(CursorTest, OwnTestsAndGuards)
{
    struct Force {
        std::int32_t routine;
        std::int32_t op;
        hostsim::Word answer; // raised when `raise`
        // Counts within one library call, not from the moment the control is set: three queries
        // run after a single setup and all are expected to meet the failure at the same
        // occurrence.
        int nth;
        bool raise;
    };
    struct Case {
        const char *name;
        Force force;
        // The row query does not read line starts, so the cases that spoil one leave it
        // successful, with value 2.
        const char *row;  // GetCursorRow's last line, nullptr for success
        const char *col;  // GetCursorCol's
        const char *info; // CODEWREN_CURSORINFO's error text, nullptr for success
        // True for a caught failure. A number that CODEWREN_CURSORINFO merely refuses is reported
        // in its error text, without a trace line of its own.
        bool infoTraced;
    } cases[] = {
        {"negative position",
         {abi::kEdPos, abi::kOpGetPos, -2, 2, false},
         "GetCursorRow: Invalid cursor position",
         "GetCursorCol: Invalid cursor position",
         "ERROR: Invalid position",
         false},
        {"line 0",
         {abi::kEdPos, abi::kOpLineNum, 0, 2, false},
         "GetCursorRow: Invalid line number",
         "GetCursorCol: Invalid line number",
         "ERROR: Invalid line",
         false},
        {"negative line start",
         {abi::kEdPos, abi::kOpLinePos, -1, 1, false},
         nullptr,
         "GetCursorCol: Invalid line start position",
         "ERROR: Invalid line start",
         false},
        // A line that starts after the cursor holds no column for it.
        {"line start past the cursor",
         {abi::kEdPos, abi::kOpLinePos, 6, 1, false},
         nullptr,
         "GetCursorCol: Invalid line start position",
         "ERROR: Invalid line start",
         false},
        {"line start at the last position",
         {abi::kEdPos, abi::kOpLinePos, kMax, 1, false},
         nullptr,
         "GetCursorCol: Invalid line start position",
         "ERROR: Invalid line start",
         false},
        {"raised position",
         {abi::kEdPos, abi::kOpGetPos, 0, 2, true},
         "GetCursorRow: Exception occurred",
         "GetCursorCol: Exception occurred",
         "ERROR: Exception",
         true},
        {"raised line",
         {abi::kEdPos, abi::kOpLineNum, 0, 2, true},
         "GetCursorRow: Exception occurred",
         "GetCursorCol: Exception occurred",
         "ERROR: Exception",
         true},
        {"raised line start",
         {abi::kEdPos, abi::kOpLinePos, 0, 1, true},
         nullptr,
         "GetCursorCol: Exception occurred",
         "ERROR: Exception",
         true},
    };
    Init();
    const std::int32_t handle = host.OpenEditor("abc\ndef");
    host.EditorOf(handle).cursor = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share this host, so the previous control has to go first, or two failures
        // could mix in one case.
        host.ClearControls();
        if (c.force.raise)
            host.RaiseOnCall(c.force.routine, c.force.nth, c.force.op);
        else
            host.ForceAnswer(c.force.routine, c.force.op, c.force.answer, c.force.nth, 1);

        CallResult row = Call("CODEWREN_GETROW");
        EXPECT_EQ(row.Value(), I(c.row != nullptr ? -1 : 2));
        EXPECT_EQ(row.trace, Lines({ValidEditor(handle),
                                    c.row != nullptr ? c.row : "GetCursorRow: Line 2 at position 5"}));

        CallResult col = Call("CODEWREN_GETCOL");
        // A bad position, line number or line start spoils the column alike, so -1 is expected
        // throughout and needs no table entry.
        EXPECT_EQ(col.Value(), I(-1));
        EXPECT_EQ(col.trace, Lines({ValidEditor(handle), c.col}));

        CallResult info = Call("CODEWREN_CURSORINFO");
        EXPECT_EQ(info.Value(), C(c.info));
        if (c.infoTraced) {
            EXPECT_EQ(info.trace, Lines({ValidEditor(handle), "GetCursorInfo: Exception occurred"}));
        } else
            EXPECT_EQ(info.trace, Lines({ValidEditor(handle)}));

        for (const CallResult *r : {&row, &col, &info}) {
            // For the host, a refusal and a caught failure are both completed calls with a single
            // result; the error shows in the value and the trace, not in the dispatch answer.
            EXPECT_EQ(r->dispatchAnswer, 0);
            EXPECT_EQ(r->results.size(), 1u);
        }
    }
}

// A failure the host raises in the return routine itself: where giving the
// result is the guarded region's last step it is caught like any other,
// also when the result was a refusal inside the region; the refusals before
// the region and CODEWREN_GETPOS, which has none, leave it to the host.
TEST_F(CursorTest, FailureRaisedInGivingTheResult)
{
    // In "abc\ndef" with the cursor at 5: line 2, starting at 4, column 2.
    auto force = [](std::int32_t op, hostsim::Word answer, int nth) {
        // Captures by copy, because op, answer and nth are gone by the time the stored function
        // runs in the loop. The final 1 limits the forced answer to a single occurrence, so the
        // other reads keep their true answers.
        return [=](Host &h) { h.ForceAnswer(abi::kEdPos, op, answer, nth, 1); };
    };
    // The handle can be fixed text here, since each case opens its editor as the first one on a
    // new host and gets 1.
    const std::string summary = "Row: 2, Col: 2, Pos: 5, LineStart: 4, Handle: 1";
    struct Case {
        const char *name;
        const char *function;
        bool init;
        std::function<void(Host &)> force; // or nullptr
        std::int32_t giver;                // the return routine that raises
        // 0 when the guard caught the failure and gave a second result, 1 when the failure escaped
        // to the dispatcher. The check on the number of return calls is derived from it.
        hostsim::Word dispatch;
        std::vector<HostValue> results;
        std::vector<std::string> trace; // after the resolver's line, when initialized
    } cases[] = {
        {"row",
         "CODEWREN_GETROW",
         true,
         nullptr,
         abi::kRetInt,
         0,
         {I(-1)},
         {"GetCursorRow: Line 2 at position 5", "GetCursorRow: Exception occurred"}},
        {"row, line refused",
         "CODEWREN_GETROW",
         true,
         force(abi::kOpLineNum, 0, 2),
         abi::kRetInt,
         0,
         {I(-1)},
         {"GetCursorRow: Invalid line number", "GetCursorRow: Exception occurred"}},
        {"column",
         "CODEWREN_GETCOL",
         true,
         nullptr,
         abi::kRetInt,
         0,
         {I(-1)},
         {"GetCursorCol: Column 2 (pos 5 - lineStart 4)", "GetCursorCol: Exception occurred"}},
        {"column, line start refused",
         "CODEWREN_GETCOL",
         true,
         force(abi::kOpLinePos, -1, 1),
         abi::kRetInt,
         0,
         {I(-1)},
         {"GetCursorCol: Invalid line start position", "GetCursorCol: Exception occurred"}},
        {"summary",
         "CODEWREN_CURSORINFO",
         true,
         nullptr,
         abi::kRetChar,
         0,
         {C("ERROR: Exception")},
         {summary, "GetCursorInfo: Exception occurred"}},
        {"summary, line start refused",
         "CODEWREN_CURSORINFO",
         true,
         force(abi::kOpLinePos, -1, 1),
         abi::kRetChar,
         0,
         {C("ERROR: Exception")},
         {"GetCursorInfo: Exception occurred"}},
        {"line",
         "CODEWREN_GETLINE",
         true,
         nullptr,
         abi::kRetChar,
         0,
         {C("")},
         {"Error getting current line"}},
        {"empty line",
         "CODEWREN_GETLINE",
         true,
         force(abi::kOpLinePos, 4, 2),
         abi::kRetChar,
         0,
         {C("")},
         {"Error getting current line"}},
        {"row before init",
         "CODEWREN_GETROW",
         false,
         nullptr,
         abi::kRetInt,
         1,
         {},
         {"GetCursorRow: Codewren not initialized"}},
        {"summary before init",
         "CODEWREN_CURSORINFO",
         false,
         nullptr,
         abi::kRetChar,
         1,
         {},
         {"GetCursorInfo: Codewren not initialized"}},
        {"position", "CODEWREN_GETPOS", true, nullptr, abi::kRetInt, 1, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.function) + ", " + c.name);
        Host h;
        h.Load(LibraryPath());
        // The library is loaded once per process: its state outlives a host.
        h.Call(c.init ? "CODEWREN_INIT" : "CODEWREN_SHUTDOWN");
        const std::int32_t handle = h.OpenEditor("abc\ndef");
        h.EditorOf(handle).cursor = 5;
        if (c.force)
            c.force(h);
        // Raises on the first attempt to give a result only, so the failure value that a guard
        // gives next can go through.
        h.RaiseOnCall(c.giver, 1);
        CallResult r = h.Call(c.function);

        std::vector<std::string> trace = c.trace;
        // Before initialization the query refuses ahead of the resolver, so there is no resolver
        // line to expect.
        if (c.init)
            trace.insert(trace.begin(), ValidEditor(handle));
        EXPECT_EQ(r.dispatchAnswer, c.dispatch);
        EXPECT_FALSE(r.error.has_value());
        EXPECT_EQ(r.results, c.results);
        EXPECT_EQ(r.trace, Lines(trace));
        // The raised call, then in the guarded case the failure value.
        ASSERT_EQ(r.CountCalls(c.giver), c.dispatch == 0 ? 2 : 1);
        // The last call tells the paths apart: guarded, it is the second and successful one;
        // unguarded, it is the raised one, with nothing run after it.
        EXPECT_TRUE(r.calls.back().raised == (c.dispatch != 0));
        EXPECT_EQ(r.calls.back().routine, c.giver);
    }
}

// CODEWREN_GETPOS reads the position without a guard: a failure raised there
// reaches the host as the call's error.
TEST_F(CursorTest, GetPosIsUnguarded)
{
    Init();
    const std::int32_t handle = host.OpenEditor("abc");
    // The resolver's read is the first and succeeds, so its trace line appears before the query's
    // own read fails.
    host.RaiseOnCall(abi::kEdPos, 2, abi::kOpGetPos);
    CallResult r = Call("CODEWREN_GETPOS");
    EXPECT_EQ(r.dispatchAnswer, 1);
    EXPECT_TRUE(r.results.empty());
    EXPECT_EQ(r.trace, Lines({ValidEditor(handle)}));

    // A position that differs from the resolver's is handed back as it comes.
    host.ClearControls();
    host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, -9, 2, 1);
    EXPECT_EQ(Call("CODEWREN_GETPOS").Value(), I(-9));
}

// A column the host's 32-bit positions cannot express is refused, not
// wrapped; one short of it still comes back.
TEST_F(CursorTest, ColumnAtTheEndOfTheIntegerRange)
{
    Init();
    const std::int32_t handle = host.OpenEditor("abc");
    // Given without an occurrence, a forced answer holds for the resolver's reads too and across
    // several calls. A text of three characters can thus pose as a line of about two billion.
    host.ForceAnswer(abi::kEdPos, abi::kOpLineNum, 1);
    host.ForceAnswer(abi::kEdPos, abi::kOpLinePos, 0);
    const std::string h = std::to_string(handle);

    // The column is 2147483646 - 0 + 1 = 2147483647, the largest 32-bit value.
    host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, kMax - 1);
    CallResult col = Call("CODEWREN_GETCOL");
    EXPECT_EQ(col.Value(), I(kMax));
    EXPECT_EQ(col.trace,
              Lines({ValidEditor(handle), "GetCursorCol: Column 2147483647 (pos 2147483646 - lineStart 0)"}));
    EXPECT_EQ(Call("CODEWREN_CURSORINFO").Value(),
              C("Row: 1, Col: 2147483647, Pos: 2147483646, LineStart: 0, Handle: " + h));

    // One position further the column would be 2147483648, out of range. The row query does no
    // such sum, so it still answers 1 at this position.
    host.ForceAnswer(abi::kEdPos, abi::kOpGetPos, kMax);
    col = Call("CODEWREN_GETCOL");
    EXPECT_EQ(col.Value(), I(-1));
    EXPECT_EQ(col.trace, Lines({ValidEditor(handle), "GetCursorCol: Invalid cursor position"}));
    CallResult info = Call("CODEWREN_CURSORINFO");
    EXPECT_EQ(info.Value(), C("ERROR: Invalid position"));
    EXPECT_EQ(info.trace, Lines({ValidEditor(handle)}));
    EXPECT_EQ(Call("CODEWREN_GETROW").Value(), I(1));
}

std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

TEST_F(CursorTest, GetLine)
{
    // Two letters make the place of the cut visible: the first 512 characters are 300 x and 212 y.
    const std::string long600 = Repeat('x', 300) + Repeat('y', 300);
    struct Case {
        const char *name;
        std::string text;
        std::int32_t cursor;
        // A single line-end byte is dropped, so the CR of a CR LF remains, and what is left is cut
        // to 512 characters.
        std::string line;
    } cases[] = {
        {"LF line end dropped", "abc\ndef", 1, "abc"},
        {"CR LF: the CR stays", "abc\r\ndef", 2, "abc\r"},
        {"lone CR dropped", "abc\rdef", 0, "abc"},
        {"cursor on the line end", "abc\ndef", 3, "abc"},
        {"600 characters: the first 512", long600 + "\nnext", 10, long600.substr(0, 512)},
        {"512 characters", Repeat('q', 512) + "\n", 511, Repeat('q', 512)},
        {"513 characters", Repeat('r', 513) + "\n", 0, Repeat('r', 512)},
        {"empty line", "a\n\nb", 2, ""},
        {"one character", "a\nb\n", 2, "b"},
        {"last line, no line end", "abc\ndef", 5, "def"},
        {"empty last line", "abc\n", 4, ""},
        {"empty text", "", 0, ""},
        {"middle line", "one\ntwo\nthree", 6, "two"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        const std::int32_t handle = StartWithEditor(h, c.text, c.cursor);
        CallResult r = h.Call("CODEWREN_GETLINE");
        EXPECT_EQ(r.dispatchAnswer, 0);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), C(c.line)) << r.Value().ToString();
        EXPECT_EQ(r.trace, Lines({ValidEditor(handle)}));
        EXPECT_EQ(r.CountCalls(abi::kEdGetStr), c.line.empty() ? 0 : 1);
    }
}

// Line lengths worked out from forced line starts: the result is the same as
// 32-bit arithmetic gives wherever that does not overflow, and the empty
// string where it would.
TEST_F(CursorTest, GetLineLengthNeverOverflows)
{
    // The span is next minus lineStart. kMax - (-1) is 2147483648, and the minimum minus kMax is
    // -4294967295, which would wrap to 1 in 32 bits; both have to end in the empty string.
    struct Case {
        const char *name;
        std::int32_t line;      // forced on the function's own call
        std::int32_t lineStart; // forced first line-start answer
        std::int32_t next;      // forced second line-start answer
        // The text has ten characters, so a long request yields what is there: start 2 and next
        // 515 span 513 bytes, 512 without the line end, yet only the 8 from "c" on come back.
        std::string value;
        // Normally the line's own start and the next line's. After line kMax the next number does
        // not fit in 32 bits, so the second question must not be asked.
        int lineStartCalls;
    } cases[] = {
        {"span of the whole range", 1, 0, kMax, "abcdefghij", 2},
        {"length exactly 512 cut", 1, 2, 515, "cdefghij", 2},
        {"next minus start overflows", 1, -1, kMax, "", 2},
        {"far negative next", 1, kMax, std::numeric_limits<std::int32_t>::min(), "", 2},
        {"no line after the last number", kMax, 0, 10, "", 1},
    };
    Init();
    const std::int32_t handle = host.OpenEditor("abcdefghij");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearControls();
        // Occurrence 2 leaves the resolver its true line number. The two line starts below are
        // told apart by their order, the line's own first and the next line's second.
        host.ForceAnswer(abi::kEdPos, abi::kOpLineNum, c.line, 2, 1);
        host.ForceAnswer(abi::kEdPos, abi::kOpLinePos, c.lineStart, 1, 1);
        host.ForceAnswer(abi::kEdPos, abi::kOpLinePos, c.next, 2, 1);
        CallResult r = Call("CODEWREN_GETLINE");
        EXPECT_EQ(r.dispatchAnswer, 0);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), C(c.value)) << r.Value().ToString();
        EXPECT_EQ(r.trace, Lines({ValidEditor(handle)}));
        int lineStarts = 0;
        for (const hostsim::HostCall &call : r.calls) {
            if (call.routine == abi::kEdPos && call.Int(2) == abi::kOpLinePos)
                ++lineStarts;
            // The range includes both ends, hence the + 1. It is computed in 64 bits so that the
            // check itself cannot overflow on extreme arguments.
            if (call.routine == abi::kEdGetStr) {
                // Never more than 512 characters asked for.
                EXPECT_LE(static_cast<std::int64_t>(call.Int(2)) - call.Int(1) + 1, 512) << call.ToString();
            }
        }
        EXPECT_EQ(lineStarts, c.lineStartCalls);
        EXPECT_EQ(r.CountCalls(abi::kEdGetStr), c.value.empty() ? 0 : 1);
    }
}

} // namespace
} // namespace codewren_test
