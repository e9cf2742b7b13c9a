// The rows of the proof table, written from each function's documented host
// routine order and guarded region.
//
// How a row's plan reads
// ----------------------
// A row's `plan` is the main path of its call: every host routine the call
// makes, in order, one token each, separated by spaces (ParsePlan below):
//
//   TAG:Routine      TAG:Routine/S
//
// Routine is the kit's name exactly as the host's routine table spells it
// ("_EdGetPos", "_RetInt", "OutputDebugStringA"); a trace line and the
// result routine are host calls too, so they are listed. S is the library
// state (0 shut down, 1 ready, 2 a suggestion shown) that CODEWREN_STATUS must
// report after that routine raised. TAG says what a failure raised by that
// routine must do (Expected below):
//   U  not guarded: the failure leaves the call, DispatchAPI answers 1, and
//      the results are only those given before it, with no trace line after.
//   R  inside the resolver's guard: the resolver traces "Active window is not
//      an editor (exception)" and the function takes its no-editor path: it
//      traces `guard.noEditorLine` (when set) and gives `guard.noEditor`.
//   G  inside the function's own guard: it traces `guard.errorLine` (when
//      set) and gives the one result `guard.failure`; then each call of
//      `guard.afterGuarded` gives its value and the document in front stays
//      as the failure left it. A guard that ends with giving the result tags
//      the return routine G too: a failure raised in giving it is caught, and
//      the failure value follows as the call's one result.
//   any other letter (a, b, ..., h, H): the row's own `outcomes[letter]`, for
//      a call whose failures end in more ways than these (CODEWREN_DIAGNOSE's
//      partial texts, the withdraw inside CODEWREN_CLOSEWIN). A letter in
//      `outcomes` wins over U, R and G.
//
// The fault-injection test (tests/proof/) reads the plan twice. The clean call
// must make exactly the planned routines, give `success`, and trace `traced`
// where the row pins it. Then the call runs once per token with that host
// call raising: the DispatchAPI answer, the results and the whole trace (the
// clean run's lines before that call, then the tag's lines) must be the
// tag's; on every run each parameter lock is given back once (but one whose
// unlock raised), library code takes no heap, the state is consistent, and
// the library still answers. A token whose call goes to the system itself
// (OutputDebugStringA and GetAsyncKeyState on Windows) cannot raise and is
// skipped. An empty plan (STARTUP) makes no host call. The benchmarks
// (bench/) run a row's set-up and arguments and check `success`; they do not
// read the plan.
//
// Read aloud: the row
//   {"CODEWREN_GETROW", "editor in front", Front, {}, I(3), getRow, rowG, {}, rowTraced}
// with the plan
//   U:_WOnTop R:_EdGetPos R:_EdGetLineNum R:OutputDebugStringA
//   G:_EdGetPos G:_EdGetLineNum G:OutputDebugStringA G:_RetInt
// says: with the small program in front and its cursor on line 3, the call
// asks the host for the window on top; the resolver asks that editor for the
// position and the line number and traces "Valid editor window found: 1";
// the function asks for both again, traces "GetCursorRow: Line 3 at position
// 49" and gives 3: eight host calls, exactly these. When _WOnTop raises, the
// call ends with DispatchAPI's 1 and no result. When one of the resolver's
// three raises, the lines are the resolver's exception line and
// "GetCursorRow: No active editor window", and the result is -1. When one of
// the last four raises, _RetInt included, the line is "GetCursorRow:
// Exception occurred" and the result is -1. A suffix such as
// "h:_EdGetPos/2" (CODEWREN_CLOSEWIN with a suggestion shown) adds: after
// that failure, the library is still in state 2.
#include "testsupport/cases.h"

#include "hostsim/status_text.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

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

// The rows' set-ups by what stands in front of the library.
void NotInit(Host &h)
{
    Fresh(h, false);
}
void Init(Host &h)
{
    Fresh(h);
}
void NotInitFront(Host &h)
{
    Fresh(h, false);
    Program(h);
}
void Front(Host &h)
{
    Fresh(h);
    Program(h);
}
void Saved(Host &h)
{
    Fresh(h);
    Program(h, true);
}
void SavedSel(Host &h)
{
    Fresh(h);
    Selected(h, true);
}
void NewSel(Host &h)
{
    Fresh(h);
    Selected(h, false);
}
void Plain(Host &h)
{
    Fresh(h);
    h.OpenPlainWindow("Form1");
}
void CursorLeft(Host &h)
{
    Suggested(h);
    h.FrontEditor()->SetPos(2);
}
void EnterHeld(Host &h)
{
    Fresh(h);
    h.PressKey(13);
}
// A selection the new-file probe reads backwards: the copy leaves the cursor
// before where it stood.
void Backwards(Host &h)
{
    Fresh(h);
    Program(h, false, kSelEnd);
    h.ForceAnswer(abi::kEdPos, abi::kOpGetPos, kSelEnd, 2, 1);
    h.ForceAnswer(abi::kEdPos, abi::kOpGetPos, kSelStart, 3, 1);
}

// The host answers a start for the cursor's line that lies past the cursor.
void LineStartPast(Host &h)
{
    Front(h);
    h.ForceAnswer(abi::kEdPos, abi::kOpLinePos, kCursor + 1, 1, 1);
}

// The file the rows open, in the temporary folder for as long as this
// process runs: a name of its own (suites of two builds may run at once),
// removed when the process ends.
class FileOnDisk
{
  public:
    FileOnDisk()
        : path_(std::filesystem::temp_directory_path() /
                ("codewren_proof_open_" + std::to_string(std::random_device()()) + ".prg"))
    {
        std::ofstream(path_, std::ios::binary) << kProgram;
    }
    ~FileOnDisk()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    FileOnDisk(const FileOnDisk &) = delete;
    FileOnDisk &operator=(const FileOnDisk &) = delete;
    std::string Path() const
    {
        return path_.string();
    }

  private:
    std::filesystem::path path_;
};

std::string FileToOpen()
{
    static const FileOnDisk file;
    return file.Path();
}

Outcome Guarded(const HostValue &value, std::vector<std::string> lines)
{
    return Outcome{0, {value}, std::move(lines)};
}

std::vector<Case> Build()
{
    const std::string openFile = FileToOpen();
    auto bound = [openFile](Host &h) {
        Fresh(h);
        Must(h, "CODEWREN_SETWINDOW", {openFile}, T());
    };
    std::string lines;
    while (lines.size() < 5000)
        lines += std::string(48, 'x') + "\r\n";
    auto longLines = [lines](Host &h) {
        Fresh(h);
        h.EditorOf(h.OpenEditor(lines)).cursor = 5000;
    };
    // A new file with 5000 characters selected: more than a read returns.
    auto longSelection = [lines](Host &h) {
        Fresh(h);
        h.EditorOf(h.OpenEditor(lines)).Select(0, 5000);
    };

    const std::string pos = std::to_string(kCursor);
    const std::string col = std::to_string(kCursor - kLine3 + 1);
    const std::string ls = std::to_string(kLine3);
    const std::string len = std::to_string(kProgram.size());
    const std::string twoBack = "    LOCAL lnCount\r\n    lnCount = ";
    const std::string info = "Row: 3, Col: " + col + ", Pos: " + pos + ", LineStart: " + ls + ", Handle: 1";

    // CODEWREN_DIAGNOSE's text, piece by piece, and what it gives when the
    // step after a piece raises.
    const std::string head = "=== WINDOW DIAGNOSIS ===\nHandle: 1\nInitialized: YES";
    const std::string dPos = head + "\nPos: " + pos + " OK";
    const std::string dLine = dPos + "\nLine: 3 OK";
    const std::string dStart = dLine + "\nLineStart: " + ls + " OK";
    const std::string dChar = dStart + "\nChar at pos: 48 (ASCII: 0) OK";
    const std::string dEnv = dChar + "\nEditor Env: Length=" + len + ", Modified=NO OK";
    const std::string diagnosis = dEnv + "\n\n CONCLUSION: THIS IS AN EDITOR! OK";
    const std::string plainPos = head + "\nPos: -1 ERROR";
    const std::string plainEnv = plainPos + "\nEditor Env: Cannot get (but this is OK) ADVERTENCIA";
    const std::string plainDiagnosis = plainEnv + "\n\n CONCLUSION: NOT AN EDITOR ERROR";
    const std::string exc = "\nEXCEPTION during diagnosis ERROR";
    auto diag = [](const std::string &text) { return Outcome{0, {C(text)}, {text}}; };
    const std::map<char, Outcome> diagnoseRaised = {{'a', diag(head + exc)},
                                                    {'b', diag(dPos + exc)},
                                                    {'c', diag(dLine + exc)},
                                                    {'d', diag(dStart + exc)},
                                                    {'e', diag(dChar + exc)}};
    const std::map<char, Outcome> plainRaised = {{'a', diag(head + exc)}, {'b', diag(plainPos + exc)}};

    // With a suggestion shown, the withdraw of CODEWREN_HIDE runs inside
    // CODEWREN_CLOSEWIN: a failure in its own resolver (h) or guard (H) ends
    // the withdraw, then the binding is cleared and the call's one result,
    // true, follows.
    const std::string cleared = "Window reference cleared (not physically closed)";
    const std::map<char, Outcome> closeShown = {
        {'h', Outcome{0, {T()}, {kResolverException, cleared}}},
        {'H', Outcome{0, {T()}, {"Error hiding suggestion", cleared}}}};

    // The plans, each the host routines of one row's main path.
    const std::string lifecycle = "U:OutputDebugStringA U:OutputDebugStringA U:_RetLogical";
    const std::string probe = "U:_WOnTop U:OutputDebugStringA G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos "
                              "G:_EdGetChar G:OutputDebugStringA G:_RetLogical";
    const std::string probePlain =
        "U:_WOnTop U:OutputDebugStringA G:_EdGetPos G:OutputDebugStringA G:_RetLogical";
    const std::string diagnose =
        "U:_WOnTop a:_EdGetPos b:_EdGetLineNum c:_EdGetLinePos d:_EdGetChar e:_EdGetEnv "
        "U:OutputDebugStringA U:_RetChar";
    const std::string diagPlain = "U:_WOnTop a:_EdGetPos b:_EdGetEnv U:OutputDebugStringA U:_RetChar";
    const std::string getPos = kResolve + "U:_EdGetPos U:_RetInt";
    const std::string getLine =
        kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:_EdGetLinePos G:_EdGetStr G:_RetChar";
    const std::string getRow = kResolve + "G:_EdGetPos G:_EdGetLineNum G:OutputDebugStringA G:_RetInt";
    const std::string getCol =
        kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:OutputDebugStringA G:_RetInt";
    const std::string cursorInfo =
        kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:OutputDebugStringA G:_RetChar";
    const std::string cursorInfoRefused = kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:_RetChar";
    const std::string context =
        kResolve + "G:_EdGetPos G:_EdGetLineNum G:_EdGetLinePos G:_EdGetStr G:OutputDebugStringA G:_RetChar";
    const std::string setWindow = "U:_SetHandSize U:_HLock U:_HandToPtr U:_EdOpenFile U:_HUnLock "
                                  "U:OutputDebugStringA U:_RetLogical";
    const std::string noWindow = "U:_WOnTop U:OutputDebugStringA U:_RetLogical";
    const std::string closeWin = kResolve + "U:OutputDebugStringA U:_RetLogical";
    const std::string closeShownPlan =
        kResolve + "U:_WOnTop h:_EdGetPos/2 h:_EdGetLineNum/2 h:OutputDebugStringA/2 H:_EdGetStr/2 "
                   "H:_EdSelect/2 H:_EdRemoveSel/2 H:_EdSetPos/2 H:OutputDebugStringA/1 "
                   "U:OutputDebugStringA/1 U:_RetLogical/1";
    const std::string show = "U:_SetHandSize/1 U:_HLock/1 U:_HandToPtr/1 G:_EdGetPos/1 G:_HUnLock/1 "
                             "G:_EdSetPos/1 G:_EdInsert/1 G:_EdGetPos/1 G:_EdSelect/1 G:_EdSwitch/1 "
                             "G:OutputDebugStringA/1 G:_RetLogical/1";
    const std::string suggest = kResolve + show;
    // A failure part-way drops the record (the earlier suggestion's end no
    // longer belongs to it); failures before the guard leave it shown.
    const std::string suggestOver = "U:_WOnTop/2 R:_EdGetPos/2 R:_EdGetLineNum/2 R:OutputDebugStringA/2 "
                                    "U:_SetHandSize/2 U:_HLock/2 U:_HandToPtr/2 " +
                                    show.substr(show.find("G:"));
    const std::string hide = kResolve + "G:_EdGetStr/2 G:_EdSelect/2 G:_EdRemoveSel/2 G:_EdSetPos/2 "
                                        "G:OutputDebugStringA/1 G:_RetLogical/1";
    const std::string accept =
        kResolve + "G:_EdSetPos/2 G:_EdSwitch/2 G:OutputDebugStringA/1 G:_RetLogical/1";
    const std::string inside = kResolve + "G:_EdGetPos/2 G:_RetLogical/2";
    const std::string left = kResolve + "G:_EdGetPos/2 G:_RetLogical/1";
    const std::string clearState = "U:OutputDebugStringA/1 U:_RetLogical/1";
    const std::string checkKeys = "U:GetAsyncKeyState U:GetAsyncKeyState U:_RetChar";
    // A refusal before initialization: its line and its result.
    const std::string refusedChar = "U:OutputDebugStringA U:_RetChar";
    const std::string refusedLogical = "U:OutputDebugStringA U:_RetLogical";
    // The selection probe: a saved file tells its selection through
    // _EdGetEnv; a new file is probed by copying the selection.
    const std::string env = kResolve + "G:_EdGetEnv G:OutputDebugStringA ";
    const std::string copy = env + "G:_EdGetPos G:_EdCopy G:_EdGetPos ";
    const std::string hasSaved = env + "G:_RetLogical";
    const std::string hasNew = copy + "G:_EdSelect G:OutputDebugStringA G:_RetLogical";
    const std::string hasNewNone = copy + "G:OutputDebugStringA G:_RetLogical";
    const std::string hasBack = copy + "G:_EdSetPos G:OutputDebugStringA G:_RetLogical";
    const std::string getSaved = kResolve + "G:_EdGetEnv G:_EdGetStr G:OutputDebugStringA G:_RetChar";
    const std::string getNew = copy + "G:_EdGetStr G:_EdSelect G:OutputDebugStringA G:_RetChar";
    const std::string getNewNone = copy + "G:OutputDebugStringA G:_RetChar";
    const std::string getNewLong = copy + "G:_EdSelect G:OutputDebugStringA G:_RetChar";
    const std::string getBack = copy + "G:_EdSetPos G:OutputDebugStringA G:_RetChar";
    const std::string replace = kResolve +
                                "U:_SetHandSize U:_HLock U:_HandToPtr G:_EdGetEnv G:OutputDebugStringA "
                                "G:OutputDebugStringA ";
    const std::string replaceSaved = replace + "G:_EdSelect G:_EdRemoveSel G:_EdInsert G:OutputDebugStringA "
                                               "G:_HUnLock G:OutputDebugStringA G:_RetLogical";
    const std::string replaceSavedNone =
        replace + "G:_EdInsert G:OutputDebugStringA G:_HUnLock G:OutputDebugStringA G:_RetLogical";
    const std::string replaceNew = replace + "G:_EdGetPos G:_EdCopy G:_EdGetPos G:OutputDebugStringA "
                                             "G:_EdRemoveSel G:_EdInsert G:_HUnLock G:OutputDebugStringA "
                                             "G:_RetLogical";
    const std::string replaceNewNone = replace + "G:_EdGetPos G:_EdCopy G:_EdGetPos G:OutputDebugStringA "
                                                 "G:_EdInsert G:_HUnLock G:OutputDebugStringA G:_RetLogical";
    const std::string insert = "U:_SetHandSize U:_HLock U:_HandToPtr ";
    const std::string insertHere =
        kResolve + insert + "G:_EdInsert G:_HUnLock G:OutputDebugStringA G:_RetLogical";
    const std::string insertAt =
        kResolve + insert + "G:_EdSetPos G:_EdInsert G:_HUnLock G:OutputDebugStringA G:_RetLogical";

    // What each function's guards give (see Guard).
    const Guard probeG{F(), "IsEditorActive: Exception caught - Definitely not an editor"};
    const Guard getPosG{{}, "", I(-1), ""};
    const Guard lineG{C(""), "Error getting current line", C(""), ""};
    const Guard rowG{I(-1), "GetCursorRow: Exception occurred", I(-1),
                     "GetCursorRow: No active editor window"};
    const Guard colG{I(-1), "GetCursorCol: Exception occurred", I(-1),
                     "GetCursorCol: No active editor window"};
    const Guard infoG{C("ERROR: Exception"), "GetCursorInfo: Exception occurred",
                      C("ERROR: No editor window"), "GetCursorInfo: No active editor window"};
    const Guard contextG{C(""), "Error getting context", C(""), ""};
    const Guard closeG{{}, "", F(), ""};
    const Guard showG{F(), "Error displaying suggestion", F(), "ShowSuggestion: Invalid window handle",
                      kNothingShown};
    const Guard hideG{F(), "Error hiding suggestion", F(), ""};
    const Guard acceptG{F(), "Error accepting suggestion", F(), ""};
    const Guard selG{F(), "Error checking suggestion selection", F(), ""};
    const Guard hasG{F(), "HasSelection: Exception occurred", F(), ""};
    const Guard getG{C(""), "GetSelectedText: Exception occurred", C(""), ""};
    const Guard replaceG{F(), "ReplaceSelectedText: Exception occurred", F(), ""};
    const Guard insertG{F(), "Error inserting text", F(), ""};

    const HostValue working = C("Codewren is working correctly!");
    const HostValue bindingShown = C("State: 1, Window: 1, Initialized: Yes");
    const HostValue noWindowShown = C("Current window: 0, Is valid: No, State: 2");
    const HostValue column = I(kCursor - kLine3 + 1);
    const HostValue cut = C(lines.substr(0, 4095));
    const HostValue plainText = C(plainDiagnosis);
    const HostValue notInit = C("ERROR: Not initialized");
    const std::vector<Arg> lnTotal = {"lnTotal"};
    // Clean runs' traces: the resolver's line, and what the query adds to it.
    const std::vector<std::string> resolved = {testsupport::ValidEditor(1)};
    const std::vector<std::string> rowTraced = {resolved[0], "GetCursorRow: Line 3 at position " + pos};
    const std::vector<std::string> colTraced = {resolved[0], "GetCursorCol: Column " + col + " (pos " + pos +
                                                                 " - lineStart " + ls + ")"};
    const std::vector<std::string> infoTraced = {resolved[0], info};
    const std::string missing = "/nonexistent/codewren/none.prg";

    std::vector<Case> rows;
    auto add = [&rows](Case c) { rows.push_back(std::move(c)); };
    // clang-format off
    // Lifecycle and status: no guarded region, every failure leaves the call.
    add({"CODEWREN_INIT", "after shut-down", NotInit, {}, T(), lifecycle});
    add({"CODEWREN_SHUTDOWN", "with a suggestion shown", Suggested, {}, T(), lifecycle});
    add({"CODEWREN_VERSION", "initialized", Init, {}, C("1.0.0"), "U:_RetChar"});
    add({"CODEWREN_ISACTIVE", "initialized", Init, {}, T(), "U:_RetLogical"});
    add({"CODEWREN_TEST", "initialized", Init, {}, working, "U:OutputDebugStringA U:_RetChar"});
    add({"CODEWREN_STATUS", "window bound", bound, {}, bindingShown, "U:_RetChar"});
    add({"CODEWREN_DEBUGWINDOW", "suggestion shown", Suggested, {}, noWindowShown, "U:_RetChar"});
    add({"STARTUP", "load hook", Init, {}, F(), ""});
    add({"SHUTDOWN", "unload hook", Init, {}, F(), ""});

    // Probing the editor in front.
    add({"CODEWREN_ISEDITORACTIVE", "editor in front", Front, {}, T(), probe, probeG});
    add({"CODEWREN_DIAGNOSE", "new file in front", Front, {}, C(diagnosis), diagnose, {}, diagnoseRaised});

    // Cursor queries.
    add({"CODEWREN_GETPOS", "editor in front", Front, {}, I(kCursor), getPos, getPosG, {}, resolved});
    add({"CODEWREN_GETLINE", "CR LF line", Front, {}, C("    lnCount = 0\r"), getLine, lineG, {}, resolved});
    add({"CODEWREN_GETROW", "editor in front", Front, {}, I(3), getRow, rowG, {}, rowTraced});
    add({"CODEWREN_GETCOL", "editor in front", Front, {}, column, getCol, colG, {}, colTraced});
    add({"CODEWREN_CURSORINFO", "editor in front", Front, {}, C(info), cursorInfo, infoG, {}, infoTraced});
    add({"CODEWREN_CONTEXT", "two lines back", Front, {2}, C(twoBack), context, contextG});
    // A line start past the cursor is refused as an invalid one.
    add({"CODEWREN_GETCOL", "line start past the cursor", LineStartPast, {}, I(-1), getCol, colG, {}, std::vector<std::string>{resolved[0], "GetCursorCol: Invalid line start position"}});
    add({"CODEWREN_CURSORINFO", "line start past the cursor", LineStartPast, {}, C("ERROR: Invalid line start"), cursorInfoRefused, infoG, {}, resolved});

    // Window binding.
    add({"CODEWREN_SETWINDOW", "file on disk", Init, {openFile}, T(), setWindow});
    add({"CODEWREN_CLOSEWIN", "no suggestion", Front, {}, T(), closeWin, closeG});
    add({"CODEWREN_CLOSEWIN", "suggestion shown", Suggested, {}, T(), closeShownPlan, closeG, closeShown});

    // The suggestion lifecycle.
    add({"CODEWREN_SUGGEST", "cursor in a line", Front, {"lnCount + 1"}, T(), suggest, showG});
    add({"CODEWREN_HIDE", "suggestion shown", Suggested, {}, T(), hide, hideG});
    add({"CODEWREN_ACCEPT", "suggestion shown", Suggested, {}, T(), accept, acceptG});
    add({"CODEWREN_ISSELECTED", "cursor inside", Suggested, {}, T(), inside, selG});
    add({"CODEWREN_ISSELECTED", "cursor left it", CursorLeft, {}, F(), left, selG});
    add({"CODEWREN_CLEARSTATE", "suggestion shown", Suggested, {}, T(), clearState});
    add({"CODEWREN_CHECKKEYS", "Enter held", EnterHeld, {}, C("ENTER"), checkKeys});

    // Selections.
    add({"CODEWREN_HASSELECTION", "saved file", SavedSel, {}, T(), hasSaved, hasG});
    add({"CODEWREN_HASSELECTION", "new file", NewSel, {}, T(), hasNew, hasG});
    add({"CODEWREN_GETSELECTED", "saved file", SavedSel, {}, C("lnCount"), getSaved, getG});
    add({"CODEWREN_GETSELECTED", "new file", NewSel, {}, C("lnCount"), getNew, getG});
    add({"CODEWREN_REPLACESEL", "saved file, selection", SavedSel, lnTotal, T(), replaceSaved, replaceG});
    add({"CODEWREN_REPLACESEL", "saved file, no selection", Saved, lnTotal, T(), replaceSavedNone, replaceG});
    add({"CODEWREN_REPLACESEL", "new file, selection", NewSel, lnTotal, T(), replaceNew, replaceG});
    add({"CODEWREN_INSERT", "cursor in a line", Front, {"+ 1"}, T(), insertHere, insertG});

    // Further paths: the caps, no selection, refusals that still call the
    // host, a suggestion over a shown one, a plain window in front.
    add({"CODEWREN_CONTEXT", "5000 characters back, cut at 4095", longLines, {200}, cut, context, contextG});
    add({"CODEWREN_GETSELECTED", "new file, no selection", Front, {}, C(""), getNewNone, getG});
    add({"CODEWREN_HASSELECTION", "saved file, no selection", Saved, {}, F(), hasSaved, hasG});
    add({"CODEWREN_SUGGEST", "over a shown suggestion", Suggested, {"lnTotal"}, T(), suggestOver, showG});
    add({"CODEWREN_DIAGNOSE", "plain window in front", Plain, {}, plainText, diagPlain, {}, plainRaised});
    add({"CODEWREN_ISEDITORACTIVE", "plain window in front", Plain, {}, F(), probePlain, probeG});
    add({"CODEWREN_SETWINDOW", "file that cannot be opened", Init, {missing}, F(), setWindow});
    add({"CODEWREN_CURSORINFO", "not initialized", NotInitFront, {}, notInit, refusedChar});
    add({"CODEWREN_CLOSEWIN", "no window in front", Init, {}, F(), noWindow});
    // The undeclared second parameter moves the cursor first, inside the guard.
    add({"CODEWREN_INSERT", "at a given position", Front, {"* 2", 10}, T(), insertAt, insertG});
    // Before the guard: not initialized, the refusal's line and its result
    // are outside it.
    add({"CODEWREN_ISEDITORACTIVE", "not initialized", NotInitFront, {}, F(), refusedLogical});
    // The new-file probe on the paths the rows above do not take: no
    // selection, and a selection the probe reads backwards.
    add({"CODEWREN_HASSELECTION", "new file, no selection", Front, {}, F(), hasNewNone, hasG});
    add({"CODEWREN_HASSELECTION", "new file, selection read backwards", Backwards, {}, T(), hasBack, hasG});
    add({"CODEWREN_REPLACESEL", "new file, no selection", Front, lnTotal, T(), replaceNewNone, replaceG});
    // No text to give, and the probe's range put back all the same.
    add({"CODEWREN_GETSELECTED", "new file, selection over 4095 characters", longSelection, {}, C(""), getNewLong, getG});
    add({"CODEWREN_GETSELECTED", "new file, selection read backwards", Backwards, {}, C(""), getBack, getG});
    // clang-format on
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
        Outcome o{0, {c.guard.noEditor}, {kResolverException}};
        if (!c.guard.noEditorLine.empty())
            o.lines.push_back(c.guard.noEditorLine);
        return o;
    }
    case 'G':
        return Guarded(c.guard.failure, c.guard.errorLine.empty()
                                            ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.guard.errorLine});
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
