// Drawing with ncurses. The view scrolls so that the cursor stays on screen;
// tabs are expanded, and bytes that are not printable ASCII show as '?'.
// Only the visible lines are laid out, and only what differs from what the
// terminal shows is drawn.
#include "screen.h"

#include <algorithm>

namespace codewren_edit
{

Screen::Screen()
{
    initscr();
    raw(); // Ctrl-S and Ctrl-Q reach the editor instead of pausing the terminal
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(1);
}

Screen::~Screen()
{
    endwin();
}

int Screen::ReadKey(int timeoutMs)
{
    timeout(timeoutMs);
    const int key = getch();
    return key == ERR ? -1 : key;
}

int Screen::PaneRows() const
{
    if (helpShown_)
        return std::max(4, std::min(LINES - 3, static_cast<int>(helpLines_) + 1));
    return tracePane_ ? std::max(4, LINES / 3) : 0;
}

int Screen::TextRows() const
{
    return std::max(1, LINES - 1 - PaneRows() - (hintShown_ ? 1 : 0));
}

namespace
{

void DrawHelp(int y, int rows, const std::vector<std::string> &help)
{
    for (int k = 0; k < rows; ++k) {
        move(y + k, 0);
        clrtoeol();
    }
    std::string title = "-- Keys (F1 or Esc hides) ";
    if (static_cast<int>(title.size()) < COLS)
        title.append(static_cast<std::size_t>(COLS - static_cast<int>(title.size())), '-');
    mvaddnstr(y, 0, title.c_str(), COLS);
    for (std::size_t i = 0; i < help.size() && static_cast<int>(i) + 1 < rows; ++i)
        mvaddnstr(y + 1 + static_cast<int>(i), 0, help[i].c_str(), COLS);
}

void DrawTrace(int y, int rows, const TraceLog &trace)
{
    // The pane is drawn whole: its lines all move up as one arrives.
    for (int k = 0; k < rows; ++k) {
        move(y + k, 0);
        clrtoeol();
    }
    std::string title = "-- Library trace (F2 hides) ";
    if (static_cast<int>(title.size()) < COLS)
        title.append(static_cast<std::size_t>(COLS - static_cast<int>(title.size())), '-');
    mvaddnstr(y, 0, title.c_str(), COLS);
    const auto &entries = trace.Entries();
    const std::size_t shown = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(rows - 1));
    for (std::size_t i = 0; i < shown; ++i) {
        const TraceEntry &e = entries[entries.size() - shown + i];
        std::string line = e.line;
        if (e.count > 1)
            line += "  (x" + std::to_string(e.count) + ")";
        for (char &c : line)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                c = ' ';
        mvaddnstr(y + 1 + static_cast<int>(i), 0, line.c_str(), COLS);
    }
}

} // namespace

// One screen row of text, COLS wide: the line from the view's left edge,
// its selection reversed, blanks past its end (a row past the text's end
// when `line` is null).
std::vector<chtype> Screen::TextRow(const hostsim::Editor &editor, const LineSpan *line) const
{
    std::vector<chtype> row(static_cast<std::size_t>(std::max(0, COLS)), ' ');
    if (line == nullptr)
        return row;
    const std::string &text = editor.text;
    int column = 0;
    for (std::int32_t pos = line->start; pos <= line->end && pos < line->next; ++pos) {
        if (column - left_ >= COLS)
            break;
        const bool selected = pos >= editor.selStart && pos < editor.selEnd;
        const attr_t attrs = selected ? A_REVERSE : A_NORMAL;
        if (pos == line->end) {
            // A selected line end shows as one reversed blank.
            if (selected && pos < static_cast<std::int32_t>(text.size()) && column >= left_)
                row[static_cast<std::size_t>(column - left_)] = ' ' | A_REVERSE;
            break;
        }
        const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
        const int width = c == '\t' ? kTabWidth - column % kTabWidth : 1;
        const chtype glyph = c == '\t' ? ' ' : (c >= 32 && c < 127 ? c : '?');
        for (int k = 0; k < width; ++k) {
            const int x = column + k - left_;
            if (x >= 0 && x < COLS)
                row[static_cast<std::size_t>(x)] = glyph | attrs;
        }
        column += width;
    }
    return row;
}

void Screen::Draw(const hostsim::Editor &editor, const TextLayout &layout, const Status &status,
                  const TraceLog &trace)
{
    helpShown_ = !status.help.empty();
    helpLines_ = status.help.size();
    hintShown_ = !status.hint.empty();
    const std::string &text = editor.text;
    const std::vector<LineSpan> &lines = layout.Lines();
    // A selection made from the keyboard shows the cursor at its moving end.
    const std::int32_t cursor = status.cursor >= 0 ? std::min(status.cursor, editor.Length()) : editor.cursor;
    const std::size_t cursorLine = layout.LineOf(cursor);
    const int cursorColumn = DisplayColumn(text, lines[cursorLine], cursor);
    const int rows = TextRows();

    // Keep the cursor in view.
    if (static_cast<int>(cursorLine) < top_)
        top_ = static_cast<int>(cursorLine);
    if (static_cast<int>(cursorLine) >= top_ + rows)
        top_ = static_cast<int>(cursorLine) - rows + 1;
    if (cursorColumn < left_)
        left_ = std::max(0, cursorColumn - COLS / 4);
    if (cursorColumn >= left_ + COLS)
        left_ = cursorColumn - COLS + COLS / 4;

    bool drawn = false;
    const bool resized = shown_.lines != LINES || shown_.cols != COLS || shown_.tracePane != tracePane_ ||
                         shown_.help != helpShown_ || shown_.hint != hintShown_;
    if (resized) {
        erase();
        rows_.assign(static_cast<std::size_t>(rows), {});
        shown_ = Shown{};
        shown_.lines = LINES;
        shown_.cols = COLS;
        shown_.tracePane = tracePane_;
        shown_.help = helpShown_;
        shown_.hint = hintShown_;
        drawn = true;
    }
    // The text rows are looked at again only when the text, the selection
    // or the view moved; then only the rows that differ are drawn.
    if (resized || layout.Version() != shown_.version || editor.selStart != shown_.selStart ||
        editor.selEnd != shown_.selEnd || top_ != shown_.top || left_ != shown_.left) {
        for (int y = 0; y < rows; ++y) {
            const std::size_t index = static_cast<std::size_t>(top_ + y);
            std::vector<chtype> row = TextRow(editor, index < lines.size() ? &lines[index] : nullptr);
            std::vector<chtype> &before = rows_[static_cast<std::size_t>(y)];
            if (row != before) {
                mvaddchnstr(y, 0, row.data(), COLS);
                before = std::move(row);
                drawn = true;
            }
        }
        shown_.version = layout.Version();
        shown_.selStart = editor.selStart;
        shown_.selEnd = editor.selEnd;
        shown_.top = top_;
        shown_.left = left_;
    }
    if (helpShown_ && resized) {
        DrawHelp(rows, PaneRows(), status.help);
        drawn = true;
    } else if (!helpShown_ && tracePane_ && (resized || trace.Added() != shown_.traceAdded)) {
        DrawTrace(rows, PaneRows(), trace);
        shown_.traceAdded = trace.Added();
        drawn = true;
    }
    if (hintShown_ && (resized || status.hint != shown_.hintText)) {
        std::string hint = status.hint;
        if (static_cast<int>(hint.size()) < COLS)
            hint.append(static_cast<std::size_t>(COLS - static_cast<int>(hint.size())), ' ');
        attron(A_BOLD);
        mvaddnstr(LINES - 2, 0, hint.c_str(), COLS);
        attroff(A_BOLD);
        shown_.hintText = status.hint;
        drawn = true;
    }
    const std::string line = StatusText(status, COLS);
    if (line != shown_.status) {
        attron(A_REVERSE);
        mvaddnstr(LINES - 1, 0, line.c_str(), COLS);
        attroff(A_REVERSE);
        shown_.status = line;
        drawn = true;
    }
    const int cursorY = static_cast<int>(cursorLine) - top_;
    const int cursorX = cursorColumn - left_;
    if (drawn || cursorY != shown_.cursorY || cursorX != shown_.cursorX) {
        move(cursorY, cursorX);
        refresh();
        shown_.cursorY = cursorY;
        shown_.cursorX = cursorX;
    }
}

} // namespace codewren_edit
