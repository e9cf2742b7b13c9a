// Carrying out scenario commands against the simulated host and checking
// `expect` lines against the last call and the editors.
#include "tools/codewren-host/runner.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "hostsim/platform.h"
#include "tools/codewren-host/printing.h"

namespace codewren_host
{

namespace
{

// Steps through a parsed script one command at a time, with std::visit picking the Do overload for
// each action. Actions and controls change the host; a call stores its result in last_ and
// lastName_, which later checks and prints read, so a call has to come before them. A wrong
// expectation goes through Fail, which counts it and lets the run go on, while a step that cannot
// be carried out goes through Error, which throws and ends the run. Text printed by host-language
// code gathers in langPrinted_ until an output check empties it.
std::string KeyName(int key)
{
    switch (key) {
    case 9: return "TAB";
    case 13: return "ENTER";
    case 27: return "ESC";
    default: return "key " + std::to_string(key);
    }
}

// " 3 times" after a key pressed more than once.
std::string Times(std::int32_t count)
{
    return count > 1 ? " " + std::to_string(count) + " times" : "";
}

// Each line is shown quoted, so a missing line end or an unprintable byte can be seen in a failure
// message. An empty list gets a placeholder, so the "found" part of a message is not blank.
std::string Lines(const std::vector<std::string> &lines)
{
    if (lines.empty())
        return "    (no trace line)\n";
    std::string out;
    for (const std::string &l : lines)
        out += "    " + Quote(l) + "\n";
    return out;
}

} // namespace

Runner::Runner(hostsim::Host &host, std::ostream &out, std::ostream &errors, bool transcript)
    : host_(host), out_(out), errors_(errors), transcript_(transcript)
{
}

Runner::~Runner()
{
    // Destroy events run before the host goes.
    if (lang_ != nullptr)
        lang_->Shutdown();
}

RunOutcome Runner::Run(const Script &script)
{
    // Error and Fail read the file name through this pointer, so it has to be set before the first
    // Step. The counts start again for each script, but names_, last_ and the interpreter carry
    // over to a second Run on the same Runner.
    script_ = &script;
    outcome_ = RunOutcome{};
    for (const Command &c : script.commands)
        Step(c);
    out_.flush();
    return outcome_;
}

void Runner::Error(const Command &c, const std::string &message) const
{
    throw ScriptError(script_->file, c.line, message);
}

void Runner::Fail(const Command &c, const std::string &message)
{
    ++outcome_.failed;
    // What the script has printed so far goes out before the message, so a failure appears after
    // the output that led to it.
    out_.flush();
    errors_ << script_->file << ":" << c.line << ": " << message << "\n";
    errors_.flush();
}

// Turns a window reference into a handle, or throws. The host answers 0 when no window is open, so
// 0 becomes an error here and is not passed on as a handle.
std::int32_t Runner::Resolve(const Command &c, const WindowRef &ref) const
{
    switch (ref.kind) {
    case WindowRef::Kind::Front:
        if (host_.Front() == 0)
            Error(c, "no window is open");
        return host_.Front();
    case WindowRef::Kind::Handle:
        if (host_.FindWindow(ref.handle) == nullptr)
            Error(c, "no window " + std::to_string(ref.handle) + " is open");
        return ref.handle;
    case WindowRef::Kind::Name: break;
    }
    const auto it = names_.find(ref.name);
    if (it == names_.end())
        Error(c, "no open window is named " + ref.name);
    return it->second;
}

hostsim::Window &Runner::WindowFor(const Command &c, const WindowRef &ref) const
{
    return *host_.FindWindow(Resolve(c, ref));
}

hostsim::Editor &Runner::EditorFor(const Command &c, const WindowRef &ref) const
{
    hostsim::Window &w = WindowFor(c, ref);
    // Plain windows have an `editor` member too, so the flag has to be tested before it is handed
    // out.
    if (!w.isEditor)
        Error(c, ref.ToString() + " (window " + std::to_string(w.handle) + ") is not an editor");
    return w.editor;
}

// Turns a script position into a byte offset. A plain offset passes through as written, without a
// range check, while LINE:COLUMN must lie inside the text. In "ab\ncd", 2:1 gives 3 and 2:3 gives
// 5, the end of the text; 2:4 is an error.
std::int32_t Runner::Offset(const Command &c, const hostsim::Editor &ed, const Position &pos) const
{
    switch (pos.kind) {
    case Position::Kind::Offset: return pos.offset;
    case Position::Kind::End: return ed.Length();
    case Position::Kind::LineColumn: break;
    }
    if (pos.line > ed.LineCount())
        Error(c, "line " + std::to_string(pos.line) + " is past the text's " +
                     std::to_string(ed.LineCount()) + " lines");
    const std::int32_t start = ed.LineStart(pos.line);
    // `next` is where the following line starts. The last line has none, so one past the length
    // stands in for it, which lets the column just after the last byte be used there as well.
    const std::int32_t next = pos.line < ed.LineCount() ? ed.LineStart(pos.line + 1) : ed.Length() + 1;
    if (static_cast<std::int64_t>(pos.column) > next - start)
        Error(c, "column " + std::to_string(pos.column) + " is past the end of line " +
                     std::to_string(pos.line));
    // Columns count from 1 and offsets from 0, hence the minus one.
    return start + pos.column - 1;
}

// Checks call this before they touch last_ directly in their messages; it throws while last_ is
// still empty, so those later uses find a value.
const hostsim::CallResult &Runner::Last(const Command &c) const
{
    if (!last_)
        Error(c, "no function has been called yet");
    return *last_;
}

void Runner::User(const std::string &what)
{
    if (transcript_)
        out_ << "[user] " << what << "\n";
}

void Runner::Control(const Command &c)
{
    // Shows the command as the script wrote it, where User describes an action in words with the
    // handles filled in.
    if (transcript_)
        out_ << "[host] " << c.source << "\n";
}

// Giving a name that is already in use moves it to the new window. The earlier window stays open
// but can then be reached only by its handle, by another name or as the front one.
void Runner::Opened(const std::string &alias, std::int32_t handle, const std::string &what)
{
    if (!alias.empty())
        names_[alias] = handle;
    User(what + " in window " + std::to_string(handle) + (alias.empty() ? "" : " (" + alias + ")"));
}

void Runner::Step(const Command &c)
{
    std::visit(
        [&](const auto &action) {
            // Checks are recognised by their base class at compile time, so a new check type
            // derived from cmd::Check is counted without a change here.
            if constexpr (std::is_base_of_v<cmd::Check, std::decay_t<decltype(action)>>)
                ++outcome_.expectations;
            Do(c, action);
        },
        c.action);
}

// The user's actions.

void Runner::Do(const Command &, const cmd::Echo &a)
{
    out_ << a.text << "\n";
}

void Runner::Do(const Command &c, const cmd::Open &a)
{
    std::string why;
    const std::int32_t h = host_.OpenFile(a.path, &why);
    // Handle 0 means the file was not opened, and `why` then supplies the reason for the message.
    if (h == 0)
        Error(c, "cannot open file " + a.path + ": " + why);
    Opened(a.alias, h, "opens " + a.path);
}

void Runner::Do(const Command &, const cmd::New &a)
{
    Opened(a.alias, host_.OpenEditor(a.text, a.saved), "opens a new editor");
}

void Runner::Do(const Command &, const cmd::Window &a)
{
    Opened(a.alias, host_.OpenPlainWindow(a.title), "opens plain window " + Quote(a.title));
}

void Runner::Do(const Command &c, const cmd::Front &a)
{
    const std::int32_t h = Resolve(c, a.window);
    host_.BringToFront(h);
    User("brings window " + std::to_string(h) + " to the front");
}

void Runner::Do(const Command &c, const cmd::Close &a)
{
    // The handle is fixed before closing, because "front" would mean another window, or none,
    // afterwards.
    const std::int32_t h = Resolve(c, a.window);
    host_.CloseWindow(h);
    // Several names can hold the same handle, so every entry with it goes; a name left behind
    // would make Resolve return a window that is no longer open.
    std::erase_if(names_, [h](const auto &entry) { return entry.second == h; });
    User("closes window " + std::to_string(h));
}

void Runner::Do(const Command &c, const cmd::Cursor &a)
{
    hostsim::Editor &ed = EditorFor(c, WindowRef{});
    ed.SetPos(Offset(c, ed, a.at));
    // The position is read back from the editor, so the transcript shows where the cursor really
    // ended up and not what was asked for. Do for cmd::Select reads its bounds back in the same
    // way.
    User("puts the cursor at " + DescribePosition(ed, ed.cursor));
}

void Runner::Do(const Command &c, const cmd::Select &a)
{
    hostsim::Editor &ed = EditorFor(c, WindowRef{});
    ed.Select(Offset(c, ed, a.from), Offset(c, ed, a.to));
    User("selects " + std::to_string(ed.selStart) + " to " + std::to_string(ed.selEnd) + ": " +
         Quote(ed.Selected()));
}

void Runner::Do(const Command &c, const cmd::Type &a)
{
    EditorFor(c, WindowRef{}).TypeText(a.text);
    User("types " + Quote(a.text));
}

void Runner::Do(const Command &c, const cmd::Backspace &a)
{
    hostsim::Editor &ed = EditorFor(c, WindowRef{});
    for (std::int32_t i = 0; i < a.count; ++i)
        ed.Backspace();
    User("presses Backspace" + Times(a.count));
}

void Runner::Do(const Command &c, const cmd::Delete &a)
{
    hostsim::Editor &ed = EditorFor(c, WindowRef{});
    for (std::int32_t i = 0; i < a.count; ++i)
        ed.DeleteForward();
    User("presses Delete" + Times(a.count));
}

void Runner::Do(const Command &, const cmd::Press &a)
{
    // Keys go down in the order written, and nothing here lets them up again; that is left to a
    // release command.
    for (int key : a.keys) {
        host_.PressKey(key);
        User("holds down " + KeyName(key));
    }
}

void Runner::Do(const Command &, const cmd::Release &a)
{
    for (int key : a.keys) {
        host_.ReleaseKey(key);
        User("releases " + KeyName(key));
    }
}

void Runner::Do(const Command &, const cmd::ReleaseAll &)
{
    host_.ReleaseAllKeys();
    User("releases every key");
}

// The library and output.

void Runner::Do(const Command &c, const cmd::Call &a)
{
    try {
        last_ = host_.Call(a.function, a.args, a.pCount);
    } catch (const std::invalid_argument &e) {
        // Rethrown as a ScriptError so that the message carries the script's file and line.
        Error(c, e.what());
    }
    // Kept for the messages of later checks and prints, which name the call they are about.
    lastName_ = FormatCall(a.function, a.args);
    if (transcript_) {
        out_ << "> " << lastName_ << "\n";
        PrintCall(out_, *last_);
    }
}

void Runner::Do(const Command &c, const cmd::Print &a)
{
    using What = cmd::Print::What;
    // Handled before Last is asked, so the windows can be printed even when no function has been
    // called yet.
    if (a.what == What::Windows) {
        PrintWindows(out_, host_);
        return;
    }
    const hostsim::CallResult &last = Last(c);
    switch (a.what) {
    case What::Calls:
        out_ << "host routines called by " << lastName_ << ":\n";
        PrintHostCalls(out_, last);
        return;
    case What::Trace:
        for (const std::string &line : last.trace)
            out_ << FormatTraceLine(line) << "\n";
        return;
    case What::Result:
    case What::Windows: break;
    }
    out_ << lastName_ << " gave:\n";
    PrintCall(out_, last);
}

void Runner::Do(const Command &c, const cmd::Show &a)
{
    PrintWindow(out_, WindowFor(c, a.window));
}

// Host controls.

void Runner::Do(const Command &c, const cmd::Force &a)
{
    host_.ForceAnswer(a.routine.routine, a.routine.op, a.answer, a.fromNth, a.count);
    Control(c);
}

void Runner::Do(const Command &c, const cmd::ForceEnv &a)
{
    host_.ForceEnv(a.status, a.length, a.selStart, a.selEnd, a.dirty);
    Control(c);
}

void Runner::Do(const Command &c, const cmd::Raise &a)
{
    // A Windows library calls the system's OutputDebugStringA and
    // GetAsyncKeyState itself; the host sees those calls but cannot make
    // them fail, so such a script could never hold there.
    const std::int32_t routine = a.routine.routine;
    if (hostsim::platform::LibraryCallsSystem() &&
        (routine == hostsim::abi::kDebugOutput || routine == hostsim::abi::kKeyState)) {
        // Reported with Fail and not Error, so the rest of the script still runs while the outcome
        // counts a failure.
        Fail(c, "cannot raise a failure in the system's " + hostsim::RoutineName(routine) +
                    ": this library calls it itself");
        return;
    }
    host_.RaiseOnCall(routine, a.nth, a.routine.op);
    Control(c);
}

void Runner::Do(const Command &c, const cmd::RaiseAt &a)
{
    host_.RaiseAtCallIndex(a.index);
    Control(c);
}

void Runner::Do(const Command &c, const cmd::FailSetHandSize &)
{
    host_.FailSetHandSize(true);
    Control(c);
}

void Runner::Do(const Command &c, const cmd::Reset &)
{
    host_.ClearControls();
    Control(c);
}

// Checks.

void Runner::Do(const Command &c, const cmd::ExpectResult &a)
{
    const hostsim::HostValue found = Last(c).Value();
    // An empty a.value comes from `expect result none` and matches only a result of type None; a
    // call that gave .F. or 0 does not pass as having no value.
    const bool same = a.value ? found == *a.value : found.type == hostsim::HostValue::Type::None;
    if (!same)
        Fail(c,
             "expected " + lastName_ + " to give " + FormatValue(a.value) + ", found " + FormatValue(found));
}

void Runner::Do(const Command &c, const cmd::ExpectError &a)
{
    const std::optional<std::int32_t> &found = Last(c).error;
    const std::string shown = found ? "host error " + std::to_string(*found) : "no host error";
    // Comparing the optionals covers a call without any error as well: an empty `found` differs
    // from every number. With no number given, any error at all is the failure.
    if (a.number && found != a.number)
        Fail(c, "expected " + lastName_ + " to raise host error " + std::to_string(*a.number) + ", found " +
                    shown);
    else if (!a.number && found)
        Fail(c, "expected " + lastName_ + " to raise no host error, found " + shown);
}

void Runner::Do(const Command &c, const cmd::ExpectDispatch &a)
{
    if (Last(c).dispatchAnswer != a.answer)
        Fail(c, "expected DispatchAPI to answer " + std::to_string(a.answer) + " for " + lastName_ +
                    ", found " + std::to_string(last_->dispatchAnswer));
}

void Runner::Do(const Command &c, const cmd::ExpectTrace &a)
{
    // The whole list has to match in content, order and count. `expect trace none` leaves a.lines
    // empty, so it passes only when the call traced nothing.
    if (Last(c).trace != a.lines)
        Fail(c, "the trace of " + lastName_ + " differs\n  expected:\n" + Lines(a.lines) + "  found:\n" +
                    Lines(last_->trace));
}

void Runner::Do(const Command &c, const cmd::ExpectTraceHas &a)
{
    const std::vector<std::string> &trace = Last(c).trace;
    // Looks for one complete line equal to a.line; a part of a line does not count as a match.
    if (std::find(trace.begin(), trace.end(), a.line) == trace.end())
        Fail(c, "expected the trace of " + lastName_ + " to hold " + Quote(a.line) + "\n  found:\n" +
                    Lines(trace));
}

void Runner::Do(const Command &c, const cmd::ExpectUnlocked &)
{
    // Without this test the loop below would have nothing to look at and the check would pass
    // without having checked anything.
    if (Last(c).params.empty())
        Error(c, lastName_ + " was passed no character parameter, so there is no handle to check");
    // Each handle that is still locked is reported by itself, so one such command can add more
    // than one to the failure count.
    for (const hostsim::HandleReport &p : last_->params)
        if (p.lockCount != 0)
            Fail(c, "expected the parameter handle " + std::to_string(p.handle) + " of " + lastName_ +
                        " to be unlocked, found lock count " + std::to_string(p.lockCount));
}

void Runner::Do(const Command &c, const cmd::ExpectText &a)
{
    const hostsim::Editor &ed = EditorFor(c, a.window);
    if (ed.text != a.text)
        Fail(c, "expected the text " + Quote(a.text) + "\n  found the text " + Quote(ed.text));
}

void Runner::Do(const Command &c, const cmd::ExpectLine &a)
{
    const hostsim::Editor &ed = EditorFor(c, a.window);
    const std::int32_t line = a.line;
    // A line past the end is a failed expectation here, so the run goes on, unlike in Offset,
    // where it ends the script.
    if (line > ed.LineCount()) {
        Fail(c, "expected line " + std::to_string(line) + " to read " + Quote(a.text) +
                    ", but the text has " + std::to_string(ed.LineCount()) +
                    (ed.LineCount() == 1 ? " line" : " lines"));
        return;
    }
    const std::size_t start = static_cast<std::size_t>(ed.LineStart(line));
    std::size_t end =
        line < ed.LineCount() ? static_cast<std::size_t>(ed.LineStart(line + 1)) : ed.text.size();
    // The line's text without its line end (LF, CR or CR LF).
    if (end > start && ed.text[end - 1] == '\n')
        --end;
    // CR has to be tried after LF: in a CR LF pair the CR becomes the last byte only once the LF
    // is gone. The `end > start` test keeps an empty line from reaching into the one before it.
    if (end > start && ed.text[end - 1] == '\r')
        --end;
    const std::string found = ed.text.substr(start, end - start);
    if (found != a.text)
        Fail(c, "expected line " + std::to_string(line) + " to read " + Quote(a.text) + ", found " +
                    Quote(found));
}

void Runner::Do(const Command &c, const cmd::ExpectCursor &a)
{
    const hostsim::Editor &ed = EditorFor(c, a.window);
    const std::int32_t want = Offset(c, ed, a.at);
    if (ed.cursor != want)
        Fail(c, "expected the cursor at " + DescribePosition(ed, want) + ", found it at " +
                    DescribePosition(ed, ed.cursor));
}

void Runner::Do(const Command &c, const cmd::ExpectSelection &a)
{
    const hostsim::Editor &ed = EditorFor(c, a.window);
    // Built ahead of the branches because both failure messages below use it.
    const std::string found =
        ed.HasSelection()
            ? std::to_string(ed.selStart) + " to " + std::to_string(ed.selEnd) + " " + Quote(ed.Selected())
            : "no selection (empty at " + std::to_string(ed.selStart) + ")";
    if (!a.range) {
        if (ed.HasSelection())
            Fail(c, "expected no selection, found the selection " + found);
        return;
    }
    // The ends are compared in the order written, start first, so a range given from high to low
    // is not turned round before comparing.
    const std::int32_t from = Offset(c, ed, a.range->from);
    const std::int32_t to = Offset(c, ed, a.range->to);
    if (ed.selStart != from || ed.selEnd != to)
        Fail(c, "expected the selection " + std::to_string(from) + " to " + std::to_string(to) + ", found " +
                    found);
}

void Runner::Do(const Command &c, const cmd::ExpectSelected &a)
{
    const hostsim::Editor &ed = EditorFor(c, a.window);
    if (ed.Selected() != a.text)
        Fail(c, "expected the selected text " + Quote(a.text) + ", found " + Quote(ed.Selected()));
}

void Runner::Do(const Command &c, const cmd::ExpectDirty &a)
{
    const hostsim::Editor &ed = EditorFor(c, a.window);
    if (ed.dirty != a.dirty)
        Fail(c, std::string("expected the editor ") + (a.dirty ? "dirty" : "not dirty") + ", found it " +
                    (ed.dirty ? "dirty" : "not dirty"));
}

void Runner::Do(const Command &c, const cmd::ExpectFront &a)
{
    // With `none` there is no window and `want` is 0, the same value the host's Front gives when
    // nothing is open, so one comparison serves both cases.
    const std::int32_t want = a.window ? Resolve(c, *a.window) : 0;
    if (host_.Front() != want)
        Fail(c, "expected " + (want ? "window " + std::to_string(want) : std::string("no window")) +
                    " in front, found " +
                    (host_.Front() ? "window " + std::to_string(host_.Front()) : std::string("none")));
}

void Runner::Do(const Command &c, const cmd::ExpectClipboard &a)
{
    if (host_.Clipboard() != a.text)
        Fail(c, "expected the clipboard to hold " + Quote(a.text) + ", found " + Quote(host_.Clipboard()));
}

// Host-language code.

void Runner::Do(const Command &c, const cmd::Lang &a)
{
    // The interpreter is made once and kept, so later `lang` commands go on in the same one. The
    // library path is read at that moment and is not refreshed afterwards.
    if (lang_ == nullptr) {
        hostlang::InterpreterOptions options;
        options.host = &host_;
        options.fallbackLibrary = host_.LoadedPath();
        // Output goes to a buffer and not straight to out_, so that it can be both shown and kept
        // for `expect output`. langOut_ is declared before lang_ in the class and therefore
        // outlives the interpreter writing to it.
        options.out = &langOut_;
        lang_ = std::make_unique<hostlang::Interpreter>(options);
    }
    if (transcript_)
        User("runs host-language code: " + c.source.substr(c.source.find("lang") + 5));
    try {
        switch (a.kind) {
        case cmd::Lang::Kind::File: lang_->RunFile(a.text, a.args); break;
        case cmd::Lang::Kind::Line: lang_->RunLine(a.text); break;
        case cmd::Lang::Kind::Wait: lang_->Wait(a.ms); break;
        case cmd::Lang::Kind::Key: lang_->UserKey(a.text); break;
        }
    } catch (const hostlang::ProgramStop &stop) {
        // What the code printed before it stopped has to be passed on here, because Error throws
        // and the lines after the try block are not reached.
        lang_->EndOutput();
        langPrinted_ += langOut_.str();
        out_ << langOut_.str();
        langOut_.str("");
        Error(c, std::string("host-language code stopped: ") + stop.what());
    }
    lang_->EndOutput();
    const std::string printed = langOut_.str();
    // Emptying the buffer keeps this text from being shown and collected a second time by the next
    // `lang` command.
    langOut_.str("");
    langPrinted_ += printed;
    out_ << printed;
}

void Runner::Do(const Command &c, const cmd::ExpectOutput &a)
{
    std::string printed = langPrinted_;
    // The collected text is used up even when the check fails, so the next `expect output` sees
    // only what is printed after this one.
    langPrinted_.clear();
    // Only one final line end is dropped: printed "3\n" matches `expect output "3"`, while "3\n\n"
    // needs "3\n".
    if (!printed.empty() && printed.back() == '\n')
        printed.pop_back();
    if (printed != a.text)
        Fail(c, "expected host-language code to print " + Quote(a.text) + ", found " + Quote(printed));
}

} // namespace codewren_host
