// CODEWREN_REPLACESEL and CODEWREN_INSERT: the text written, the whole trace
// in order, the editor afterwards, and the parameter's handle left unlocked.
#include <functional>

#include "tests/selection_support.h"

namespace codewren_test
{
namespace
{

// Forty characters with none repeated, so a splice at a wrong offset cannot give the expected text
// by accident.
const std::string kText = Sample(40);
// Long enough for the rows that replace [100, 4296), which is 4196 characters, and still leave
// text on both sides.
const std::string kLong = Sample(5000);

// kText with [s, e) replaced by `with`.
std::string Spliced(const std::string &text, std::size_t s, std::size_t e, const std::string &with)
{
    // With s == e nothing is dropped and this is a plain insertion. Spliced(kText, 3, 8, "XY")
    // gives "012XY89ab...", 40 - 5 + 2 = 37 characters. An s or e beyond the text makes substr
    // throw std::out_of_range.
    return text.substr(0, s) + with + text.substr(e);
}

struct WriteCase {
    const char *name;
    Path path;
    std::string text;
    // Equal values place the cursor there with nothing selected.
    std::int32_t selStart, selEnd; // the user's selection, cursor at its start
    // Runs once the editor is open and before the call; null when the host's own answers are
    // wanted.
    std::function<void(Host &)> force;
    std::vector<Arg> args;
    std::vector<std::string> lines; // after the resolver's line
    std::string after;              // the editor's text afterwards
    // The write position plus the characters that really went in: 3 + 2 = 5 for "XY" over [3, 8),
    // but 3 + 1 = 4 for the text cut at its NUL.
    std::int32_t cursor;            // afterwards; the selection is empty there
    // Counts the calls, not their effect: a removal that finds nothing selected still counts as 1.
    int removals;                   // selection-removal calls
};

// The number is the host's answer to the environment query. In the rows below 1 leads to the
// saved-file path, while 0 and 2 both lead to kNewPath.
const char *const kSaved = "ReplaceSelectedText: _EdGetEnv result=1";
const char *const kNew = "ReplaceSelectedText: _EdGetEnv result=0";
const char *const kReplaced = "ReplaceSelectedText: Replaced selection successfully";
const char *const kAtCursor = "ReplaceSelectedText: No selection, inserted at current position";
const char *const kNewPath = "ReplaceSelectedText: NEW FILE - Using alternative method";
const char *const kDetected = "ReplaceSelectedText: Selection detected, replacing";
const char *const kInserting = "ReplaceSelectedText: No selection detected, inserting";
const char *const kDone = "ReplaceSelectedText: Operation completed successfully";
const char *const kInserted = "Text inserted successfully";

std::string From(std::int32_t s, std::int32_t e)
{
    // The ends are printed as the record holds them, so a reversed pair reads "from 12 to 5".
    return "ReplaceSelectedText: SAVED FILE - Selection from " + std::to_string(s) + " to " +
           std::to_string(e);
}

// The length is passed explicitly because building the string from the literal alone would stop at
// the NUL and hold just "X".
const std::string kNulArg = std::string("X\0Y", 3);

// The saved path decides by the recorded start and end, the new path by how the cursor moves
// during the probe. In the reversed row the record says 12 to 5, which counts as no selection, so
// "XY" goes in at the real cursor, 20, and leaves it at 22.
const WriteCase kReplaceCases[] = {
    {"saved, selection",
     Path::Saved,
     kText,
     3,
     8,
     nullptr,
     {"XY"},
     {kSaved, From(3, 8), kReplaced, kDone},
     Spliced(kText, 3, 8, "XY"),
     5,
     1},
    {"saved, none",
     Path::Saved,
     kText,
     10,
     10,
     nullptr,
     {"XY"},
     {kSaved, From(10, 10), kAtCursor, kDone},
     Spliced(kText, 10, 10, "XY"),
     12,
     0},
    {"saved, reversed fields",
     Path::Saved,
     kText,
     20,
     20,
     [](Host &h) { h.ForceEnv(1, 40, 12, 5); },
     {"XY"},
     {kSaved, From(12, 5), kAtCursor, kDone},
     Spliced(kText, 20, 20, "XY"),
     22,
     0},
    // No length limit applies to what is replaced.
    {"saved, 4196 chars",
     Path::Saved,
     kLong,
     100,
     4296,
     nullptr,
     {"XY"},
     {kSaved, From(100, 4296), kReplaced, kDone},
     Spliced(kLong, 100, 4296, "XY"),
     102,
     1},
    {"saved, empty text",
     Path::Saved,
     kText,
     3,
     8,
     nullptr,
     {""},
     {kSaved, From(3, 8), kReplaced, kDone},
     Spliced(kText, 3, 8, ""),
     3,
     1},
    {"saved, NUL in the text",
     Path::Saved,
     kText,
     3,
     8,
     nullptr,
     {kNulArg},
     {kSaved, From(3, 8), kReplaced, kDone},
     Spliced(kText, 3, 8, "X"),
     4,
     1},

    {"new, selection",
     Path::New,
     kText,
     25,
     28,
     nullptr,
     {"XY"},
     {kNew, kNewPath, kDetected, kDone},
     Spliced(kText, 25, 28, "XY"),
     27,
     1},
    {"new, none",
     Path::New,
     kText,
     25,
     25,
     nullptr,
     {"XY"},
     {kNew, kNewPath, kInserting, kDone},
     Spliced(kText, 25, 25, "XY"),
     27,
     0},
    // A backward move counts as a selection: the removal runs (and finds
    // nothing selected in the host), then the text goes in.
    {"new, probe moves backwards",
     Path::New,
     kText,
     25,
     25,
     [](Host &h) { ForceProbe(h, 28, 25); },
     {"XY"},
     {kNew, kNewPath, kDetected, kDone},
     Spliced(kText, 25, 25, "XY"),
     27,
     1},
    {"new, 4196 chars",
     Path::New,
     kLong,
     100,
     4296,
     nullptr,
     {"XY"},
     {kNew, kNewPath, kDetected, kDone},
     Spliced(kLong, 100, 4296, "XY"),
     102,
     1},
    {"new, empty text",
     Path::New,
     kText,
     25,
     28,
     nullptr,
     {""},
     {kNew, kNewPath, kDetected, kDone},
     Spliced(kText, 25, 28, ""),
     25,
     1},
    {"new, NUL in the text",
     Path::New,
     kText,
     25,
     28,
     nullptr,
     {kNulArg},
     {kNew, kNewPath, kDetected, kDone},
     Spliced(kText, 25, 28, "X"),
     26,
     1},
    // The record's selection is not used off the saved-file path.
    {"answer 2, record with a selection",
     Path::Saved,
     kText,
     25,
     25,
     [](Host &h) { h.ForceEnv(2, 40, 3, 8); },
     {"XY"},
     {"ReplaceSelectedText: _EdGetEnv result=2", kNewPath, kInserting, kDone},
     Spliced(kText, 25, 25, "XY"),
     27,
     0},
};

// The optional second argument moves the cursor before the text goes in: 30 puts "XY" at [30, 32).
// 0 is a real position, not the same as leaving the argument out, which would have written at 10.
const WriteCase kInsertCases[] = {
    {"at the cursor",
     Path::New,
     kText,
     10,
     10,
     nullptr,
     {"XY"},
     {kInserted},
     Spliced(kText, 10, 10, "XY"),
     12,
     0},
    // The selection is not looked at: the text goes in at the cursor.
    {"with a selection",
     Path::Saved,
     kText,
     3,
     8,
     nullptr,
     {"XY"},
     {kInserted},
     Spliced(kText, 3, 3, "XY"),
     5,
     0},
    {"moved first",
     Path::New,
     kText,
     10,
     10,
     nullptr,
     {"XY", 30},
     {kInserted},
     Spliced(kText, 30, 30, "XY"),
     32,
     0},
    {"moved to 0",
     Path::Saved,
     kText,
     10,
     10,
     nullptr,
     {"XY", 0},
     {kInserted},
     Spliced(kText, 0, 0, "XY"),
     2,
     0},
    {"empty text", Path::New, kText, 10, 10, nullptr, {""}, {kInserted}, kText, 10, 0},
    {"NUL in the text",
     Path::New,
     kText,
     10,
     10,
     nullptr,
     {kNulArg},
     {kInserted},
     Spliced(kText, 10, 10, "X"),
     11,
     0},
};

class SelectionWriteTest : public LibraryTest
{
  protected:
    void Check(const char *function, const WriteCase &c)
    {
        SCOPED_TRACE(c.name);
        // Answers forced for an earlier row must not reach this one.
        host.ClearControls();
        const std::int32_t h = OpenWithSelection(host, c.path, c.text, c.selStart, c.selEnd);
        // Calling an empty std::function would throw std::bad_function_call.
        if (c.force)
            c.force(host);

        CallResult r = Call(function, c.args);
        EXPECT_EQ(r.dispatchAnswer, 0);
        // A failed ASSERT returns from Check only, so the caller's loop still goes on to the next
        // row.
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), T());
        // The resolver's line names the window handle, which is known only now, so it is put in
        // front here and not written in the table.
        std::vector<std::string> trace = Lines({ValidEditor(h)});
        for (const std::string &l : Lines(c.lines))
            trace.push_back(l);
        EXPECT_EQ(r.trace, trace);
        EXPECT_EQ(StateOf(host.EditorOf(h)), (EditorState{c.after, c.cursor, c.cursor, c.cursor}));
        EXPECT_EQ(r.CountCalls(abi::kEdRemoveSelection), c.removals);
        // One entry even for the rows that also pass a position: a number adds no handle.
        ASSERT_EQ(r.params.size(), 1u);
        EXPECT_EQ(r.params[0].lockCount, 0);
        // The library grows the handle by one byte and ends the text with a NUL. The bytes after
        // an embedded NUL stay, so kNulArg becomes four bytes although just "X" reaches the
        // editor.
        EXPECT_EQ(r.params[0].bytes, c.args[0].text + '\0');
        // Together with the lock count of 0 this shows a single release, not a surplus one.
        EXPECT_EQ(r.CountCalls(abi::kHUnLock), 1);
    }
};

TEST_F(SelectionWriteTest, ReplaceOnBothPaths)
{
    Init();
    // Rows leave their editors open; each Check opens a new one in front, and that is the one
    // written to.
    for (const WriteCase &c : kReplaceCases)
        Check("CODEWREN_REPLACESEL", c);
}

TEST_F(SelectionWriteTest, Insert)
{
    Init();
    for (const WriteCase &c : kInsertCases)
        Check("CODEWREN_INSERT", c);
}

TEST_F(SelectionWriteTest, RefusedWithoutTouchingTheParameter)
{
    struct Refusal {
        const char *name;
        bool init;
        std::function<void()> front;
        // Overrides the parameter count the library is told. With 0 the "XY" handle is still
        // passed, so the checks on params[0] hold for that row too.
        std::optional<std::int16_t> pCount;
        std::vector<std::string> trace;
    } refusals[] = {
        {"before init", false, [&] { OpenWithSelection(host, Path::New, kText, 3, 8); }, std::nullopt, {}},
        {"no parameter", true, [&] { OpenWithSelection(host, Path::New, kText, 3, 8); }, 0, {}},
        {"no window", true, [] {}, std::nullopt, {"No active window found"}},
        {"plain window",
         true,
         [&] { host.OpenPlainWindow("Form1"); },
         std::nullopt,
         {"Active window is not an editor (invalid position)"}},
    };
    for (const Refusal &f : refusals) {
        SCOPED_TRACE(f.name);
        for (const char *function : {"CODEWREN_REPLACESEL", "CODEWREN_INSERT"}) {
            SCOPED_TRACE(function);
            // Iterates over a copy, since closing a window changes the order list. Without this
            // clean-up the "no window" row would find editors left by earlier rounds.
            for (std::int32_t w : std::vector<std::int32_t>(host.Order()))
                host.CloseWindow(w);
            if (f.init) {
                Init();
            } else {
                Call("CODEWREN_SHUTDOWN");
                // Drops what the shutdown logged, so the trace compared below belongs to the
                // refused call alone.
                host.ClearTrace();
            }
            f.front();
            const hostsim::Editor *before = host.FrontEditor();
            // Copied before the call, because the pointer would show the text as it is afterwards.
            const std::string text = before != nullptr ? before->text : "";
            CallResult r = host.Call(function, {"XY"}, f.pCount);
            EXPECT_EQ(r.Value(), F());
            EXPECT_EQ(r.results.size(), 1u);
            EXPECT_EQ(r.trace, Lines(f.trace));
            EXPECT_EQ(r.CountCalls(abi::kSetHandSize), 0);
            EXPECT_EQ(r.CountCalls(abi::kHLock), 0);
            ASSERT_EQ(r.params.size(), 1u);
            // Still without the terminating NUL that a successful call adds.
            EXPECT_EQ(r.params[0].bytes, "XY");
            if (before != nullptr) {
                EXPECT_EQ(host.FrontEditor()->text, text);
            }
            // These two refusals come before the front window is even asked for. pCount is tested
            // for holding a value, so the row's 0 counts as set.
            if (!f.init || f.pCount) {
                EXPECT_EQ(r.CountCalls(abi::kWOnTop), 0);
            }
        }
    }
}

TEST_F(SelectionWriteTest, HandleThatCannotGrowRaisesError182)
{
    Init();
    for (const char *function : {"CODEWREN_REPLACESEL", "CODEWREN_INSERT"}) {
        SCOPED_TRACE(function);
        const std::int32_t h = OpenWithSelection(host, Path::Saved, kText, 3, 8);
        host.FailSetHandSize(true);
        CallResult r = Call(function, {"XY"});
        // Switched off at once, so that the next function starts with a working host.
        host.FailSetHandSize(false);
        // This failure is raised as an error and gives no result, unlike the refusals, which
        // return false.
        EXPECT_EQ(r.error, std::optional<std::int32_t>(182));
        EXPECT_TRUE(r.results.empty());
        // The resolver has already run when the handle fails to grow, but nothing has been
        // written: the selection [3, 8) and the text are as the user left them.
        EXPECT_EQ(r.trace, Lines({ValidEditor(h)}));
        EXPECT_EQ(r.params[0].lockCount, 0);
        EXPECT_EQ(StateOf(host.EditorOf(h)), (EditorState{kText, 3, 3, 8}));
    }
}

} // namespace
} // namespace codewren_test
