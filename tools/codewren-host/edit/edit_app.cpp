// The editor's event loop: it sleeps in one wait on the terminal and the
// provider's pipes until a key or an answer arrives or the next deadline (the
// debounce's end, the provider's time limit, a held key's release) falls
// due. Keys from the terminal go to the host's editor or, while a suggestion
// is shown, Tab and Esc to the cycle; Tab, Enter and Esc are also held down
// on the host for a short while so that the library's key reading sees them.
// Then the cycle runs on and the screen is drawn.
#include "edit_app.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "editor_keys.h"
#include "screen.h"
#include "trace_pane.h"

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

constexpr int kCtrlQ = 17;
constexpr int kCtrlS = 19;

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

class App
{
  public:
    App(const EditOptions &options, hostsim::Host &host, hostsim::Editor &editor, std::string saved)
        : options_(options), host_(host), editor_(editor), saved_(std::move(saved)),
          cycle_(host, options.cycle), layout_(editor.text)
    {
        status_.file = BaseName(options.file);
    }

    int Run();

  private:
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
    Before Snapshot() const
    {
        return {editor_.Length(), editor_.selStart, editor_.selEnd};
    }
    void Type(const std::string &bytes);
    void Remove(void (hostsim::Editor::*remove)());
    template <typename Call> void ThroughLibrary(Call call);
    void FollowLibrary(const Before &before);
    void Save();
    void Quit();
    void RefreshStatus();

    const EditOptions &options_;
    hostsim::Host &host_;
    hostsim::Editor &editor_;
    std::string saved_;
    Cycle cycle_;
    TextLayout layout_;
    TraceLog trace_;
    Status status_;
    std::map<int, Clock::time_point> held_;
    int goalColumn_ = -1;
    int pageRows_ = 10;
    bool asking_ = false;
    bool done_ = false;
    std::int32_t lastCursor_ = -1;
    std::uint64_t lastVersion_ = 0;
    bool positionKnown_ = false;
    bool modifiedKnown_ = false;
};

void App::Hold(int virtualKey, Clock::time_point now)
{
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
    const std::int32_t at = editor_.HasSelection() ? editor_.selStart : editor_.cursor;
    const std::int32_t removed = editor_.selEnd - editor_.selStart;
    editor_.TypeText(bytes);
    layout_.Replace(editor_.text, at, removed, static_cast<std::int32_t>(bytes.size()));
}

// Backspace or Delete: what goes is the selection or the bytes at the cursor
// where it ends up.
void App::Remove(void (hostsim::Editor::*remove)())
{
    const std::int32_t length = editor_.Length();
    (editor_.*remove)();
    if (editor_.Length() != length)
        layout_.Replace(editor_.text, editor_.cursor, length - editor_.Length(), 0);
}

// A step of the cycle: its library calls may change the text.
template <typename Call> void App::ThroughLibrary(Call call)
{
    const Before before = Snapshot();
    call();
    FollowLibrary(before);
}

// The library changes the text only by putting a suggestion in at the cursor,
// selected, or by taking one out, the cursor where it was; the layout follows
// from the length and the selection. An edit that does not fit the text makes
// the layout split it afresh.
void App::FollowLibrary(const Before &before)
{
    const std::int32_t grown = editor_.Length() - before.length;
    if (editor_.HasSelection() &&
        (grown != 0 || editor_.selStart != before.selStart || editor_.selEnd != before.selEnd)) {
        const std::int32_t inserted = editor_.selEnd - editor_.selStart;
        if (inserted - grown >= 0)
            layout_.Replace(editor_.text, editor_.selStart, inserted - grown, inserted);
        else
            layout_.Reset(editor_.text);
    } else if (grown < 0) {
        layout_.Replace(editor_.text, editor_.cursor, -grown, 0);
    } else if (grown > 0) {
        layout_.Replace(editor_.text, editor_.cursor - grown, 0, grown);
    }
}

void App::Save()
{
    // An offered suggestion is not the user's text until accepted.
    ThroughLibrary([this] { cycle_.Withdraw(); });
    std::string error;
    if (!SaveFile(options_.file, editor_.text, &error)) {
        cycle_.Say("Cannot save " + status_.file + ": " + error);
        return;
    }
    saved_ = editor_.text;
    modifiedKnown_ = false;
    editor_.dirty = false;
    editor_.savedFile = true;
    cycle_.Say("Saved " + status_.file + " (" + std::to_string(saved_.size()) + " bytes)");
}

void App::Quit()
{
    ThroughLibrary([this] { cycle_.Withdraw(); });
    if (editor_.text == saved_) {
        done_ = true;
        return;
    }
    asking_ = true;
    status_.prompt = "Save changes to " + status_.file + "? (y)es, (n)o, Esc cancels";
}

// The answer to the question asked on quitting with unsaved changes.
void App::Answer(int key)
{
    asking_ = false;
    status_.prompt.clear();
    if (key == 'y' || key == 'Y') {
        Save();
        done_ = editor_.text == saved_;
    } else if (key == 'n' || key == 'N') {
        done_ = true;
    } else {
        cycle_.Say("Quit cancelled");
    }
}

void App::HandleKey(int key, Clock::time_point now)
{
    if (asking_) {
        Answer(key);
        return;
    }
    switch (key) {
    case kCtrlQ: Quit(); return;
    case kCtrlS: Save(); return;
    case KEY_RESIZE: return;
    case '\t':
        Hold(kVkTab, now);
        // While a suggestion is shown, Tab is the cycle's: it accepts.
        if (cycle_.Shown()) {
            ThroughLibrary([this] { cycle_.Trapped(); });
            return;
        }
        Type("\t");
        ThroughLibrary([&] { cycle_.Edited(now); });
        return;
    case 27:
        Hold(kVkEscape, now);
        ThroughLibrary([this] { cycle_.Trapped(); });
        return;
    case '\r':
    case '\n':
    case KEY_ENTER:
        Hold(kVkReturn, now);
        Type(NewlineText(editor_, layout_.Lines()));
        ThroughLibrary([&] { cycle_.Edited(now); });
        return;
    case KEY_BACKSPACE:
    case 127:
    case 8:
        Remove(&hostsim::Editor::Backspace);
        ThroughLibrary([&] { cycle_.Edited(now); });
        return;
    case KEY_DC:
        Remove(&hostsim::Editor::DeleteForward);
        ThroughLibrary([&] { cycle_.Edited(now); });
        return;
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
        if ((key >= 32 && key < 127) || (key >= 128 && key < 256)) {
            Type(std::string(1, static_cast<char>(key)));
            ThroughLibrary([&] { cycle_.Edited(now); });
        }
        return;
    }
    MoveCursor(editor_, layout_.Lines(), move, pageRows_, &goalColumn_);
    ThroughLibrary([this] { cycle_.Moved(); });
}

void App::RefreshStatus()
{
    // The row and column come from the library; each call traces, so they
    // are asked only when the cursor or the text has changed.
    if (!positionKnown_ || editor_.cursor != lastCursor_ || layout_.Version() != lastVersion_) {
        status_.row = cycle_.Calls().Integer("CODEWREN_GETROW");
        status_.column = cycle_.Calls().Integer("CODEWREN_GETCOL");
        lastCursor_ = editor_.cursor;
        positionKnown_ = true;
    }
    // Compared again only after an edit or a save (and quickly unless the
    // lengths agree).
    if (!modifiedKnown_ || layout_.Version() != lastVersion_) {
        status_.modified = editor_.text != saved_;
        modifiedKnown_ = true;
    }
    lastVersion_ = layout_.Version();
    status_.library = "Library: " + LibraryStateWords(StatusState(cycle_.Calls().Status()));
    if (cycle_.Waiting())
        status_.library += ", asking the provider";
    status_.message = cycle_.Message();
}

int App::Run()
{
    host_.OnTrace([this](const std::string &line) { trace_.Add(line); });
    if (!cycle_.Start()) {
        std::fprintf(stderr, "codewren-host edit: %s\n", cycle_.Message().c_str());
        return 1;
    }
    {
        Screen screen;
        while (stopRequested == 0) {
            // One time for everything this pass does.
            const Clock::time_point now = Clock::now();
            pageRows_ = screen.TextRows() - 1;
            for (int key = screen.ReadKey(0); key >= 0 && !done_; key = screen.ReadKey(0)) {
                if (key == KEY_F(2))
                    screen.ToggleTrace();
                else
                    HandleKey(key, now);
            }
            if (done_)
                break;
            ThroughLibrary([&] {
                ReleaseKeys(now);
                cycle_.Tick(now);
            });
            // The listener has the lines; the host need not keep them too.
            host_.ClearTrace();
            RefreshStatus();
            screen.Draw(editor_, layout_, status_, trace_);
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
    App app(options, host, host.EditorOf(window), saved);
    return app.Run();
}

} // namespace codewren_edit
