// The keys' actions on the document in front.
#include "edit_actions.h"

#include <algorithm>
#include <optional>

#include "compositions.h"
#include "text_edits.h"

namespace codewren_edit
{

namespace
{

bool Continuation(const std::string &text, std::int32_t pos)
{
    return pos > 0 && pos < static_cast<std::int32_t>(text.size()) &&
           (static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]) & 0xC0) == 0x80;
}

} // namespace

void EditActions::Edit(const std::string &typed, void (hostsim::Editor::*remove)(), Clock::time_point now)
{
    // A UTF-8 character goes whole: its bytes are selected and removed together.
    if (remove != nullptr && page_ == CodePage::Utf8 && !Ed().HasSelection() && !ShownHere()) {
        const std::string &text = Ed().text;
        std::int32_t from = Ed().cursor;
        std::int32_t to = Ed().cursor;
        if (remove == &hostsim::Editor::Backspace && from > 0) {
            --from;
            while (Continuation(text, from))
                --from;
        } else if (remove == &hostsim::Editor::DeleteForward && to < Ed().Length()) {
            ++to;
            while (Continuation(text, to))
                ++to;
        }
        if (to - from > 1)
            Ed().Select(from, to);
    }
    if (!ShownHere() && Ed().HasSelection()) {
        // The user's own selection: the library replaces it.
        documents_.Front().goalColumn = -1;
        ReplaceSelection(driver_.Calls(), typed);
        editKind_ = EditKind::Other;
        Tell(DriverEvent::Kind::Edited, now);
        return;
    }
    // Up and Down aim for the column typed at now, not one from before.
    documents_.Front().goalColumn = -1;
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
    // The document's own line end, the one suggestions and pastes get too.
    std::string text = NewlineText(Ed(), documents_.FrontLayout().Lines());
    const std::size_t end = text.find_first_not_of("\r\n");
    text.replace(0, end == std::string::npos ? text.size() : end, LineEndBytes(documents_.Front().lineEnd));
    Edit(text, nullptr, now);
}

void EditActions::Tab(Clock::time_point now)
{
    held_.Hold(kVkTab, now);
    // While a suggestion is shown, Tab is the driver's: it accepts.
    if (driver_.Suggestion() != nullptr && driver_.OwnsTab()) {
        Tell(DriverEvent::Kind::Trapped);
        return;
    }
    if (Ed().HasSelection()) {
        Indent(false, now);
        return;
    }
    Edit("\t", nullptr, now);
}

void EditActions::Esc(Clock::time_point now)
{
    held_.Hold(kVkEscape, now);
    Tell(DriverEvent::Kind::Trapped);
}

void EditActions::Leave()
{
    if (ShownHere())
        Tell(DriverEvent::Kind::Withdraw);
}

void EditActions::MoveCursor(Move move)
{
    // Moving takes a shown suggestion out first (a rewrite puts the user's
    // text back): the move starts from where the user's own text ends.
    Leave();
    Document &doc = documents_.Front();
    doc.undo.Break();
    codewren_edit::MoveCursor(Ed(), documents_.FrontLayout().Lines(), move, pageRows_, &doc.goalColumn);
    // Never inside a UTF-8 character: on past it going right, back to its start otherwise.
    if (page_ == CodePage::Utf8) {
        std::int32_t at = Ed().cursor;
        while (Continuation(Ed().text, at))
            at += move == Move::Right ? 1 : -1;
        if (at != Ed().cursor)
            Ed().SetPos(at);
    }
    Tell(DriverEvent::Kind::Moved);
}

// Shift with a movement key.
void EditActions::Select(Move move)
{
    // The selection is the suggestion's: it is withdrawn before the user's own begins.
    Leave();
    Document &doc = documents_.Front();
    doc.undo.Break();
    ExtendSelection(Ed(), documents_.FrontLayout().Lines(), move, pageRows_, &doc.goalColumn, &doc.ends);
    Tell(DriverEvent::Kind::Moved);
}

// Ctrl-Left and Ctrl-Right without a suggestion: a word at a time.
void EditActions::MoveWord(bool right)
{
    Leave();
    codewren_edit::MoveWord(Ed(), right);
    Document &doc = documents_.Front();
    doc.goalColumn = -1;
    doc.undo.Break();
    Tell(DriverEvent::Kind::Moved);
}

void EditActions::MoveToEnd(bool start)
{
    Leave();
    Ed().SetPos(start ? 0 : Ed().Length());
    Document &doc = documents_.Front();
    doc.goalColumn = -1;
    doc.undo.Break();
    Tell(DriverEvent::Kind::Moved);
}

void EditActions::PlaceCursor(std::int32_t pos)
{
    Document &doc = documents_.Front();
    doc.undo.Break();
    doc.goalColumn = -1;
    Ed().SetPos(pos);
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
    if (Ed().HasSelection()) {
        Indent(true, Clock::now());
        return;
    }
    driver_.Say("Shift-Tab accepts a suggestion's first line, or outdents selected lines; neither is here");
}

void EditActions::Indent(bool outdent, Clock::time_point now)
{
    hostsim::Editor &editor = Ed();
    const std::optional<BlockEdit> edit =
        IndentLines(editor.text, documents_.FrontLayout().Lines(), editor.selStart, editor.selEnd, outdent);
    if (!edit) {
        driver_.Say("Nothing to outdent: the selected lines have no indentation");
        return;
    }
    Document &doc = documents_.Front();
    doc.undo.Break();
    editor.Select(edit->from, edit->to);
    bool replaced = false;
    replaced = ReplaceSelection(driver_.Calls(), edit->replacement);
    if (!replaced) {
        driver_.Say("The library did not replace the lines (4095 characters at most at once)");
        editor.Select(edit->selStart, edit->selStart);
        return;
    }
    editor.Select(edit->selStart, edit->selEnd);
    doc.ends = {edit->selStart, edit->selEnd};
    doc.goalColumn = -1;
    Tell(DriverEvent::Kind::Edited, now);
    driver_.Say(outdent ? "Lines outdented" : "Lines indented");
}

void EditActions::SelectAll()
{
    Leave();
    Document &doc = documents_.Front();
    doc.undo.Break();
    Ed().Select(0, Ed().Length());
    doc.ends = {0, Ed().Length()};
    Tell(DriverEvent::Kind::Moved);
}

void EditActions::SelectWord(bool right)
{
    Leave();
    Document &doc = documents_.Front();
    hostsim::Editor &editor = Ed();
    // The selection grows or shrinks at its moving end, as Shift with an arrow does.
    const bool ours = editor.HasSelection() && doc.ends.anchor >= 0 &&
                      std::min(doc.ends.anchor, doc.ends.head) == editor.selStart &&
                      std::max(doc.ends.anchor, doc.ends.head) == editor.selEnd;
    const std::int32_t anchor = ours ? doc.ends.anchor : editor.cursor;
    const std::int32_t head = ours ? doc.ends.head : editor.cursor;
    const std::int32_t to =
        right ? WordRightOf(editor.text.str(), head) : WordLeftOf(editor.text.str(), head);
    doc.undo.Break();
    doc.goalColumn = -1;
    editor.Select(std::min(anchor, to), std::max(anchor, to));
    if (anchor == to)
        editor.SetPos(to);
    doc.ends = {anchor, to};
    Tell(DriverEvent::Kind::Moved);
}

bool EditActions::Find(const std::string &typed)
{
    // Typed on the terminal in UTF-8; looked for in the document's code page.
    std::string needle;
    if (page_ == CodePage::Utf8) {
        needle = typed;
    } else {
        Utf8Keys reader;
        for (const char byte : typed)
            if (const std::optional<char32_t> c = reader.Add(static_cast<unsigned char>(byte)))
                needle += BytesFor(*c, page_);
    }
    Leave();
    hostsim::Editor &editor = Ed();
    const std::int32_t from = editor.HasSelection() ? editor.selStart + 1 : editor.cursor;
    const std::optional<std::int32_t> at = FindText(editor.text.str(), needle, from);
    if (!at) {
        driver_.Say("\"" + typed + "\" is not in " + documents_.Front().name);
        return false;
    }
    Document &doc = documents_.Front();
    const std::int32_t end = *at + static_cast<std::int32_t>(needle.size());
    doc.undo.Break();
    doc.goalColumn = -1;
    editor.Select(*at, end);
    doc.ends = {*at, end};
    Tell(DriverEvent::Kind::Moved);
    driver_.Say(std::string(*at < from ? "Found, from the top: \"" : "Found: \"") + typed +
                "\" (Enter or Ctrl-F the next, Esc ends)");
    return true;
}

void EditActions::GoToLine(int line)
{
    Leave();
    const std::vector<LineSpan> &lines = documents_.FrontLayout().Lines();
    const std::size_t index = std::min(lines.size(), static_cast<std::size_t>(line)) - 1;
    Document &doc = documents_.Front();
    doc.undo.Break();
    doc.goalColumn = -1;
    Ed().SetPos(lines[index].start);
    Tell(DriverEvent::Kind::Moved);
    driver_.Say("Line " + std::to_string(index + 1) + " of " + std::to_string(lines.size()));
}

void EditActions::AskNow(Clock::time_point now)
{
    Tell(DriverEvent::Kind::AskNow, now);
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
    // In this document's line ends, whichever document it was copied from.
    const std::string text = WithLineEnds(clipboard_, documents_.Front().lineEnd);
    const bool pasted = codewren_edit::Paste(driver_.Calls(), text);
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
    Leave();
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

DriverFollowUp EditActions::FollowUp(Clock::time_point now)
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
    return next;
}

void EditActions::RecordUndo(EditKind kind)
{
    Document &doc = documents_.Front();
    const hostsim::Editor &editor = documents_.EditorOf(doc);
    const ShownSuggestion *shown = driver_.Suggestion();
    const bool plain = shown == nullptr || shown->window != doc.handle;
    // An accepted suggestion changes no byte of the text, only whose it is:
    // the user's text is then longer by it, one step of its own.
    if (editor.text.Version() == doc.recorded && plain == doc.recordedPlain) {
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
