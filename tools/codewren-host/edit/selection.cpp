// Keyboard selection on the host's editor model, and the clipboard keys as
// library calls.
#include "selection.h"

namespace codewren_edit
{

// The move is made by the editor's own cursor: it is set on the head, MoveCursor moves it, and
// where it lands becomes the new head. With anchor 5 and head 8, a step left gives head 7 and the
// selection 5 to 7.
void ExtendSelection(hostsim::Editor &editor, const std::vector<LineSpan> &lines, Move move, int pageRows,
                     int *goalColumn, SelectionEnds *ends)
{
    // The head may lie before the anchor, so the lower and the higher of the two are compared with
    // the editor's bounds. The initial -1 anchor matches no selection.
    const bool same = editor.HasSelection() && ends->anchor >= 0 &&
                      std::min(ends->anchor, ends->head) == editor.selStart &&
                      std::max(ends->anchor, ends->head) == editor.selEnd;
    if (!same) {
        ends->anchor = editor.cursor;
        ends->head = editor.cursor;
    }
    // While a selection stands, the editor's cursor is at its start; moving from there would move
    // the wrong end whenever the head is the later one.
    editor.SetPos(ends->head);
    MoveCursor(editor, lines, move, pageRows, goalColumn);
    ends->head = editor.cursor;
    // A head back on its anchor selects nothing, so a bare cursor is set there.
    if (ends->head == ends->anchor)
        editor.SetPos(ends->head);
    else
        editor.Select(ends->anchor, ends->head);
}

std::int32_t ShownCursor(const hostsim::Editor &editor, const SelectionEnds &ends)
{
    // The test ExtendSelection makes: ends left over from an earlier selection do not match, and
    // the editor's own cursor is used.
    const bool made = editor.HasSelection() && ends.anchor >= 0 &&
                      std::min(ends.anchor, ends.head) == editor.selStart &&
                      std::max(ends.anchor, ends.head) == editor.selEnd;
    return made ? ends.head : editor.cursor;
}

ClipOutcome CopySelection(Library &library, std::string *clipboard)
{
    // False can mean no selection or a failed call; only the problem text tells them apart.
    if (!library.Logical("CODEWREN_HASSELECTION"))
        return library.Problem().empty() ? ClipOutcome::NoSelection : ClipOutcome::Failed;
    std::string text = library.Text("CODEWREN_GETSELECTED");
    if (text.empty())
        // A selection is there but its text did not come: past the 4095
        // characters the library hands back, or a failure it traced.
        return library.Problem().empty() ? ClipOutcome::TooLong : ClipOutcome::Failed;
    *clipboard = std::move(text);
    return ClipOutcome::Done;
}

ClipOutcome CutSelection(Library &library, std::string *clipboard)
{
    // The text waits here until the removal has succeeded, so a failed cut leaves the clipboard as
    // it was.
    std::string text;
    const ClipOutcome copied = CopySelection(library, &text);
    if (copied != ClipOutcome::Done)
        return copied;
    if (!library.Logical("CODEWREN_REPLACESEL", {std::string()}))
        return ClipOutcome::Failed;
    *clipboard = std::move(text);
    return ClipOutcome::Done;
}

bool Paste(Library &library, const std::string &clipboard)
{
    // Replacing with an empty string is how CutSelection deletes, so an empty clipboard must stop
    // here or pasting would remove the selection.
    if (clipboard.empty())
        return false;
    if (library.Logical("CODEWREN_HASSELECTION"))
        return library.Logical("CODEWREN_REPLACESEL", {clipboard});
    return library.Logical("CODEWREN_INSERT", {clipboard});
}

bool ReplaceSelection(Library &library, const std::string &text)
{
    return library.Logical("CODEWREN_REPLACESEL", {text});
}

} // namespace codewren_edit
