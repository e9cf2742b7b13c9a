// Scenario scripts: the line-oriented language of `codewren-host run`, read
// into a list of commands. Every line is checked when the script is read, so
// a mistake is reported with its file and line before anything runs.
#ifndef CODEWREN_HOST_SCRIPT_H
#define CODEWREN_HOST_SCRIPT_H

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "hostsim/host.h"

namespace codewren_host
{

// A mistake in a script, or a step that cannot be carried out, at file:line.
class ScriptError : public std::runtime_error
{
  public:
    ScriptError(const std::string &file, int line, const std::string &what)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + what)
    {
    }
};

// A place in an editor: an offset, line:column (both from 1) or the end.
struct Position {
    enum class Kind { Offset, LineColumn, End };
    Kind kind = Kind::Offset;
    std::int32_t offset = 0;
    std::int32_t line = 0;
    std::int32_t column = 0;

    std::string ToString() const;
};

// A window named in a script: by its handle, by the name given with `as`, or
// the window in front.
struct WindowRef {
    enum class Kind { Front, Handle, Name };
    Kind kind = Kind::Front;
    std::int32_t handle = 0;
    std::string name;

    std::string ToString() const;
};

// A host routine named in a script: by the kit's name or by its number.
struct RoutineRef {
    std::string name; // the kit's name, or "routine N"
    std::int32_t routine = 0;
    std::int32_t op = -1; // the operation of routine 96; -1 for every call of the routine
};

// What each command does, one struct per kind of line. The structs under
// "Checks" derive from Check, so that the runner counts them.
namespace cmd
{

// The user's actions. The editor ones act on the front window.
struct Echo {
    std::string text;
};
struct Open {
    std::string path;
    std::string alias; // the name given with `as`; empty when none
};
struct New {
    std::string text;
    bool saved = false;
    std::string alias;
};
struct Window {
    std::string title;
    std::string alias;
};
struct Front {
    WindowRef window;
};
struct Close {
    WindowRef window;
};
struct Cursor {
    Position at;
};
struct Select {
    Position from;
    Position to;
};
struct Type {
    std::string text;
};
struct Backspace {
    std::int32_t count = 1;
};
struct Delete {
    std::int32_t count = 1;
};
struct Press {
    std::vector<int> keys;
};
struct Release {
    std::vector<int> keys;
};
struct ReleaseAll {
};

// The library and output.
struct Call {
    std::string function; // upper case
    std::vector<hostsim::Arg> args;
    std::optional<std::int16_t> pCount;
};
struct Print {
    enum class What { Result, Trace, Calls, Windows };
    What what = What::Result;
};
struct Show {
    WindowRef window;
};

// Host-language code run in the running host (the interpreter of hostlang/):
// a program file, one line as the command window runs it, a wait state on
// the simulated clock, or a key the user presses.
struct Lang {
    enum class Kind { File, Line, Wait, Key };
    Kind kind = Kind::Line;
    std::string text; // the file, the line or the key label
    std::vector<std::string> args;
    std::int32_t ms = 0;
};

// Host controls.
struct Force {
    RoutineRef routine;
    hostsim::Word answer = 0;
    int fromNth = 1;
    int count = -1; // -1: every call from fromNth on
};
struct ForceEnv {
    int status = 0;
    std::int32_t length = 0;
    std::int32_t selStart = 0;
    std::int32_t selEnd = 0;
    std::int16_t dirty = 0;
};
struct Raise {
    RoutineRef routine;
    int nth = 1;
};
struct RaiseAt {
    int index = 1;
};
struct FailSetHandSize {
};
struct Reset {
};

// Checks.
struct Check {
};
struct ExpectResult : Check {
    std::optional<hostsim::HostValue> value; // empty: the call gave no value
};
struct ExpectError : Check {
    std::optional<std::int32_t> number; // empty: no host error
};
struct ExpectDispatch : Check {
    std::int32_t answer = 0;
};
struct ExpectTrace : Check {
    std::vector<std::string> lines; // whole trace lines; empty: none
};
struct ExpectTraceHas : Check {
    std::string line;
};
struct ExpectUnlocked : Check {
};
struct ExpectText : Check {
    std::string text;
    WindowRef window;
};
struct ExpectLine : Check {
    std::int32_t line = 1;
    std::string text;
    WindowRef window;
};
struct ExpectCursor : Check {
    Position at;
    WindowRef window;
};
struct ExpectSelection : Check {
    struct Range {
        Position from;
        Position to;
    };
    std::optional<Range> range; // empty: no selection
    WindowRef window;
};
struct ExpectSelected : Check {
    std::string text;
    WindowRef window;
};
struct ExpectDirty : Check {
    bool dirty = false;
    WindowRef window;
};
struct ExpectFront : Check {
    std::optional<WindowRef> window; // empty: no window
};
struct ExpectClipboard : Check {
    std::string text;
};
struct ExpectOutput : Check {
    std::string text; // what host-language code printed since the last `expect output`
};

} // namespace cmd

using Action = std::variant<
    cmd::Echo, cmd::Open, cmd::New, cmd::Window, cmd::Front, cmd::Close, cmd::Cursor, cmd::Select, cmd::Type,
    cmd::Backspace, cmd::Delete, cmd::Press, cmd::Release, cmd::ReleaseAll, cmd::Call, cmd::Print, cmd::Show,
    cmd::Lang, cmd::Force, cmd::ForceEnv, cmd::Raise, cmd::RaiseAt, cmd::FailSetHandSize, cmd::Reset,
    cmd::ExpectResult, cmd::ExpectError, cmd::ExpectDispatch, cmd::ExpectTrace, cmd::ExpectTraceHas,
    cmd::ExpectUnlocked, cmd::ExpectText, cmd::ExpectLine, cmd::ExpectCursor, cmd::ExpectSelection,
    cmd::ExpectSelected, cmd::ExpectDirty, cmd::ExpectFront, cmd::ExpectClipboard, cmd::ExpectOutput>;

// True for the commands that check something (`expect` lines).
bool IsCheck(const Action &action);

struct Command {
    int line = 0;
    std::string source; // the line as written, for messages
    Action action;
};

struct Script {
    std::string file; // as named on the command line, for messages
    std::vector<Command> commands;
};

// Reads a script; throws ScriptError for the first line that cannot be read.
Script ParseScript(const std::string &text, const std::string &file);
// Reads a script file; throws std::runtime_error when the file cannot be
// read and ScriptError for a line that cannot.
Script LoadScript(const std::string &path);

// The script language, one line per form, for `codewren-host help-script`.
std::string ScriptReference();

} // namespace codewren_host

#endif
