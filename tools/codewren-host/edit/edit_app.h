// The editor's event loop (edit_app.cpp): one wait, each key to a question or
// through the key map to its action, the suggestion driver run on, the
// screen drawn; the signals and the lost terminal that end it, with the
// unsaved windows written to recovery files.
#ifndef CODEWREN_EDIT_EDIT_APP_H
#define CODEWREN_EDIT_EDIT_APP_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/codewren-host/edit/documents.h"
#include "tools/codewren-host/edit/edit_actions.h"
#include "tools/codewren-host/edit/held_keys.h"
#include "tools/codewren-host/edit/key_map.h"
#include "tools/codewren-host/edit/library_calls.h"
#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/prompts.h"
#include "tools/codewren-host/edit/status_line.h"
#include "tools/codewren-host/edit/stop_signals.h"
#include "tools/codewren-host/edit/suggestion_driver.h"
#include "tools/codewren-host/edit/terminal_keys.h"
#include "tools/codewren-host/edit/text_encoding.h"
#include "tools/codewren-host/edit/trace_pane.h"

namespace codewren_edit
{

class Screen;

class EditLoop
{
  public:
    // `driver` makes its calls through `library` and speaks on `messages`,
    // as the editor's own rooms do; every file is read in the code page
    // `page`.
    EditLoop(hostsim::Host &host, SuggestionDriver &driver, Library &library, MessageLine &messages,
             std::int32_t window, const std::string &path, std::string saved, const FileStamp &stamp,
             CodePage page, StopSignals &signals)
        : host_(host), driver_(driver), library_(library), messages_(messages),
          documents_(host, driver, library, messages, window, path, std::move(saved), stamp, page),
          prompts_(documents_, driver, messages), held_(host),
          actions_(documents_, driver, library, messages, held_), signals_(signals)
    {
        prompts_.find = [this](const std::string &needle) { return actions_.Find(needle); };
        prompts_.goToLine = [this](int line) { actions_.GoToLine(line); };
    }

    int Run();

  private:
    void Perform(const KeyBinding &binding, Clock::time_point now);
    void Wait();
    // A key from the terminal: bytes of a UTF-8 character are gathered into
    // it and typed in the document's code page.
    void Key(int key, Clock::time_point now);
    // The next key from the terminal, -1 when none is there: Esc read
    // together with the key after it as Alt with that key comes as the two
    // where that is what was typed.
    int NextKey();
    // A terminal paste's keys, gathered between its marks; at its end (or
    // when its end mark never comes) it goes in as one edit.
    void Paste(int key, Clock::time_point now);
    void EndPaste(Clock::time_point now);
    // A click of the left button at the screen's row and column: offered to
    // the driver first unless it is one the driver gave back; a suggestion
    // shown is withdrawn before the cursor goes where the click points.
    void Click(int y, int x, Clock::time_point now, bool offer);
    // What the driver's calls leave to do, and the keys and the click it
    // gave back, performed as the user's own (they pass its traps).
    void FollowUp(Clock::time_point now);
    // A key the driver gave back: as Key, without offering it to the driver.
    void GivenBack(int key, Clock::time_point now);
    // Every window with unsaved text to its recovery file; the lines that say where.
    std::vector<std::string> WriteRecoveries();
    // Sets out the windows for the crash handler.
    void SetOutRescue();

    hostsim::Host &host_;
    SuggestionDriver &driver_;
    Library &library_;
    MessageLine &messages_;
    Documents documents_;
    Prompts prompts_;
    HeldKeys held_;
    EditActions actions_;
    StatusLine statusLine_;
    MessageHold hold_;
    bool asked_ = false; // a key of this pass asked the driver for an answer still to come
    TraceLog trace_;
    Screen *screen_ = nullptr;
    bool helpShown_ = false;
    StopSignals &signals_;
    Utf8Keys utf8_;
    bool terminalLost_ = false;
    bool inputReady_ = false;          // the last wait said the terminal had input
    int pendingKey_ = -1;              // the key after an Esc read as Alt with it
    Clock::time_point inputEmptyAt_{}; // when the terminal was last found with no input
    bool pasting_ = false;
    std::string pasted_;          // the paste's bytes so far, as the terminal sent them
    Clock::time_point pasteSeen_; // when the paste's last byte came
    // Each window's recovery paths, worked out once per path.
    struct RescuePaths {
        std::string path;
        std::string beside;
        std::string inTemp;
    };
    std::map<std::uint64_t, RescuePaths> rescuePaths_;
};

} // namespace codewren_edit

#endif
