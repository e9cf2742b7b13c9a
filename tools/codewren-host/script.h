// Scenario scripts: the line-oriented language of `codewren-host run`, read
// into a list of commands. Every line is checked when the script is read, so
// a mistake is reported with its file and line before anything runs.
#ifndef CODEWREN_HOST_SCRIPT_H
#define CODEWREN_HOST_SCRIPT_H

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host.h"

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

enum class Op {
    Echo,
    Open,
    New,
    Window,
    Front,
    Close,
    Cursor,
    Select,
    Type,
    Backspace,
    Delete,
    Press,
    Release,
    ReleaseAll,
    Call,
    Print,
    Show,
    Force,
    ForceEnv,
    Raise,
    RaiseAt,
    FailSetHandSize,
    ClearControls,
    ExpectResult,
    ExpectError,
    ExpectDispatch,
    ExpectTrace,
    ExpectTraceHas,
    ExpectUnlocked,
    ExpectText,
    ExpectLine,
    ExpectCursor,
    ExpectSelection,
    ExpectSelected,
    ExpectFront,
    ExpectClipboard,
    ExpectDirty,
    ExpectWindows,
};

struct Command {
    int line = 0;
    Op op = Op::Echo;
    std::string source;             // the line as written, for messages
    std::string name;               // function, alias, key, what to print
    std::string text;               // text, path or title
    std::vector<std::string> lines; // expected trace lines, whole
    std::vector<hostsim::Arg> args;
    std::optional<std::int16_t> pCount;
    std::vector<Position> positions;
    std::optional<hostsim::HostValue> value; // expected result; empty = no value
    std::vector<std::int64_t> numbers;
    WindowRef window;
    bool flag = false;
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
