// The full-screen terminal view: the editor's text with its cursor, its
// selection in reverse video and a suggestion not yet accepted underlined
// instead (so that the user sees which text is not theirs yet), a question's
// rows above the status line, the status line, and the trace pane. The
// document's bytes are drawn as the characters its code page gives them on
// a UTF-8 terminal.
#ifndef CODEWREN_EDIT_SCREEN_H
#define CODEWREN_EDIT_SCREEN_H

#include <cstdint>
#include <curses.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/editor.h"
#include "tools/codewren-host/edit/layout.h"
#include "tools/codewren-host/edit/status_line.h"
#include "tools/codewren-host/edit/text_encoding.h"
#include "tools/codewren-host/edit/trace_pane.h"

namespace codewren_edit
{

class Screen
{
  public:
    Screen();
    ~Screen();
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    // The next key, waiting at most `timeoutMs`; -1 when none came.
    int ReadKey(int timeoutMs);
    // Rows the text has on screen now.
    int TextRows() const;
    // After ReadKey gave kKeyMouseReport: the rest of the report read, the
    // screen row and column (from 0) of a press of the left button; nothing
    // for any other report.
    std::optional<std::pair<int, int>> MouseReport();
    // The text position the cell at row `y`, column `x` shows, as the last
    // Draw laid the text out (the end of its line past its last character);
    // nothing for a cell outside the text's rows.
    std::optional<std::int32_t> PositionAt(int y, int x, const hostsim::Editor &editor,
                                           const TextLayout &layout) const;
    // Draws what changed since the last time of the editor's visible lines,
    // the status line and, when it is open, the trace pane. `layout` holds
    // the editor text's lines; the text's bytes are drawn in the code page
    // `status` gives, its document's.
    void Draw(const hostsim::Editor &editor, const TextLayout &layout, const Status &status,
              const TraceLog &trace);
    // Draws only the status line (and the rows above it its message and a
    // question take) with `status`, the last Draw's with a new message: host
    // code still runs, and the document may be half-changed. The next Draw
    // draws everything again.
    void DrawMessage(const Status &status);
    void ToggleTrace()
    {
        tracePane_ = !tracePane_;
    }
    void OpenTrace()
    {
        tracePane_ = true;
    }
    // Draws everything again on the next Draw (another window came to the front).
    void Invalidate()
    {
        shown_.lines = -1;
    }
    // The question the last Draw showed in full; "" when it showed none whole.
    const std::string &DrawnPrompt() const
    {
        return drawnPrompt_;
    }
    // Scrolls the trace pane `rows` further back (negative: forward); the
    // pane then stays where it was put while lines arrive.
    void ScrollPane(int rows);
    // Puts the pane's top at the line `fromEnd` lines before its last.
    void ShowPaneFrom(int fromEnd);
    // Whether the terminal takes characters beyond ASCII (a UTF-8 locale).
    bool Utf8() const
    {
        return utf8_;
    }

  private:
    // The rows above the status line for a message it would cut and a
    // question; the first `messageRows` are the message's, and `line` is
    // the status line's own (its message gone when it stands above).
    struct Bottom {
        std::vector<std::string> rows;
        std::size_t messageRows = 0;
        bool promptWhole = false;
        Status line;
    };
    Bottom LayOutBottom(const Status &status) const;
    // A row of the block under the text, blank to the right edge.
    void PutBottomRow(int y, const std::string &text, attr_t look);
    int PaneRows() const;
    bool PaneOpen() const
    {
        return tracePane_ || helpShown_;
    }
    struct Cell {
        wchar_t c = L' ';
        attr_t attrs = A_NORMAL;
        bool operator==(const Cell &other) const = default;
    };
    std::vector<Cell> TextRow(const hostsim::Editor &editor, const LineSpan *line,
                              const Status &status) const;
    void PutRow(int y, const std::vector<Cell> &row);
    int PromptRowCount() const
    {
        return static_cast<int>(promptRows_.size());
    }

    bool tracePane_ = false;
    bool helpShown_ = false;
    std::size_t helpLines_ = 0;
    bool hintShown_ = false;
    std::vector<std::string> promptRows_; // a message the status line would cut, then the question
    std::size_t messageRows_ = 0;
    int drawnTop_ = -1;   // the block's top row as DrawMessage left it; -1 as Draw laid it out
    bool redraw_ = false; // DrawMessage drew over the last Draw: the next draws everything
    std::string drawnPrompt_;
    CodePage page_ = CodePage::Windows1252; // the code page of the text the last Draw drew
    bool utf8_ = false;
    int paneBack_ = 0; // rows the trace pane is scrolled back from its end
    int top_ = 0;
    int left_ = 0;

    // What the terminal shows now, to draw only what differs from it.
    struct Shown {
        int lines = -1;
        int cols = -1;
        bool tracePane = false;
        bool help = false;
        bool hint = false;
        std::string hintText;
        std::vector<std::string> prompt;
        std::int32_t shownStart = -1;
        std::int32_t shownEnd = -1;
        int paneBack = 0;
        std::uint64_t version = 0;
        std::int32_t selStart = -1;
        std::int32_t selEnd = -1;
        int top = -1;
        int left = -1;
        std::uint64_t traceAdded = 0;
        std::string status;
        int cursorY = -1;
        int cursorX = -1;
    };
    Shown shown_;
    std::vector<std::vector<Cell>> rows_;
};

} // namespace codewren_edit

#endif
