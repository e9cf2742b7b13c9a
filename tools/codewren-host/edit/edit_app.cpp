// The editor's event loop: it sleeps in one wait on the terminal and the
// provider's pipes until a key or an answer arrives or the next deadline (the
// debounce's end, the provider's time limit, a held key's release) falls
// due. Keys from the terminal go to the host's editor or, while a suggestion
// is shown, Tab and Esc to the cycle; Tab, Enter and Esc are also held down
// on the host for a short while so that the library's key reading sees them.
// Then the cycle runs on and the screen is drawn. The editor keeps a window
// for each file opened, with its own layout, undo history and keyboard
// selection; what the library does to the text goes through its functions
// (selection replacement, copy and paste, partial accept, alternatives,
// rewrites); the user's own typing, moves, selecting and undo act on the host's
// editor model directly.
#include "edit_app.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "composer.h"
#include "editor_keys.h"
#include "keys.h"
#include "screen.h"
#include "selection.h"
#include "trace_pane.h"
#include "undo.h"

namespace codewren_edit
{

namespace
{

constexpr int kVkTab = 9;
constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;

// How long a key the terminal reported stays down for the library's polling:
// terminals report presses, not releases.
constexpr std::chrono::milliseconds kKeyHold{150};

constexpr int kCtrlC = 3;
constexpr int kCtrlK = 11;
constexpr int kCtrlN = 14;
constexpr int kCtrlO = 15;
constexpr int kCtrlP = 16;
constexpr int kCtrlQ = 17;
constexpr int kCtrlS = 19;
constexpr int kCtrlV = 22;
constexpr int kCtrlW = 23;
constexpr int kCtrlX = 24;
constexpr int kCtrlY = 25;
constexpr int kCtrlZ = 26;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

std::string BaseName(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes a temporary file of its own beside the file (so that two editors
// on one file never share one), flushes it to the disk and renames it over
// the file, keeping the file's mode. A save that fails leaves the file as it
// was and no temporary behind.
bool SaveFile(const std::string &path, const std::string &text, std::string *error)
{
    // A link is followed, so that it still points at the saved file.
    std::string target = path;
    if (char *real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    const std::size_t slash = target.find_last_of('/');
    const std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string folder = prefix.empty() ? "." : prefix;
    std::string temp = prefix + "." + target.substr(prefix.size()) + ".codewren-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    auto fail = [&](int code) {
        *error = std::strerror(code);
        close(fd);
        unlink(temp.c_str());
        return false;
    };
    // mkstemp makes the file private; it gets the file's mode, or for a new
    // file what creating one would have given.
    struct stat info {
    };
    mode_t mode = 0;
    if (stat(target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0)
        return fail(errno);
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : EIO);
        written += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0)
        return fail(errno);
    if (close(fd) != 0) {
        *error = std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        *error = std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

// The library's state in words.
std::string LibraryStateWords(int state)
{
    switch (state) {
    case 2: return "suggestion shown";
    case 1: return "ready";
    case 0: return "not initialized";
    default: return "state unknown";
    }
}

// The keys, for F1.
const char *const kHelp[] = {
    "Arrows, Home/End, PageUp/PageDown move; with Shift they select;",
    "  Ctrl-Left/Right a word, Ctrl-Home/End the text's start/end",
    "Typing, Enter, Backspace or Delete over a selection replace it",
    "Ctrl-C copy, Ctrl-X cut, Ctrl-V paste; Ctrl-Z undo, Ctrl-Y redo",
    "While a suggestion is shown: Tab accepts it, Esc withdraws it,",
    "  Ctrl-Right accepts its next word, Shift-Tab its first line,",
    "  Ctrl-N / Ctrl-P show the next / previous alternative,",
    "  typing what it says next keeps the rest shown,",
    "  Enter withdraws it and breaks the line as usual",
    "Ctrl-K rewrites the selection (Tab keeps it, Esc puts your text back)",
    "Ctrl-O opens another file, F6 / Shift-F6 the next / previous window,",
    "  Ctrl-W closes the window in front",
    "Ctrl-S saves, Ctrl-Q quits; F2 the library's trace, F3 its diagnosis",
    "F1 shows or hides this list",
};

// One window: a file in an editor of the host's, with what the editor keeps
// for it.
struct Doc {
    std::int32_t handle = 0;
    std::string path;
    std::string name;
    std::string saved;
    TextLayout layout;
    UndoHistory undo;
    SelectionEnds ends;
    int goalColumn = -1;
    std::uint64_t recorded; // the layout's version when the history last saw the text
    // The history last saw the editor's own text, no suggestion in it: what
    // the layout knows untouched since then need not be compared again.
    bool recordedPlain = true;
    Doc(std::int32_t h, std::string p, const std::string &text, std::string savedText)
        : handle(h), path(std::move(p)), name(BaseName(path)), saved(std::move(savedText)), layout(text),
          undo({text, 0}), recorded(layout.Version())
    {
        layout.MarkUntouched();
    }
};

// What the status line asks.
enum class Asking { Nothing, SaveOnQuit, SaveOnClose, FileName };

class App
{
  public:
    App(const EditOptions &options, hostsim::Host &host, std::int32_t window, std::string saved)
        : host_(host), cycle_(host, options.cycle)
    {
        docs_.push_back(std::make_unique<Doc>(window, options.file, host.EditorOf(window).text, saved));
        front_ = docs_.front().get();
    }

    int Run();

  private:
    hostsim::Editor &Ed()
    {
        return host_.EditorOf(front_->handle);
    }
    TextLayout &Layout()
    {
        return front_->layout;
    }
    void HandleKey(int key, Clock::time_point now);
    void Answer(int key);
    void Hold(int virtualKey, Clock::time_point now);
    void ReleaseKeys(Clock::time_point now);
    void Wait();

    // The editor's text and selection before a change, to tell the layout
    // what changed.
    struct Before {
        std::int32_t length;
        std::int32_t selStart;
        std::int32_t selEnd;
    };
    Before Snapshot()
    {
        return {Ed().Length(), Ed().selStart, Ed().selEnd};
    }
    void Type(const std::string &bytes);
    void Remove(void (hostsim::Editor::*remove)());
    template <typename Call> void ThroughLibrary(Call call);
    void FollowLibrary(const Before &before);
    // A composition of several calls: the layout is split afresh after it.
    template <typename Call> void Composed(Call call);
    // What the user typed, Enter, Backspace or Delete: over a selection of
    // the user's own it goes through CODEWREN_REPLACESEL.
    void Edit(const std::string &typed, void (hostsim::Editor::*remove)(), Clock::time_point now);
    void Select(Move move);
    void Clipboard(int key, Clock::time_point now);
    void UndoRedo(bool redo);
    void AfterCycle(Clock::time_point now);
    void Realign(const std::string &indent);
    void WordMove(bool right);
    // The document as the user has it: a shown suggestion taken out, a
    // rewrite's original put back in.
    codewren_edit::Snapshot Visible(Doc &doc);
    // Tells the front window's history what the user has now; the text is
    // looked at only when the layout says it changed.
    void RecordUndo(EditKind kind);
    bool Unsaved(Doc &doc)
    {
        if (cycle_.ShownWindow() != doc.handle)
            return host_.EditorOf(doc.handle).text != doc.saved;
        return Visible(doc).text != doc.saved;
    }
    bool SaveDoc(Doc &doc);
    void Save();
    void Quit();
    void AskNextOnQuit();
    void Open(const std::string &name);
    void SwitchTo(Doc *doc);
    void Cycle(int step);
    void Close();
    void CloseFront();
    void Diagnose();
    void ToggleHelp();
    void RefreshStatus();

    hostsim::Host &host_;
    codewren_edit::Cycle cycle_;
    std::vector<std::unique_ptr<Doc>> docs_; // in the order opened
    Doc *front_ = nullptr;
    std::int32_t bound_ = 0; // the window CODEWREN_SETWINDOW opened last
    std::string clipboard_;
    TraceLog trace_;
    Status status_;
    std::map<int, Clock::time_point> held_;
    EditKind editKind_ = EditKind::Other;
    int pageRows_ = 10;
    Asking asking_ = Asking::Nothing;
    std::string answer_;       // the file name typed so far
    std::vector<Doc *> toAsk_; // windows still to ask about on quitting
    bool done_ = false;
    bool helpShown_ = false;
    bool redraw_ = false;
    std::int32_t lastCursor_ = -1;
    std::uint64_t lastVersion_ = 0;
    Doc *lastDoc_ = nullptr;
    bool positionKnown_ = false;
    bool modifiedKnown_ = false;
};

void App::Hold(int virtualKey, Clock::time_point now)
{
    // A new press means the keys pressed before it are up by now: the
    // library must not read an earlier Tab for a later Esc.
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->first != virtualKey) {
            host_.ReleaseKey(it->first);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    host_.PressKey(virtualKey);
    held_[virtualKey] = now + kKeyHold;
}

void App::ReleaseKeys(Clock::time_point now)
{
    bool released = false;
    for (auto it = held_.begin(); it != held_.end();) {
        if (now >= it->second) {
            host_.ReleaseKey(it->first);
            it = held_.erase(it);
            released = true;
        } else {
            ++it;
        }
    }
    if (released)
        cycle_.Released();
}

// Sleeps until a key arrives on the terminal, the provider answers or the
// next deadline falls due; with nothing pending, until a key arrives.
void App::Wait()
{
    Clock::time_point deadline = cycle_.NextDeadline();
    for (const auto &[key, release] : held_)
        deadline = std::min(deadline, release);
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    cycle_.Watch(&fds);
    timespec wait{};
    timespec *timeout = nullptr;
    if (deadline != Clock::time_point::max()) {
        const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        wait.tv_sec = static_cast<time_t>(ns / 1000000000);
        wait.tv_nsec = static_cast<long>(ns % 1000000000);
        timeout = &wait;
    }
    // A signal (a resize, a request to stop) ends the wait early as well.
    ppoll(fds.data(), fds.size(), timeout, nullptr);
}

// The user types over the selection, or at the cursor.
void App::Type(const std::string &bytes)
{
    hostsim::Editor &editor = Ed();
    const std::int32_t at = editor.HasSelection() ? editor.selStart : editor.cursor;
    const std::int32_t removed = editor.selEnd - editor.selStart;
    editor.TypeText(bytes);
    Layout().Replace(editor.text, at, removed, static_cast<std::int32_t>(bytes.size()));
}

// Backspace or Delete: what goes is the selection or the bytes at the cursor
// where it ends up.
void App::Remove(void (hostsim::Editor::*remove)())
{
    hostsim::Editor &editor = Ed();
    const std::int32_t length = editor.Length();
    (editor.*remove)();
    if (editor.Length() != length)
        Layout().Replace(editor.text, editor.cursor, length - editor.Length(), 0);
}

// A step of the cycle: its library calls may change the text.
template <typename Call> void App::ThroughLibrary(Call call)
{
    Doc *doc = front_;
    const Before before = Snapshot();
    call();
    if (doc == front_)
        FollowLibrary(before);
}

template <typename Call> void App::Composed(Call call)
{
    call();
    Layout().Reset(Ed().text);
}

// The library changes the text only by putting a suggestion in at the cursor,
// selected, or by taking one out, the cursor where it was; the layout follows
// from the length and the selection. An edit that does not fit the text makes
// the layout split it afresh.
void App::FollowLibrary(const Before &before)
{
    hostsim::Editor &editor = Ed();
    const std::int32_t grown = editor.Length() - before.length;
    if (editor.HasSelection() &&
        (grown != 0 || editor.selStart != before.selStart || editor.selEnd != before.selEnd)) {
        const std::int32_t inserted = editor.selEnd - editor.selStart;
        if (inserted - grown >= 0)
            Layout().Replace(editor.text, editor.selStart, inserted - grown, inserted);
        else
            Layout().Reset(editor.text);
    } else if (grown < 0) {
        Layout().Replace(editor.text, editor.cursor, -grown, 0);
    } else if (grown > 0) {
        Layout().Replace(editor.text, editor.cursor - grown, 0, grown);
    }
}

codewren_edit::Snapshot App::Visible(Doc &doc)
{
    const hostsim::Editor &editor = host_.EditorOf(doc.handle);
    if (cycle_.ShownWindow() != doc.handle)
        return {editor.text, editor.cursor};
    std::string text = editor.text;
    const auto start = static_cast<std::size_t>(cycle_.ShownStart());
    const auto end = static_cast<std::size_t>(cycle_.ShownEnd());
    if (start > end || end > text.size())
        return {editor.text, editor.cursor};
    text.replace(start, end - start, cycle_.Original());
    return {std::move(text), cycle_.ShownStart()};
}

void App::RecordUndo(EditKind kind)
{
    Doc &doc = *front_;
    if (doc.layout.Version() == doc.recorded) {
        doc.undo.Moved(cycle_.ShownWindow() == doc.handle ? cycle_.ShownStart() : Ed().cursor);
        return;
    }
    doc.recorded = doc.layout.Version();
    // Without a suggestion shown here the editor's text is the user's, and
    // the history looks at it where it is, only between what the layout
    // knows untouched.
    const hostsim::Editor &editor = host_.EditorOf(doc.handle);
    const bool plain = cycle_.ShownWindow() != doc.handle;
    const TextLayout::Untouched same =
        doc.recordedPlain && plain ? doc.layout.UntouchedSince() : TextLayout::Untouched{};
    if (plain) {
        doc.undo.Record({editor.text.str(), editor.cursor}, kind, same.head, same.tail);
    } else {
        const codewren_edit::Snapshot visible = Visible(doc);
        doc.undo.Record({visible.text, visible.cursor}, kind);
    }
    doc.recordedPlain = plain;
    doc.layout.MarkUntouched();
}

bool App::SaveDoc(Doc &doc)
{
    // An offered suggestion is not the user's text until accepted.
    if (cycle_.ShownWindow() == doc.handle && &doc == front_)
        Composed([this] { cycle_.Withdraw(); });
    const std::string text = Visible(doc).text;
    std::string error;
    if (!SaveFile(doc.path, text, &error)) {
        cycle_.Say("Cannot save " + doc.name + ": " + error);
        return false;
    }
    doc.saved = text;
    modifiedKnown_ = false;
    hostsim::Editor &editor = host_.EditorOf(doc.handle);
    editor.dirty = false;
    editor.savedFile = true;
    cycle_.Say("Saved " + doc.name + " (" + std::to_string(text.size()) + " bytes)");
    return true;
}

void App::Save()
{
    SaveDoc(*front_);
}

void App::Quit()
{
    ThroughLibrary([this] { cycle_.Withdraw(); });
    toAsk_.clear();
    for (auto &doc : docs_)
        if (Unsaved(*doc))
            toAsk_.push_back(doc.get());
    AskNextOnQuit();
}

// Asks about the next window with unsaved changes, in front; quits when none is left.
void App::AskNextOnQuit()
{
    if (toAsk_.empty()) {
        done_ = true;
        return;
    }
    SwitchTo(toAsk_.front());
    asking_ = Asking::SaveOnQuit;
    status_.prompt = "Save changes to " + front_->name + "? (y)es, (n)o, Esc cancels";
}

// The answer to the question on the status line.
void App::Answer(int key)
{
    const Asking asked = asking_;
    if (asked == Asking::FileName) {
        if (key == '\r' || key == '\n' || key == KEY_ENTER) {
            asking_ = Asking::Nothing;
            status_.prompt.clear();
            if (!answer_.empty())
                Open(answer_);
            else
                cycle_.Say("No file opened");
        } else if (key == 27) {
            asking_ = Asking::Nothing;
            status_.prompt.clear();
            cycle_.Say("No file opened");
        } else if (key == KEY_BACKSPACE || key == 127 || key == 8) {
            if (!answer_.empty())
                answer_.pop_back();
            status_.prompt = "Open file: " + answer_;
        } else if (key >= 32 && key < 127) {
            answer_ += static_cast<char>(key);
            status_.prompt = "Open file: " + answer_;
        }
        return;
    }
    asking_ = Asking::Nothing;
    status_.prompt.clear();
    const bool yes = key == 'y' || key == 'Y';
    const bool no = key == 'n' || key == 'N';
    if (!yes && !no) {
        cycle_.Say(asked == Asking::SaveOnQuit ? "Quit cancelled" : "Close cancelled");
        return;
    }
    if (yes && !SaveDoc(*front_))
        return;
    if (asked == Asking::SaveOnQuit) {
        toAsk_.erase(toAsk_.begin());
        AskNextOnQuit();
    } else {
        CloseFront();
    }
}

void App::SwitchTo(Doc *doc)
{
    if (doc == front_)
        return;
    host_.BringToFront(doc->handle);
    front_ = doc;
    // A request or an answer on its way was for the window left behind.
    cycle_.Cancel();
    redraw_ = true;
    positionKnown_ = false;
    modifiedKnown_ = false;
}

// Ctrl-O: the host opens the file in a window of its own (CODEWREN_SETWINDOW);
// a file that is not there yet opens empty, written on the first save.
void App::Open(const std::string &name)
{
    for (auto &doc : docs_) {
        if (doc->path == name) {
            SwitchTo(doc.get());
            cycle_.Say(doc->name + " is open already: brought to the front");
            return;
        }
    }
    std::int32_t handle = 0;
    std::string saved;
    if (cycle_.Calls().Logical("CODEWREN_SETWINDOW", {name})) {
        handle = host_.Front();
        bound_ = handle;
        saved = host_.EditorOf(handle).text;
    } else {
        struct stat info {
        };
        if (stat(name.c_str(), &info) == 0 || errno != ENOENT) {
            cycle_.Say("Cannot open " + name);
            return;
        }
        handle = host_.OpenEditor("", false, name);
    }
    docs_.push_back(std::make_unique<Doc>(handle, name, host_.EditorOf(handle).text, saved));
    Doc *doc = docs_.back().get();
    front_ = doc; // the host put it in front already
    cycle_.Cancel();
    redraw_ = true;
    positionKnown_ = false;
    modifiedKnown_ = false;
    cycle_.Say("Opened " + doc->name + " in window " + std::to_string(docs_.size()) + " of " +
               std::to_string(docs_.size()) + (bound_ == handle ? "" : " (a new file)"));
}

// F6 and Shift-F6: the next or the previous window in the order opened.
void App::Cycle(int step)
{
    if (docs_.size() < 2) {
        cycle_.Say("Only one window: Ctrl-O opens another file");
        return;
    }
    std::size_t i = 0;
    while (docs_[i].get() != front_)
        ++i;
    const std::size_t n = docs_.size();
    const std::size_t next = (i + n + (step > 0 ? 1 : n - 1)) % n;
    SwitchTo(docs_[next].get());
    std::string message =
        "Window " + std::to_string(next + 1) + " of " + std::to_string(n) + ": " + front_->name;
    if (cycle_.ShownHere())
        message += " (its suggestion is still shown)";
    cycle_.Say(message);
}

// Ctrl-W: asks first when the window has unsaved changes.
void App::Close()
{
    if (Unsaved(*front_)) {
        asking_ = Asking::SaveOnClose;
        status_.prompt = "Save changes to " + front_->name + " before closing? (y)es, (n)o, Esc cancels";
        return;
    }
    CloseFront();
}

void App::CloseFront()
{
    const std::string name = front_->name;
    if (front_->handle == bound_) {
        // The library withdraws a suggestion shown there and forgets the window.
        Composed([this] { cycle_.Calls().Logical("CODEWREN_CLOSEWIN"); });
        cycle_.Refresh();
        bound_ = 0;
    } else if (cycle_.ShownHere()) {
        Composed([this] { cycle_.Withdraw(); });
    }
    if (docs_.size() == 1) {
        done_ = true;
        return;
    }
    host_.CloseWindow(front_->handle);
    cycle_.Cancel();
    docs_.erase(
        std::find_if(docs_.begin(), docs_.end(), [this](const auto &d) { return d.get() == front_; }));
    front_ = nullptr;
    for (auto &doc : docs_)
        if (doc->handle == host_.Front())
            front_ = doc.get();
    if (front_ == nullptr) {
        front_ = docs_.front().get();
        host_.BringToFront(front_->handle);
    }
    redraw_ = true;
    positionKnown_ = false;
    modifiedKnown_ = false;
    cycle_.Say("Closed " + name + "; " + front_->name + " in front");
}

// F3: the library's own account of the window in front, each line marked
// with the call that gave it.
void App::Diagnose()
{
    Library &lib = cycle_.Calls();
    const auto add = [this](const char *call, const std::string &answer) {
        std::size_t start = 0;
        while (start <= answer.size()) {
            std::size_t end = answer.find('\n', start);
            if (end == std::string::npos)
                end = answer.size();
            std::string line = answer.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() || start == 0)
                trace_.Add(std::string("[") + call + "] " + line);
            start = end + 1;
        }
    };
    add("CODEWREN_VERSION", lib.Text("CODEWREN_VERSION"));
    add("CODEWREN_TEST", lib.Text("CODEWREN_TEST"));
    add("CODEWREN_ISACTIVE", lib.Logical("CODEWREN_ISACTIVE") ? ".T." : ".F.");
    add("CODEWREN_ISEDITORACTIVE", lib.Logical("CODEWREN_ISEDITORACTIVE") ? ".T." : ".F.");
    add("CODEWREN_GETPOS", std::to_string(lib.Integer("CODEWREN_GETPOS")));
    add("CODEWREN_DEBUGWINDOW", lib.Text("CODEWREN_DEBUGWINDOW"));
    add("CODEWREN_DIAGNOSE", lib.Text("CODEWREN_DIAGNOSE"));
    add("CODEWREN_CURSORINFO", lib.Text("CODEWREN_CURSORINFO"));
    add("CODEWREN_STATUS", lib.Text("CODEWREN_STATUS"));
    cycle_.Say("Diagnosis in the trace pane (F2 hides it)");
}

void App::ToggleHelp()
{
    helpShown_ = !helpShown_;
}

// Shift with a movement key.
void App::Select(Move move)
{
    if (cycle_.Rewriting() && cycle_.ShownHere())
        Composed([this] { cycle_.Withdraw(); });
    else if (cycle_.ShownHere())
        // The selection is the suggestion's: it is withdrawn before the user's own begins.
        ThroughLibrary([this] { cycle_.Withdraw(); });
    front_->undo.Break();
    ExtendSelection(Ed(), Layout().Lines(), move, pageRows_, &front_->goalColumn, &front_->ends);
    ThroughLibrary([this] { cycle_.Moved(); });
}

void App::Edit(const std::string &typed, void (hostsim::Editor::*remove)(), Clock::time_point now)
{
    if (!cycle_.ShownHere() && Ed().HasSelection()) {
        // The user's own selection: the library replaces it.
        Composed([&] { ReplaceSelection(cycle_.Calls(), typed); });
        editKind_ = EditKind::Other;
        ThroughLibrary([&] { cycle_.Edited(now); });
        return;
    }
    if (remove != nullptr)
        Remove(remove);
    else
        Type(typed);
    editKind_ = remove == nullptr && typed.size() == 1 && typed != "\r" && typed != "\n" ? EditKind::Typing
                                                                                         : EditKind::Other;
    ThroughLibrary([&] { cycle_.Edited(now, remove == nullptr ? typed : std::string()); });
}

void App::Clipboard(int key, Clock::time_point now)
{
    if (cycle_.ShownHere()) {
        cycle_.Say("A suggestion is shown: Tab accepts it, Esc withdraws it first");
        return;
    }
    Library &lib = cycle_.Calls();
    if (key == kCtrlV) {
        if (clipboard_.empty()) {
            cycle_.Say("Nothing to paste: Ctrl-C or Ctrl-X copies a selection first");
            return;
        }
        bool pasted = false;
        Composed([&] { pasted = Paste(lib, clipboard_); });
        front_->undo.Break();
        cycle_.Edited(now);
        cycle_.Say(pasted ? "Pasted " + std::to_string(clipboard_.size()) + " characters" : "Not pasted");
        return;
    }
    ClipOutcome outcome = ClipOutcome::Failed;
    Composed(
        [&] { outcome = key == kCtrlX ? CutSelection(lib, &clipboard_) : CopySelection(lib, &clipboard_); });
    switch (outcome) {
    case ClipOutcome::Done:
        if (key == kCtrlX)
            cycle_.Edited(now);
        cycle_.Say(std::string(key == kCtrlX ? "Cut " : "Copied ") + std::to_string(clipboard_.size()) +
                   " characters");
        break;
    case ClipOutcome::NoSelection: cycle_.Say("Nothing selected: Shift with the arrow keys selects"); break;
    case ClipOutcome::TooLong:
        cycle_.Say("The selection is too long to copy (4095 characters at most)");
        break;
    case ClipOutcome::Failed: cycle_.Say("The library did not copy the selection"); break;
    }
}

void App::UndoRedo(bool redo)
{
    // A shown suggestion is withdrawn first: it is not part of what is undone.
    if (cycle_.ShownHere())
        Composed([this] { cycle_.Withdraw(); });
    RecordUndo(EditKind::Other);
    UndoHistory &history = front_->undo;
    std::optional<codewren_edit::Snapshot> to = redo ? history.Redo() : history.Undo();
    if (!to) {
        cycle_.Say(redo ? "Nothing to redo" : "Nothing to undo");
        return;
    }
    hostsim::Editor &editor = Ed();
    editor.text = std::move(to->text);
    editor.SetPos(to->cursor);
    editor.dirty = true;
    Layout().Reset(editor.text);
    Layout().MarkUntouched();
    front_->recorded = Layout().Version();
    front_->recordedPlain = cycle_.ShownWindow() != front_->handle;
    cycle_.Cancel();
    cycle_.Say(std::string(redo ? "Redone" : "Undone") + " (" + std::to_string(history.UndoSteps()) +
               " to undo, " + std::to_string(history.RedoSteps()) + " to redo)");
}

// An accepted closer's line takes its opener's indentation: the line's
// leading blanks are selected and replaced (CODEWREN_REPLACESEL), and the
// cursor goes back to the line's end.
void App::Realign(const std::string &indent)
{
    hostsim::Editor &editor = Ed();
    const LineSpan line = Layout().Lines()[Layout().LineOf(editor.cursor)];
    std::int32_t blanks = line.start;
    while (blanks < line.end && (editor.text[static_cast<std::size_t>(blanks)] == ' ' ||
                                 editor.text[static_cast<std::size_t>(blanks)] == '\t'))
        ++blanks;
    const std::int32_t fromEnd = line.end - editor.cursor;
    if (blanks > line.start)
        editor.Select(line.start, blanks);
    else
        editor.SetPos(line.start);
    Composed([&] { ReplaceSelection(cycle_.Calls(), indent); });
    const LineSpan after = Layout().Lines()[Layout().LineOf(editor.cursor)];
    editor.SetPos(after.end - fromEnd);
}

// What the cycle's calls leave for the editor to do.
void App::AfterCycle(Clock::time_point now)
{
    if (std::optional<std::string> indent = cycle_.TakeRealign())
        Realign(*indent);
    if (auto range = cycle_.TakeReselect()) {
        Ed().Select(range->first, range->second);
        front_->ends = {range->first, range->second};
    }
    const std::string refused = cycle_.TakeRefused();
    if (refused == "TAB") {
        // The suggestion stays in its own window; here Tab is a Tab.
        Edit("\t", nullptr, now);
        cycle_.Say("Tab typed: the suggestion belongs to another window, where Tab accepts it");
    } else if (refused == "ESC") {
        cycle_.Say("The suggestion belongs to another window: F6 goes back to it");
    }
}

// Ctrl-Left and Ctrl-Right without a suggestion: a word at a time.
void App::WordMove(bool right)
{
    hostsim::Editor &editor = Ed();
    const std::string &text = editor.text;
    std::size_t pos = static_cast<std::size_t>(editor.cursor);
    if (right) {
        pos += NextWordLength(std::string_view(text).substr(pos));
    } else {
        while (pos > 0 && (text[pos - 1] == ' ' || text[pos - 1] == '\t'))
            --pos;
        const auto word = [&](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
        };
        if (pos > 0 && word(text[pos - 1]))
            while (pos > 0 && word(text[pos - 1]))
                --pos;
        else if (pos > 0)
            --pos;
    }
    editor.SetPos(static_cast<std::int64_t>(pos));
    front_->goalColumn = -1;
    front_->undo.Break();
    ThroughLibrary([this] { cycle_.Moved(); });
}

void App::HandleKey(int key, Clock::time_point now)
{
    if (asking_ != Asking::Nothing) {
        Answer(key);
        return;
    }
    if (helpShown_ && key == 27) {
        helpShown_ = false;
        return;
    }
    editKind_ = EditKind::Other;
    switch (key) {
    case kCtrlQ: Quit(); return;
    case kCtrlS: Save(); return;
    case KEY_RESIZE: return;
    case KEY_F(1): ToggleHelp(); return;
    case KEY_F(3): Diagnose(); return;
    case KEY_F(6): Cycle(1); return;
    case kKeyShiftF6: Cycle(-1); return;
    case kCtrlO:
        asking_ = Asking::FileName;
        answer_.clear();
        status_.prompt = "Open file: ";
        return;
    case kCtrlW: Close(); return;
    case kCtrlC:
    case kCtrlX:
    case kCtrlV: Clipboard(key, now); return;
    case kCtrlZ: UndoRedo(false); return;
    case kCtrlY: UndoRedo(true); return;
    case kCtrlK:
        if (cycle_.ShownHere()) {
            cycle_.Say("A suggestion is shown: Tab accepts it, Esc withdraws it first");
            return;
        }
        front_->undo.Break();
        Composed([&] { cycle_.Rewrite(now); });
        return;
    case kCtrlN:
    case kCtrlP: Composed([&] { cycle_.Alternate(key == kCtrlN ? 1 : -1); }); return;
    case kKeyCtrlRight:
        if (cycle_.ShownHere()) {
            Composed([this] { cycle_.AcceptWord(); });
            return;
        }
        WordMove(true);
        return;
    case kKeyCtrlLeft: WordMove(false); return;
    case kKeyCtrlHome:
    case kKeyCtrlEnd:
        if (cycle_.Rewriting() && cycle_.ShownHere())
            Composed([this] { cycle_.Withdraw(); });
        Ed().SetPos(key == kKeyCtrlHome ? 0 : Ed().Length());
        front_->goalColumn = -1;
        front_->undo.Break();
        ThroughLibrary([this] { cycle_.Moved(); });
        return;
    case KEY_BTAB:
        if (cycle_.ShownHere()) {
            Composed([this] { cycle_.AcceptLine(); });
            return;
        }
        cycle_.Say("Shift-Tab accepts a suggestion's first line; none is shown here");
        return;
    case '\t':
        Hold(kVkTab, now);
        // While a suggestion is shown, Tab is the cycle's: it accepts.
        if (cycle_.Shown()) {
            Composed([this] { cycle_.Trapped(); });
            return;
        }
        Edit("\t", nullptr, now);
        return;
    case 27:
        Hold(kVkEscape, now);
        Composed([this] { cycle_.Trapped(); });
        return;
    case '\r':
    case '\n':
    case KEY_ENTER:
        Hold(kVkReturn, now);
        Edit(NewlineText(Ed(), Layout().Lines()), nullptr, now);
        return;
    case KEY_BACKSPACE:
    case 127:
    case 8: Edit("", &hostsim::Editor::Backspace, now); return;
    case KEY_DC: Edit("", &hostsim::Editor::DeleteForward, now); return;
    case KEY_SLEFT: Select(Move::Left); return;
    case KEY_SRIGHT: Select(Move::Right); return;
    case KEY_SR: Select(Move::Up); return;
    case KEY_SF: Select(Move::Down); return;
    case KEY_SHOME: Select(Move::Home); return;
    case KEY_SEND: Select(Move::End); return;
    case KEY_SPREVIOUS: Select(Move::PageUp); return;
    case KEY_SNEXT: Select(Move::PageDown); return;
    default: break;
    }

    Move move;
    switch (key) {
    case KEY_LEFT: move = Move::Left; break;
    case KEY_RIGHT: move = Move::Right; break;
    case KEY_UP: move = Move::Up; break;
    case KEY_DOWN: move = Move::Down; break;
    case KEY_HOME: move = Move::Home; break;
    case KEY_END: move = Move::End; break;
    case KEY_PPAGE: move = Move::PageUp; break;
    case KEY_NPAGE: move = Move::PageDown; break;
    default:
        if ((key >= 32 && key < 127) || (key >= 128 && key < 256))
            Edit(std::string(1, static_cast<char>(key)), nullptr, now);
        else
            cycle_.Say(KeyName(key) + " does nothing here (F1 lists the keys)");
        return;
    }
    // Moving away from a rewrite puts the user's text back first.
    if (cycle_.Rewriting() && cycle_.ShownHere())
        Composed([this] { cycle_.Withdraw(); });
    front_->undo.Break();
    MoveCursor(Ed(), Layout().Lines(), move, pageRows_, &front_->goalColumn);
    ThroughLibrary([this] { cycle_.Moved(); });
}

void App::RefreshStatus()
{
    hostsim::Editor &editor = Ed();
    // The row and column come from the library; each call traces, so they
    // are asked only when the cursor or the text has changed.
    if (!positionKnown_ || lastDoc_ != front_ || editor.cursor != lastCursor_ ||
        Layout().Version() != lastVersion_) {
        status_.row = cycle_.Calls().Integer("CODEWREN_GETROW");
        status_.column = cycle_.Calls().Integer("CODEWREN_GETCOL");
        lastCursor_ = editor.cursor;
        positionKnown_ = true;
    }
    // Compared again only after an edit or a save.
    if (!modifiedKnown_ || lastDoc_ != front_ || Layout().Version() != lastVersion_) {
        status_.modified = Unsaved(*front_);
        modifiedKnown_ = true;
    }
    lastVersion_ = Layout().Version();
    lastDoc_ = front_;
    status_.file = front_->name;
    if (docs_.size() > 1) {
        std::size_t i = 0;
        while (docs_[i].get() != front_)
            ++i;
        status_.file += " (" + std::to_string(i + 1) + "/" + std::to_string(docs_.size()) + ")";
    }
    status_.library = "Library: " + LibraryStateWords(StatusState(cycle_.Calls().Status()));
    if (cycle_.Shown() && !cycle_.ShownHere())
        status_.library += " in another window";
    if (!cycle_.Which().empty() && cycle_.ShownHere())
        status_.library += " " + cycle_.Which();
    if (cycle_.Waiting())
        status_.library += ", asking the provider";
    status_.message = cycle_.Message();
    const Cycle::Counts &n = cycle_.Counted();
    status_.counts = "shown " + std::to_string(n.shown) + ", accepted " + std::to_string(n.accepted) + " + " +
                     std::to_string(n.partly) + " in part, withdrawn " + std::to_string(n.withdrawn);
    if (n.fromCache > 0)
        status_.counts += ", " + std::to_string(n.fromCache) + " from cache";
    status_.hint = cycle_.KeysHint();
    status_.cursor = ShownCursor(editor, front_->ends);
    status_.help.clear();
    if (helpShown_)
        status_.help.assign(std::begin(kHelp), std::end(kHelp));
}

int App::Run()
{
    host_.OnTrace([this](const std::string &line) {
        // Each line says which call gave it.
        const char *call = cycle_.Calls().Current();
        trace_.Add(call != nullptr ? std::string("[") + call + "] " + line : line);
    });
    // For the tests: every call's name, one a line, in the file named by
    // CODEWREN_EDIT_CALL_LOG.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> callLog(nullptr, std::fclose);
    if (const char *path = std::getenv("CODEWREN_EDIT_CALL_LOG"); path != nullptr && *path != '\0') {
        callLog.reset(std::fopen(path, "ae")); // close-on-exec: no provider inherits it
        if (callLog)
            cycle_.Calls().OnCall([log = callLog.get()](const char *name) {
                std::fprintf(log, "%s\n", name);
                std::fflush(log);
            });
    }
    if (!cycle_.Start()) {
        std::fprintf(stderr, "codewren-host edit: %s\n", cycle_.Message().c_str());
        return 1;
    }
    cycle_.Say("Codewren " + cycle_.Calls().Text("CODEWREN_VERSION") + " loaded; F1 lists the keys");
    {
        Screen screen;
        DefineKeys();
        while (stopRequested == 0) {
            // One time for everything this pass does.
            const Clock::time_point now = Clock::now();
            pageRows_ = screen.TextRows() - 1;
            for (int key = screen.ReadKey(0); key >= 0 && !done_; key = screen.ReadKey(0)) {
                if (key == KEY_F(2))
                    screen.ToggleTrace();
                else if (key == KEY_F(3) && asking_ == Asking::Nothing)
                    screen.OpenTrace(); // where the diagnosis goes
                if (key != KEY_F(2))
                    HandleKey(key, now);
                AfterCycle(now);
                // Each key is its own step, unless it goes on typing.
                RecordUndo(editKind_);
            }
            if (done_)
                break;
            // A rewrite shown or withdrawn here changes the text in a way
            // the selection does not tell: the layout is split afresh.
            const bool rewriting = cycle_.Rewriting();
            ThroughLibrary([&] {
                ReleaseKeys(now);
                cycle_.Tick(now);
            });
            if (cycle_.Rewriting() != rewriting)
                Layout().Reset(Ed().text);
            AfterCycle(now);
            RecordUndo(EditKind::Other);
            // The listener has the lines; the host need not keep them too.
            host_.ClearTrace();
            RefreshStatus();
            if (std::exchange(redraw_, false))
                screen.Invalidate();
            screen.Draw(Ed(), Layout(), status_, trace_);
            Wait();
        }
    }
    cycle_.Stop();
    return 0;
}

} // namespace

int RunEdit(const EditOptions &options)
{
    std::signal(SIGPIPE, SIG_IGN); // a provider that stops reading must not end the editor
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGHUP, RequestStop);
    // A save past a file size limit fails with a reason instead of ending the editor.
    std::signal(SIGXFSZ, SIG_IGN);

    hostsim::Host host;
    try {
        host.Load(options.library);
    } catch (const hostsim::LoadError &e) {
        std::fprintf(stderr, "codewren-host edit: cannot load %s: %s\n", options.library.c_str(), e.what());
        return 1;
    }

    std::string saved;
    std::int32_t window = 0;
    struct stat info {
    };
    if (stat(options.file.c_str(), &info) != 0 && errno == ENOENT) {
        window = host.OpenEditor("", false, options.file); // a new file, written on the first save
    } else {
        std::ifstream in(options.file, std::ios::binary);
        std::ostringstream bytes;
        // Streaming an empty file sets the fail bit, so only a non-empty one is read.
        if (!S_ISREG(info.st_mode) || !in || (info.st_size > 0 && !(bytes << in.rdbuf()))) {
            std::fprintf(stderr, "codewren-host edit: cannot read %s\n", options.file.c_str());
            return 1;
        }
        saved = bytes.str();
        window = host.OpenEditor(saved, true, options.file);
    }
    // Without a terminal on both sides there is nothing to draw on or read
    // keys from.
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fprintf(stderr, "codewren-host edit: standard %s is not a terminal\n",
                     isatty(STDIN_FILENO) == 0 ? "input" : "output");
        return 2;
    }
    App app(options, host, window, saved);
    return app.Run();
}

} // namespace codewren_edit
