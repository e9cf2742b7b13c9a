// The questions the editor asks, each on rows of its own above the status
// line, in full with its answers: a file name to open (Ctrl-O) or to save
// under (F12), text to find (Ctrl-F), a line to go to (Ctrl-G), whether to
// save a window before closing it (Ctrl-W) and, on quitting (Ctrl-Q), each
// window with unsaved changes in turn; whether to write a read-only file or
// one changed on disk after all; whether to take in a recovery file's text.
// While one is asked every key answers it. A one-key answer is taken only
// once its question has been drawn in full, Esc cancels every question, and
// discarding changes is Ctrl-D, a key no typing presses.
#ifndef CODEWREN_EDIT_PROMPTS_H
#define CODEWREN_EDIT_PROMPTS_H

#include <functional>
#include <string>
#include <vector>

#include "tools/codewren-host/edit/documents.h"
#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/saving.h"
#include "tools/codewren-host/edit/suggestion_driver.h"

namespace codewren_edit
{

class Prompts
{
  public:
    Prompts(Documents &documents, SuggestionDriver &driver, MessageLine &messages)
        : documents_(documents), driver_(driver), messages_(messages)
    {
    }

    bool Asking() const
    {
        return asking_ != Asked::Nothing;
    }
    // The question, its answers and the answer typed so far; "" while none is asked.
    const std::string &Text() const
    {
        return text_;
    }
    // What the screen drew in full last: a one-key answer needs the
    // question there.
    void Drawn(const std::string &whole)
    {
        drawn_ = whole;
    }
    // True once the editor is to end.
    bool Done() const
    {
        return done_;
    }
    // What finding and going to a line do, once the text or number is given.
    std::function<bool(const std::string &)> find;
    std::function<void(int)> goToLine;

    void AskFileName();
    void AskSaveAs();
    void AskFind();
    void AskLine();
    // Ctrl-S: saves, or asks when the file is read-only or changed on disk.
    void Save();
    // Ctrl-W: asks first when the window has unsaved changes.
    void Close();
    // Ctrl-Q: asks about each window with unsaved changes, then quits.
    void Quit();
    // Opening a file with recovery files newer than it: asks whether to take
    // the newest one's text in, or to delete it. False when there is none.
    bool OfferRecovery();
    // A key while a question is asked.
    void Answer(int key);
    // A terminal paste while a question is asked: into an answer typed out
    // (up to its first line end), never a one-key answer.
    void Paste(const std::string &bytes);

  private:
    enum class Asked {
        Nothing,
        SaveOnQuit,
        SaveOnClose,
        FileName,
        SaveAsName,
        Find,
        Line,
        ConfirmReadOnly,
        ConfirmChanged,
        Recovery
    };
    // What follows a save that was asked about.
    enum class Then { Nothing, Quit, Close };
    void Ask(Asked asked, std::string text);
    void AskField(Asked asked, const std::string &label, std::string start);
    void AskNextOnQuit();
    void CloseFront();
    // A save's outcome: a confirmation asked, or what follows it done.
    void Saved(const SaveAttempt &attempt, Then then);
    void Cancelled();
    void Clear()
    {
        asking_ = Asked::Nothing;
        text_.clear();
    }
    bool OneKey() const;
    void AnswerField(Asked asked, int key);

    Documents &documents_;
    SuggestionDriver &driver_;
    MessageLine &messages_;
    Asked asking_ = Asked::Nothing;
    Then then_ = Then::Nothing;
    bool savingAs_ = false; // the confirmation is for a save under a new name
    SaveConsent consent_;   // what the user confirmed for the save under way
    std::string text_;
    std::string drawn_;
    std::string label_;             // a field's question
    std::string answer_;            // a field's answer typed so far
    std::string lastFind_;          // what Ctrl-F looked for last, offered again
    std::string saveAsPath_;        // the name a save-as waits to confirm
    std::string recovery_;          // the recovery file offered
    std::vector<Document *> toAsk_; // windows still to ask about on quitting
    bool done_ = false;
};

} // namespace codewren_edit

#endif
