// The editor's event loop: it sleeps in one wait on the terminal and the
// suggestion driver's descriptors until a key or an answer arrives or the
// next deadline (the debounce's end, the provider's time limit, a held key's
// release) falls due. Each key goes to the question asked, or through the
// key map to its action; then the driver runs on. The host's text is the
// one model: the undo history, the line layout and the screen each ask it
// what changed since they last looked, on every pass. The signals that end
// the editor are let through only by the wait; when one comes, or the
// terminal is gone, every window with unsaved text is written to a
// recovery file before the terminal is restored and the editor ends.
#include "tools/codewren-host/edit/edit_app.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tools/codewren-host/edit/compositions.h"
#include "tools/codewren-host/edit/crash_rescue.h"
#include "tools/codewren-host/edit/documents.h"
#include "tools/codewren-host/edit/edit_actions.h"
#include "tools/codewren-host/edit/held_keys.h"
#include "tools/codewren-host/edit/key_map.h"
#include "tools/codewren-host/edit/prompts.h"
#include "tools/codewren-host/edit/recovery.h"
#include "tools/codewren-host/edit/saving.h"
#include "tools/codewren-host/edit/screen.h"
#include "tools/codewren-host/edit/status_line.h"
#include "tools/codewren-host/edit/stop_signals.h"
#include "tools/codewren-host/edit/terminal_keys.h"
#include "tools/codewren-host/edit/text_encoding.h"
#include "tools/codewren-host/edit/trace_pane.h"

namespace codewren_edit
{

namespace
{

// Passes in a row that the terminal said it had input and no key came: a
// terminal that ended without saying so.
constexpr int kSilentPasses = 50;

// Esc and a key within this of each other are Alt with that key, as
// terminals send it (the screen's escape delay).
constexpr auto kEscDelay = std::chrono::milliseconds(25);
// A wait that took this long slept: what woke it had just come.
constexpr auto kSlept = std::chrono::milliseconds(2);

// A paste whose end mark has not come after this long without a byte ends
// there: what came goes in, and keys are keys again.
constexpr auto kPasteQuiet = std::chrono::seconds(1);

} // namespace

// Sleeps until a key arrives on the terminal, the driver's answer arrives or
// the next deadline falls due; with nothing pending, until a key arrives.
void EditLoop::Wait()
{
    Clock::time_point deadline = std::min(driver_.NextDeadline(), held_.NextRelease());
    if (pasting_)
        deadline = std::min(deadline, pasteSeen_ + kPasteQuiet);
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
    // The signals blocked elsewhere (a resize, a request to stop) are let
    // through here, so one that came while the pass ran ends the wait at once.
    inputReady_ = false;
    const Clock::time_point began = Clock::now();
    if (ppoll(fds.data(), fds.size(), timeout, signals_.WaitMask()) > 0) {
        // A hang-up or an error on the terminal: it is gone, whether or not a
        // SIGHUP comes too.
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            terminalLost_ = true;
        inputReady_ = (fds[0].revents & POLLIN) != 0;
    }
    // Input that woke a wait which slept came just now; input there at once
    // may have waited since the terminal was last found empty.
    const Clock::time_point woke = Clock::now();
    if (!inputReady_ || woke - began >= kSlept)
        inputEmptyAt_ = woke;
}

std::vector<std::string> EditLoop::WriteRecoveries()
{
    std::vector<std::string> said;
    for (const auto &doc : documents_.All()) {
        if (!documents_.Unsaved(*doc))
            continue;
        const std::string text = documents_.UserText(*doc).text;
        if (const std::optional<std::string> where = WriteRecovery(doc->path, text))
            said.push_back("unsaved text of " + doc->path + " written to " + *where);
        else
            said.push_back("unsaved text of " + doc->path + " could not be written anywhere");
    }
    return said;
}

void EditLoop::SetOutRescue()
{
    RescueBegin();
    for (const auto &doc : documents_.All()) {
        RescuePaths &paths = rescuePaths_[doc->serial];
        if (paths.path != doc->path)
            paths = {doc->path, RecoveryStemBeside(doc->path), RecoveryStemInTemp(doc->path)};
        RescueAdd(documents_.EditorOf(*doc).text.str(), doc->saved, doc->path, paths.beside, paths.inTemp);
    }
}

int EditLoop::NextKey()
{
    if (const int next = std::exchange(pendingKey_, -1); next >= 0)
        return next;
    const int key = screen_->ReadKey(0);
    const Clock::time_point read = Clock::now();
    if (key < 0) {
        inputEmptyAt_ = read;
        return key;
    }
    // Esc with a key behind it reads as Alt with that key. It is Esc, then
    // the key, where Esc has something to end (a question, the key list, a
    // suggestion shown), and where the two may have waited while the editor
    // was busy, however far apart they were typed: the editor binds no such
    // Alt key, and the key typed after Esc is the user's.
    if (IsAltKey(key) && !pasting_ && key - kKeyAltBase < 128) {
        const bool escEnds = prompts_.Asking() || helpShown_ || ShownIn(driver_, documents_.Front().handle);
        if (escEnds || read - inputEmptyAt_ > kEscDelay) {
            pendingKey_ = key - kKeyAltBase;
            return kKeyEsc;
        }
    }
    return key;
}

void EditLoop::Paste(int key, Clock::time_point now)
{
    if (key == kKeyPasteStart) {
        pasting_ = true;
        pasted_.clear();
    } else if (key == kKeyPasteEnd) {
        if (pasting_) // an end mark with no start is nothing
            EndPaste(now);
        return;
    } else if (key >= 0 && key < 256) {
        pasted_ += static_cast<char>(key);
    } else if (key == KEY_ENTER) {
        pasted_ += '\r';
    } else if (IsAltKey(key) && key - kKeyAltBase < 256) {
        // Esc and a letter in the pasted text, read as Alt with it.
        pasted_ += '\033';
        pasted_ += static_cast<char>(key - kKeyAltBase);
    }
    pasteSeen_ = now;
}

void EditLoop::EndPaste(Clock::time_point now)
{
    pasting_ = false;
    const std::string bytes = std::exchange(pasted_, std::string());
    // A question's answer stays as the terminal sent it (UTF-8, file names).
    if (prompts_.Asking()) {
        prompts_.Paste(bytes);
        return;
    }
    // The terminal's UTF-8 in the document's code page.
    std::string text;
    if (screen_->Utf8()) {
        Utf8Keys reader;
        for (const char byte : bytes)
            if (const std::optional<char32_t> c = reader.Add(static_cast<unsigned char>(byte)))
                text += BytesFor(*c, documents_.Front().form.codePage);
    } else {
        text = bytes;
    }
    actions_.BeginKey();
    actions_.PasteText(text, now);
}

void EditLoop::Key(int key, Clock::time_point now)
{
    // A paste is text, whatever keys its bytes look like (a Tab, an Enter,
    // a letter that answers a question).
    if (pasting_ || key == kKeyPasteStart || key == kKeyPasteEnd) {
        Paste(key, now);
        return;
    }
    if (key == kKeyMouseReport) {
        if (const std::optional<std::pair<int, int>> at = screen_->MouseReport())
            Click(at->first, at->second, now, true);
        return;
    }
    KeyBinding binding = BindingOf(key);
    // The terminal sends UTF-8: its bytes make one character, typed in the
    // document's code page.
    // A question's answer (a file name, text to find) stays in UTF-8.
    if (screen_->Utf8() && key >= 128 && key < 256 && !prompts_.Asking()) {
        const std::optional<char32_t> c = utf8_.Add(static_cast<unsigned char>(key));
        if (!c)
            return;
        const std::string bytes = BytesFor(*c, documents_.Front().form.codePage);
        actions_.BeginKey();
        actions_.Edit(bytes, nullptr, now);
        return;
    }
    if (binding.action == Action::ToggleTrace)
        screen_->ToggleTrace(); // even while a question is asked
    else if (prompts_.Asking())
        prompts_.Answer(key);
    else if (helpShown_ && key == kKeyEsc)
        helpShown_ = false;
    else {
        actions_.BeginKey();
        // A driver may take the key first (the add-in's key traps).
        if (!driver_.Offer(UserInput::Key(key), now))
            Perform(binding, now);
    }
}

void EditLoop::Click(int y, int x, Clock::time_point now, bool offer)
{
    if (prompts_.Asking() || helpShown_)
        return;
    actions_.BeginKey();
    if (offer && driver_.Offer(UserInput::Click(y, x), now))
        return;
    actions_.Leave();
    // Where the click points in the text as it is now, the suggestion gone:
    // the same cell of the screen, laid out anew.
    const std::optional<std::int32_t> pos =
        screen_->PositionAt(y, x, documents_.FrontEditor(), documents_.FrontLayout());
    if (pos)
        actions_.PlaceCursor(*pos);
}

void EditLoop::GivenBack(int key, Clock::time_point now)
{
    if (prompts_.Asking()) {
        prompts_.Answer(key);
        return;
    }
    actions_.BeginKey();
    Perform(BindingOf(key), now);
}

void EditLoop::FollowUp(Clock::time_point now)
{
    // A key given back may lead to more (a save that withdraws first); a few
    // rounds at most.
    for (int round = 0; round < 4; ++round) {
        DriverFollowUp left = actions_.FollowUp(now);
        if (left.keys.empty() && !left.click)
            return;
        for (const int key : left.keys)
            GivenBack(key, now);
        if (left.click)
            Click(left.click->first, left.click->second, now, false);
    }
}

void EditLoop::Perform(const KeyBinding &binding, Clock::time_point now)
{
    switch (binding.action) {
    case Action::Quit: prompts_.Quit(); return;
    case Action::Save: prompts_.Save(); return;
    case Action::SaveAs: prompts_.AskSaveAs(); return;
    case Action::SelectAll: actions_.SelectAll(); return;
    case Action::Find: prompts_.AskFind(); return;
    case Action::GoToLine: prompts_.AskLine(); return;
    case Action::AskNow:
        asked_ = true;
        actions_.AskNow(now);
        return;
    case Action::SelectWordLeft: actions_.SelectWord(false); return;
    case Action::SelectWordRight: actions_.SelectWord(true); return;
    case Action::PaneBack: screen_->ScrollPane(1); return;
    case Action::PaneForward: screen_->ScrollPane(-1); return;
    case Action::PanePageBack: screen_->ScrollPane(screen_->TextRows() / 2); return;
    case Action::PanePageForward: screen_->ScrollPane(-(screen_->TextRows() / 2)); return;
    case Action::Redraw: return;
    case Action::Help: helpShown_ = !helpShown_; return;
    case Action::ToggleTrace: screen_->ToggleTrace(); return;
    case Action::StopOrStartAddin:
        if (StatusOf(driver_).stoppable)
            driver_.On({DriverEvent::Kind::StopOrStart}, documents_.Front().form);
        else
            messages_.Say("F9 stops and starts an add-in: this editor runs the built-in cycle");
        return;
    case Action::Diagnose: {
        screen_->OpenTrace(); // where the diagnosis goes
        std::vector<std::string> lines = DiagnosisLines(library_);
        const int count = static_cast<int>(lines.size());
        for (std::string &line : lines)
            trace_.Add(std::move(line));
        // From its first line; Ctrl-Down goes on through it.
        screen_->ShowPaneFrom(count);
        messages_.Say("Diagnosis in the trace pane (Ctrl-Up/Down scroll it, F2 hides it)");
        return;
    }
    // Another window in front, or this one closed: a suggestion shown here
    // is withdrawn first, as on every way of leaving it.
    case Action::NextWindow:
        actions_.Leave();
        documents_.Step(1);
        return;
    case Action::PreviousWindow:
        actions_.Leave();
        documents_.Step(-1);
        return;
    case Action::Open:
        actions_.Leave();
        prompts_.AskFileName();
        return;
    case Action::Close:
        actions_.Leave();
        prompts_.Close();
        return;
    case Action::Copy: actions_.Copy(now); return;
    case Action::Cut: actions_.Cut(now); return;
    case Action::Paste: actions_.Paste(now); return;
    case Action::Undo: actions_.UndoRedo(false); return;
    case Action::Redo: actions_.UndoRedo(true); return;
    case Action::Rewrite:
        asked_ = true;
        actions_.Rewrite(now);
        return;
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
        messages_.Say(KeyName(binding.key) + " does nothing here (F1 lists the keys)");
        return;
    }
}

int EditLoop::Run()
{
    host_.OnTrace([this](const std::string &line) {
        // Each line says which call gave it.
        const char *call = library_.Current();
        trace_.Add(call != nullptr ? std::string("[") + call + "] " + line : line);
    });
    // For the tests: every call's name, one a line, in the file named by
    // CODEWREN_EDIT_CALL_LOG.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> callLog(nullptr, std::fclose);
    if (const char *path = std::getenv("CODEWREN_EDIT_CALL_LOG"); path != nullptr && *path != '\0') {
        callLog.reset(std::fopen(path, "ae")); // close-on-exec: no provider inherits it
        if (callLog)
            library_.OnCall([log = callLog.get()](const char *name) {
                std::fprintf(log, "%s\n", name);
                std::fflush(log);
            });
    }
    std::vector<std::string> recovered;
    int ended = 0;
    std::optional<std::string> notStarted;
    // Before the screen is set up: the terminal's settings to put back after a crash.
    InstallCrashRescue();
    {
        Screen screen;
        screen_ = &screen;
        DefineKeys();
        // The document is on the screen before the driver starts: an add-in's
        // start-up program may run a while (a check that waits on the model
        // server). What host code says meanwhile is drawn at once, on the
        // status line only: the document may be half-changed until it returns.
        screen.Draw(documents_.FrontEditor(), documents_.FrontLayout(),
                    statusLine_.Gather(documents_, driver_, library_, messages_, prompts_.Text(), helpShown_),
                    trace_);
        messages_.OnSayNow([this, &screen](const std::string &text) {
            Status now = statusLine_.Last();
            now.message = text;
            screen.DrawMessage(now);
        });
        if (!driver_.Start())
            notStarted = messages_.Text();
        statusLine_.Started();
        if (!notStarted) {
            const std::string notice = documents_.TakeFirstNotice();
            // What the driver said on starting (an add-in: its source, its
            // settings' faults) comes first and stays; the editor's own words
            // follow it.
            const std::string started = messages_.Text();
            messages_.Say((started.empty() ? "" : started + " | ") + "Codewren " +
                          library_.Text("CODEWREN_VERSION") + " loaded; F1 lists the keys" +
                          (notice.empty() ? "" : "; " + notice));
            prompts_.OfferRecovery();
        }
        int silent = 0;
        while (!notStarted) {
            if (signals_.Received() != 0 || terminalLost_) {
                ended = terminalLost_ && signals_.Received() == 0 ? 1 : 128 + signals_.Received();
                recovered = WriteRecoveries();
                break;
            }
            // One time for everything this pass does.
            const Clock::time_point now = Clock::now();
            actions_.SetPageRows(screen.TextRows() - 1);
            hold_.BeforeUser(messages_.Text());
            bool anyKey = false;
            for (int key = NextKey(); key >= 0 && !prompts_.Done(); key = NextKey()) {
                anyKey = true;
                Key(key, now);
                if (pasting_)
                    continue; // nothing changes before the paste's end
                FollowUp(now);
                actions_.KeepOutOfLineEnds();
                // Each key is its own step, unless it goes on typing; the
                // lines follow what it changed.
                actions_.RecordKey();
                documents_.FrontLayout();
                // A window opened or closed: the crash handler knows it at once.
                SetOutRescue();
            }
            if (prompts_.Done())
                break;
            if (pasting_ && now - pasteSeen_ >= kPasteQuiet && !anyKey) {
                EndPaste(now);
                actions_.FollowUp(now);
                actions_.RecordKey();
                documents_.FrontLayout();
            }
            // Input said to be there and none read, pass after pass: the
            // terminal has ended without saying so.
            silent = inputReady_ && !anyKey ? silent + 1 : 0;
            if (silent >= kSilentPasses) {
                terminalLost_ = true;
                continue;
            }
            if (held_.ReleaseDue(now))
                driver_.On({DriverEvent::Kind::Released}, documents_.Front().form);
            FollowUp(now);
            // What the user's keys said stays until their next key, whatever
            // the driver says on its own meanwhile.
            hold_.AfterUser(messages_.Text(), anyKey, std::exchange(asked_, false));
            driver_.Tick(now, documents_.Front().form);
            if (const std::optional<std::string> held = hold_.Replaced(messages_.Text()))
                messages_.Say(*held);
            FollowUp(now);
            actions_.KeepOutOfLineEnds();
            actions_.RecordUndo(EditKind::Other);
            // The listener has the lines; the host need not keep them too.
            host_.ClearTrace();
            const Status &status =
                statusLine_.Gather(documents_, driver_, library_, messages_, prompts_.Text(), helpShown_);
            if (documents_.TakeSwitched())
                screen.Invalidate();
            screen.Draw(documents_.FrontEditor(), documents_.FrontLayout(), status, trace_);
            prompts_.Drawn(screen.DrawnPrompt());
            SetOutRescue();
            Wait();
        }
        messages_.OnSayNow(nullptr);
        screen_ = nullptr;
    }
    if (notStarted) {
        std::fprintf(stderr, "codewren-host edit: %s\n", notStarted->c_str());
        return 1;
    }
    // The terminal is restored now; what was rescued is said where it can be read.
    for (const std::string &line : recovered)
        std::fprintf(stderr, "codewren-host edit: %s\n", line.c_str());
    if (ended != 0) {
        // The provider's group is ended with the cycle; the library is shut down as on quitting.
        driver_.Stop();
        return ended;
    }
    driver_.Stop();
    return 0;
}

} // namespace codewren_edit
