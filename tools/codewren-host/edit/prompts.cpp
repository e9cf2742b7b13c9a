// The status line's questions and what their answers do.
#include "prompts.h"

#include <curses.h>

#include "saving.h"
#include "terminal_keys.h"

namespace codewren_edit
{

void Prompts::AskFileName()
{
    // From here Answer takes the keys, and asking_ tells it which question they belong to.
    asking_ = Asked::FileName;
    answer_.clear();
    text_ = "Open file: ";
}

void Prompts::Close()
{
    // With unsaved changes nothing closes yet; Answer calls CloseFront once the question is
    // settled.
    if (documents_.Unsaved(documents_.Front())) {
        asking_ = Asked::SaveOnClose;
        text_ = "Save changes to " + documents_.Front().name + " before closing? (y)es, (n)o, Esc cancels";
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
    documents_.FollowAfter([this] { driver_.On({DriverEvent::Kind::Withdraw}); });
    // A cancelled quit can leave entries behind, so the list is built anew. It holds plain
    // pointers to documents that documents_ keeps.
    toAsk_.clear();
    for (const auto &doc : documents_.All())
        if (documents_.Unsaved(*doc))
            toAsk_.push_back(doc.get());
    AskNextOnQuit();
}

// Asks about the next window with unsaved changes, in front; quits when none is left.
void Prompts::AskNextOnQuit()
{
    if (toAsk_.empty()) {
        done_ = true;
        return;
    }
    // The window is brought to the front because both the question's text and the save in Answer
    // work on Front().
    documents_.SwitchTo(toAsk_.front());
    asking_ = Asked::SaveOnQuit;
    text_ = "Save changes to " + documents_.Front().name + "? (y)es, (n)o, Esc cancels";
}

void Prompts::Answer(int key)
{
    // Copied before Clear(), as the steps below still need to know which question was answered.
    const Asked asked = asking_;
    if (asked == Asked::FileName) {
        if (key == '\r' || key == '\n' || key == KEY_ENTER) {
            // The typed name is read after this, so Clear must leave answer_ alone.
            Clear();
            if (!answer_.empty())
                documents_.Open(answer_);
            else
                driver_.Say("No file opened");
        } else if (key == kKeyEsc) {
            Clear();
            driver_.Say("No file opened");
        } else if (key == KEY_BACKSPACE || key == kKeyDel || key == 8) {
            if (!answer_.empty())
                answer_.pop_back();
            text_ = "Open file: " + answer_;
        } else if (key >= 32 && key < 127) {
            answer_ += static_cast<char>(key);
            text_ = "Open file: " + answer_;
        }
        return;
    }
    Clear();
    const bool yes = key == 'y' || key == 'Y';
    const bool no = key == 'n' || key == 'N';
    // Any key but y or n cancels, not just Esc.
    if (!yes && !no) {
        driver_.Say(asked == Asked::SaveOnQuit ? "Quit cancelled" : "Close cancelled");
        return;
    }
    // If the save does not succeed, the window stays open and a quit goes no further.
    if (yes && !SaveDocument(documents_, documents_.Front(), driver_))
        return;
    if (asked == Asked::SaveOnQuit) {
        // The first entry is the window just answered for, so removing it moves the quit on to the
        // next.
        toAsk_.erase(toAsk_.begin());
        AskNextOnQuit();
    } else {
        CloseFront();
    }
}

} // namespace codewren_edit
