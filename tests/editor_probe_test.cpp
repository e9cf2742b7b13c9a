// The resolver of the editor in front, seen through the functions that use
// it, and the two probes CODEWREN_ISEDITORACTIVE and CODEWREN_DIAGNOSE against
// the reference host and forced answers.
#include <functional>
#include <optional>

#include "fixture.h"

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

// The whole diagnosis text, byte for byte, traced as one line and returned.
TEST_F(ProbeTest, Diagnose)
{
    const std::string head = kHead;
    const std::string newEnv = "\nEditor Env: Length=11, Modified=NO OK";
    const std::string noEnv = "\nEditor Env: Cannot get (but this is OK) ADVERTENCIA";
    const std::string editor = "\n\n CONCLUSION: THIS IS AN EDITOR! OK";
    struct Case {
        const char *name;
        bool init;
        std::function<void(Host &)> setUp;
        std::string text;
    } cases[] = {
        {"no window, not initialized", false, [](Host &) {},
         "=== WINDOW DIAGNOSIS ===\nHandle: 0\nInitialized: NO\nNo window handle ERROR"},
        {"no window", true, [](Host &) {},
         "=== WINDOW DIAGNOSIS ===\nHandle: 0\nInitialized: YES\nNo window handle ERROR"},
        {"new file, mid-line", true, [](Host &h) { h.EditorOf(h.OpenEditor("hello world")).cursor = 6; },
         head + "\nPos: 6 OK\nLine: 1 OK\nLineStart: 0 OK\nChar at pos: 119 (ASCII: w) OK" + newEnv + editor},
        {"not initialized", false, [](Host &h) { h.OpenEditor("hello world"); },
         "=== WINDOW DIAGNOSIS ===\nHandle: 1\nInitialized: NO\nPos: 0 OK\nLine: 1 OK\nLineStart: 0 OK\n"
         "Char at pos: 104 (ASCII: h) OK" +
             newEnv + editor},
        {"saved file: status 1", true, [](Host &h) { h.OpenEditor("hello world", true); },
         head + "\nPos: 0 OK\nLine: 1 OK\nLineStart: 0 OK\nChar at pos: 104 (ASCII: h) OK" + noEnv + editor},
        {"forced environment", true,
         [](Host &h) {
             h.OpenEditor("hello world");
             h.ForceEnv(0, 1234, 0, 0, 1);
         },
         head + "\nPos: 0 OK\nLine: 1 OK\nLineStart: 0 OK\nChar at pos: 104 (ASCII: h) OK" +
             "\nEditor Env: Length=1234, Modified=YES OK" + editor},
        {"line 0", true,
         [](Host &h) {
             h.OpenEditor("hello world");
             h.ForceAnswer(abi::kEdPos, abi::kOpLineNum, 0);
         },
         head + "\nPos: 0 OK\nLine: 0 ERROR" + newEnv + editor},
        {"negative position: plain window", true, [](Host &h) { h.OpenPlainWindow("form"); },
         head + "\nPos: -1 ERROR" + noEnv + "\n\n CONCLUSION: NOT AN EDITOR ERROR"},
        {"negative position: forced", true,
         [](Host &h) {
             h.OpenEditor("hello world");
             h.ForceAnswer(abi::kEdPos, abi::kOpGetPos, -7);
         },
         head + "\nPos: -7 ERROR" + newEnv + "\n\n CONCLUSION: NOT AN EDITOR ERROR"},
        {"negative line start", true,
         [](Host &h) {
             h.OpenEditor("hello world");
             h.ForceAnswer(abi::kEdPos, abi::kOpLinePos, -3);
         },
         head + "\nPos: 0 OK\nLine: 1 OK\nLineStart: -3 ERROR\nChar at pos: 104 (ASCII: h) OK" + newEnv +
             editor},
        {"line start -1", true,
         [](Host &h) {
             h.OpenEditor("hello world");
             h.ForceAnswer(abi::kEdPos, abi::kOpLinePos, -1);
         },
         head + "\nPos: 0 OK\nLine: 1 OK\nLineStart: -1 ERROR\nChar at pos: 104 (ASCII: h) OK" + newEnv +
             editor},
        {"byte 233 on line 3", true,
         [](Host &h) { h.EditorOf(h.OpenEditor("ab\r\ncd\n\xE9xyz")).cursor = 7; },
         head + "\nPos: 7 OK\nLine: 3 OK\nLineStart: 7 OK\nChar at pos: -23 (ASCII: ?) OK" +
             "\nEditor Env: Length=11, Modified=NO OK" + editor},
        {"a space", true, [](Host &h) { h.EditorOf(h.OpenEditor("hello world")).cursor = 5; },
         head + "\nPos: 5 OK\nLine: 1 OK\nLineStart: 0 OK\nChar at pos: 32 (ASCII:  ) OK" + newEnv + editor},
        {"a tilde", true, [](Host &h) { h.OpenEditor("~"); },
         head + "\nPos: 0 OK\nLine: 1 OK\nLineStart: 0 OK\nChar at pos: 126 (ASCII: ~) OK" +
             "\nEditor Env: Length=1, Modified=NO OK" + editor},
        {"byte 127", true, [](Host &h) { h.OpenEditor("\x7F"); },
         head + "\nPos: 0 OK\nLine: 1 OK\nLineStart: 0 OK\nChar at pos: 127 (ASCII: ?) OK" +
             "\nEditor Env: Length=1, Modified=NO OK" + editor},
        {"a line feed, modified", true,
         [](Host &h) {
             hostsim::Editor &e = h.EditorOf(h.OpenEditor("ab\ncd"));
             e.cursor = 2;
             e.dirty = true;
         },
         head + "\nPos: 2 OK\nLine: 1 OK\nLineStart: 0 OK\nChar at pos: 10 (ASCII: ?) OK" +
             "\nEditor Env: Length=5, Modified=YES OK" + editor},
        {"environment status 2", true,
         [](Host &h) {
             h.OpenEditor("hello world");
             h.ForceEnv(2, 99, 0, 0, 1);
         },
         head + "\nPos: 0 OK\nLine: 1 OK\nLineStart: 0 OK\nChar at pos: 104 (ASCII: h) OK" + noEnv + editor},
    };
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
