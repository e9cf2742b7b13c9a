// The resolver of the editor in front, seen through the functions that use
// it, and the two probes CODEWREN_ISEDITORACTIVE and CODEWREN_DIAGNOSE against
// the reference host and forced answers.
#include <functional>

#include "fixture.h"

namespace codewren_test
{
namespace
{

using ProbeTest = LibraryTest;

// Each refusal of the resolver, and its one success, as three functions see it.
TEST_F(ProbeTest, ResolverRefusesAndAccepts)
{
    struct Case {
        const char *name;
        std::function<void(Host &)> setUp;
        const char *resolverLine; // nullptr: the window is accepted
    } cases[] = {
        {"no window", [](Host &) {}, "No active window found"},
        {"plain window", [](Host &h) { h.OpenPlainWindow("form"); },
         "Active window is not an editor (invalid position)"},
        {"line 0",
         [](Host &h) {
             h.OpenEditor("abc");
             h.ForceAnswer(abi::kEdPos, abi::kOpLineNum, 0);
         },
         "Active window is not an editor (invalid line)"},
        {"raised position",
         [](Host &h) {
             h.OpenEditor("abc");
             h.RaiseOnCall(abi::kEdPos, 1, abi::kOpGetPos);
         },
         "Active window is not an editor (exception)"},
        {"raised line",
         [](Host &h) {
             h.OpenEditor("abc");
             h.RaiseOnCall(abi::kEdPos, 1, abi::kOpLineNum);
         },
         "Active window is not an editor (exception)"},
        {"cursor at 0 on line 1", [](Host &h) { h.OpenEditor("abc"); }, nullptr},
        {"negative line start is not read",
         [](Host &h) {
             h.OpenEditor("abc");
             h.ForceAnswer(abi::kEdPos, abi::kOpLinePos, -4);
         },
         nullptr},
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
        if (c.resolverLine != nullptr) {
            EXPECT_EQ(pos.Value(), I(-1));
            EXPECT_EQ(pos.trace, Lines({c.resolverLine}));
            EXPECT_EQ(row.Value(), I(-1));
            EXPECT_EQ(row.trace, Lines({c.resolverLine, "GetCursorRow: No active editor window"}));
            EXPECT_EQ(ctx.Value(), C(""));
            EXPECT_EQ(ctx.trace, Lines({c.resolverLine}));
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
    const std::string testing = "IsEditorActive: Testing window handle: 1";
    struct Case {
        const char *name;
        bool init;
        std::function<void(Host &)> setUp;
        bool value;
        std::vector<std::string> trace;
    } cases[] = {
        {"not initialized",
         false,
         [](Host &h) { h.OpenEditor("abc"); },
         false,
         {"IsEditorActive: Codewren not initialized"}},
        {"no window", true, [](Host &) {}, false, {"IsEditorActive: No window on top"}},
        {"plain window",
         true,
         [](Host &h) { h.OpenPlainWindow("form"); },
         false,
         {testing, "IsEditorActive: Invalid cursor position - Not an editor"}},
        {"line 0",
         true,
         [](Host &h) {
             h.OpenEditor("abc");
             h.ForceAnswer(abi::kEdPos, abi::kOpLineNum, 0);
         },
         false,
         {testing, "IsEditorActive: Invalid line number - Not an editor"}},
        {"negative line start",
         true,
         [](Host &h) {
             h.OpenEditor("abc");
             h.ForceAnswer(abi::kEdPos, abi::kOpLinePos, -1);
         },
         false,
         {testing, "IsEditorActive: Invalid line start position - Not an editor"}},
        {"cursor at 0 on line 1",
         true,
         [](Host &h) { h.OpenEditor("abc"); },
         true,
         {testing, "IsEditorActive: CONFIRMED EDITOR - Handle: 1, Pos: 0, Line: 1, Char: 97"}},
        {"byte 233 on line 2",
         true,
         [](Host &h) { h.EditorOf(h.OpenEditor("ab\ncd\xE9")).cursor = 5; },
         true,
         {testing, "IsEditorActive: CONFIRMED EDITOR - Handle: 1, Pos: 5, Line: 2, Char: -23"}},
        {"cursor at the end",
         true,
         [](Host &h) { h.EditorOf(h.OpenEditor("ab")).cursor = 2; },
         true,
         {testing, "IsEditorActive: CONFIRMED EDITOR - Handle: 1, Pos: 2, Line: 1, Char: 0"}},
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
        EXPECT_EQ(r.Value(), HostValue::Logical(c.value));
        EXPECT_EQ(r.trace, Lines(c.trace));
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
