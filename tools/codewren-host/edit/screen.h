// The full-screen terminal view: the editor's text with its cursor and its
// selection in reverse video, the status line, and the trace pane.
#ifndef CODEWREN_EDIT_SCREEN_H
#define CODEWREN_EDIT_SCREEN_H

#include <cstdint>
#include <curses.h>
#include <string>
#include <vector>

#include "editor.h"
#include "layout.h"
#include "status_line.h"
#include "trace_pane.h"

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
    // Draws what changed since the last time of the editor's visible lines,
    // the status line and, when it is open, the trace pane. `layout` holds
    // the editor text's lines.
    void Draw(const hostsim::Editor &editor, const TextLayout &layout, const Status &status,
              const TraceLog &trace);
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

  private:
    int PaneRows() const;
    bool PaneOpen() const
    {
        return tracePane_ || helpShown_;
    }
    std::vector<chtype> TextRow(const hostsim::Editor &editor, const LineSpan *line) const;

    bool tracePane_ = false;
    bool helpShown_ = false;
    std::size_t helpLines_ = 0;
    bool hintShown_ = false;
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
    std::vector<std::vector<chtype>> rows_;
};

} // namespace codewren_edit

#endif
