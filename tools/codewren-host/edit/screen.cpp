// Drawing with ncurses (its wide-character form). The view scrolls so that
// the cursor stays on screen; tabs are expanded, and each character the
// document's code page gives is drawn as itself on a UTF-8 terminal (as '?'
// on another, or when it is no printable character). Only the visible lines
// are laid out, and only what differs from what the terminal shows is drawn.
#include "tools/codewren-host/edit/screen.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>
#include <utility>

#include "tools/codewren-host/edit/prompt_rows.h"
#include "tools/codewren-host/edit/terminal_keys.h"

namespace codewren_edit
{

namespace
{

// Bytes for the terminal itself, not for the screen ncurses keeps.
void Put(const char *sequence)
{
    std::fflush(stdout);
    for (std::size_t done = 0, n = std::strlen(sequence); done < n;) {
        const ssize_t w = write(STDOUT_FILENO, sequence + done, n - done);
        if (w <= 0)
            return;
        done += static_cast<std::size_t>(w);
    }
}

} // namespace

Screen::Screen()
{
    // The terminal's character set comes from the locale.
    std::setlocale(LC_ALL, "");
    const char *codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    initscr();
    raw(); // Ctrl-S and Ctrl-Q reach the editor instead of pausing the terminal
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(1);
    // A paste comes marked, so that it goes in as it came, not as typed keys.
    // Clicks are reported by the terminal in the SGR form, which the editor
    // reads itself (MouseReport): ncurses's own reading of the older form
    // waits on the terminal for bytes it has already read when a press and
    // its release come in together.
    refresh();
    Put(kBracketedPasteOn);
    Put(kMouseOn);
}

Screen::~Screen()
{
    Put(kMouseOff);
    Put(kBracketedPasteOff);
    endwin();
}

int Screen::ReadKey(int timeoutMs)
{
    timeout(timeoutMs);
    const int key = getch();
    return key == ERR ? -1 : key;
}

std::optional<std::pair<int, int>> Screen::MouseReport()
{
    // BUTTON;COLUMN;ROW then M (pressed) or m (let go), columns and rows
    // from 1; what is left of it comes at once, so each character is waited
    // for only briefly.
    std::string report;
    for (;;) {
        const int c = ReadKey(50);
        if (c < 0 || report.size() > 24)
            return std::nullopt;
        if (c == 'M' || c == 'm') {
            int button = 0, column = 0, row = 0;
            if (c == 'm' || std::sscanf(report.c_str(), "%d;%d;%d", &button, &column, &row) != 3)
                return std::nullopt;
            // The left button pressed, without a move or a wheel.
            if ((button & ~(4 | 8 | 16)) != 0 || column < 1 || row < 1)
                return std::nullopt;
            return std::make_pair(row - 1, column - 1);
        }
        if ((c < '0' || c > '9') && c != ';')
            return std::nullopt;
        report += static_cast<char>(c);
    }
}

std::optional<std::int32_t> Screen::PositionAt(int y, int x, const hostsim::Editor &editor,
                                               const TextLayout &layout) const
{
    if (y < 0 || x < 0 || y >= TextRows() || shown_.lines < 0)
        return std::nullopt;
    const std::vector<LineSpan> &lines = layout.Lines();
    const std::size_t index = static_cast<std::size_t>(top_ + y);
    if (index >= lines.size())
        return lines.back().end;
    // Columns counted as TextRow draws them: the character covering the
    // cell, or the line's end past its last one.
    const LineSpan &line = lines[index];
    const std::string &text = editor.text;
    const int wanted = left_ + x;
    int column = 0;
    for (std::int32_t pos = line.start; pos < line.end;) {
        const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
        int width = 1;
        int bytes = 1;
        if (byte == '\t') {
            width = kTabWidth - column % kTabWidth;
        } else if (byte >= 128) {
            const Glyph g = GlyphAt(text, static_cast<std::size_t>(pos), page_);
            bytes = g.bytes;
            if (utf8_ && g.c != kReplacement && g.c >= 0xA0)
                width = std::max(1, ColumnsOf(g.c));
        }
        if (wanted < column + width)
            return pos;
        column += width;
        pos += bytes;
    }
    return line.end;
}

int Screen::PaneRows() const
{
    const int room = LINES - 1 - PromptRowCount();
    if (helpShown_)
        return std::max(0, std::min(room - 2, static_cast<int>(helpLines_) + 1));
    return tracePane_ ? std::max(0, std::min(room - 2, std::max(4, LINES / 3))) : 0;
}

int Screen::TextRows() const
{
    return std::max(1, LINES - 1 - PromptRowCount() - PaneRows() - (hintShown_ ? 1 : 0));
}

void Screen::ScrollPane(int rows)
{
    paneBack_ = std::max(0, paneBack_ + rows);
}

void Screen::ShowPaneFrom(int fromEnd)
{
    paneBack_ = std::max(0, fromEnd - (PaneRows() - 1));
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

// The trace pane: `back` rows back from its last line.
void DrawTrace(int y, int rows, const TraceLog &trace, int *back)
{
    // The pane is drawn whole: its lines all move up as one arrives.
    for (int k = 0; k < rows; ++k) {
        move(y + k, 0);
        clrtoeol();
    }
    const auto &entries = trace.Entries();
    const int body = std::max(0, rows - 1);
    *back = std::max(0, std::min(*back, static_cast<int>(entries.size()) - body));
    std::string title = "-- Library trace (F2 hides) Ctrl-Up/Down scroll ";
    if (*back > 0)
        title += "(" + std::to_string(*back) + " lines back) ";
    if (static_cast<int>(title.size()) < COLS)
        title.append(static_cast<std::size_t>(COLS - static_cast<int>(title.size())), '-');
    mvaddnstr(y, 0, title.c_str(), COLS);
    const std::size_t end = entries.size() - static_cast<std::size_t>(*back);
    const std::size_t shown = std::min<std::size_t>(end, static_cast<std::size_t>(body));
    for (std::size_t i = 0; i < shown; ++i) {
        const TraceEntry &e = entries[end - shown + i];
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
// its selection reversed and a shown suggestion underlined, blanks past its
// end (a row past the text's end when `line` is null).
std::vector<Screen::Cell> Screen::TextRow(const hostsim::Editor &editor, const LineSpan *line,
                                          const Status &status) const
{
    std::vector<Cell> row(static_cast<std::size_t>(std::max(0, COLS)));
    if (line == nullptr)
        return row;
    const std::string &text = editor.text;
    int column = 0;
    for (std::int32_t pos = line->start; pos <= line->end && pos < line->next;) {
        if (column - left_ >= COLS)
            break;
        const bool suggested = pos >= status.shownStart && pos < status.shownEnd;
        const bool selected = !suggested && pos >= editor.selStart && pos < editor.selEnd;
        const attr_t attrs = suggested ? (A_UNDERLINE | A_BOLD) : selected ? A_REVERSE : A_NORMAL;
        if (pos == line->end) {
            // A selected line end shows as one marked blank.
            if ((selected || suggested) && pos < static_cast<std::int32_t>(text.size()) && column >= left_)
                row[static_cast<std::size_t>(column - left_)] = {L' ', attrs};
            break;
        }
        const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
        int width = 1;
        wchar_t glyph = L'?';
        int bytes = 1;
        // A byte that is no character to show (a control character, a byte
        // the code page leaves undefined, broken UTF-8) is drawn dim, and on
        // a UTF-8 terminal as a mark of its own, so that it never passes for
        // a real "?": the control's picture, or the replacement character.
        bool mark = false;
        if (byte == '\t') {
            width = kTabWidth - column % kTabWidth;
            glyph = L' ';
        } else if (byte >= 32 && byte < 127) {
            glyph = static_cast<wchar_t>(byte);
        } else if (byte < 128) {
            mark = true;
            if (utf8_)
                glyph = static_cast<wchar_t>(byte == 127 ? 0x2421 : 0x2400 + byte);
        } else {
            const Glyph g = GlyphAt(text, static_cast<std::size_t>(pos), page_);
            bytes = g.bytes;
            if (utf8_ && g.c != kReplacement && g.c >= 0xA0) {
                glyph = static_cast<wchar_t>(g.c);
                width = std::max(1, ColumnsOf(g.c));
            } else {
                mark = true;
                if (utf8_)
                    glyph = static_cast<wchar_t>(kReplacement);
            }
        }
        const attr_t look = mark ? attrs | A_DIM : attrs;
        for (int k = 0; k < width; ++k) {
            const int x = column + k - left_;
            if (x >= 0 && x < COLS) {
                // The second column of a wide character is covered by it.
                const wchar_t c = width > 1 && byte != '\t' ? (k == 0 ? glyph : L'\0') : glyph;
                row[static_cast<std::size_t>(x)] = {c, look};
            }
        }
        column += width;
        pos += bytes;
    }
    return row;
}

void Screen::PutRow(int y, const std::vector<Cell> &row)
{
    move(y, 0);
    for (std::size_t x = 0; x < row.size(); ++x) {
        if (row[x].c == L'\0')
            continue; // covered by the wide character before it
        // A wide character that would stand past the right edge shows as a blank.
        const bool cut = x + 1 < row.size() ? false : (x + 1 == row.size() && ColumnsOf(row[x].c) > 1);
        wchar_t text[2] = {cut ? L' ' : row[x].c, L'\0'};
        cchar_t cell;
        setcchar(&cell, text, row[x].attrs, 0, nullptr);
        mvadd_wch(y, static_cast<int>(x), &cell);
    }
}

Screen::Bottom Screen::LayOutBottom(const Status &status) const
{
    Bottom b;
    b.line = status;
    // A message the status line would cut goes on rows of its own above it,
    // as a question does.
    const std::size_t messageAt = StatusText(status, COLS).rfind("| " + status.message);
    const bool messageAbove =
        !status.message.empty() && (messageAt == std::string::npos ||
                                    messageAt + 2 + status.message.size() > static_cast<std::size_t>(COLS));
    if (messageAbove) {
        b.rows = PromptRows(status.message, COLS);
        b.messageRows = b.rows.size();
        b.line.message.clear();
    }
    if (!status.prompt.empty())
        for (std::string &row : PromptRows(status.prompt, COLS))
            b.rows.push_back(std::move(row));
    // A question fits when a text row is left above it; else it is shown cut
    // and takes no one-key answer.
    b.promptWhole = !b.rows.empty() && static_cast<int>(b.rows.size()) <= LINES - 2;
    if (!b.rows.empty() && !b.promptWhole) {
        // The question's own rows are kept before the message's.
        const std::size_t room = static_cast<std::size_t>(std::max(1, LINES - 2));
        const std::size_t cut = std::min(b.messageRows, b.rows.size() - std::min(room, b.rows.size()));
        b.rows.erase(b.rows.begin(), b.rows.begin() + static_cast<std::ptrdiff_t>(cut));
        b.messageRows -= cut;
        b.rows.resize(std::min(room, b.rows.size()));
    }
    return b;
}

void Screen::PutBottomRow(int y, const std::string &text, attr_t look)
{
    std::string row = text;
    if (static_cast<int>(row.size()) < COLS)
        row.append(static_cast<std::size_t>(COLS - static_cast<int>(row.size())), ' ');
    attron(look);
    mvaddnstr(y, 0, row.c_str(), COLS);
    attroff(look);
}

void Screen::DrawMessage(const Status &status)
{
    const Bottom bottom = LayOutBottom(status);
    const int hint = hintShown_ ? 1 : 0;
    // The block under the text and the pane: the hint, the message's and the
    // question's rows, the status line. Rows the last Draw gave it that this
    // one leaves are blanked (they held no text); rows it takes over are
    // covered until the next Draw.
    const int oldTop = drawnTop_ >= 0 ? drawnTop_ : LINES - 1 - PromptRowCount() - hint;
    const int newTop = std::max(0, LINES - 1 - static_cast<int>(bottom.rows.size()) - hint);
    drawnTop_ = newTop;
    for (int y = oldTop; y < newTop; ++y)
        PutBottomRow(y, "", A_NORMAL);
    if (hintShown_ && newTop < LINES - 1)
        PutBottomRow(newTop, status.hint, A_BOLD);
    for (std::size_t i = 0; i < bottom.rows.size(); ++i) {
        const int y = newTop + hint + static_cast<int>(i);
        if (y < LINES - 1)
            PutBottomRow(y, bottom.rows[i], i < bottom.messageRows ? A_BOLD : (A_BOLD | A_REVERSE));
    }
    attron(A_REVERSE);
    mvaddnstr(LINES - 1, 0, StatusText(bottom.line, COLS).c_str(), COLS);
    attroff(A_REVERSE);
    if (shown_.cursorY >= 0 && shown_.cursorX >= 0)
        move(shown_.cursorY, shown_.cursorX);
    refresh();
    // What the terminal shows is no longer what the last Draw drew: the next
    // one draws it all, from the whole document. Clicks still point into the
    // text as the last Draw laid it out.
    redraw_ = true;
}

void Screen::Draw(const hostsim::Editor &editor, const TextLayout &layout, const Status &status,
                  const TraceLog &trace)
{
    page_ = status.codePage;
    helpShown_ = !status.help.empty();
    helpLines_ = status.help.size();
    hintShown_ = !status.hint.empty();
    drawnTop_ = -1;
    Bottom bottom = LayOutBottom(status);
    promptRows_ = std::move(bottom.rows);
    messageRows_ = bottom.messageRows;
    const Status &line = bottom.line;
    const bool promptWhole = bottom.promptWhole;
    drawnPrompt_ = promptWhole && !status.prompt.empty() ? status.prompt : std::string();
    const std::string &text = editor.text;
    const std::vector<LineSpan> &lines = layout.Lines();
    // A selection made from the keyboard shows the cursor at its moving end.
    const std::int32_t cursor = status.cursor >= 0 ? std::min(status.cursor, editor.Length()) : editor.cursor;
    const std::size_t cursorLine = layout.LineOf(cursor);
    const LineSpan &span = lines[cursorLine];
    const int cursorColumn = ColumnsBefore(
        std::string_view(text).substr(static_cast<std::size_t>(span.start)),
        static_cast<std::size_t>(cursor - span.start), utf8_ ? page_ : CodePage::Windows1252, kTabWidth);
    const int rows = TextRows();

    const bool overDrawn = std::exchange(redraw_, false);
    const bool resized = overDrawn || shown_.lines != LINES || shown_.cols != COLS ||
                         shown_.tracePane != tracePane_ || shown_.help != helpShown_ ||
                         shown_.hint != hintShown_ || shown_.prompt.size() != promptRows_.size();
    // A resize starts the view at the left edge again.
    if (shown_.cols != COLS || shown_.lines != LINES)
        left_ = 0;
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
    if (resized) {
        erase();
        rows_.assign(static_cast<std::size_t>(rows), {});
        shown_ = Shown{};
        shown_.lines = LINES;
        shown_.cols = COLS;
        shown_.tracePane = tracePane_;
        shown_.help = helpShown_;
        shown_.hint = hintShown_;
        shown_.prompt.assign(promptRows_.size(), std::string(1, '\0'));
        drawn = true;
    }
    // The text rows are looked at again only when the text, the selection
    // or the view moved; then only the rows that differ are drawn.
    if (resized || editor.text.Version() != shown_.version || editor.selStart != shown_.selStart ||
        editor.selEnd != shown_.selEnd || top_ != shown_.top || left_ != shown_.left ||
        status.shownStart != shown_.shownStart || status.shownEnd != shown_.shownEnd) {
        for (int y = 0; y < rows; ++y) {
            const std::size_t index = static_cast<std::size_t>(top_ + y);
            std::vector<Cell> row = TextRow(editor, index < lines.size() ? &lines[index] : nullptr, status);
            std::vector<Cell> &before = rows_[static_cast<std::size_t>(y)];
            if (row != before) {
                PutRow(y, row);
                before = std::move(row);
                drawn = true;
            }
        }
        shown_.version = editor.text.Version();
        shown_.selStart = editor.selStart;
        shown_.selEnd = editor.selEnd;
        shown_.shownStart = status.shownStart;
        shown_.shownEnd = status.shownEnd;
        shown_.top = top_;
        shown_.left = left_;
    }
    if (helpShown_ && resized) {
        DrawHelp(rows, PaneRows(), status.help);
        drawn = true;
    } else if (!helpShown_ && tracePane_ &&
               (resized || trace.Added() != shown_.traceAdded || paneBack_ != shown_.paneBack)) {
        DrawTrace(rows, PaneRows(), trace, &paneBack_);
        shown_.traceAdded = trace.Added();
        shown_.paneBack = paneBack_;
        drawn = true;
    }
    const int promptTop = LINES - 1 - PromptRowCount();
    if (hintShown_ && (resized || status.hint != shown_.hintText)) {
        PutBottomRow(promptTop - 1, status.hint, A_BOLD);
        shown_.hintText = status.hint;
        drawn = true;
    }
    for (std::size_t i = 0; i < promptRows_.size(); ++i) {
        if (promptRows_[i] == shown_.prompt[i])
            continue;
        PutBottomRow(promptTop + static_cast<int>(i), promptRows_[i],
                     i < messageRows_ ? A_BOLD : (A_BOLD | A_REVERSE));
        shown_.prompt[i] = promptRows_[i];
        drawn = true;
    }
    const std::string statusText = StatusText(line, COLS);
    if (statusText != shown_.status) {
        attron(A_REVERSE);
        mvaddnstr(LINES - 1, 0, statusText.c_str(), COLS);
        attroff(A_REVERSE);
        shown_.status = statusText;
        drawn = true;
    }
    int cursorY = static_cast<int>(cursorLine) - top_;
    int cursorX = cursorColumn - left_;
    // While a question is asked the cursor stands after its answer.
    if (!status.prompt.empty() && !promptRows_.empty()) {
        cursorY = promptTop + PromptRowCount() - 1;
        cursorX = std::min(COLS - 1, static_cast<int>(promptRows_.back().size()));
    }
    if (drawn || cursorY != shown_.cursorY || cursorX != shown_.cursorX) {
        move(cursorY, cursorX);
        refresh();
        shown_.cursorY = cursorY;
        shown_.cursorX = cursorX;
    }
}

} // namespace codewren_edit
