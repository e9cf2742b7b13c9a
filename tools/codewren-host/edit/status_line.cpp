// The status line's figures and text.
#include "tools/codewren-host/edit/status_line.h"

#include <algorithm>

#include "tools/codewren-host/edit/key_map.h"
#include "tools/codewren-host/edit/keyboard_selection.h"

namespace codewren_edit
{

namespace
{

// The library's state in words.
std::string LibraryStateWords(int state)
{
    switch (state) {
    case 2: return "suggestion shown";
    case 1: return "ready";
    case 0: return "not initialized";
    default: return "state unknown";
    }
}

} // namespace

// Joins the parts from left to right, then fills with spaces so that the counts end at `width`.
// Lengths are counted in bytes of the strings.
std::string StatusText(const Status &status, int width)
{
    std::string left = " " + status.file + (status.modified ? " [+]" : "");
    left += "  Ln " + (status.row < 0 ? std::string("?") : std::to_string(status.row));
    // The column as the screen shows it; the library's own (which counts a
    // tab as one) beside it where the two differ.
    const int column = status.screenColumn > 0 ? status.screenColumn : status.column;
    left += ", Col " + (column < 0 ? std::string("?") : std::to_string(column));
    // With a tab before the cursor, a library column of 2 and a screen column of 5 give "Col 5
    // (GETCOL 2)". A column of -1 means the library gave none, so nothing is added.
    if (status.column >= 0 && status.column != column)
        left += " (GETCOL " + std::to_string(status.column) + ")";
    left += "  " + status.library + "  ";
    // A question stands on rows of its own above this line.
    std::string line = left + "| " + status.message;
    // The counts stand at the right end, where there is room for them.
    const std::string counts = status.counts.empty() ? std::string() : "  [" + status.counts + "] ";
    // With a width of 100, a line of 60 and counts of 20, this adds 20 spaces and the counts then
    // end at 100. With a line of 90 both tests fail and the counts are left out.
    if (static_cast<int>(line.size() + counts.size()) <= width)
        line.append(static_cast<std::size_t>(width - static_cast<int>(line.size() + counts.size())), ' ');
    if (static_cast<int>(line.size() + counts.size()) <= width)
        line += counts;
    // Still short here only when the counts did not fit: the line of 90 gets its last 10 spaces.
    if (static_cast<int>(line.size()) < width)
        line.append(static_cast<std::size_t>(width - static_cast<int>(line.size())), ' ');
    return line;
}

// Refreshes the one status_ in place and returns a reference to it, so a caller's view changes
// with the next Gather.
const Status &StatusLine::Gather(Documents &documents, SuggestionDriver &driver, Library &library,
                                 const MessageLine &messages, const std::string &prompt, bool helpShown)
{
    Document &front = documents.Front();
    const hostsim::Editor &editor = documents.FrontEditor();
    const bool sameDoc = doc_ == front.serial;
    // Versions are compared only within one document: two documents may stand at the same number,
    // so a change of document counts as moved text.
    const bool textMoved = !sameDoc || editor.text.Version() != version_;
    const bool ask = started_ && library.Loaded();
    if (!ask) {
        // No library to ask (a stopped add-in released it, or the driver has
        // not started): the editor's own row.
        status_.row = static_cast<int>(front.layout.LineOf(editor.cursor)) + 1;
        status_.column = -1;
        // No real cursor is at -1, so the first pass that can ask the library again does so, even
        // if neither text nor cursor moved meanwhile.
        cursor_ = -1;
    } else if (textMoved || editor.cursor != cursor_) {
        status_.row = library.Integer("CODEWREN_GETROW");
        status_.column = library.Integer("CODEWREN_GETCOL");
        cursor_ = editor.cursor;
    }
    // A save is noticed by its own count, since the text's version need not change with it.
    if (textMoved || front.saves != saves_)
        status_.modified = documents.Unsaved(front);
    // Noted only after the tests above have used the old values; set earlier, they would hide the
    // very change being looked for.
    doc_ = front.serial;
    version_ = editor.text.Version();
    saves_ = front.saves;

    status_.file = front.name;
    const std::size_t count = documents.All().size();
    // FrontIndex counts from 0, so the second of three documents shows as "(2/3)".
    if (count > 1)
        status_.file += " (" + std::to_string(documents.FrontIndex() + 1) + "/" + std::to_string(count) + ")";
    if (!started_)
        status_.library.clear();
    else if (library.Loaded())
        status_.library = "Library: " + LibraryStateWords(StatusState(library.Status()));
    else
        status_.library = "Library: not loaded";
    const DriverStatus said = StatusOf(driver);
    // A driver that names itself goes before the library's state. "starting" is left for when
    // there is neither.
    if (!said.drivenBy.empty())
        status_.library = said.drivenBy + (status_.library.empty() ? "" : ", " + status_.library);
    else if (status_.library.empty())
        status_.library = "starting";
    const bool shownHere = ShownIn(driver, front.handle);
    if (driver.Suggestion() != nullptr && !shownHere)
        status_.library += " in another window";
    // Which alternative is shown is told only in the window that holds the suggestion; elsewhere
    // the words "in another window" stand instead.
    if (!said.which.empty() && shownHere)
        status_.library += " " + said.which;
    if (!said.waitingFor.empty())
        status_.library += ", " + said.waitingFor;
    status_.message = messages.Text();
    status_.prompt = prompt;
    const SuggestionCounts &n = said.counts;
    status_.counts = "shown " + std::to_string(n.shown) + ", accepted " + std::to_string(n.accepted) + " + " +
                     std::to_string(n.partly) + " in part, withdrawn " + std::to_string(n.withdrawn);
    if (n.fromCache > 0)
        status_.counts += ", " + std::to_string(n.fromCache) + " from cache";
    status_.hint = said.keysHint;
    status_.cursor = ShownCursor(editor, front.ends);
    {
        // A negative shown cursor falls back to the editor's own, and the limit to the text's
        // length keeps the line lookup and the substr below inside the text.
        const std::int32_t at =
            std::min(status_.cursor >= 0 ? status_.cursor : editor.cursor, editor.Length());
        const LineSpan &line = front.layout.Lines()[front.layout.LineOf(at)];
        const std::string_view text =
            std::string_view(editor.text.str()).substr(static_cast<std::size_t>(line.start));
        // ColumnsBefore gives the width before the cursor, so 1 is added to count from 1: a cursor
        // at the line's start shows as column 1.
        status_.screenColumn =
            ColumnsBefore(text, static_cast<std::size_t>(at - line.start), front.form.codePage, kTabWidth) +
            1;
    }
    status_.codePage = front.form.codePage;
    // Cleared on each pass, so a suggestion that ended or stands in another window leaves no old
    // range to be drawn.
    status_.shownStart = status_.shownEnd = -1;
    if (const ShownSuggestion *shown = driver.Suggestion();
        shown != nullptr && shown->window == front.handle) {
        status_.shownStart = shown->start;
        status_.shownEnd = shown->end;
    }

    status_.help.clear();
    if (helpShown)
        status_.help = KeyHelp();
    return status_;
}

} // namespace codewren_edit
