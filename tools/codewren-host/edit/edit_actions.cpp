// The keys' actions on the document in front.
#include "tools/codewren-host/edit/edit_actions.h"

#include <algorithm>
#include <optional>

#include "tools/codewren-host/edit/careful_read.h"
#include "tools/codewren-host/edit/compositions.h"
#include "tools/codewren-host/edit/text_edits.h"

namespace codewren_edit
{

namespace
{

// The most a selection's copy holds, the library's bound.
constexpr std::size_t kClipboardMax = 4095;

// "1 character", "12 characters": a count as the messages say it.
std::string Characters(const std::string &count)
{
    return count + (count == "1" ? " character" : " characters");
}

} // namespace

void EditActions::Edit(const std::string &typed, void (hostsim::Editor::*remove)(), Clock::time_point now)
{
    // A UTF-8 character goes whole: its bytes are selected and removed
    // together; a byte that is no part of one goes alone.
    if (remove != nullptr && Page() == CodePage::Utf8 && !Ed().HasSelection() && !ShownHere()) {
        const std::string_view text = Ed().text.str();
        const auto cursor = static_cast<std::size_t>(Ed().cursor);
        std::size_t from = cursor;
        std::size_t to = cursor;
        if (remove == &hostsim::Editor::Backspace)
            from = CharStartBefore(text, cursor, Page());
        else
            to = CharEndAfter(text, cursor, Page());
        if (to - from > 1)
            Ed().Select(static_cast<std::int64_t>(from), static_cast<std::int64_t>(to));
    }
    if (!ShownHere() && Ed().HasSelection()) {
        // The user's own selection: the library replaces it.
        documents_.Front().goalColumn = -1;
        editKind_ = EditKind::Other;
        if (!PutText(typed)) {
            messages_.Say("The library did not replace the selection; nothing changed");
            return;
        }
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
    text.replace(0, end == std::string::npos ? text.size() : end,
                 LineEndBytes(documents_.Front().form.lineEnd));
    Edit(text, nullptr, now);
}

void EditActions::Tab(Clock::time_point now)
{
    held_.Hold(kVkTab, now);
    // While a suggestion is shown, Tab is the driver's: it accepts.
    if (driver_.Suggestion() != nullptr && StatusOf(driver_).ownsTab) {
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
    if (const std::int32_t at = WholeCharacter(Ed().cursor, move == Move::Right); at != Ed().cursor)
        Ed().SetPos(at);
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
    // Nor does a selection end inside one.
    if (const std::int32_t head = WholeCharacter(doc.ends.head, move == Move::Right); head != doc.ends.head) {
        doc.ends.head = head;
        Ed().Select(std::min(doc.ends.anchor, head), std::max(doc.ends.anchor, head));
    }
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
    messages_.Say("Shift-Tab accepts a suggestion's first line, or outdents selected lines; neither is here");
}

void EditActions::Indent(bool outdent, Clock::time_point now)
{
    hostsim::Editor &editor = Ed();
    const std::optional<BlockEdit> edit =
        IndentLines(editor.text, documents_.FrontLayout().Lines(), editor.selStart, editor.selEnd, outdent);
    if (!edit) {
        messages_.Say("Nothing to outdent: the selected lines have no indentation");
        return;
    }
    Document &doc = documents_.Front();
    doc.undo.Break();
    editor.Select(edit->from, edit->to);
    if (!PutText(edit->replacement)) {
        messages_.Say("The library did not replace the lines (4095 characters at most at once)");
        editor.Select(edit->selStart, edit->selStart);
        return;
    }
    editor.Select(edit->selStart, edit->selEnd);
    doc.ends = {edit->selStart, edit->selEnd};
    doc.goalColumn = -1;
    Tell(DriverEvent::Kind::Edited, now);
    messages_.Say(outdent ? "Lines outdented" : "Lines indented");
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
    if (Page() == CodePage::Utf8) {
        needle = typed;
    } else {
        Utf8Keys reader;
        for (const char byte : typed)
            if (const std::optional<char32_t> c = reader.Add(static_cast<unsigned char>(byte)))
                needle += BytesFor(*c, Page());
    }
    Leave();
    hostsim::Editor &editor = Ed();
    const std::int32_t from = editor.HasSelection() ? editor.selStart + 1 : editor.cursor;
    const std::optional<std::int32_t> at = FindText(editor.text.str(), needle, from);
    if (!at) {
        messages_.Say("\"" + typed + "\" is not in " + documents_.Front().name);
        return false;
    }
    Document &doc = documents_.Front();
    const std::int32_t end = *at + static_cast<std::int32_t>(needle.size());
    doc.undo.Break();
    doc.goalColumn = -1;
    editor.Select(*at, end);
    doc.ends = {*at, end};
    Tell(DriverEvent::Kind::Moved);
    messages_.Say(std::string(*at < from ? "Found, from the top: \"" : "Found: \"") + typed +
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
    messages_.Say("Line " + std::to_string(index + 1) + " of " + std::to_string(lines.size()));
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
    messages_.Say("A suggestion is shown: Tab accepts it, Esc withdraws it first");
    return true;
}

void EditActions::Rewrite(Clock::time_point now)
{
    if (RefusedWhileShown())
        return;
    // A suggestion cannot hold a NUL byte, so neither can a rewrite shown as
    // one, nor the text it would put back: refused before anything changes.
    if (SelectionBytes().find('\0') != std::string_view::npos) {
        messages_.Say("The selection holds a NUL byte, which a suggestion cannot hold: not rewritten");
        return;
    }
    documents_.Front().undo.Break();
    Tell(DriverEvent::Kind::Rewrite, now);
}

void EditActions::Paste(Clock::time_point now)
{
    if (RefusedWhileShown())
        return;
    if (clipboard_.empty()) {
        messages_.Say("Nothing to paste: Ctrl-C or Ctrl-X copies a selection first");
        return;
    }
    // In this document's line ends, whichever document it was copied from.
    const std::string text = WithLineEnds(clipboard_, documents_.Front().form.lineEnd);
    const bool pasted = LibraryTakes(text) ? codewren_edit::Paste(library_, text) : PutText(text);
    documents_.Front().undo.Break();
    Tell(DriverEvent::Kind::Edited, now);
    messages_.Say(pasted ? "Pasted " + Characters(std::to_string(clipboard_.size())) : "Not pasted");
}

void EditActions::PasteText(const std::string &text, Clock::time_point now)
{
    if (text.empty())
        return;
    // What is pasted is the user's own, as typing is: a suggestion shown
    // here goes first, as Esc takes it (a rewrite puts the user's text back).
    if (ShownHere()) {
        Tell(DriverEvent::Kind::Withdraw);
        driver_.TakeFollowUp(); // the paste goes at the cursor, not over the text put back
        if (ShownHere()) {
            messages_.Say("Not pasted: the suggestion shown could not be withdrawn (Esc withdraws it)");
            return;
        }
    }
    Document &doc = documents_.Front();
    doc.undo.Break();
    doc.goalColumn = -1;
    editKind_ = EditKind::Other;
    const std::string inLineEnds = WithLineEnds(text, doc.form.lineEnd);
    const bool pasted =
        LibraryTakes(inLineEnds) ? codewren_edit::Paste(library_, inLineEnds) : PutText(inLineEnds);
    if (!pasted) {
        messages_.Say("The library did not take the paste; nothing changed");
        return;
    }
    Tell(DriverEvent::Kind::Edited, now);
    messages_.Say("Pasted " + Characters(WithThousands(static_cast<std::int64_t>(inLineEnds.size()))));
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
    Library &lib = library_;
    ClipOutcome outcome = ClipOutcome::Done;
    const std::string_view selected = SelectionBytes();
    if (LibraryTakes(selected)) {
        outcome = cut ? CutSelection(lib, &clipboard_) : CopySelection(lib, &clipboard_);
    } else if (selected.empty()) {
        outcome = ClipOutcome::NoSelection;
    } else if (selected.size() > kClipboardMax) {
        // The same bound as the library's, whichever takes the selection.
        outcome = ClipOutcome::TooLong;
    } else {
        clipboard_.assign(selected);
        if (cut)
            PutText("");
    }
    switch (outcome) {
    case ClipOutcome::Done:
        if (cut)
            Tell(DriverEvent::Kind::Edited, now);
        messages_.Say(std::string(cut ? "Cut " : "Copied ") + Characters(std::to_string(clipboard_.size())));
        break;
    case ClipOutcome::NoSelection:
        messages_.Say("Nothing selected: Shift with the arrow keys selects");
        break;
    case ClipOutcome::TooLong:
        messages_.Say("The selection is too long to copy (4095 characters at most)");
        break;
    case ClipOutcome::Failed: messages_.Say("The library did not copy the selection"); break;
    }
}

std::int32_t EditActions::WholeCharacter(std::int32_t at, bool forward)
{
    if (Page() != CodePage::Utf8 || at < 0)
        return at;
    const std::string_view text = Ed().text.str();
    const std::size_t start = CharStartAt(text, static_cast<std::size_t>(at), Page());
    if (start == static_cast<std::size_t>(at))
        return at;
    return static_cast<std::int32_t>(forward ? CharEndAfter(text, start, Page()) : start);
}

bool EditActions::LibraryTakes(std::string_view text) const
{
    return library_.Loaded() && text.find('\0') == std::string_view::npos;
}

std::string_view EditActions::SelectionBytes()
{
    const hostsim::Editor &editor = Ed();
    return std::string_view(editor.text.str())
        .substr(static_cast<std::size_t>(editor.selStart),
                static_cast<std::size_t>(editor.selEnd - editor.selStart));
}

bool EditActions::PutText(const std::string &text)
{
    if (LibraryTakes(text))
        return ReplaceSelection(library_, text);
    Ed().TypeText(text);
    return true;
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
        if (!redo && history.LetGo() > 0)
            messages_.Say("Nothing more to undo: the " +
                          WithThousands(static_cast<std::int64_t>(history.LetGo())) +
                          " oldest changes were let go, to keep the history within 128 MiB");
        else
            messages_.Say(redo ? "Nothing to redo" : "Nothing to undo");
        return;
    }
    hostsim::Editor &editor = Ed();
    editor.text = std::move(to->text);
    editor.SetPos(to->cursor);
    editor.dirty = true;
    doc.recorded = editor.text.Version();
    doc.recordedPlain = !ShownIn(driver_, doc.handle);
    Tell(DriverEvent::Kind::Cancel);
    messages_.Say(std::string(redo ? "Redone" : "Undone") + " (" + std::to_string(history.UndoSteps()) +
                  " to undo, " + std::to_string(history.RedoSteps()) + " to redo)");
}

void EditActions::Realign(const std::string &indent)
{
    RealignLine(Ed(), library_, documents_.LayoutOf(documents_.Front()), indent);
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
        messages_.Say("Tab typed: the suggestion belongs to another window, where Tab accepts it");
    } else if (next.refused == "ESC") {
        messages_.Say("The suggestion belongs to another window: F6 goes back to it");
    }
    return next;
}

void EditActions::KeepOutOfLineEnds()
{
    if (!ShownHere())
        codewren_edit::KeepOutOfLineEnds(Ed(), &documents_.Front().ends);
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
