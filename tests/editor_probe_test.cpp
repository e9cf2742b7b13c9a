// The resolver of the editor in front, seen through the functions that use
// it, and the two probes CODEWREN_ISEDITORACTIVE and CODEWREN_DIAGNOSE against
// the reference host and forced answers.
#include <functional>
#include <optional>

#include "tests/fixture.h"

namespace codewren_test
{
namespace
{

using ProbeTest = LibraryTest;

// Set-ups: what stands in front of the library, and any answer forced for it.
void NoWindow(Host &) {}
void PlainWindow(Host &h)
{
    h.OpenPlainWindow("form");
}
void Abc(Host &h)
{
    h.OpenEditor("abc");
}
// "abc" with the answer of one of _EdGetPos's operations forced.
std::function<void(Host &)> AbcForced(std::int32_t op, std::int32_t answer)
{
    return [=](Host &h) {
        h.OpenEditor("abc");
        h.ForceAnswer(abi::kEdPos, op, answer);
    };
}
// "abc" with the first call of one of _EdGetPos's operations raising.
std::function<void(Host &)> AbcRaising(std::int32_t op)
{
    return [=](Host &h) {
        h.OpenEditor("abc");
        h.RaiseOnCall(abi::kEdPos, 1, op);
    };
}
std::function<void(Host &)> EditorAt(std::string text, std::int32_t cursor)
{
    return [=](Host &h) { h.EditorOf(h.OpenEditor(text)).cursor = cursor; };
}

// Each refusal of the resolver, and its one success, as three functions see it.
TEST_F(ProbeTest, ResolverRefusesAndAccepts)
{
    const std::string notEditor = "Active window is not an editor ";
    struct Case {
        const char *name;
        std::function<void(Host &)> setUp;
        std::optional<std::string> line; // the resolver's refusal; none: the window is accepted
    } cases[] = {
        {"no window", NoWindow, "No active window found"},
        {"plain window", PlainWindow, notEditor + "(invalid position)"},
        {"line 0", AbcForced(abi::kOpLineNum, 0), notEditor + "(invalid line)"},
        {"raised position", AbcRaising(abi::kOpGetPos), notEditor + "(exception)"},
        {"raised line", AbcRaising(abi::kOpLineNum), notEditor + "(exception)"},
        {"cursor at 0 on line 1", Abc, std::nullopt},
        {"negative line start is not read", AbcForced(abi::kOpLinePos, -4), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        h.Load(LibraryPath());
        h.Call("CODEWREN_INIT");
        c.setUp(h);
        const std::int32_t front = h.Front();

        CallResult pos = h.Call("CODEWREN_GETPOS");
        CallResult row = h.Call("CODEWREN_GETROW");
        CallResult ctx = h.Call("CODEWREN_CONTEXT", {Arg(1)});
        if (c.line) {
            const std::string &resolverLine = *c.line;
            EXPECT_EQ(pos.Value(), I(-1));
            EXPECT_EQ(pos.trace, Lines({resolverLine}));
            EXPECT_EQ(row.Value(), I(-1));
            EXPECT_EQ(row.trace, Lines({resolverLine, "GetCursorRow: No active editor window"}));
            EXPECT_EQ(ctx.Value(), C(""));
            EXPECT_EQ(ctx.trace, Lines({resolverLine}));
            // A refused window is never asked for its line start.
            for (const hostsim::HostCall &call : row.calls) {
                EXPECT_FALSE(call.routine == abi::kEdPos && call.Int(2) == abi::kOpLinePos)
                    << call.ToString();
            }
        } else {
            EXPECT_EQ(pos.Value(), I(0));
            EXPECT_EQ(pos.trace, std::vector<std::string>{Line(ValidEditor(front))});
            EXPECT_EQ(row.Value(), I(1));
            EXPECT_EQ(row.trace.front(), Line(ValidEditor(front)));
        }
        for (const CallResult *r : {&pos, &row, &ctx}) {
            EXPECT_EQ(r->dispatchAnswer, 0);
            EXPECT_EQ(r->results.size(), 1u);
        }
    }
}

TEST_F(ProbeTest, ResolverAsksTheFrontWindowAnewEachCall)
{
    Init();
    const std::int32_t first = host.OpenEditor("one");
    const std::int32_t second = host.OpenEditor("two");
    EXPECT_EQ(Call("CODEWREN_GETPOS").trace, std::vector<std::string>{Line(ValidEditor(second))});
    host.BringToFront(first);
    EXPECT_EQ(Call("CODEWREN_GETPOS").trace, std::vector<std::string>{Line(ValidEditor(first))});
    host.CloseWindow(first);
    host.CloseWindow(second);
    EXPECT_EQ(Call("CODEWREN_GETPOS").trace, Lines({"No active window found"}));
}

TEST_F(ProbeTest, ResolverAsksForTheFrontWindowOutsideItsGuard)
{
    Init();
    host.OpenEditor("abc");
    host.RaiseOnCall(abi::kWOnTop, 1);
    CallResult r = Call("CODEWREN_GETPOS");
    EXPECT_EQ(r.dispatchAnswer, 1);
    EXPECT_TRUE(r.results.empty());
    EXPECT_TRUE(r.trace.empty());
}

// CODEWREN_ISEDITORACTIVE path by path.
TEST_F(ProbeTest, IsEditorActive)
{
    // Each line after "IsEditorActive: Testing window handle: 1", unless
    // `tested` is false; the answer is true exactly for a confirmed editor.
    const std::string confirmed = "CONFIRMED EDITOR - Handle: 1, ";
    auto refused = [](const char *what) { return "Invalid " + std::string(what) + " - Not an editor"; };
    struct Case {
        const char *name;
        bool init;
        std::function<void(Host &)> setUp;
        bool tested;
        std::string line;
    } cases[] = {
        {"not initialized", false, Abc, false, "Codewren not initialized"},
        {"no window", true, NoWindow, false, "No window on top"},
        {"plain window", true, PlainWindow, true, refused("cursor position")},
        {"line 0", true, AbcForced(abi::kOpLineNum, 0), true, refused("line number")},
        {"line start -1", true, AbcForced(abi::kOpLinePos, -1), true, refused("line start position")},
        {"cursor at 0 on line 1", true, Abc, true, confirmed + "Pos: 0, Line: 1, Char: 97"},
        {"byte 233, line 2", true, EditorAt("ab\ncd\xE9", 5), true, confirmed + "Pos: 5, Line: 2, Char: -23"},
        {"cursor at the end", true, EditorAt("ab", 2), true, confirmed + "Pos: 2, Line: 1, Char: 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        h.Load(LibraryPath());
        // Every host in the process shares one library image: each case sets
        // the state it needs.
        h.Call(c.init ? "CODEWREN_INIT" : "CODEWREN_SHUTDOWN");
        c.setUp(h);
        CallResult r = h.Call("CODEWREN_ISEDITORACTIVE");
        EXPECT_EQ(r.dispatchAnswer, 0);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), HostValue::Logical(c.line.starts_with(confirmed)));
        std::vector<std::string> trace;
        if (c.tested)
            trace.push_back("IsEditorActive: Testing window handle: 1");
        trace.push_back("IsEditorActive: " + c.line);
        EXPECT_EQ(r.trace, Lines(trace));
        if (!c.init) {
            EXPECT_EQ(r.CountCalls(abi::kWOnTop), 0);
        }
    }
}

const char kHead[] = "=== WINDOW DIAGNOSIS ===\nHandle: 1\nInitialized: YES";

// Set-ups for the diagnosis: "hello world" in front as it is, saved, with the
// cursor elsewhere or with one answer forced.
void Hello(Host &h)
{
    h.OpenEditor("hello world");
}
void SavedHello(Host &h)
{
    h.OpenEditor("hello world", true);
}
std::function<void(Host &)> HelloAt(std::int32_t cursor)
{
    return EditorAt("hello world", cursor);
}
std::function<void(Host &)> HelloForced(std::int32_t op, std::int32_t answer)
{
    return [=](Host &h) {
        h.OpenEditor("hello world");
        h.ForceAnswer(abi::kEdPos, op, answer);
    };
}
std::function<void(Host &)> HelloPos(std::int32_t answer)
{
    return HelloForced(abi::kOpGetPos, answer);
}
std::function<void(Host &)> HelloLine(std::int32_t answer)
{
    return HelloForced(abi::kOpLineNum, answer);
}
std::function<void(Host &)> HelloStart(std::int32_t answer)
{
    return HelloForced(abi::kOpLinePos, answer);
}
// A byte above 127 on line 3, after a CR LF and an LF line end, the cursor on it.
void Accented(Host &h)
{
    h.EditorOf(h.OpenEditor("ab\r\ncd\n\xE9xyz")).cursor = 7;
}
// _EdGetEnv answering `status` and `length` for "hello world".
std::function<void(Host &)> HelloEnv(int status, std::int32_t length)
{
    return [=](Host &h) {
        h.OpenEditor("hello world");
        h.ForceEnv(status, length, 0, 0, 1);
    };
}
void ModifiedLf(Host &h)
{
    hostsim::Editor &e = h.EditorOf(h.OpenEditor("ab\ncd"));
    e.cursor = 2;
    e.dirty = true;
}

// The diagnosis lines for a position, line, line start and character that all
// pass.
std::string Probed(std::int32_t pos, std::int32_t line, std::int32_t lineStart, const std::string &character)
{
    return "\nPos: " + std::to_string(pos) + " OK\nLine: " + std::to_string(line) +
           " OK\nLineStart: " + std::to_string(lineStart) + " OK\nChar at pos: " + character + " OK";
}

// The whole diagnosis text, byte for byte, traced as one line and returned.
TEST_F(ProbeTest, Diagnose)
{
    const std::string head = kHead;
    const std::string noHandle = "=== WINDOW DIAGNOSIS ===\nHandle: 0\nInitialized: ";
    const std::string noWindow = "\nNo window handle ERROR";
    const std::string headNo = "=== WINDOW DIAGNOSIS ===\nHandle: 1\nInitialized: NO";
    const std::string atH = Probed(0, 1, 0, "104 (ASCII: h)");
    // Position 0 on line 1, and the character there, around a line start
    // that fails.
    const std::string top = "\nPos: 0 OK\nLine: 1 OK";
    const std::string charH = "\nChar at pos: 104 (ASCII: h) OK";
    const std::string env = "\nEditor Env: Length=";
    const std::string newEnv = env + "11, Modified=NO OK";
    const std::string noEnv = "\nEditor Env: Cannot get (but this is OK) ADVERTENCIA";
    const std::string editor = "\n\n CONCLUSION: THIS IS AN EDITOR! OK";
    const std::string notEditor = "\n\n CONCLUSION: NOT AN EDITOR ERROR";
    // An 11-byte new file, unmodified, a 1-byte one, and a 5-byte one modified.
    const std::string ok = newEnv + editor;
    const std::string ok1 = env + "1, Modified=NO OK" + editor;
    const std::string modified5 = env + "5, Modified=YES OK" + editor;
    struct Case {
        const char *name;
        bool init;
        std::function<void(Host &)> setUp;
        std::string text;
    } cases[] = {
        // clang-format off
        {"no window, not initialized", false, NoWindow, noHandle + "NO" + noWindow},
        {"no window", true, NoWindow, noHandle + "YES" + noWindow},
        {"new file, mid-line", true, HelloAt(6), head + Probed(6, 1, 0, "119 (ASCII: w)") + ok},
        {"not initialized", false, Hello, headNo + atH + ok},
        {"saved file: status 1", true, SavedHello, head + atH + noEnv + editor},
        {"forced environment", true, HelloEnv(0, 1234), head + atH + env + "1234, Modified=YES OK" + editor},
        {"line 0", true, HelloLine(0), head + "\nPos: 0 OK\nLine: 0 ERROR" + ok},
        {"negative position: plain window", true, PlainWindow, head + "\nPos: -1 ERROR" + noEnv + notEditor},
        {"negative position: forced", true, HelloPos(-7), head + "\nPos: -7 ERROR" + newEnv + notEditor},
        {"negative line start", true, HelloStart(-3), head + top + "\nLineStart: -3 ERROR" + charH + ok},
        {"line start -1", true, HelloStart(-1), head + top + "\nLineStart: -1 ERROR" + charH + ok},
        {"byte 233 on line 3", true, Accented, head + Probed(7, 3, 7, "-23 (ASCII: ?)") + ok},
        {"a space", true, HelloAt(5), head + Probed(5, 1, 0, "32 (ASCII:  )") + ok},
        {"a tilde", true, EditorAt("~", 0), head + Probed(0, 1, 0, "126 (ASCII: ~)") + ok1},
        {"byte 127", true, EditorAt("\x7F", 0), head + Probed(0, 1, 0, "127 (ASCII: ?)") + ok1},
        {"a line feed, modified", true, ModifiedLf, head + Probed(2, 1, 0, "10 (ASCII: ?)") + modified5},
        {"environment status 2", true, HelloEnv(2, 99), head + atH + noEnv + editor},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        h.Load(LibraryPath());
        // Every host in the process shares one library image: each case sets
        // the state it needs.
        h.Call(c.init ? "CODEWREN_INIT" : "CODEWREN_SHUTDOWN");
        h.ClearTrace();
        c.setUp(h);
        CallResult r = h.Call("CODEWREN_DIAGNOSE");
        EXPECT_EQ(r.dispatchAnswer, 0);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), C(c.text)) << r.Value().ToString();
        EXPECT_EQ(r.trace, Lines({c.text}));
    }
}

// The probes change nothing in the editor or in the library's state.
TEST_F(ProbeTest, ProbesChangeNothing)
{
    Init();
    hostsim::Editor &e = host.EditorOf(host.OpenEditor("abc\ndef"));
    e.cursor = 5;
    e.selStart = 4;
    e.selEnd = 6;
    for (const char *f : {"CODEWREN_ISEDITORACTIVE", "CODEWREN_DIAGNOSE"}) {
        SCOPED_TRACE(f);
        Call(f);
        EXPECT_EQ(e.text, "abc\ndef");
        EXPECT_EQ(e.cursor, 5);
        EXPECT_EQ(e.selStart, 4);
        EXPECT_EQ(e.selEnd, 6);
        EXPECT_FALSE(e.dirty);
        EXPECT_EQ(Call("CODEWREN_STATUS").Value(), C("State: 1, Window: 0, Initialized: Yes"));
    }
}

} // namespace
} // namespace codewren_test
