// Drawing with ncurses. The view scrolls so that the cursor stays on screen;
// tabs are expanded, and bytes that are not printable ASCII show as '?'.
#include "screen.h"

#include <algorithm>
#include <curses.h>

#include "layout.h"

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
    return tracePane_ ? std::max(4, LINES / 3) : 0;
}

int Screen::TextRows() const
{
    return std::max(1, LINES - 1 - PaneRows());
}

namespace
{

void DrawStatus(int y, const Status &status)
{
    std::string left = " " + status.file + (status.modified ? " [+]" : "");
    left += "  Ln " + (status.row < 0 ? std::string("?") : std::to_string(status.row));
    left += ", Col " + (status.column < 0 ? std::string("?") : std::to_string(status.column));
    left += "  " + status.library + "  ";
    const std::string &right = status.prompt.empty() ? status.message : status.prompt;
    std::string line = left + "| " + right;
    if (static_cast<int>(line.size()) < COLS)
        line.append(static_cast<std::size_t>(COLS - static_cast<int>(line.size())), ' ');
    attron(A_REVERSE);
    mvaddnstr(y, 0, line.c_str(), COLS);
    attroff(A_REVERSE);
}

void DrawTrace(int y, int rows, const TraceLog &trace)
{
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

void Screen::Draw(const hostsim::Editor &editor, const Status &status, const TraceLog &trace)
{
    const std::string &text = editor.text;
    const std::vector<LineSpan> lines = SplitLines(text);
    const std::size_t cursorLine = LineIndexOf(lines, editor.cursor);
    const int cursorColumn = DisplayColumn(text, lines[cursorLine], editor.cursor);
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

    erase();
    for (int y = 0; y < rows; ++y) {
        const std::size_t index = static_cast<std::size_t>(top_ + y);
        if (index >= lines.size())
            break;
        const LineSpan &line = lines[index];
        int column = 0;
        for (std::int32_t pos = line.start; pos <= line.end && pos < line.next; ++pos) {
            const bool selected = pos >= editor.selStart && pos < editor.selEnd;
            const attr_t attrs = selected ? A_REVERSE : A_NORMAL;
            if (pos == line.end) {
                // A selected line end shows as one reversed blank.
                if (selected && pos < static_cast<std::int32_t>(text.size()) && column >= left_ &&
                    column - left_ < COLS)
                    mvaddch(y, column - left_, ' ' | A_REVERSE);
                break;
            }
            const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
            const int width = c == '\t' ? kTabWidth - column % kTabWidth : 1;
            for (int k = 0; k < width; ++k) {
                const int x = column + k - left_;
                if (x < 0 || x >= COLS)
                    continue;
                const chtype shown = c == '\t' ? ' ' : (c >= 32 && c < 127 ? c : '?');
                mvaddch(y, x, shown | attrs);
            }
            column += width;
        }
    }
    if (tracePane_)
        DrawTrace(rows, PaneRows(), trace);
    DrawStatus(LINES - 1, status);
    move(static_cast<int>(cursorLine) - top_, cursorColumn - left_);
    refresh();
}

} // namespace codewren_edit
