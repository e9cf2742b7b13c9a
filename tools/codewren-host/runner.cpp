// Carrying out scenario commands against the simulated host and checking
// `expect` lines against the last call and the editors.
#include "runner.h"

#include <algorithm>
#include <stdexcept>

#include "platform.h"
#include "printing.h"

namespace codewren_host
{

namespace
{

std::string KeyName(std::int64_t key)
{
    switch (key) {
    case 9: return "TAB";
    case 13: return "ENTER";
    case 27: return "ESC";
    default: return "key " + std::to_string(key);
    }
}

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

RunOutcome Runner::Run(const Script &script)
{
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
    out_.flush();
    errors_ << script_->file << ":" << c.line << ": " << message << "\n";
    errors_.flush();
}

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
    if (!w.isEditor)
        Error(c, ref.ToString() + " (window " + std::to_string(w.handle) + ") is not an editor");
    return w.editor;
}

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
    const std::int32_t next = pos.line < ed.LineCount() ? ed.LineStart(pos.line + 1) : ed.Length() + 1;
    if (static_cast<std::int64_t>(pos.column) > next - start)
        Error(c, "column " + std::to_string(pos.column) + " is past the end of line " +
                     std::to_string(pos.line));
    return start + pos.column - 1;
}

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
    if (transcript_)
        out_ << "[host] " << c.source << "\n";
}

void Runner::Opened(const Command &c, std::int32_t handle, const std::string &what)
{
    if (!c.name.empty())
        names_[c.name] = handle;
    User(what + " in window " + std::to_string(handle) + (c.name.empty() ? "" : " (" + c.name + ")"));
}

void Runner::Step(const Command &c)
{
    switch (c.op) {
    case Op::Echo: out_ << c.text << "\n"; return;
    case Op::Open: {
        const std::int32_t h = host_.OpenFile(c.text);
        if (h == 0)
            Error(c, "cannot open file " + c.text);
        Opened(c, h, "opens " + c.text);
        return;
    }
    case Op::New: Opened(c, host_.OpenEditor(c.text, c.flag), "opens a new editor"); return;
    case Op::Window: Opened(c, host_.OpenPlainWindow(c.text), "opens plain window " + Quote(c.text)); return;
    case Op::Front: {
        const std::int32_t h = Resolve(c, c.window);
        host_.BringToFront(h);
        User("brings window " + std::to_string(h) + " to the front");
        return;
    }
    case Op::Close: {
        const std::int32_t h = Resolve(c, c.window);
        host_.CloseWindow(h);
        std::erase_if(names_, [h](const auto &entry) { return entry.second == h; });
        User("closes window " + std::to_string(h));
        return;
    }
    case Op::Cursor: {
        hostsim::Editor &ed = EditorFor(c, WindowRef{});
        ed.SetPos(Offset(c, ed, c.positions[0]));
        User("puts the cursor at " + DescribePosition(ed, ed.cursor));
        return;
    }
    case Op::Select: {
        hostsim::Editor &ed = EditorFor(c, WindowRef{});
        ed.Select(Offset(c, ed, c.positions[0]), Offset(c, ed, c.positions[1]));
        User("selects " + std::to_string(ed.selStart) + " to " + std::to_string(ed.selEnd) + ": " +
             Quote(ed.Selected()));
        return;
    }
    case Op::Type:
        EditorFor(c, WindowRef{}).TypeText(c.text);
        User("types " + Quote(c.text));
        return;
    case Op::Backspace:
    case Op::Delete: {
        hostsim::Editor &ed = EditorFor(c, WindowRef{});
        for (std::int64_t i = 0; i < c.numbers[0]; ++i)
            c.op == Op::Backspace ? ed.Backspace() : ed.DeleteForward();
        User(std::string(c.op == Op::Backspace ? "presses Backspace" : "presses Delete") +
             (c.numbers[0] > 1 ? " " + std::to_string(c.numbers[0]) + " times" : ""));
        return;
    }
    case Op::Press:
    case Op::Release:
        for (std::int64_t key : c.numbers) {
            if (c.op == Op::Press)
                host_.PressKey(static_cast<int>(key));
            else
                host_.ReleaseKey(static_cast<int>(key));
            User((c.op == Op::Press ? "holds down " : "releases ") + KeyName(key));
        }
        return;
    case Op::ReleaseAll:
        host_.ReleaseAllKeys();
        User("releases every key");
        return;
    case Op::Call: try { last_ = host_.Call(c.name, c.args, c.pCount);
        } catch (const std::invalid_argument &e) {
            Error(c, e.what());
        }
        lastName_ = FormatCall(c.name, c.args);
        if (transcript_) {
            out_ << "> " << lastName_ << "\n";
            PrintCall(out_, *last_);
        }
        return;
    case Op::Print:
        if (c.name == "windows") {
            PrintWindows(out_, host_);
            return;
        }
        if (const hostsim::CallResult &last = Last(c); c.name == "calls") {
            out_ << "host routines called by " << lastName_ << ":\n";
            PrintHostCalls(out_, last);
        } else if (c.name == "trace") {
            for (const std::string &line : last.trace)
                out_ << FormatTraceLine(line) << "\n";
        } else {
            out_ << lastName_ << " gave:\n";
            PrintCall(out_, last);
        }
        return;
    case Op::Show: PrintWindow(out_, WindowFor(c, c.window)); return;
    case Op::Force:
        host_.ForceAnswer(static_cast<std::int32_t>(c.numbers[0]), static_cast<std::int32_t>(c.numbers[1]),
                          static_cast<hostsim::Word>(c.numbers[2]), static_cast<int>(c.numbers[3]),
                          static_cast<int>(c.numbers[4]));
        Control(c);
        return;
    case Op::ForceEnv:
        host_.ForceEnv(static_cast<int>(c.numbers[2]), static_cast<std::int32_t>(c.numbers[3]),
                       static_cast<std::int32_t>(c.numbers[4]), static_cast<std::int32_t>(c.numbers[5]),
                       static_cast<std::int16_t>(c.numbers[6]));
        Control(c);
        return;
    case Op::Raise:
        // A Windows library calls the system's OutputDebugStringA and
        // GetAsyncKeyState itself; the host sees those calls but cannot make
        // them fail, so such a script could never hold there.
        if (hostsim::platform::LibraryCallsSystem() &&
            (c.numbers[0] == hostsim::abi::kDebugOutput || c.numbers[0] == hostsim::abi::kKeyState)) {
            Fail(c, "cannot raise a failure in the system's " +
                        std::string(c.numbers[0] == hostsim::abi::kDebugOutput ? "OutputDebugStringA"
                                                                               : "GetAsyncKeyState") +
                        ": this library calls it itself");
            return;
        }
        host_.RaiseOnCall(static_cast<std::int32_t>(c.numbers[0]), static_cast<int>(c.numbers[2]),
                          static_cast<std::int32_t>(c.numbers[1]));
        Control(c);
        return;
    case Op::RaiseAt:
        host_.RaiseAtCallIndex(static_cast<int>(c.numbers[0]));
        Control(c);
        return;
    case Op::FailSetHandSize:
        host_.FailSetHandSize(true);
        Control(c);
        return;
    case Op::ClearControls:
        host_.ClearControls();
        Control(c);
        return;
    default: Expect(c); return;
    }
}

void Runner::Expect(const Command &c)
{
    ++outcome_.expectations;
    switch (c.op) {
    case Op::ExpectResult: {
        const hostsim::HostValue found = Last(c).Value();
        const bool same = c.value ? found == *c.value : found.type == hostsim::HostValue::Type::None;
        if (!same)
            Fail(c, "expected " + lastName_ + " to give " + FormatValue(c.value) + ", found " +
                        FormatValue(found));
        return;
    }
    case Op::ExpectError: {
        const std::optional<std::int32_t> &found = Last(c).error;
        const std::string shown = found ? "host error " + std::to_string(*found) : "no host error";
        if (c.flag && found != static_cast<std::int32_t>(c.numbers[0]))
            Fail(c, "expected " + lastName_ + " to raise host error " + std::to_string(c.numbers[0]) +
                        ", found " + shown);
        else if (!c.flag && found)
            Fail(c, "expected " + lastName_ + " to raise no host error, found " + shown);
        return;
    }
    case Op::ExpectDispatch:
        if (Last(c).dispatchAnswer != c.numbers[0])
            Fail(c, "expected DispatchAPI to answer " + std::to_string(c.numbers[0]) + " for " + lastName_ +
                        ", found " + std::to_string(last_->dispatchAnswer));
        return;
    case Op::ExpectTrace:
        if (Last(c).trace != c.lines)
            Fail(c, "the trace of " + lastName_ + " differs\n  expected:\n" + Lines(c.lines) + "  found:\n" +
                        Lines(last_->trace));
        return;
    case Op::ExpectTraceHas: {
        const std::vector<std::string> &trace = Last(c).trace;
        if (std::find(trace.begin(), trace.end(), c.lines[0]) == trace.end())
            Fail(c, "expected the trace of " + lastName_ + " to hold " + Quote(c.lines[0]) + "\n  found:\n" +
                        Lines(trace));
        return;
    }
    case Op::ExpectUnlocked:
        if (Last(c).params.empty())
            Error(c, lastName_ + " was passed no character parameter, so there is no handle to check");
        for (const hostsim::HandleReport &p : last_->params)
            if (p.lockCount != 0)
                Fail(c, "expected the parameter handle " + std::to_string(p.handle) + " of " + lastName_ +
                            " to be unlocked, found lock count " + std::to_string(p.lockCount));
        return;
    case Op::ExpectText: {
        const hostsim::Editor &ed = EditorFor(c, c.window);
        if (ed.text != c.text)
            Fail(c, "expected the text " + Quote(c.text) + "\n  found the text " + Quote(ed.text));
        return;
    }
    case Op::ExpectLine: {
        const hostsim::Editor &ed = EditorFor(c, c.window);
        const std::int64_t k = c.numbers[0];
        if (k > ed.LineCount()) {
            Fail(c, "expected line " + std::to_string(k) + " to read " + Quote(c.text) +
                        ", but the text has " + std::to_string(ed.LineCount()) +
                        (ed.LineCount() == 1 ? " line" : " lines"));
            return;
        }
        const std::int32_t line = static_cast<std::int32_t>(k);
        const std::size_t start = static_cast<std::size_t>(ed.LineStart(line));
        std::size_t end =
            line < ed.LineCount() ? static_cast<std::size_t>(ed.LineStart(line + 1)) : ed.text.size();
        // The line's text without its line end (LF, CR or CR LF).
        if (end > start && ed.text[end - 1] == '\n')
            --end;
        if (end > start && ed.text[end - 1] == '\r')
            --end;
        const std::string found = ed.text.substr(start, end - start);
        if (found != c.text)
            Fail(c, "expected line " + std::to_string(k) + " to read " + Quote(c.text) + ", found " +
                        Quote(found));
        return;
    }
    case Op::ExpectCursor: {
        const hostsim::Editor &ed = EditorFor(c, c.window);
        const std::int32_t want = Offset(c, ed, c.positions[0]);
        if (ed.cursor != want)
            Fail(c, "expected the cursor at " + DescribePosition(ed, want) + ", found it at " +
                        DescribePosition(ed, ed.cursor));
        return;
    }
    case Op::ExpectSelection: {
        const hostsim::Editor &ed = EditorFor(c, c.window);
        const std::string found = ed.HasSelection()
                                      ? std::to_string(ed.selStart) + " to " + std::to_string(ed.selEnd) +
                                            " " + Quote(ed.Selected())
                                      : "no selection (empty at " + std::to_string(ed.selStart) + ")";
        if (c.positions.empty()) {
            if (ed.HasSelection())
                Fail(c, "expected no selection, found the selection " + found);
            return;
        }
        const std::int32_t a = Offset(c, ed, c.positions[0]);
        const std::int32_t b = Offset(c, ed, c.positions[1]);
        if (ed.selStart != a || ed.selEnd != b)
            Fail(c, "expected the selection " + std::to_string(a) + " to " + std::to_string(b) + ", found " +
                        found);
        return;
    }
    case Op::ExpectSelected: {
        const hostsim::Editor &ed = EditorFor(c, c.window);
        if (ed.Selected() != c.text)
            Fail(c, "expected the selected text " + Quote(c.text) + ", found " + Quote(ed.Selected()));
        return;
    }
    case Op::ExpectFront: {
        const std::int32_t want = c.flag ? Resolve(c, c.window) : 0;
        if (host_.Front() != want)
            Fail(c, "expected " + (want ? "window " + std::to_string(want) : std::string("no window")) +
                        " in front, found " +
                        (host_.Front() ? "window " + std::to_string(host_.Front()) : std::string("none")));
        return;
    }
    case Op::ExpectClipboard:
        if (host_.Clipboard() != c.text)
            Fail(c,
                 "expected the clipboard to hold " + Quote(c.text) + ", found " + Quote(host_.Clipboard()));
        return;
    case Op::ExpectDirty: {
        const hostsim::Editor &ed = EditorFor(c, c.window);
        if (ed.dirty != c.flag)
            Fail(c, std::string("expected the editor ") + (c.flag ? "dirty" : "not dirty") + ", found it " +
                        (ed.dirty ? "dirty" : "not dirty"));
        return;
    }
    default: Error(c, "unknown command");
    }
}

} // namespace codewren_host
