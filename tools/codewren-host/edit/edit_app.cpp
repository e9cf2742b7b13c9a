// The editor's event loop: it sleeps in one wait on the terminal and the
// suggestion driver's descriptors until a key or an answer arrives or the
// next deadline (the debounce's end, the provider's time limit, a held key's
// release) falls due. Each key goes to the question the status line asks,
// or through the key map to its action; then the driver runs on, the undo
// history is told what changed, and the screen is drawn.
#include "edit_app.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "addin_driver.h"
#include "compositions.h"
#include "documents.h"
#include "edit_actions.h"
#include "held_keys.h"
#include "key_map.h"
#include "prompts.h"
#include "saving.h"
#include "screen.h"
#include "status_line.h"
#include "suggestion_cycle.h"
#include "terminal_keys.h"
#include "trace_pane.h"

namespace codewren_edit
{

namespace
{

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

class EditLoop
{
  public:
    EditLoop(hostsim::Host &host, SuggestionDriver &driver, std::int32_t window, const std::string &path,
             std::string saved)
        : host_(host), driver_(driver), documents_(host, driver, window, path, std::move(saved)),
          prompts_(documents_, driver), held_(host), actions_(documents_, driver, held_)
    {
    }

    int Run();

  private:
    void Perform(const KeyBinding &binding, Clock::time_point now);
    void Wait();

    hostsim::Host &host_;
    SuggestionDriver &driver_;
    Documents documents_;
    Prompts prompts_;
    HeldKeys held_;
    EditActions actions_;
    StatusLine statusLine_;
    TraceLog trace_;
    Screen *screen_ = nullptr;
    bool helpShown_ = false;
};

// Sleeps until a key arrives on the terminal, the driver's answer arrives or
// the next deadline falls due; with nothing pending, until a key arrives.
void EditLoop::Wait()
{
    const Clock::time_point deadline = std::min(driver_.NextDeadline(), held_.NextRelease());
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    driver_.Watch(&fds);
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

void EditLoop::Perform(const KeyBinding &binding, Clock::time_point now)
{
    switch (binding.action) {
    case Action::Quit: prompts_.Quit(); return;
    case Action::Save: SaveDocument(documents_, documents_.Front(), driver_); return;
    case Action::Redraw: return;
    case Action::Help: helpShown_ = !helpShown_; return;
    case Action::ToggleTrace: screen_->ToggleTrace(); return;
    case Action::Diagnose:
        screen_->OpenTrace(); // where the diagnosis goes
        for (std::string &line : DiagnosisLines(driver_.Calls()))
            trace_.Add(std::move(line));
        driver_.Say("Diagnosis in the trace pane (F2 hides it)");
        return;
    case Action::NextWindow: documents_.Step(1); return;
    case Action::PreviousWindow: documents_.Step(-1); return;
    case Action::Open: prompts_.AskFileName(); return;
    case Action::Close: prompts_.Close(); return;
    case Action::Copy: actions_.Copy(now); return;
    case Action::Cut: actions_.Cut(now); return;
    case Action::Paste: actions_.Paste(now); return;
    case Action::Undo: actions_.UndoRedo(false); return;
    case Action::Redo: actions_.UndoRedo(true); return;
    case Action::Rewrite: actions_.Rewrite(now); return;
    case Action::NextAlternative: actions_.Alternate(1); return;
    case Action::PreviousAlternative: actions_.Alternate(-1); return;
    case Action::WordRight: actions_.AcceptWord(); return;
    case Action::WordLeft: actions_.MoveWord(false); return;
    case Action::TextStart: actions_.MoveToEnd(true); return;
    case Action::TextEnd: actions_.MoveToEnd(false); return;
    case Action::AcceptLine: actions_.AcceptLine(); return;
    case Action::Tab: actions_.Tab(now); return;
    case Action::Esc: actions_.Esc(now); return;
    case Action::Enter: actions_.Enter(now); return;
    case Action::Backspace: actions_.Edit("", &hostsim::Editor::Backspace, now); return;
    case Action::Delete: actions_.Edit("", &hostsim::Editor::DeleteForward, now); return;
    case Action::MoveCursor: actions_.MoveCursor(binding.move); return;
    case Action::Select: actions_.Select(binding.move); return;
    case Action::Type: actions_.Edit(std::string(1, static_cast<char>(binding.key)), nullptr, now); return;
    case Action::Unknown:
        driver_.Say(KeyName(binding.key) + " does nothing here (F1 lists the keys)");
        return;
    }
}

int EditLoop::Run()
{
    host_.OnTrace([this](const std::string &line) {
        // Each line says which call gave it.
        const char *call = driver_.Calls().Current();
        trace_.Add(call != nullptr ? std::string("[") + call + "] " + line : line);
    });
    // For the tests: every call's name, one a line, in the file named by
    // CODEWREN_EDIT_CALL_LOG.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> callLog(nullptr, std::fclose);
    if (const char *path = std::getenv("CODEWREN_EDIT_CALL_LOG"); path != nullptr && *path != '\0') {
        callLog.reset(std::fopen(path, "a"));
        if (callLog)
            driver_.Calls().OnCall([log = callLog.get()](const char *name) {
                std::fprintf(log, "%s\n", name);
                std::fflush(log);
            });
    }
    if (!driver_.Start()) {
        std::fprintf(stderr, "codewren-host edit: %s\n", driver_.Message().c_str());
        return 1;
    }
    driver_.Say("Codewren " + driver_.Calls().Text("CODEWREN_VERSION") + " loaded; F1 lists the keys");
    {
        Screen screen;
        screen_ = &screen;
        DefineKeys();
        while (stopRequested == 0) {
            // One time for everything this pass does.
            const Clock::time_point now = Clock::now();
            actions_.SetPageRows(screen.TextRows() - 1);
            for (int key = screen.ReadKey(0); key >= 0 && !prompts_.Done(); key = screen.ReadKey(0)) {
                const KeyBinding binding = BindingOf(key);
                if (binding.action == Action::ToggleTrace)
                    screen.ToggleTrace(); // even while a question is asked
                else if (prompts_.Asking())
                    prompts_.Answer(key);
                else if (helpShown_ && key == kKeyEsc)
                    helpShown_ = false;
                else {
                    actions_.BeginKey();
                    bool taken = false;
                    documents_.ResplitAfter([&] { taken = driver_.TakeKey(key, now); });
                    if (!taken)
                        Perform(binding, now);
                }
                actions_.FollowUp(now);
                // Each key is its own step, unless it goes on typing.
                actions_.RecordKey();
            }
            if (prompts_.Done())
                break;
            // A rewrite shown or withdrawn here changes the text in a way
            // the selection does not tell: the layout is split afresh.
            const auto rewriting = [this] {
                const ShownSuggestion *shown = driver_.Suggestion();
                return shown != nullptr && shown->rewrite;
            };
            const bool wasRewriting = rewriting();
            documents_.FollowAfter([&] {
                if (held_.ReleaseDue(now))
                    driver_.On({DriverEvent::Kind::Released});
                driver_.Tick(now);
            });
            if (rewriting() != wasRewriting)
                documents_.Front().layout.Reset(documents_.FrontEditor().text);
            actions_.FollowUp(now);
            actions_.RecordUndo(EditKind::Other);
            // The listener has the lines; the host need not keep them too.
            host_.ClearTrace();
            const Status &status = statusLine_.Gather(documents_, driver_, prompts_.Text(), helpShown_);
            if (documents_.TakeSwitched())
                screen.Invalidate();
            screen.Draw(documents_.FrontEditor(), documents_.Front().layout, status, trace_);
            Wait();
        }
        screen_ = nullptr;
    }
    driver_.Stop();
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
    if (!options.addin.empty()) {
        AddinDriver addin(host,
                          {options.addin, options.library, static_cast<int>(options.cycle.debounce.count()),
                           options.cycle.contextLines});
        EditLoop loop(host, addin, window, options.file, saved);
        return loop.Run();
    }
    SuggestionCycle cycle(host, options.cycle);
    EditLoop loop(host, cycle, window, options.file, saved);
    return loop.Run();
}

} // namespace codewren_edit
