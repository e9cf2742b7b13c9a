// What the keys do to the document in front: typing, removing, moving and
// selecting act on the host's editor model directly, as the user's own
// actions; what goes through the library (typing over a selection, the
// clipboard, undo with a suggestion shown, the keys a shown suggestion
// answers) goes through its functions or the suggestion driver. Each key's
// change is then told to the document's undo history.
#ifndef CODEWREN_EDIT_EDIT_ACTIONS_H
#define CODEWREN_EDIT_EDIT_ACTIONS_H

#include <string>
#include <string_view>

#include "tools/codewren-host/edit/documents.h"
#include "tools/codewren-host/edit/held_keys.h"
#include "tools/codewren-host/edit/library_calls.h"
#include "tools/codewren-host/edit/message_line.h"
#include "tools/codewren-host/edit/plain_editing.h"
#include "tools/codewren-host/edit/suggestion_driver.h"
#include "tools/codewren-host/edit/text_encoding.h"
#include "tools/codewren-host/edit/undo.h"

namespace codewren_edit
{

class EditActions
{
  public:
    EditActions(Documents &documents, SuggestionDriver &driver, Library &library, MessageLine &messages,
                HeldKeys &held)
        : documents_(documents), driver_(driver), library_(library), messages_(messages), held_(held)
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
    // Leaving a suggestion shown in front any other way than accepting it
    // (moving, clicking, another window, closing, quitting): it is withdrawn
    // first, so that nothing of it stays in the text.
    void Leave();
    void MoveCursor(Move move);
    // A click on the text: the cursor to `pos` (a suggestion already left).
    void PlaceCursor(std::int32_t pos);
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
    // A terminal paste: the text put in as it came, in the document's line
    // ends and without the indentation Enter would add, as one edit.
    void PasteText(const std::string &text, Clock::time_point now);
    // Tab and Shift-Tab over a selection with no suggestion shown: its lines
    // indented or outdented, through CODEWREN_REPLACESEL, one step to undo.
    void Indent(bool outdent, Clock::time_point now);
    void SelectAll();                    // Ctrl-A
    void SelectWord(bool right);         // Ctrl-Shift-Left/Right
    bool Find(const std::string &typed); // Ctrl-F: the next match after the cursor, selected
    void GoToLine(int line);             // Ctrl-G
    void AskNow(Clock::time_point now);  // Ctrl-Space
    void UndoRedo(bool redo);
    // What the driver's calls leave for the editor to do; the keys and the
    // click it gave back are left to the caller, which performs them.
    DriverFollowUp FollowUp(Clock::time_point now);
    // The cursor of the window in front out of a CR LF pair, whatever put it
    // there (a key, the driver's calls); a shown suggestion's range is the
    // driver's and stays.
    void KeepOutOfLineEnds();
    // Tells the front window's history what the user has now; the text is
    // looked at only when it says it changed, and only where. After a key, the key's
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
    bool ShownHere() const
    {
        return ShownIn(driver_, documents_.Front().handle);
    }
    void Tell(DriverEvent::Kind kind, Clock::time_point now = {}, std::string typed = {})
    {
        driver_.On({kind, now, std::move(typed)}, documents_.Front().form);
    }
    void Clipboard(bool cut, Clock::time_point now);
    // Whether the library can be given `text` whole: it is loaded (a stopped
    // add-in has released it) and the text holds no NUL byte, where the
    // library's text ends.
    bool LibraryTakes(std::string_view text) const;
    // The code page of the document in front: in a UTF-8 document the
    // cursor moves, and Backspace and Delete remove, whole characters.
    CodePage Page()
    {
        return documents_.Front().form.codePage;
    }
    // A place inside a UTF-8 character moved to the character's end
    // (`forward`) or start; any other place as it is.
    std::int32_t WholeCharacter(std::int32_t at, bool forward);
    // The selection in front as text; its bytes looked at, not copied.
    std::string_view SelectionBytes();
    // The selection (or, with none, the cursor) replaced by `text`: through
    // CODEWREN_REPLACESEL where the library takes it, else by the editor
    // itself on the host's editor, as a key of the user's would. False when
    // the library refused it; nothing changed then.
    bool PutText(const std::string &text);
    void Realign(const std::string &indent);
    // Refuses a key while a suggestion is shown here; true when it did.
    bool RefusedWhileShown();

    Documents &documents_;
    SuggestionDriver &driver_;
    Library &library_;
    MessageLine &messages_;
    HeldKeys &held_;
    std::string clipboard_;
    EditKind editKind_ = EditKind::Other;
    int pageRows_ = 10;
};

} // namespace codewren_edit

#endif
