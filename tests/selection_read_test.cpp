// CODEWREN_HASSELECTION and CODEWREN_GETSELECTED on the saved-file and the
// new-file path: results, trace lines and what they leave in the editor.
#include <climits>
#include <functional>

#include "tests/selection_support.h"

namespace codewren_test
{
namespace
{

// Cursor and selection after a call; kSame means as the set-up left them.
struct Place {
    std::int32_t cursor, selStart, selEnd;
};
// The sign of cursor alone marks the sentinel: Check replaces the expected state only when cursor
// >= 0, so an expected position of 0 still counts as a real one.
constexpr Place kSame{-1, -1, -1};

// Each row serves two calls, one per function, each on a newly opened editor. The has and get
// fields are therefore independent expectations, and afterGet does not build on afterHas.
struct ReadCase {
    const char *name;
    Path path;
    std::string text;
    std::int32_t selStart, selEnd; // the user's selection, cursor at its start
    // Null when the editor's real state is enough. Otherwise it runs after the editor is opened
    // and overrides what the host answers, so a row can pair one real selection with a different
    // reported one.
    std::function<void(Host &)> force;
    HostValue has;
    std::vector<std::string> hasLines; // after the resolver's line
    Place afterHas;
    HostValue get;
    // Empty where the saved-file path returns no text, since that path adds no line of its own
    // then. The new-file path still reports kGetNew and kNone.
    std::vector<std::string> getLines;
    Place afterGet;
};

const std::string kText = Sample(40);
// Long enough for both sides of the length limit: the longest selection used starts at 100 and
// ends at 4196.
const std::string kLong = Sample(5000);
// The explicit length of 9 keeps the bytes after the NUL; built from the bare literal, the string
// would end at "ab".
const std::string kWithNul = std::string("ab\0cdefgh", 9);

// Takes the fields as the record holds them, without ordering them: a record of 12 and 5 is
// expected as selStart=12, selEnd=5 with NO, because the end must lie past the start here.
std::string SavedLine(std::int32_t s, std::int32_t e, const char *result)
{
    return "HasSelection: SAVED FILE - selStart=" + std::to_string(s) + ", selEnd=" + std::to_string(e) +
           ", result=" + result;
}

// Takes the two probed positions. On this path a difference in either direction means YES, so 28
// then 25 is a selection while 25 then 25 is not.
std::string NewLine(std::int32_t o, std::int32_t a, const char *result)
{
    return "HasSelection: NEW FILE - originalPos=" + std::to_string(o) + ", afterCopy=" + std::to_string(a) +
           ", result=" + result;
}

const char *const kHasNew = "HasSelection: NEW FILE - Using alternative detection";
const char *const kGetNew = "GetSelectedText: NEW FILE - Using copy detection";
const char *const kGetSaved = "GetSelectedText: SAVED FILE - Success";
const char *const kNone = "GetSelectedText: No selection found";

// n is the length of the probed range, not of the returned string: for the range 0 to 5 over a NUL
// the line says 5 chars although the result is "ab".
std::string Retrieved(int n)
{
    return "GetSelectedText: NEW FILE - Retrieved " + std::to_string(n) + " chars";
}

// Captures by value because the returned function is stored in the table and runs long after this
// call's arguments are gone.
std::function<void(Host &)> Env(int status, std::int32_t s, std::int32_t e)
{
    return [=](Host &h) { h.ForceEnv(status, 40, s, e); };
}

std::function<void(Host &)> Probe(std::int32_t o, std::int32_t a)
{
    return [=](Host &h) { ForceProbe(h, o, a); };
}

// Uses kText, kLong and kWithNul during its own initialisation, so it has to stay below them in
// this file. The length limit is pinned from both sides on both paths: 100 to 4195 is 4095 chars
// and is returned, 100 to 4196 is 4096 and gives an empty string. The INT_MIN and INT_MAX rows
// describe a range whose length does not fit in 32 bits; it must also end as an empty string, with
// the selection held to the 40 chars of text.
const ReadCase kCases[] = {
    // Saved-file path: the record decides, nothing in the editor moves.
    {"saved, none",
     Path::Saved,
     kText,
     10,
     10,
     nullptr,
     F(),
     {SavedLine(10, 10, "NO")},
     kSame,
     C(""),
     {},
     kSame},
    {"saved, reversed fields",
     Path::Saved,
     kText,
     20,
     20,
     Env(1, 12, 5),
     F(),
     {SavedLine(12, 5, "NO")},
     kSame,
     C(""),
     {},
     kSame},
    {"saved, 5 chars",
     Path::Saved,
     kText,
     3,
     8,
     nullptr,
     T(),
     {SavedLine(3, 8, "YES")},
     kSame,
     C(kText.substr(3, 5)),
     {kGetSaved},
     kSame},
    {"saved, 4095 chars",
     Path::Saved,
     kLong,
     100,
     4195,
     nullptr,
     T(),
     {SavedLine(100, 4195, "YES")},
     kSame,
     C(kLong.substr(100, 4095)),
     {kGetSaved},
     kSame},
    {"saved, 4096 chars",
     Path::Saved,
     kLong,
     100,
     4196,
     nullptr,
     T(),
     {SavedLine(100, 4196, "YES")},
     kSame,
     C(""),
     {},
     kSame},
    {"saved, widest fields",
     Path::Saved,
     kText,
     0,
     0,
     Env(1, INT_MIN, INT_MAX),
     T(),
     {SavedLine(INT_MIN, INT_MAX, "YES")},
     kSame,
     C(""),
     {},
     kSame},
    {"saved, NUL in the text",
     Path::Saved,
     kWithNul,
     0,
     5,
     nullptr,
     T(),
     {SavedLine(0, 5, "YES")},
     kSame,
     C("ab"),
     {kGetSaved},
     kSame},

    // New-file path: the probe decides.
    {"new, none",
     Path::New,
     kText,
     25,
     25,
     nullptr,
     F(),
     {kHasNew, NewLine(25, 25, "NO")},
     kSame,
     C(""),
     {kGetNew, kNone},
     kSame},
    // Asking keeps the selection: it is selected again, cursor at its start.
    {"new, probe moves forward",
     Path::New,
     kText,
     25,
     28,
     nullptr,
     T(),
     {kHasNew, NewLine(25, 28, "YES")},
     kSame,
     C(kText.substr(25, 3)),
     {kGetNew, Retrieved(3)},
     kSame},
    // The forced start lies past the cursor: put back there, nothing selected,
    // by both functions.
    {"new, probe moves backwards",
     Path::New,
     kText,
     25,
     25,
     Probe(28, 25),
     T(),
     {kHasNew, NewLine(28, 25, "YES")},
     {28, 28, 28},
     C(""),
     {kGetNew, kNone},
     {28, 28, 28}},
    {"new, 4095 chars",
     Path::New,
     kLong,
     100,
     4195,
     nullptr,
     T(),
     {kHasNew, NewLine(100, 4195, "YES")},
     kSame,
     C(kLong.substr(100, 4095)),
     {kGetNew, Retrieved(4095)},
     kSame},
    // Too long to return: selected again all the same, so the next key
    // typed replaces it.
    {"new, 4096 chars",
     Path::New,
     kLong,
     100,
     4196,
     nullptr,
     T(),
     {kHasNew, NewLine(100, 4196, "YES")},
     kSame,
     C(""),
     {kGetNew, kNone},
     kSame},
    {"new, widest forward probe",
     Path::New,
     kText,
     5,
     5,
     Probe(INT_MIN, INT_MAX),
     T(),
     {kHasNew, NewLine(INT_MIN, INT_MAX, "YES")},
     {0, 0, 40},
     C(""),
     {kGetNew, kNone},
     {0, 0, 40}},
    {"new, widest backward probe",
     Path::New,
     kText,
     5,
     5,
     Probe(INT_MAX, INT_MIN),
     T(),
     {kHasNew, NewLine(INT_MAX, INT_MIN, "YES")},
     {40, 40, 40},
     C(""),
     {kGetNew, kNone},
     {40, 40, 40}},
    {"new, NUL in the text",
     Path::New,
     kWithNul,
     0,
     5,
     nullptr,
     T(),
     {kHasNew, NewLine(0, 5, "YES")},
     kSame,
     C("ab"),
     {kGetNew, Retrieved(5)},
     kSame},

    // Any answer but 1 takes the new-file path, whatever the record holds.
    {"answer 0, record with a selection",
     Path::Saved,
     kText,
     25,
     25,
     Env(0, 3, 8),
     F(),
     {kHasNew, NewLine(25, 25, "NO")},
     kSame,
     C(""),
     {kGetNew, kNone},
     kSame},
    {"answer 2, record with a selection",
     Path::Saved,
     kText,
     25,
     25,
     Env(2, 3, 8),
     F(),
     {kHasNew, NewLine(25, 25, "NO")},
     kSame,
     C(""),
     {kGetNew, kNone},
     kSame},
    {"answer -1, record with a selection",
     Path::Saved,
     kText,
     25,
     25,
     Env(-1, 3, 8),
     F(),
     {kHasNew, NewLine(25, 25, "NO")},
     kSame,
     C(""),
     {kGetNew, kNone},
     kSame},
};

// Shares one check between the two functions, so a row's set-up is identical for both and
// differences in the outcome come from the function called.
class SelectionReadTest : public LibraryTest
{
  protected:
    // Runs `function` on a fresh editor set up by `c` and checks the one
    // result, the whole trace and the editor afterwards.
    void Check(const ReadCase &c, const char *function, const HostValue &value,
               const std::vector<std::string> &lines, Place after)
    {
        SCOPED_TRACE(function);
        // Comes before c.force, which installs the answers for this row.
        host.ClearControls();
        const std::int32_t h = OpenWithSelection(host, c.path, c.text, c.selStart, c.selEnd);
        if (c.force)
            c.force(host);
        // Taken after the set-up and before the call, so for kSame it holds exactly what the call
        // has to preserve.
        EditorState expected = StateOf(host.EditorOf(h));
        if (after.cursor >= 0)
            expected = {c.text, after.cursor, after.selStart, after.selEnd};

        CallResult r = Call(function);
        EXPECT_EQ(r.dispatchAnswer, 0);
        // A failed ASSERT leaves Check only; the test then goes on with the next function or row.
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.Value(), value);
        // The resolver's line carries the handle, which is known only now, so the rows list just
        // what follows it. Comparing whole vectors also catches extra, missing or reordered lines.
        std::vector<std::string> trace = Lines({ValidEditor(h)});
        for (const std::string &l : Lines(lines))
            trace.push_back(l);
        EXPECT_EQ(r.trace, trace);
        EXPECT_EQ(StateOf(host.EditorOf(h)), expected);
        // Judges the path by the answer recorded for _EdGetEnv and not by c.path: the rows forcing
        // 0, 2 or -1 open a saved file yet take the new-file path, where copying and selecting are
        // allowed. The size test keeps index 4 in range.
        if (r.calls.size() > 5 && r.calls[4].routine == abi::kEdGetEnv && r.calls[4].answer == 1) {
            // The saved-file path only reads.
            EXPECT_EQ(r.CountCalls(abi::kEdCopy), 0);
            EXPECT_EQ(r.CountCalls(abi::kEdSelect), 0);
        }
    }
};

// Both functions run even if the first one's checks fail, and neither sees an editor the other has
// used.
TEST_F(SelectionReadTest, BothFunctionsOnBothPaths)
{
    Init();
    for (const ReadCase &c : kCases) {
        SCOPED_TRACE(c.name);
        Check(c, "CODEWREN_HASSELECTION", c.has, c.hasLines, c.afterHas);
        Check(c, "CODEWREN_GETSELECTED", c.get, c.getLines, c.afterGet);
    }
}

// Unlike the table, this runs several calls on one editor. A selection lost by the first question
// would turn the second answer to false, and one lost by the second would leave nothing to read
// from 25 to 28.
TEST_F(SelectionReadTest, AskingFirstKeepsTheSelectionForReading)
{
    Init();
    const std::int32_t h = OpenWithSelection(host, Path::New, kText, 25, 28);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Call("CODEWREN_HASSELECTION").Value(), T()) << i;
    EXPECT_EQ(StateOf(host.EditorOf(h)), (EditorState{kText, 25, 25, 28}));
    CallResult get = Call("CODEWREN_GETSELECTED");
    EXPECT_EQ(get.Value(), C(kText.substr(25, 3)));
    EXPECT_EQ(get.trace.back(), Line(Retrieved(3)));
    // Reading restores the selection as well, so the state matches the one before the read.
    EXPECT_EQ(StateOf(host.EditorOf(h)), (EditorState{kText, 25, 25, 28}));
}

// Init is left out on purpose while a real selection of 3 to 8 stands in front, so the failure
// values cannot be explained by an empty editor.
TEST_F(SelectionReadTest, RefusedBeforeInitWithoutAnyHostRoutine)
{
    OpenWithSelection(host, Path::Saved, kText, 3, 8);
    for (const auto &[function, value] :
         {std::pair{"CODEWREN_HASSELECTION", F()}, std::pair{"CODEWREN_GETSELECTED", C("")}}) {
        SCOPED_TRACE(function);
        CallResult r = Call(function);
        EXPECT_EQ(r.Value(), value);
        // The single recorded call is the one that hands back the result; no window or editor
        // routine comes before it.
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_TRUE(r.calls[0].routine == abi::kRetLogical || r.calls[0].routine == abi::kRetChar);
        EXPECT_TRUE(r.trace.empty());
    }
}

// The order of the rows matters: nothing closes windows between them, so the case without a window
// has to run before the one that opens Form1.
TEST_F(SelectionReadTest, NoEditorInFront)
{
    Init();
    struct Front {
        const char *name;
        std::function<void()> open;
        std::string line;
    } fronts[] = {
        {"no window", [] {}, "No active window found"},
        {"plain window", [&] { host.OpenPlainWindow("Form1"); },
         "Active window is not an editor (invalid position)"},
    };
    for (const Front &f : fronts) {
        SCOPED_TRACE(f.name);
        f.open();
        for (const auto &[function, value] :
             {std::pair{"CODEWREN_HASSELECTION", F()}, std::pair{"CODEWREN_GETSELECTED", C("")}}) {
            SCOPED_TRACE(function);
            CallResult r = Call(function);
            EXPECT_EQ(r.Value(), value);
            EXPECT_EQ(r.results.size(), 1u);
            // The resolver's refusal is the whole trace; neither function adds a line of its own
            // after it.
            EXPECT_EQ(r.trace, Lines({f.line}));
            // The refusal has to come before the path is chosen, so the environment record is not
            // requested.
            EXPECT_EQ(r.CountCalls(abi::kEdGetEnv), 0);
        }
    }
}

} // namespace
} // namespace codewren_test
