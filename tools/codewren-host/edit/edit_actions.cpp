// The keys' actions on the document in front.
#include "edit_actions.h"

#include <optional>

#include "compositions.h"

namespace codewren_edit
{

void EditActions::Edit(const std::string &typed, void (hostsim::Editor::*remove)(), Clock::time_point now)
{
    if (!ShownHere() && Ed().HasSelection()) {
        // The user's own selection: the library replaces it.
        ReplaceSelection(driver_.Calls(), typed);
        editKind_ = EditKind::Other;
        Tell(DriverEvent::Kind::Edited, now);
        return;
    }
    if (remove != nullptr)
        (Ed().*remove)();
    else
        Ed().TypeText(typed);
    editKind_ = remove == nullptr && typed.size() == 1 && typed != "\r" && typed != "\n" ? EditKind::Typing
                                                                                         : EditKind::Other;
    Tell(DriverEvent::Kind::Edited, now, remove == nullptr ? typed : std::string());
}

void EditActions::Enter(Clock::time_point now)
{
    held_.Hold(kVkReturn, now);
    Edit(NewlineText(Ed(), documents_.FrontLayout().Lines()), nullptr, now);
}

void EditActions::Tab(Clock::time_point now)
{
    held_.Hold(kVkTab, now);
    // While a suggestion is shown, Tab is the driver's: it accepts.
    if (driver_.Suggestion() != nullptr) {
        Tell(DriverEvent::Kind::Trapped);
        return;
    }
    Edit("\t", nullptr, now);
}

void EditActions::Esc(Clock::time_point now)
{
    held_.Hold(kVkEscape, now);
    Tell(DriverEvent::Kind::Trapped);
}

void EditActions::MoveCursor(Move move)
{
    // Moving away from a rewrite puts the user's text back first.
    if (Rewriting() && ShownHere())
        Tell(DriverEvent::Kind::Withdraw);
    Document &doc = documents_.Front();
    doc.undo.Break();
    codewren_edit::MoveCursor(Ed(), documents_.FrontLayout().Lines(), move, pageRows_, &doc.goalColumn);
    Tell(DriverEvent::Kind::Moved);
}

// Shift with a movement key.
void EditActions::Select(Move move)
{
    if (Rewriting() && ShownHere())
        Tell(DriverEvent::Kind::Withdraw);
    else if (ShownHere())
        // The selection is the suggestion's: it is withdrawn before the user's own begins.
        Tell(DriverEvent::Kind::Withdraw);
    Document &doc = documents_.Front();
    doc.undo.Break();
    ExtendSelection(Ed(), documents_.FrontLayout().Lines(), move, pageRows_, &doc.goalColumn, &doc.ends);
    Tell(DriverEvent::Kind::Moved);
}

// Ctrl-Left and Ctrl-Right without a suggestion: a word at a time.
void EditActions::MoveWord(bool right)
{
    codewren_edit::MoveWord(Ed(), right);
    Document &doc = documents_.Front();
    doc.goalColumn = -1;
    doc.undo.Break();
    Tell(DriverEvent::Kind::Moved);
}

void EditActions::MoveToEnd(bool start)
{
    if (Rewriting() && ShownHere())
        Tell(DriverEvent::Kind::Withdraw);
    Ed().SetPos(start ? 0 : Ed().Length());
    Document &doc = documents_.Front();
    doc.goalColumn = -1;
    doc.undo.Break();
    Tell(DriverEvent::Kind::Moved);
}

void EditActions::AcceptWord()
{
    if (ShownHere()) {
        Tell(DriverEvent::Kind::AcceptWord);
        return;
    }
    MoveWord(true);
}

void EditActions::AcceptLine()
{
    if (ShownHere()) {
        Tell(DriverEvent::Kind::AcceptLine);
        return;
    }
    driver_.Say("Shift-Tab accepts a suggestion's first line; none is shown here");
}

void EditActions::Alternate(int step)
{
    Tell(step > 0 ? DriverEvent::Kind::NextOne : DriverEvent::Kind::PreviousOne);
}

bool EditActions::RefusedWhileShown()
{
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
    Tell(DriverEvent::Kind::Rewrite, now);
}

void EditActions::Paste(Clock::time_point now)
{
    if (RefusedWhileShown())
        return;
    if (clipboard_.empty()) {
        driver_.Say("Nothing to paste: Ctrl-C or Ctrl-X copies a selection first");
        return;
    }
    const bool pasted = codewren_edit::Paste(driver_.Calls(), clipboard_);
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
    const ClipOutcome outcome = cut ? CutSelection(lib, &clipboard_) : CopySelection(lib, &clipboard_);
    switch (outcome) {
    case ClipOutcome::Done:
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
        Tell(DriverEvent::Kind::Withdraw);
    RecordUndo(EditKind::Other);
    Document &doc = documents_.Front();
    UndoHistory &history = doc.undo;
    std::optional<Snapshot> to = redo ? history.Redo() : history.Undo();
    if (!to) {
        driver_.Say(redo ? "Nothing to redo" : "Nothing to undo");
        return;
    }
    hostsim::Editor &editor = Ed();
    editor.text = std::move(to->text);
    editor.SetPos(to->cursor);
    editor.dirty = true;
    doc.recorded = editor.text.Version();
    doc.recordedPlain = !ShownIn(driver_, doc.handle);
    Tell(DriverEvent::Kind::Cancel);
    driver_.Say(std::string(redo ? "Redone" : "Undone") + " (" + std::to_string(history.UndoSteps()) +
                " to undo, " + std::to_string(history.RedoSteps()) + " to redo)");
}

void EditActions::Realign(const std::string &indent)
{
    RealignLine(Ed(), driver_.Calls(), documents_.LayoutOf(documents_.Front()), indent);
}

void EditActions::FollowUp(Clock::time_point now)
{
    DriverFollowUp next = driver_.TakeFollowUp();
    if (next.realign)
        Realign(*next.realign);
    if (next.reselect) {
        Ed().Select(next.reselect->first, next.reselect->second);
        documents_.Front().ends = {next.reselect->first, next.reselect->second};
    }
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
    if (editor.text.Version() == doc.recorded) {
        doc.undo.Moved(plain ? editor.cursor : shown->start);
        return;
    }
    // Without a suggestion shown here the editor's text is the user's, and
    // the history looks at it where it is, only between what the text says
    // unchanged since the history last saw it.
    const hostsim::TextChange same =
        doc.recordedPlain && plain ? editor.text.ChangedSince(doc.recorded) : hostsim::TextChange{};
    doc.recorded = editor.text.Version();
    if (plain) {
        doc.undo.Record({editor.text.str(), editor.cursor}, kind, same.head, same.tail);
    } else {
        const Snapshot visible = documents_.UserText(doc);
        doc.undo.Record({visible.text, visible.cursor}, kind);
    }
    doc.recordedPlain = plain;
}

} // namespace codewren_edit
