// The rows of the proof table, written from each function's documented host
// routine order and guarded region.
#include "cases.h"

#include "status_text.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace proof
{

namespace abi = hostsim::abi;

namespace
{

using testsupport::C;
using testsupport::F;
using testsupport::I;
using testsupport::T;

// A small program in the host's own language, with CR LF line ends.
const std::string kProgram = "PROCEDURE Main\r\n    LOCAL lnCount\r\n    lnCount = 0\r\nENDPROC\r\n";
// The cursor stands on the 0 of line 3; line 3 starts at 35.
const std::int32_t kCursor = static_cast<std::int32_t>(kProgram.find("0\r\n"));
const std::int32_t kLine3 = static_cast<std::int32_t>(kProgram.find("    lnCount = 0"));
// "lnCount" on line 2.
const std::int32_t kSelStart = static_cast<std::int32_t>(kProgram.find("lnCount"));
const std::int32_t kSelEnd = kSelStart + 7;

const char *kResolverException = "Active window is not an editor (exception)";

// After a failed show nothing is recorded: Esc, Tab and the cursor test all
// refuse, and leave the document as the failure left it.
const std::vector<std::pair<std::string, HostValue>> kNothingShown = {
    {"CODEWREN_HIDE", HostValue::Logical(false)},
    {"CODEWREN_ACCEPT", HostValue::Logical(false)},
    {"CODEWREN_ISSELECTED", HostValue::Logical(false)},
};

// The plan of FindActiveEditor: _WOnTop lies outside its guard.
const std::string kResolve = "U:_WOnTop R:_EdGetPos R:_EdGetLineNum R:OutputDebugStringA ";

// Runs a function the set-up needs and insists that it did what it should.
void Must(Host &host, const std::string &name, const std::vector<Arg> &args, const HostValue &want)
{
    const CallResult r = host.Call(name, args);
    if (!(r.Value() == want))
        throw std::runtime_error("set-up call " + name + " gave " + r.Value().ToString());
}

// A fresh library state: shut down, and initialized unless `init` is false.
void Fresh(Host &host, bool init = true)
{
    Must(host, "CODEWREN_SHUTDOWN", {}, T());
    if (init)
        Must(host, "CODEWREN_INIT", {}, T());
}

std::int32_t Program(Host &host, bool saved = false, std::int32_t cursor = kCursor)
{
    const std::int32_t h = host.OpenEditor(kProgram, saved, saved ? "main.prg" : "");
    host.EditorOf(h).cursor = cursor;
    return h;
}

// The program with "lnCount" of line 2 selected, the cursor at its start.
std::int32_t Selected(Host &host, bool saved)
{
    const std::int32_t h = Program(host, saved, kSelStart);
    hostsim::Editor &e = host.EditorOf(h);
    e.selStart = kSelStart;
    e.selEnd = kSelEnd;
    return h;
}

void Suggested(Host &host)
{
    Fresh(host);
    Program(host);
    Must(host, "CODEWREN_SUGGEST", {"lnCount + 1"}, T());
}

std::string FileToOpen()
{
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "codewren_proof_open.prg";
    std::ofstream(p, std::ios::binary) << kProgram;
    return p.string();
}

Outcome Guarded(const HostValue &value, std::vector<std::string> lines)
{
    return Outcome{0, {value}, std::move(lines)};
}

std::string Diagnosis()
{
    return "=== WINDOW DIAGNOSIS ===\nHandle: 1\nInitialized: YES";
}

std::vector<Case> Build()
{
    const std::string u = "U:OutputDebugStringA U:OutputDebugStringA U:_RetLogical";
    const std::string openFile = FileToOpen();
    const std::string pos = std::to_string(kCursor);
    const std::string col = std::to_string(kCursor - kLine3 + 1);
    const std::string ls = std::to_string(kLine3);
    const std::string len = std::to_string(kProgram.size());
    const std::string context = "    LOCAL lnCount\r\n    lnCount = ";
    const std::string diagPos = "\nPos: " + pos + " OK";
    const std::string diagLine = "\nLine: 3 OK";
    const std::string diagStart = "\nLineStart: " + ls + " OK";
    const std::string diagChar = "\nChar at pos: 48 (ASCII: 0) OK";
    const std::string diagEnv = "\nEditor Env: Length=" + len + ", Modified=NO OK";
    const std::string diagEnd = "\n\n CONCLUSION: THIS IS AN EDITOR! OK";
    const std::string exc = "\nEXCEPTION during diagnosis ERROR";
    auto diag = [](const std::string &text) { return Outcome{0, {C(text)}, {text}}; };

    std::vector<Case> rows;
    auto add = [&rows](Case c) { rows.push_back(std::move(c)); };

    // Lifecycle and status: no guarded region, every failure leaves the call.
    add({"CODEWREN_INIT", "after shut-down", [](Host &h) { Fresh(h, false); }, {}, T(), u});
    add({"CODEWREN_SHUTDOWN", "with a suggestion shown", Suggested, {}, T(), u});
    add({"CODEWREN_VERSION", "initialized", [](Host &h) { Fresh(h); }, {}, C("1.0.0"), "U:_RetChar"});
    add({"CODEWREN_ISACTIVE", "initialized", [](Host &h) { Fresh(h); }, {}, T(), "U:_RetLogical"});
    add({"CODEWREN_TEST",
         "initialized",
         [](Host &h) { Fresh(h); },
         {},
         C("Codewren is working correctly!"),
         "U:OutputDebugStringA U:_RetChar"});
    add({"CODEWREN_STATUS",
         "window bound",
         [openFile](Host &h) {
             Fresh(h);
             Must(h, "CODEWREN_SETWINDOW", {openFile}, T());
         },
         {},
         C("State: 1, Window: 1, Initialized: Yes"),
         "U:_RetChar"});
    add({"CODEWREN_DEBUGWINDOW",
         "suggestion shown",
         Suggested,
         {},
         C("Current window: 0, Is valid: No, State: 2"),
         "U:_RetChar"});
    add({"STARTUP", "load hook", [](Host &h) { Fresh(h); }, {}, F(), ""});
    add({"SHUTDOWN", "unload hook", [](Host &h) { Fresh(h); }, {}, F(), ""});

    // Probing the editor in front.
    add({"CODEWREN_ISEDITORACTIVE",
         "editor in front",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         T(),
         "U:_WOnTop U:OutputDebugStringA G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:_EdGetChar "
         "G:OutputDebugStringA G:_RetLogical",
         F(),
         "IsEditorActive: Exception caught - Definitely not an editor"});
    add({"CODEWREN_DIAGNOSE",
         "new file in front",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         C(Diagnosis() + diagPos + diagLine + diagStart + diagChar + diagEnv + diagEnd),
         "U:_WOnTop a:_EdGetPos b:_EdGetLineNum c:_EdGetLinePos d:_EdGetChar e:_EdGetEnv "
         "U:OutputDebugStringA U:_RetChar",
         {},
         "",
         {},
         "",
         {{'a', diag(Diagnosis() + exc)},
          {'b', diag(Diagnosis() + diagPos + exc)},
          {'c', diag(Diagnosis() + diagPos + diagLine + exc)},
          {'d', diag(Diagnosis() + diagPos + diagLine + diagStart + exc)},
          {'e', diag(Diagnosis() + diagPos + diagLine + diagStart + diagChar + exc)}}});

    // Cursor queries.
    add({"CODEWREN_GETPOS",
         "editor in front",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         I(kCursor),
         kResolve + "U:_EdGetPos U:_RetInt",
         {},
         "",
         I(-1),
         ""});
    add({"CODEWREN_GETLINE",
         "CR LF line",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         C("    lnCount = 0\r"),
         kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:_EdGetLinePos G:_EdGetStr G:_RetChar",
         C(""),
         "Error getting current line",
         C(""),
         ""});
    add({"CODEWREN_GETROW",
         "editor in front",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         I(3),
         kResolve + "G:_EdGetPos G:_EdGetLineNum G:OutputDebugStringA G:_RetInt",
         I(-1),
         "GetCursorRow: Exception occurred",
         I(-1),
         "GetCursorRow: No active editor window"});
    add({"CODEWREN_GETCOL",
         "editor in front",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         I(kCursor - kLine3 + 1),
         kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:OutputDebugStringA G:_RetInt",
         I(-1),
         "GetCursorCol: Exception occurred",
         I(-1),
         "GetCursorCol: No active editor window"});
    add({"CODEWREN_CURSORINFO",
         "editor in front",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         C("Row: 3, Col: " + col + ", Pos: " + pos + ", LineStart: " + ls + ", Handle: 1"),
         kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:OutputDebugStringA G:_RetChar",
         C("ERROR: Exception"),
         "GetCursorInfo: Exception occurred",
         C("ERROR: No editor window"),
         "GetCursorInfo: No active editor window"});
    add({"CODEWREN_CONTEXT",
         "two lines back",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {2},
         C(context),
         kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:_EdGetStr G:OutputDebugStringA G:_RetChar",
         C(""),
         "Error getting context",
         C(""),
         ""});

    // Window binding.
    add({"CODEWREN_SETWINDOW",
         "file on disk",
         [](Host &h) { Fresh(h); },
         {openFile},
         T(),
         "U:_SetHandSize U:_HLock U:_HandToPtr U:_EdOpenFile U:_HUnLock U:OutputDebugStringA U:_RetLogical"});
    add({"CODEWREN_CLOSEWIN",
         "no suggestion",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         T(),
         kResolve + "U:OutputDebugStringA U:_RetLogical",
         {},
         "",
         F(),
         ""});
    // With a suggestion shown, the withdraw of CODEWREN_HIDE runs inside the
    // call: a failure in its own resolver (h) or guard (H) ends the withdraw,
    // then the binding is cleared and the call's one result, true, follows.
    {
        const std::string cleared = "Window reference cleared (not physically closed)";
        add({"CODEWREN_CLOSEWIN",
             "suggestion shown",
             Suggested,
             {},
             T(),
             kResolve + "U:_WOnTop h:_EdGetPos/2 h:_EdGetLineNum/2 h:OutputDebugStringA/2 H:_EdGetStr/2 "
                        "H:_EdSelect/2 H:_EdRemoveSel/2 "
                        "H:_EdSetPos/2 H:OutputDebugStringA/1 "
                        "U:OutputDebugStringA/1 U:_RetLogical/1",
             {},
             "",
             F(),
             "",
             {{'h', Outcome{0, {T()}, {kResolverException, cleared}}},
              {'H', Outcome{0, {T()}, {"Error hiding suggestion", cleared}}}}});
    }

    // The suggestion lifecycle.
    add({"CODEWREN_SUGGEST",
         "cursor in a line",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {"lnCount + 1"},
         T(),
         kResolve + "U:_SetHandSize/1 U:_HLock/1 U:_HandToPtr/1 G:_EdGetPos/1 G:_HUnLock/1 G:_EdSetPos/1 "
                    "G:_EdInsert/1 "
                    "G:_EdGetPos/1 "
                    "G:_EdSelect/1 G:_EdSwitch/1 G:OutputDebugStringA/1 G:_RetLogical/1",
         F(),
         "Error displaying suggestion",
         F(),
         "ShowSuggestion: Invalid window handle",
         {},
         kNothingShown});
    add({"CODEWREN_HIDE",
         "suggestion shown",
         Suggested,
         {},
         T(),
         kResolve + "G:_EdGetStr/2 G:_EdSelect/2 G:_EdRemoveSel/2 G:_EdSetPos/2 G:OutputDebugStringA/1 "
                    "G:_RetLogical/1",
         F(),
         "Error hiding suggestion",
         F(),
         ""});
    add({"CODEWREN_ACCEPT",
         "suggestion shown",
         Suggested,
         {},
         T(),
         kResolve + "G:_EdSetPos/2 G:_EdSwitch/2 G:OutputDebugStringA/1 G:_RetLogical/1",
         F(),
         "Error accepting suggestion",
         F(),
         ""});
    add({"CODEWREN_ISSELECTED",
         "cursor inside",
         Suggested,
         {},
         T(),
         kResolve + "G:_EdGetPos/2 G:_RetLogical/2",
         F(),
         "Error checking suggestion selection",
         F(),
         ""});
    add({"CODEWREN_ISSELECTED",
         "cursor left it",
         [](Host &h) {
             Suggested(h);
             h.FrontEditor()->SetPos(2);
         },
         {},
         F(),
         kResolve + "G:_EdGetPos/2 G:_RetLogical/1",
         F(),
         "Error checking suggestion selection",
         F(),
         ""});
    add({"CODEWREN_CLEARSTATE",
         "suggestion shown",
         Suggested,
         {},
         T(),
         "U:OutputDebugStringA/1 U:_RetLogical/1"});
    add({"CODEWREN_CHECKKEYS",
         "Enter held",
         [](Host &h) {
             Fresh(h);
             h.PressKey(13);
         },
         {},
         C("ENTER"),
         "U:GetAsyncKeyState U:GetAsyncKeyState U:_RetChar"});

    // Selections.
    add({"CODEWREN_HASSELECTION",
         "saved file",
         [](Host &h) {
             Fresh(h);
             Selected(h, true);
         },
         {},
         T(),
         kResolve + "G:_EdGetEnv G:OutputDebugStringA G:_RetLogical",
         F(),
         "HasSelection: Exception occurred",
         F(),
         ""});
    add({"CODEWREN_HASSELECTION",
         "new file",
         [](Host &h) {
             Fresh(h);
             Selected(h, false);
         },
         {},
         T(),
         kResolve + "G:_EdGetEnv G:OutputDebugStringA G:_EdGetPos G:_EdCopy G:_EdGetPos G:_EdSelect "
                    "G:OutputDebugStringA G:_RetLogical",
         F(),
         "HasSelection: Exception occurred",
         F(),
         ""});
    add({"CODEWREN_GETSELECTED",
         "saved file",
         [](Host &h) {
             Fresh(h);
             Selected(h, true);
         },
         {},
         C("lnCount"),
         kResolve + "G:_EdGetEnv G:_EdGetStr G:OutputDebugStringA G:_RetChar",
         C(""),
         "GetSelectedText: Exception occurred",
         C(""),
         ""});
    add({"CODEWREN_GETSELECTED",
         "new file",
         [](Host &h) {
             Fresh(h);
             Selected(h, false);
         },
         {},
         C("lnCount"),
         kResolve + "G:_EdGetEnv G:OutputDebugStringA G:_EdGetPos G:_EdCopy G:_EdGetPos G:_EdGetStr "
                    "G:_EdSelect G:OutputDebugStringA G:_RetChar",
         C(""),
         "GetSelectedText: Exception occurred",
         C(""),
         ""});
    add({"CODEWREN_REPLACESEL",
         "saved file, selection",
         [](Host &h) {
             Fresh(h);
             Selected(h, true);
         },
         {"lnTotal"},
         T(),
         kResolve + "U:_SetHandSize U:_HLock U:_HandToPtr G:_EdGetEnv G:OutputDebugStringA "
                    "G:OutputDebugStringA G:_EdSelect G:_EdRemoveSel G:_EdInsert G:OutputDebugStringA "
                    "G:_HUnLock G:OutputDebugStringA G:_RetLogical",
         F(),
         "ReplaceSelectedText: Exception occurred",
         F(),
         ""});
    add({"CODEWREN_REPLACESEL",
         "saved file, no selection",
         [](Host &h) {
             Fresh(h);
             Program(h, true);
         },
         {"lnTotal"},
         T(),
         kResolve + "U:_SetHandSize U:_HLock U:_HandToPtr G:_EdGetEnv G:OutputDebugStringA "
                    "G:OutputDebugStringA G:_EdInsert G:OutputDebugStringA G:_HUnLock G:OutputDebugStringA "
                    "G:_RetLogical",
         F(),
         "ReplaceSelectedText: Exception occurred",
         F(),
         ""});
    add({"CODEWREN_REPLACESEL",
         "new file, selection",
         [](Host &h) {
             Fresh(h);
             Selected(h, false);
         },
         {"lnTotal"},
         T(),
         kResolve + "U:_SetHandSize U:_HLock U:_HandToPtr G:_EdGetEnv G:OutputDebugStringA "
                    "G:OutputDebugStringA G:_EdGetPos G:_EdCopy G:_EdGetPos G:OutputDebugStringA "
                    "G:_EdRemoveSel G:_EdInsert G:_HUnLock G:OutputDebugStringA G:_RetLogical",
         F(),
         "ReplaceSelectedText: Exception occurred",
         F(),
         ""});
    add({"CODEWREN_INSERT",
         "cursor in a line",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {"+ 1"},
         T(),
         kResolve +
             "U:_SetHandSize U:_HLock U:_HandToPtr G:_EdInsert G:_HUnLock G:OutputDebugStringA G:_RetLogical",
         F(),
         "Error inserting text",
         F(),
         ""});

    // Further paths: the caps, no selection, refusals that still call the
    // host, a suggestion over a shown one, a plain window in front.
    {
        std::string lines;
        while (lines.size() < 5000)
            lines += std::string(48, 'x') + "\r\n";
        add({"CODEWREN_CONTEXT",
             "5000 characters back, cut at 4095",
             [lines](Host &h) {
                 Fresh(h);
                 const std::int32_t w = h.OpenEditor(lines);
                 h.EditorOf(w).cursor = 5000;
             },
             {200},
             C(lines.substr(0, 4095)),
             kResolve +
                 "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:_EdGetStr G:OutputDebugStringA G:_RetChar",
             C(""),
             "Error getting context",
             C(""),
             ""});
    }
    add({"CODEWREN_GETSELECTED",
         "new file, no selection",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         C(""),
         kResolve + "G:_EdGetEnv G:OutputDebugStringA G:_EdGetPos G:_EdCopy G:_EdGetPos G:OutputDebugStringA "
                    "G:_RetChar",
         C(""),
         "GetSelectedText: Exception occurred",
         C(""),
         ""});
    add({"CODEWREN_HASSELECTION",
         "saved file, no selection",
         [](Host &h) {
             Fresh(h);
             Program(h, true);
         },
         {},
         F(),
         kResolve + "G:_EdGetEnv G:OutputDebugStringA G:_RetLogical",
         F(),
         "HasSelection: Exception occurred",
         F(),
         ""});
    // A failure part-way drops the record (the earlier suggestion's end no
    // longer belongs to it); failures before the guard leave it shown.
    add({"CODEWREN_SUGGEST",
         "over a shown suggestion",
         Suggested,
         {"lnTotal"},
         T(),
         "U:_WOnTop/2 R:_EdGetPos/2 R:_EdGetLineNum/2 R:OutputDebugStringA/2 U:_SetHandSize/2 U:_HLock/2 "
         "U:_HandToPtr/2 G:_EdGetPos/1 "
         "G:_HUnLock/1 G:_EdSetPos/1 G:_EdInsert/1 G:_EdGetPos/1 G:_EdSelect/1 G:_EdSwitch/1 "
         "G:OutputDebugStringA/1 G:_RetLogical/1",
         F(),
         "Error displaying suggestion",
         F(),
         "ShowSuggestion: Invalid window handle",
         {},
         kNothingShown});
    {
        const std::string header = "=== WINDOW DIAGNOSIS ===\nHandle: 1\nInitialized: YES";
        const std::string plainPos = "\nPos: -1 ERROR";
        const std::string plainEnv = "\nEditor Env: Cannot get (but this is OK) ADVERTENCIA";
        add({"CODEWREN_DIAGNOSE",
             "plain window in front",
             [](Host &h) {
                 Fresh(h);
                 h.OpenPlainWindow("Form1");
             },
             {},
             C(header + plainPos + plainEnv + "\n\n CONCLUSION: NOT AN EDITOR ERROR"),
             "U:_WOnTop a:_EdGetPos b:_EdGetEnv U:OutputDebugStringA U:_RetChar",
             {},
             "",
             {},
             "",
             {{'a', diag(header + exc)}, {'b', diag(header + plainPos + exc)}}});
    }
    add({"CODEWREN_ISEDITORACTIVE",
         "plain window in front",
         [](Host &h) {
             Fresh(h);
             h.OpenPlainWindow("Form1");
         },
         {},
         F(),
         "U:_WOnTop U:OutputDebugStringA G:_EdGetPos G:OutputDebugStringA G:_RetLogical",
         F(),
         "IsEditorActive: Exception caught - Definitely not an editor"});
    add({"CODEWREN_SETWINDOW",
         "file that cannot be opened",
         [](Host &h) { Fresh(h); },
         {"/nonexistent/codewren/none.prg"},
         F(),
         "U:_SetHandSize U:_HLock U:_HandToPtr U:_EdOpenFile U:_HUnLock U:OutputDebugStringA U:_RetLogical"});
    add({"CODEWREN_CURSORINFO",
         "not initialized",
         [](Host &h) {
             Fresh(h, false);
             Program(h);
         },
         {},
         C("ERROR: Not initialized"),
         "U:OutputDebugStringA U:_RetChar"});
    add({"CODEWREN_CLOSEWIN",
         "no window in front",
         [](Host &h) { Fresh(h); },
         {},
         F(),
         "U:_WOnTop U:OutputDebugStringA U:_RetLogical"});
    // The undeclared second parameter moves the cursor first, inside the guard.
    add({"CODEWREN_INSERT",
         "at a given position",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {"* 2", 10},
         T(),
         kResolve + "U:_SetHandSize U:_HLock U:_HandToPtr G:_EdSetPos G:_EdInsert G:_HUnLock "
                    "G:OutputDebugStringA G:_RetLogical",
         F(),
         "Error inserting text",
         F(),
         ""});
    // Before the guard: not initialized, the refusal's line and its result
    // are outside it.
    add({"CODEWREN_ISEDITORACTIVE",
         "not initialized",
         [](Host &h) {
             Fresh(h, false);
             Program(h);
         },
         {},
         F(),
         "U:OutputDebugStringA U:_RetLogical"});
    // The new-file probe on the paths the rows above do not take: no
    // selection, and a selection the probe reads backwards (the copy leaves
    // the cursor before where it stood).
    add({"CODEWREN_HASSELECTION",
         "new file, no selection",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {},
         F(),
         kResolve + "G:_EdGetEnv G:OutputDebugStringA G:_EdGetPos G:_EdCopy G:_EdGetPos G:OutputDebugStringA "
                    "G:_RetLogical",
         F(),
         "HasSelection: Exception occurred",
         F(),
         ""});
    add({"CODEWREN_HASSELECTION",
         "new file, selection read backwards",
         [](Host &h) {
             Fresh(h);
             Program(h, false, kSelEnd);
             h.ForceAnswer(abi::kEdPos, abi::kOpGetPos, kSelEnd, 2, 1);
             h.ForceAnswer(abi::kEdPos, abi::kOpGetPos, kSelStart, 3, 1);
         },
         {},
         T(),
         kResolve + "G:_EdGetEnv G:OutputDebugStringA G:_EdGetPos G:_EdCopy G:_EdGetPos G:_EdSetPos "
                    "G:OutputDebugStringA G:_RetLogical",
         F(),
         "HasSelection: Exception occurred",
         F(),
         ""});
    add({"CODEWREN_REPLACESEL",
         "new file, no selection",
         [](Host &h) {
             Fresh(h);
             Program(h);
         },
         {"lnTotal"},
         T(),
         kResolve + "U:_SetHandSize U:_HLock U:_HandToPtr G:_EdGetEnv G:OutputDebugStringA "
                    "G:OutputDebugStringA G:_EdGetPos G:_EdCopy G:_EdGetPos "
                    "G:OutputDebugStringA G:_EdInsert "
                    "G:_HUnLock G:OutputDebugStringA G:_RetLogical",
         F(),
         "ReplaceSelectedText: Exception occurred",
         F(),
         ""});
    return rows;
}

} // namespace

const std::vector<Case> &Cases()
{
    static const std::vector<Case> rows = Build();
    return rows;
}

namespace
{

// A plan names each host routine exactly as the host's routine table spells
// it, which is what transcripts and the proof's messages print; any other
// name is a mistake in the row.
void CheckRoutine(const std::string &name)
{
    const hostsim::RoutineId *r = hostsim::FindRoutine(name);
    if (r == nullptr)
        throw std::invalid_argument("plan names no host routine: " + name);
    if (name != r->name)
        throw std::invalid_argument("plan spells host routine " + std::string(r->name) + " as " + name);
}

} // namespace

std::vector<Step> ParsePlan(const std::string &plan)
{
    std::vector<Step> steps;
    std::istringstream in(plan);
    std::string token;
    while (in >> token) {
        if (token.size() < 3 || token[1] != ':')
            throw std::invalid_argument("bad plan token " + token);
        Step s{token[0], token.substr(2), std::nullopt};
        const auto slash = s.routine.find('/');
        if (slash != std::string::npos) {
            s.state = std::stoi(s.routine.substr(slash + 1));
            s.routine.resize(slash);
        }
        CheckRoutine(s.routine);
        steps.push_back(s);
    }
    return steps;
}

std::string RoutineToken(const HostCall &call)
{
    return hostsim::RoutineName(call.routine,
                                call.routine == abi::kEdPos && call.args.size() == 3 ? call.Int(2) : -1);
}

Outcome Expected(const Case &c, const Step &step, const std::vector<HostValue> &resultsBefore)
{
    const auto own = c.outcomes.find(step.tag);
    if (own != c.outcomes.end())
        return own->second;
    switch (step.tag) {
    case 'U': return Outcome{1, resultsBefore, {}};
    case 'R': {
        Outcome o{0, {c.noEditor}, {kResolverException}};
        if (!c.noEditorLine.empty())
            o.lines.push_back(c.noEditorLine);
        return o;
    }
    case 'G':
        return Guarded(c.failure, c.errorLine.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.errorLine});
    default: throw std::invalid_argument(std::string("no outcome for tag ") + step.tag);
    }
}

Status ReadStatus(Host &host)
{
    Status s;
    const HostValue v = host.Call("CODEWREN_STATUS").Value();
    if (v.type != HostValue::Type::Character)
        return s;
    if (const auto parsed = hostsim::ParseStatusText(v.text)) {
        s.state = parsed->state;
        s.window = parsed->window;
        s.initialized = parsed->initialized;
        s.parsed = true;
    }
    return s;
}

} // namespace proof
