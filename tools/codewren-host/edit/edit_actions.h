// What the keys do to the document in front: typing, removing, moving and
// selecting act on the host's editor model directly, as the user's own
// actions; what goes through the library (typing over a selection, the
// clipboard, undo with a suggestion shown, the keys a shown suggestion
// answers) goes through its functions or the suggestion driver. Each key's
// change is then told to the document's undo history.
#ifndef CODEWREN_EDIT_EDIT_ACTIONS_H
#define CODEWREN_EDIT_EDIT_ACTIONS_H

#include <string>

#include "documents.h"
#include "held_keys.h"
#include "plain_editing.h"
#include "suggestion_driver.h"
#include "undo.h"

namespace codewren_edit
{

class EditActions
{
  public:
    EditActions(Documents &documents, SuggestionDriver &driver, HeldKeys &held)
        : documents_(documents), driver_(driver), held_(held)
    {
    }

    // Rows a page key moves.
    void SetPageRows(int rows)
    {
        pageRows_ = rows;
    }

    // A new key: its change is one step of its own unless it goes on typing.
    void BeginKey()
    {
        editKind_ = EditKind::Other;
    }
    // Typing, Enter, Backspace, Delete: what the user typed, or `remove` for
    // Backspace and Delete.
    void Edit(const std::string &typed, void (hostsim::Editor::*remove)(), Clock::time_point now);
    void Enter(Clock::time_point now);
    void Tab(Clock::time_point now);
    void Esc(Clock::time_point now);
    void MoveCursor(Move move);
    void Select(Move move);
    void MoveWord(bool right);  // Ctrl-Left, Ctrl-Right without a suggestion
    void MoveToEnd(bool start); // Ctrl-Home, Ctrl-End
    void AcceptWord();          // Ctrl-Right
    void AcceptLine();          // Shift-Tab
    void Alternate(int step);   // Ctrl-N, Ctrl-P
    void Rewrite(Clock::time_point now);
    void Copy(Clock::time_point now);
    void Cut(Clock::time_point now);
    void Paste(Clock::time_point now);
    void UndoRedo(bool redo);
    // What the driver's calls leave for the editor to do.
    void FollowUp(Clock::time_point now);
    // Tells the front window's history what the user has now; the text is
    // looked at only when the layout says it changed. After a key, the key's
    // own kind; after the driver's own calls, a step of its own.
    void RecordKey()
    {
        RecordUndo(editKind_);
    }
    void RecordUndo(EditKind kind);

  private:
    hostsim::Editor &Ed()
    {
        return documents_.FrontEditor();
    }
    TextLayout &Layout()
    {
        return documents_.Front().layout;
    }
    bool ShownHere() const
    {
        return ShownIn(driver_, documents_.Front().handle);
    }
    bool Rewriting() const
    {
        const ShownSuggestion *shown = driver_.Suggestion();
        return shown != nullptr && shown->rewrite;
    }
    void Tell(DriverEvent::Kind kind, Clock::time_point now = {}, std::string typed = {})
    {
        driver_.On({kind, now, std::move(typed)});
    }
    void Type(const std::string &bytes);
    void Remove(void (hostsim::Editor::*remove)());
    void Clipboard(bool cut, Clock::time_point now);
    void Realign(const std::string &indent);
    // Refuses a key while a suggestion is shown here; true when it did.
    bool RefusedWhileShown();

    Documents &documents_;
    SuggestionDriver &driver_;
    HeldKeys &held_;
    std::string clipboard_;
    EditKind editKind_ = EditKind::Other;
    int pageRows_ = 10;
};

} // namespace codewren_edit

#endif
