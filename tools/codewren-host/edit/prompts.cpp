// The questions and what their answers do.
#include "tools/codewren-host/edit/prompts.h"

#include <curses.h>
#include <fstream>
#include <sstream>

#include <cstdlib>

#include "tools/codewren-host/edit/careful_read.h"
#include "tools/codewren-host/edit/file_names.h"
#include "tools/codewren-host/edit/recovery.h"
#include "tools/codewren-host/edit/terminal_keys.h"

namespace codewren_edit
{

namespace
{

// A control key arrives as its letter's place in the alphabet: D is 4, F is 6, S is 19.
constexpr int kCtrlD = 4;
constexpr int kCtrlF = 6;
constexpr int kCtrlS = 19;
constexpr int kF12 = KEY_F(12);

bool IsEnter(int key)
{
    return key == '\r' || key == '\n' || key == KEY_ENTER;
}

} // namespace

// Replaces whatever question stood. One-key answers are refused until Drawn() has reported this
// same text.
void Prompts::Ask(Asked asked, std::string text)
{
    asking_ = asked;
    text_ = std::move(text);
}

void Prompts::AskField(Asked asked, const std::string &label, std::string start)
{
    // Label and answer are kept apart so that Backspace can only take from the answer; text_ is
    // joined from both again after an edit.
    label_ = label;
    answer_ = std::move(start);
    Ask(asked, label_ + answer_);
}

void Prompts::AskFileName()
{
    AskField(Asked::FileName, "Enter opens, Esc cancels. Open file: ", "");
}

void Prompts::AskSaveAs()
{
    // Forgets a close or quit that an earlier question was part of, so that this save is not
    // followed by one.
    then_ = Then::Nothing;
    AskField(Asked::SaveAsName, "Enter saves, Esc cancels. Save as: ", documents_.Front().path);
}

void Prompts::AskFind()
{
    AskField(Asked::Find, "Enter or Ctrl-F finds the next, Esc ends. Find: ", lastFind_);
}

void Prompts::AskLine()
{
    AskField(Asked::Line, "Enter goes, Esc cancels. Go to line: ", "");
}

bool Prompts::OneKey() const
{
    return !text_.empty() && drawn_ == text_;
}

void Prompts::Save()
{
    // Consent is given for one save only. Without this reset an overwrite confirmed earlier would
    // also cover this save.
    consent_ = {};
    Saved(SaveDocument(documents_, documents_.Front(), driver_, messages_), Then::Nothing);
}

// Save outcomes meet here. A question stores `then` in then_, so that the key that answers it can
// go on with the quit or close. A failed save returns before that step: the window stays open and
// a quit goes no further.
void Prompts::Saved(const SaveAttempt &attempt, Then then)
{
    const std::string keys = "Ctrl-S saves it anyway, F12 saves it under another name, Esc cancels";
    switch (attempt.answer) {
    case SaveAttempt::Answer::AskReadOnly:
        then_ = then;
        if (attempt.canForce)
            Ask(Asked::ConfirmReadOnly, attempt.matter + ". " + keys);
        else
            Ask(Asked::ConfirmReadOnly,
                attempt.matter + " and cannot be written. F12 saves it under another name, Esc cancels");
        return;
    case SaveAttempt::Answer::AskChanged:
        then_ = then;
        Ask(Asked::ConfirmChanged,
            attempt.matter + ". Ctrl-S overwrites it, F12 saves under another name, Esc cancels");
        return;
    case SaveAttempt::Answer::Failed: return;
    case SaveAttempt::Answer::Saved: break;
    }
    if (then == Then::Quit) {
        // On quitting, the front window is the head of toAsk_, put there by AskNextOnQuit(). It is
        // taken off before the next question, or the same window would be asked about again.
        if (!toAsk_.empty())
            toAsk_.erase(toAsk_.begin());
        AskNextOnQuit();
    } else if (then == Then::Close) {
        CloseFront();
    }
}

void Prompts::Cancelled()
{
    // then_ is still set here because Clear() leaves it alone; it must be read for the message
    // before it is reset.
    if (then_ == Then::Quit)
        messages_.Say("Quit cancelled");
    else if (then_ == Then::Close)
        messages_.Say("Close cancelled");
    else
        messages_.Say("Not saved");
    then_ = Then::Nothing;
    savingAs_ = false;
}

void Prompts::Close()
{
    if (documents_.Unsaved(documents_.Front())) {
        then_ = Then::Close;
        Ask(Asked::SaveOnClose, "Save changes to " + documents_.Front().name +
                                    " before closing? y saves, Ctrl-D discards them, Esc cancels");
        return;
    }
    CloseFront();
}

void Prompts::CloseFront()
{
    if (!documents_.CloseFront())
        done_ = true;
}

void Prompts::Quit()
{
    driver_.On({DriverEvent::Kind::Withdraw}, documents_.Front().form);
    // Built anew on each quit, so nothing is left over from a cancelled one. The pointers are
    // borrowed from documents_, and they hold because the chain of questions closes no window.
    toAsk_.clear();
    for (const auto &doc : documents_.All())
        if (documents_.Unsaved(*doc))
            toAsk_.push_back(doc.get());
    AskNextOnQuit();
}

// Asks about the next window with unsaved changes, in front; quits when none is left.
void Prompts::AskNextOnQuit()
{
    // The editor ends only after the last window is settled, so Esc at any question before that
    // still keeps every window open.
    if (toAsk_.empty()) {
        done_ = true;
        return;
    }
    documents_.SwitchTo(toAsk_.front());
    then_ = Then::Quit;
    Ask(Asked::SaveOnQuit,
        "Save changes to " + documents_.Front().name + "? y saves, Ctrl-D discards them, Esc cancels");
}

bool Prompts::OfferRecovery()
{
    // The first file is offered and the others are called older, so this counts on
    // FindRecoveries() giving the newest first.
    const std::vector<RecoveryFile> found = FindRecoveries(documents_.Front().path);
    if (found.empty())
        return false;
    recovery_ = found.front().path;
    // Beside the file its name is enough; in the temporary folder the whole path is said.
    const std::string folder = FolderOf(LinkTarget(documents_.Front().path));
    const auto named = [&](const std::string &path) {
        return FolderOf(path) == folder ? NameOf(path) : path;
    };
    std::string others;
    for (std::size_t i = 1; i < found.size(); ++i)
        others += (i == 1 ? "" : ", ") + named(found[i].path);
    if (!others.empty())
        others = "; older rescues, kept: " + others;
    Ask(Asked::Recovery, named(recovery_) + " holds text of " + documents_.Front().name +
                             " that an editor which ended did not save, written " +
                             WrittenAt(found.front().mtimeNs) + ", newer than the file" + others +
                             ". r opens that text here (Ctrl-Z undoes it), Ctrl-D deletes it, "
                             "Esc keeps the file as saved");
    return true;
}

void Prompts::AnswerField(Asked asked, int key)
{
    if (key == kKeyEsc) {
        Clear();
        if (asked == Asked::FileName)
            messages_.Say("No file opened");
        else if (asked == Asked::SaveAsName)
            messages_.Say("Not saved");
        return;
    }
    if (IsEnter(key) || (asked == Asked::Find && key == kCtrlF)) {
        const std::string answer = answer_;
        if (asked == Asked::Find) {
            // The question stays for the next one.
            lastFind_ = answer;
            // `find` may be unset, and calling an empty std::function throws.
            if (!answer.empty() && find)
                find(answer);
            return;
        }
        // Cleared before acting, because opening or saving may ask a question of its own, which a
        // later Clear() would wipe out.
        Clear();
        if (answer.empty()) {
            messages_.Say(asked == Asked::FileName ? "No file opened" : "Nothing done");
            return;
        }
        if (asked == Asked::FileName) {
            if (documents_.Open(answer))
                OfferRecovery();
        } else if (asked == Asked::SaveAsName) {
            // Kept before the save is tried: if it needs confirming, the answer comes with a later
            // key, and Answer() then repeats the save under this name.
            saveAsPath_ = answer;
            savingAs_ = true;
            consent_ = {};
            const SaveAttempt attempt =
                SaveDocumentAs(documents_, documents_.Front(), driver_, messages_, answer);
            // then_ has outlived Clear(), so a save under another name chosen with F12 during a
            // quit or close goes on with it.
            Saved(attempt, then_);
            // While a confirmation is pending the flag must stay, or Ctrl-S would save under the
            // old name.
            if (!Asking())
                savingAs_ = false;
        } else if (asked == Asked::Line) {
            const int line = std::atoi(answer.c_str());
            // Lines count from 1, so an answer of 0 is refused with a message.
            if (line < 1)
                messages_.Say("Not a line number: " + answer);
            else if (goToLine)
                goToLine(line);
        }
        return;
    }
    // Terminals differ in what Backspace sends: the curses key, DEL or Ctrl-H, which is 8.
    if (key == KEY_BACKSPACE || key == kKeyDel || key == 8) {
        if (!answer_.empty())
            answer_.pop_back();
    } else if (key >= 32 && key < 256 && key != kKeyDel) {
        // Only single bytes get here, as curses key codes lie above 255. A line number drops
        // anything but digits without a word: typing 1a2 leaves 12.
        if (asked != Asked::Line || (key >= '0' && key <= '9'))
            answer_ += static_cast<char>(key);
    }
    text_ = label_ + answer_;
}

void Prompts::Paste(const std::string &bytes)
{
    // Pasted text is kept from one-key questions, where a y in it would count as consent to save.
    if (asking_ != Asked::FileName && asking_ != Asked::SaveAsName && asking_ != Asked::Find &&
        asking_ != Asked::Line) {
        messages_.Say("A paste does not answer the question above: type the answer, or Esc to cancel it");
        return;
    }
    for (const char byte : bytes) {
        // The line end is not passed on, so a paste fills the field but never submits it:
        // "a.prg\nb" leaves a.prg waiting for Enter.
        if (byte == '\r' || byte == '\n')
            break;
        // Taken as unsigned so that bytes above 127 become 128 to 255; as negative numbers they
        // would fail the test for 32 and be lost.
        const auto key = static_cast<unsigned char>(byte);
        if (key >= 32 && key != kKeyDel)
            AnswerField(asking_, key);
    }
}

void Prompts::Answer(int key)
{
    // Copied because Clear() resets asking_ before the branches below are done with it.
    const Asked asked = asking_;
    if (asked == Asked::FileName || asked == Asked::SaveAsName || asked == Asked::Find ||
        asked == Asked::Line) {
        AnswerField(asked, key);
        return;
    }
    // Esc is handled before the check that the question was drawn, so a question too long for the
    // terminal can still be cancelled.
    if (key == kKeyEsc) {
        Clear();
        if (asked == Asked::Recovery)
            messages_.Say(NameOf(recovery_) + " kept as it is; the file's own text is shown");
        else
            Cancelled();
        return;
    }
    // A question not yet seen whole takes no answer: the key was meant for
    // the text, typed before the question came.
    if (!OneKey()) {
        messages_.Say("Answer the question above first, or Esc to cancel it");
        return;
    }
    const Then then = then_;
    switch (asked) {
    case Asked::SaveOnQuit:
    case Asked::SaveOnClose:
        if (key == 'y' || key == 'Y') {
            Clear();
            consent_ = {};
            Saved(SaveDocument(documents_, documents_.Front(), driver_, messages_), then);
        } else if (key == kCtrlD) {
            Clear();
            // Discarding takes the path of a save that worked, with nothing written. On quitting,
            // the window only leaves the list and keeps its text, so Esc at a later window loses
            // nothing.
            Saved({SaveAttempt::Answer::Saved, "", false}, then);
        } else {
            messages_.Say("y saves, Ctrl-D discards the changes, Esc cancels");
        }
        return;
    case Asked::ConfirmReadOnly:
    case Asked::ConfirmChanged:
        if (key == kCtrlS) {
            Clear();
            // What was confirmed before for this save still holds.
            consent_.readOnly = consent_.readOnly || asked == Asked::ConfirmReadOnly;
            // Suppose a read-only file has also changed on disk: the first Ctrl-S sets one flag,
            // the second adds the other, and the repeated save carries both. With the latest flag
            // alone the first question would come back.
            consent_.changed = consent_.changed || asked == Asked::ConfirmChanged;
            const SaveConsent consent = consent_;
            // A second question may follow (read-only, and changed as well).
            const SaveAttempt attempt =
                savingAs_
                    ? SaveDocumentAs(documents_, documents_.Front(), driver_, messages_, saveAsPath_, consent)
                    : SaveDocument(documents_, documents_.Front(), driver_, messages_, consent);
            Saved(attempt, then);
            // No question standing means the save under a new name is over, whether it worked or
            // failed.
            if (!Asking())
                savingAs_ = false;
        } else if (key == kF12) {
            Clear();
            savingAs_ = false;
            // Set up by hand, as AskSaveAs() would reset then_ and the quit or close under way
            // would be forgotten.
            label_ = "Enter saves, Esc cancels. Save as: ";
            answer_ = documents_.Front().path;
            then_ = then;
            Ask(Asked::SaveAsName, label_ + answer_);
        } else {
            messages_.Say("Ctrl-S saves it anyway, F12 saves it under another name, Esc cancels");
        }
        return;
    case Asked::Recovery:
        if (key == kCtrlD) {
            Clear();
            // Copied now, because OfferRecovery() puts the next file's path into recovery_ before
            // the message is made.
            const std::string name = NameOf(recovery_);
            if (std::remove(recovery_.c_str()) != 0) {
                messages_.Say("Could not delete " + name);
                return;
            }
            // The next rescue newer than the file, if there is one, is offered in its turn.
            if (!OfferRecovery())
                messages_.Say("Deleted " + name + "; the file's own text is shown");
            return;
        }
        if (key != 'r' && key != 'R') {
            messages_.Say("r opens the rescued text, Ctrl-D deletes it, Esc keeps the file as saved");
            return;
        }
        {
            Clear();
            std::ifstream in(recovery_, std::ios::binary);
            std::ostringstream bytes;
            // The document has not been touched yet, so a failed read leaves its text as it was.
            // An empty rescue takes this way too, since streaming no characters sets the fail bit.
            if (!in || !(bytes << in.rdbuf()) || in.bad()) {
                messages_.Say("Could not read " + NameOf(recovery_) + "; the file's own text is shown");
                return;
            }
            Document &doc = documents_.Front();
            hostsim::Editor &editor = documents_.FrontEditor();
            editor.text = bytes.str();
            // The old cursor may lie past the end of the new text, so it goes to the start once
            // the text is in.
            editor.SetPos(0);
            // The text now differs from the file on disk, so it is marked as changed.
            editor.dirty = true;
            doc.recovery = recovery_;
            messages_.Say("The text of " + NameOf(recovery_) +
                          " is shown, not saved yet: Ctrl-S saves it to " + doc.name);
        }
        return;
    default: return;
    }
}

} // namespace codewren_edit
