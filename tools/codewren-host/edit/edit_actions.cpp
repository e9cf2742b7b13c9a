// The keys' actions on the document in front.
#include "edit_actions.h"

#include <optional>

#include "compositions.h"

namespace codewren_edit
{

// The user types over the selection, or at the cursor.
void EditActions::Type(const std::string &bytes)
{
    hostsim::Editor &editor = Ed();
    // Place and length are taken before TypeText, which changes the cursor and the selection they
    // come from. Edit sends the user's own selection elsewhere, so one met here is there while a
    // suggestion is shown in this window.
    const std::int32_t at = editor.HasSelection() ? editor.selStart : editor.cursor;
    const std::int32_t removed = editor.selEnd - editor.selStart;
    editor.TypeText(bytes);
    Layout().Replace(editor.text, at, removed, static_cast<std::int32_t>(bytes.size()));
}

// Backspace or Delete: what goes is the selection or the bytes at the cursor
// where it ends up.
void EditActions::Remove(void (hostsim::Editor::*remove)())
{
    hostsim::Editor &editor = Ed();
    const std::int32_t length = editor.Length();
    (editor.*remove)();
    // The drop in length tells how much went, whether a selection or a single character. When
    // nothing went, as with Backspace at the start, the layout's version stays and no change is
    // recorded.
    if (editor.Length() != length)
        Layout().Replace(editor.text, editor.cursor, length - editor.Length(), 0);
}

void EditActions::Edit(const std::string &typed, void (hostsim::Editor::*remove)(), Clock::time_point now)
{
    // While a suggestion is shown here the selection is the suggestion's, so this branch is left
    // out then. It does not look at `remove`: Backspace and Delete depend on `typed` being empty.
    if (!ShownHere() && Ed().HasSelection()) {
        // The user's own selection: the library replaces it.
        documents_.ResplitAfter([&] { ReplaceSelection(driver_.Calls(), typed); });
        editKind_ = EditKind::Other;
        documents_.FollowAfter([&] { Tell(DriverEvent::Kind::Edited, now); });
        return;
    }
    if (remove != nullptr)
        Remove(remove);
    else
        Type(typed);
    // Only a single byte that is no line end counts as Typing: "a" and a tab do, while "\r\n" or a
    // letter of two bytes in UTF-8 is Other.
    editKind_ = remove == nullptr && typed.size() == 1 && typed != "\r" && typed != "\n" ? EditKind::Typing
                                                                                         : EditKind::Other;
    // Type or Remove has already told the layout of the user's edit; FollowAfter measures from
    // there, so it adds only what the driver changes in answer.
    documents_.FollowAfter(
        [&] { Tell(DriverEvent::Kind::Edited, now, remove == nullptr ? typed : std::string()); });
}

void EditActions::Enter(Clock::time_point now)
{
    held_.Hold(kVkReturn, now);
    Edit(NewlineText(Ed(), Layout().Lines()), nullptr, now);
}

void EditActions::Tab(Clock::time_point now)
{
    held_.Hold(kVkTab, now);
    // While a suggestion is shown, Tab is the driver's: it accepts.
    if (driver_.Suggestion() != nullptr) {
        // The test above is for a suggestion in any window. If it belongs to another one, the
        // refusal comes back through FollowUp, which types the tab after all.
        documents_.ResplitAfter([this] { Tell(DriverEvent::Kind::Trapped); });
        return;
    }
    Edit("\t", nullptr, now);
}

void EditActions::Esc(Clock::time_point now)
{
    held_.Hold(kVkEscape, now);
    // Sent whether or not a suggestion is shown; an Esc refused for another window's suggestion is
    // explained in FollowUp.
    documents_.ResplitAfter([this] { Tell(DriverEvent::Kind::Trapped); });
}

void EditActions::MoveCursor(Move move)
{
    // Moving away from a rewrite puts the user's text back first.
    if (Rewriting() && ShownHere())
        documents_.ResplitAfter([this] { Tell(DriverEvent::Kind::Withdraw); });
    Document &doc = documents_.Front();
    // Typing after the move must not join the undo step from before it.
    doc.undo.Break();
    codewren_edit::MoveCursor(Ed(), Layout().Lines(), move, pageRows_, &doc.goalColumn);
    // Only a rewrite was withdrawn above. Another suggestion may still be in the text when the
    // driver hears of the move, and FollowAfter passes on to the layout what the driver then does.
    documents_.FollowAfter([this] { Tell(DriverEvent::Kind::Moved); });
}

// Shift with a movement key.
void EditActions::Select(Move move)
{
    // Putting a rewrite's original back both removes and inserts. If the two are equally long, the
    // length shows nothing and FollowLibrary could miss it, hence the fresh split.
    if (Rewriting() && ShownHere())
        documents_.ResplitAfter([this] { Tell(DriverEvent::Kind::Withdraw); });
    else if (ShownHere())
        // The selection is the suggestion's: it is withdrawn before the user's own begins.
        documents_.FollowAfter([this] { Tell(DriverEvent::Kind::Withdraw); });
    Document &doc = documents_.Front();
    doc.undo.Break();
    // The goal column and the selection's ends live in the Document, so the next Shift key goes on
    // from where this one stopped, and each window keeps its own.
    ExtendSelection(Ed(), Layout().Lines(), move, pageRows_, &doc.goalColumn, &doc.ends);
    documents_.FollowAfter([this] { Tell(DriverEvent::Kind::Moved); });
}

// Ctrl-Left and Ctrl-Right without a suggestion: a word at a time.
void EditActions::MoveWord(bool right)
{
    codewren_edit::MoveWord(Ed(), right);
    Document &doc = documents_.Front();
    // -1 is what a new document starts with: a column kept from earlier vertical moves no longer
    // holds after a sideways one.
    doc.goalColumn = -1;
    doc.undo.Break();
    documents_.FollowAfter([this] { Tell(DriverEvent::Kind::Moved); });
}

void EditActions::MoveToEnd(bool start)
{
    if (Rewriting() && ShownHere())
        documents_.ResplitAfter([this] { Tell(DriverEvent::Kind::Withdraw); });
    // The driver is told after the cursor has moved, so that it sees the new place.
    Ed().SetPos(start ? 0 : Ed().Length());
    Document &doc = documents_.Front();
    doc.goalColumn = -1;
    doc.undo.Break();
    documents_.FollowAfter([this] { Tell(DriverEvent::Kind::Moved); });
}

void EditActions::AcceptWord()
{
    if (ShownHere()) {
        documents_.ResplitAfter([this] { Tell(DriverEvent::Kind::AcceptWord); });
        return;
    }
    // Reached also when a suggestion is shown in another window only: here the key is then a plain
    // move.
    MoveWord(true);
}

void EditActions::AcceptLine()
{
    if (ShownHere()) {
        documents_.ResplitAfter([this] { Tell(DriverEvent::Kind::AcceptLine); });
        return;
    }
    driver_.Say("Shift-Tab accepts a suggestion's first line; none is shown here");
}

void EditActions::Alternate(int step)
{
    // Sent without asking whether a suggestion is shown; a step of 0 would count as the previous
    // one.
    documents_.ResplitAfter(
        [&] { Tell(step > 0 ? DriverEvent::Kind::NextOne : DriverEvent::Kind::PreviousOne); });
}

bool EditActions::RefusedWhileShown()
{
    // A suggestion in another window does not stop the key. One shown here does, for the selection
    // is then the suggestion's, and copying or cutting would take that instead of the user's.
    if (!ShownHere())
        return false;
    driver_.Say("A suggestion is shown: Tab accepts it, Esc withdraws it first");
    return true;
}

void EditActions::Rewrite(Clock::time_point now)
{
    if (RefusedWhileShown())
        return;
    documents_.Front().undo.Break();
    documents_.ResplitAfter([&] { Tell(DriverEvent::Kind::Rewrite, now); });
}

void EditActions::Paste(Clock::time_point now)
{
    if (RefusedWhileShown())
        return;
    if (clipboard_.empty()) {
        driver_.Say("Nothing to paste: Ctrl-C or Ctrl-X copies a selection first");
        return;
    }
    bool pasted = false;
    documents_.ResplitAfter([&] { pasted = codewren_edit::Paste(driver_.Calls(), clipboard_); });
    documents_.Front().undo.Break();
    Tell(DriverEvent::Kind::Edited, now);
    driver_.Say(pasted ? "Pasted " + std::to_string(clipboard_.size()) + " characters" : "Not pasted");
}

void EditActions::Copy(Clock::time_point now)
{
    Clipboard(false, now);
}

void EditActions::Cut(Clock::time_point now)
{
    Clipboard(true, now);
}

void EditActions::Clipboard(bool cut, Clock::time_point now)
{
    if (RefusedWhileShown())
        return;
    Library &lib = driver_.Calls();
    ClipOutcome outcome = ClipOutcome::Failed;
    // Copying goes through the library's functions as cutting does, so the layout is split afresh
    // for both.
    documents_.ResplitAfter(
        [&] { outcome = cut ? CutSelection(lib, &clipboard_) : CopySelection(lib, &clipboard_); });
    switch (outcome) {
    case ClipOutcome::Done:
        // Copying leaves the user's text as it was, so only a cut is told as an edit.
        if (cut)
            Tell(DriverEvent::Kind::Edited, now);
        driver_.Say(std::string(cut ? "Cut " : "Copied ") + std::to_string(clipboard_.size()) +
                    " characters");
        break;
    case ClipOutcome::NoSelection: driver_.Say("Nothing selected: Shift with the arrow keys selects"); break;
    case ClipOutcome::TooLong:
        driver_.Say("The selection is too long to copy (4095 characters at most)");
        break;
    case ClipOutcome::Failed: driver_.Say("The library did not copy the selection"); break;
    }
}

void EditActions::UndoRedo(bool redo)
{
    // A shown suggestion is withdrawn first: it is not part of what is undone.
    if (ShownHere())
        documents_.ResplitAfter([this] { Tell(DriverEvent::Kind::Withdraw); });
    // Whatever changed since the last record has to be in the history first, or undoing would
    // start from an older text and lose it. If the text is unchanged, only the cursor is noted.
    RecordUndo(EditKind::Other);
    Document &doc = documents_.Front();
    UndoHistory &history = doc.undo;
    std::optional<Snapshot> to = redo ? history.Redo() : history.Undo();
    // With nothing to go to, the text stays, but a suggestion withdrawn above is not put back.
    if (!to) {
        driver_.Say(redo ? "Nothing to redo" : "Nothing to undo");
        return;
    }
    hostsim::Editor &editor = Ed();
    // The text is set directly, so the cursor, the dirty flag and the layout are brought in line
    // by hand. The cursor comes after the text, for its position belongs to the new one.
    editor.text = std::move(to->text);
    editor.SetPos(to->cursor);
    editor.dirty = true;
    doc.layout.Reset(editor.text);
    doc.layout.MarkUntouched();
    // The history already holds this text. Without the new version noted here, the next RecordUndo
    // would take the undo itself for an edit and record it.
    doc.recorded = doc.layout.Version();
    doc.recordedPlain = !ShownIn(driver_, doc.handle);
    // A request still under way was made for the text just replaced.
    Tell(DriverEvent::Kind::Cancel);
    driver_.Say(std::string(redo ? "Redone" : "Undone") + " (" + std::to_string(history.UndoSteps()) +
                " to undo, " + std::to_string(history.RedoSteps()) + " to redo)");
}

void EditActions::Realign(const std::string &indent)
{
    documents_.ResplitAfter([&] {
        RealignLine(Ed(), driver_.Calls(), Layout().Lines(), indent,
                    [this]() -> const std::vector<LineSpan> & {
                        // Line spans fit one state of the text only. This gives RealignLine spans
                        // of the text as it is at that moment, within the composition, before
                        // ResplitAfter does its own split.
                        Layout().Reset(Ed().text);
                        return Layout().Lines();
                    });
    });
}

void EditActions::FollowUp(Clock::time_point now)
{
    DriverFollowUp next = driver_.TakeFollowUp();
    // Realigning can change the text, so it comes before the selection below is set; the other way
    // round, the offsets could end up on other bytes.
    if (next.realign)
        Realign(*next.realign);
    if (next.reselect) {
        Ed().Select(next.reselect->first, next.reselect->second);
        // The ends follow the selection, so that a Shift key pressed next extends this one and not
        // an earlier one.
        documents_.Front().ends = {next.reselect->first, next.reselect->second};
    }
    // EditActions::Tab returned after handing the key to the driver, so nothing has been typed
    // yet.
    if (next.refused == "TAB") {
        // The suggestion stays in its own window; here Tab is a Tab.
        Edit("\t", nullptr, now);
        driver_.Say("Tab typed: the suggestion belongs to another window, where Tab accepts it");
    } else if (next.refused == "ESC") {
        driver_.Say("The suggestion belongs to another window: F6 goes back to it");
    }
}

void EditActions::RecordUndo(EditKind kind)
{
    Document &doc = documents_.Front();
    const hostsim::Editor &editor = documents_.EditorOf(doc);
    const ShownSuggestion *shown = driver_.Suggestion();
    const bool plain = shown == nullptr || shown->window != doc.handle;
    // An equal version means the text was not touched, and only the cursor is updated. With a
    // suggestion shown that is its start, the same place UserText gives.
    if (doc.layout.Version() == doc.recorded) {
        doc.undo.Moved(plain ? editor.cursor : shown->start);
        return;
    }
    doc.recorded = doc.layout.Version();
    // Without a suggestion shown here the editor's text is the user's, and
    // the history looks at it where it is, only between what the layout
    // knows untouched.
    const TextLayout::Untouched same =
        doc.recordedPlain && plain ? doc.layout.UntouchedSince() : TextLayout::Untouched{};
    if (plain) {
        // The untouched head and tail spare comparing the whole text. They are filled in only if
        // the last record and this one are both without a suggestion; otherwise they are left at
        // their defaults.
        doc.undo.Record({editor.text.str(), editor.cursor}, kind, same.head, same.tail);
    } else {
        const Snapshot visible = documents_.UserText(doc);
        // No untouched parts are passed: the layout describes the text with the suggestion in it,
        // not the one recorded here.
        doc.undo.Record({visible.text, visible.cursor}, kind);
    }
    doc.recordedPlain = plain;
    // The mark and recordedPlain are renewed last, for the comparison above still needed the old
    // ones.
    doc.layout.MarkUntouched();
}

} // namespace codewren_edit
