// The status line's figures and text.
#include "status_line.h"

#include "key_map.h"
#include "keyboard_selection.h"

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

std::string StatusText(const Status &status, int width)
{
    std::string left = " " + status.file + (status.modified ? " [+]" : "");
    left += "  Ln " + (status.row < 0 ? std::string("?") : std::to_string(status.row));
    left += ", Col " + (status.column < 0 ? std::string("?") : std::to_string(status.column));
    left += "  " + status.library + "  ";
    const std::string &right = status.prompt.empty() ? status.message : status.prompt;
    std::string line = left + "| " + right;
    // The counts stand at the right end, where there is room for them.
    const std::string counts = status.counts.empty() ? std::string() : "  [" + status.counts + "] ";
    if (static_cast<int>(line.size() + counts.size()) <= width)
        line.append(static_cast<std::size_t>(width - static_cast<int>(line.size() + counts.size())), ' ');
    if (static_cast<int>(line.size() + counts.size()) <= width)
        line += counts;
    if (static_cast<int>(line.size()) < width)
        line.append(static_cast<std::size_t>(width - static_cast<int>(line.size())), ' ');
    return line;
}

const Status &StatusLine::Gather(Documents &documents, SuggestionDriver &driver, const std::string &prompt,
                                 bool helpShown)
{
    Document &front = documents.Front();
    const hostsim::Editor &editor = documents.FrontEditor();
    const bool sameDoc = doc_ == front.serial;
    const bool textMoved = !sameDoc || front.layout.Version() != version_;
    if (textMoved || editor.cursor != cursor_) {
        status_.row = driver.Calls().Integer("CODEWREN_GETROW");
        status_.column = driver.Calls().Integer("CODEWREN_GETCOL");
        cursor_ = editor.cursor;
    }
    if (textMoved || front.saves != saves_)
        status_.modified = documents.Unsaved(front);
    doc_ = front.serial;
    version_ = front.layout.Version();
    saves_ = front.saves;

    status_.file = front.name;
    const std::size_t count = documents.All().size();
    if (count > 1)
        status_.file += " (" + std::to_string(documents.FrontIndex() + 1) + "/" + std::to_string(count) + ")";
    status_.library = "Library: " + LibraryStateWords(StatusState(driver.Calls().Status()));
    if (!driver.DrivenBy().empty())
        status_.library = driver.DrivenBy() + " drives, " + status_.library;
    const bool shownHere = ShownIn(driver, front.handle);
    if (driver.Suggestion() != nullptr && !shownHere)
        status_.library += " in another window";
    if (!driver.Which().empty() && shownHere)
        status_.library += " " + driver.Which();
    if (driver.Waiting())
        status_.library += ", asking the provider";
    status_.message = driver.Message();
    status_.prompt = prompt;
    const SuggestionCounts &n = driver.Counted();
    status_.counts = "shown " + std::to_string(n.shown) + ", accepted " + std::to_string(n.accepted) + " + " +
                     std::to_string(n.partly) + " in part, withdrawn " + std::to_string(n.withdrawn);
    if (n.fromCache > 0)
        status_.counts += ", " + std::to_string(n.fromCache) + " from cache";
    status_.hint = driver.KeysHint();
    status_.cursor = ShownCursor(editor, front.ends);
    status_.help.clear();
    if (helpShown)
        status_.help = KeyHelp();
    return status_;
}

} // namespace codewren_edit
